// Transposing from the player's side: the keys { } | (Shift with the speed keys, which take no
// Shift any more), the Pitch submenu's lines and its check mark, and what the caption says, with
// and without a speed. On the simulated device, which holds a pitch as it holds a speed.

#include "PlayerFixture.h"

#include "player/Bindings.h"
#include "player/Keys.h"
#include "player/Lifecycle.h"
#include "player/Pitch.h"
#include "player/Popup.h"
#include "player/Speed.h"
#include "player/Transport.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
constexpr int KeyBracketLeft = 219, KeyBackslash = 220, KeyBracketRight = 221;
constexpr int Shift = 1, Ctrl = 2;
} // namespace

class TestPitchKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void keysInTheCaptionBoxTypeText();
    void caption_data();
    void caption();
    void menuOffersEverySemitoneAndChecksTheCurrentOne();
    void aDeviceThatCannotTransposeKeepsNormalPitch();
    void everyStartIsAtNormalPitch();
};

void TestPitchKeys::keys_data()
{
    QTest::addColumn<int>("startSpeed");
    QTest::addColumn<int>("startPitch");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::newRow("{ a semitone down") << 100 << 0 << KeyBracketLeft << Shift << 100 << -1;
    QTest::newRow("} a semitone up") << 100 << 0 << KeyBracketRight << Shift << 100 << 1;
    QTest::newRow("} from -1 to normal") << 100 << -1 << KeyBracketRight << Shift << 100 << 0;
    QTest::newRow("{ at the lowest") << 100 << -12 << KeyBracketLeft << Shift << 100 << -12;
    QTest::newRow("} at the highest") << 100 << 12 << KeyBracketRight << Shift << 100 << 12;
    QTest::newRow("} to the highest") << 100 << 11 << KeyBracketRight << Shift << 100 << 12;
    QTest::newRow("| back to normal") << 100 << -7 << KeyBackslash << Shift << 100 << 0;
    QTest::newRow("{ keeps the speed") << 75 << 2 << KeyBracketLeft << Shift << 75 << 1;
    QTest::newRow("\\ keeps the pitch") << 60 << 5 << KeyBackslash << 0 << 100 << 5;
    QTest::newRow("Shift+[ is no longer slower") << 100 << 0 << KeyBracketLeft << Shift << 100 << -1;
    QTest::newRow("[ is still slower") << 100 << 3 << KeyBracketLeft << 0 << 95 << 3;
    QTest::newRow("Ctrl+] is still faster") << 100 << 0 << KeyBracketRight << Ctrl << 105 << 0;
    QTest::newRow("Ctrl+Shift+] is neither") << 100 << 0 << KeyBracketRight << Ctrl + Shift << 100 << 0;
}

void TestPitchKeys::keys()
{
    QFETCH(int, startSpeed);
    QFETCH(int, startPitch);
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 5000);
    QVERIFY(f.device.SetSpeed(startSpeed));
    QVERIFY(f.device.SetPitch(startPitch));
    const QStringList logBefore = f.device.Log;
    const TimeMs before = f.device.Position();
    KeyDown(*f.player, key, shift);
    QCOMPARE(f.device.Speed(), speed);
    QCOMPARE(f.device.Pitch(), pitch);
    // None of them moves the disc, stops it or types a track.
    QCOMPARE(f.device.Position(), before);
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    QCOMPARE(f.player->S.TrackEntryCountdown, 0);
    for (const QString& line : f.device.Log.mid(logBefore.size()))
        QVERIFY2(line.startsWith(u"Speed "_s) || line.startsWith(u"Pitch "_s), qPrintable(line));
}

void TestPitchKeys::keysInTheCaptionBoxTypeText()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    CaptionBoxGotFocus(*f.player);
    for (int key : {KeyBracketLeft, KeyBracketRight, KeyBackslash}) {
        QVERIFY(!KeyOperation(key, Shift, true));
        KeyDown(*f.player, key, Shift);
    }
    QCOMPARE(f.device.Pitch(), 0);
}

void TestPitchKeys::caption_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QString>("caption");
    QTest::newRow("normal") << 100 << 0 << u"[01] 00:03"_s;
    QTest::newRow("up") << 100 << 2 << u"[01] 00:03 \u00b7 +2 st"_s;
    QTest::newRow("down, a true minus") << 100 << -3 << u"[01] 00:03 \u00b7 \u22123 st"_s;
    QTest::newRow("an octave up") << 100 << 12 << u"[01] 00:03 \u00b7 +12 st"_s;
    QTest::newRow("after the speed") << 75 << -3 << u"[01] 00:03 \u00b7 75% \u00b7 \u22123 st"_s;
    QTest::newRow("the speed alone") << 75 << 0 << u"[01] 00:03 \u00b7 75%"_s;
}

void TestPitchKeys::caption()
{
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(QString, caption);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 5000);
    QVERIFY(ChangeSpeed(*f.player, speed));
    QVERIFY(ChangePitch(*f.player, pitch));
    f.Pass();
    QCOMPARE(f.window.caption, caption);
    // Back to normal pitch, only the speed's text is left.
    NormalPitch(*f.player);
    f.Pass();
    QCOMPARE(f.window.caption, u"[01] 00:03"_s + SpeedCaptionSuffix(speed));
}

void TestPitchKeys::menuOffersEverySemitoneAndChecksTheCurrentOne()
{
    // Right after Speed (and the line at the end of Speed's own submenu), before Loop and the
    // separator of the waveform's line.
    const std::span<const MenuLine> lines = PopupLines();
    const auto speed = std::find_if(lines.begin(), lines.end(), [](const MenuLine& l) { return l.Kind == LineKind::SpeedSteps; });
    QVERIFY(speed != lines.end() && speed + 4 < lines.end());
    QCOMPARE((speed + 1)->Kind, LineKind::InLastSubmenu);
    QCOMPARE((speed + 2)->Kind, LineKind::PitchSteps);
    QCOMPARE(QString::fromUtf16((speed + 2)->Text), u"Pitch"_s);
    QCOMPARE((speed + 3)->Kind, LineKind::LoopChoices);
    QCOMPARE((speed + 4)->Kind, LineKind::Separator);

    struct Step {
        int Semitones;
        QString Text;
    };
    for (const Step& s : {Step{-12, u"\u221212 st"_s}, Step{-1, u"\u22121 st"_s}, Step{0, u"0 st (normal)"_s},
                          Step{1, u"+1 st"_s}, Step{12, u"+12 st"_s}})
        QCOMPARE(PitchStepText(s.Semitones), s.Text);

    // Choosing a line runs Pitch(step); the menu checks the device's pitch each time it opens.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Run(*f.player, {Op::Pitch, -5});
    QCOMPARE(f.device.Pitch(), -5);
    WindowMouseUp(*f.player, 2, 0, 100, 100);
    QCOMPARE(f.window.pitchChecked, -5);
    Run(*f.player, {Op::Pitch, 40}); // out of range: the highest
    QCOMPARE(f.device.Pitch(), 12);
    NormalPitch(*f.player);
    WindowMouseUp(*f.player, 2, 0, 100, 100);
    QCOMPARE(f.window.pitchChecked, 0);
}

void TestPitchKeys::aDeviceThatCannotTransposeKeepsNormalPitch()
{
    // A back end without a stretcher has the device's defaults: the pitch stays and so does
    // the caption.
    struct NormalOnly : SimulatedDevice {
        bool SetPitch(int semitones) override { return CdDevice::SetPitch(semitones); }
        int Pitch() const override { return CdDevice::Pitch(); }
    };
    NormalOnly device;
    FakeWindow window;
    QTemporaryDir dir;
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player p{{}, device, window, settings, edl, {}};
    device.Command(DeviceCommand::Open);
    device.InsertDisc(ThreeTrackDisc());
    QVERIFY(!ChangePitch(p, 2));
    QVERIFY(ChangePitch(p, 0));
    KeyDown(p, KeyBracketRight, Shift);
    QCOMPARE(device.Pitch(), 0);
}

void TestPitchKeys::everyStartIsAtNormalPitch()
{
    // Nothing of the pitch goes into the settings file, so the next run starts untransposed.
    PlayerFixture f;
    QVERIFY(Startup(*f.player));
    QVERIFY(ChangePitch(*f.player, 4));
    Shutdown(*f.player);
    QVERIFY2(!f.SettingsText().contains(u"Pitch"_s, Qt::CaseInsensitive), qPrintable(f.SettingsText()));
}

QTEST_GUILESS_MAIN(TestPitchKeys)
#include "tst_pitchkeys.moc"
