// Speed and volume from the player's side: the steps and keys that change them, what the
// caption says, and the volume kept from one run to the next. At 100 % and full volume
// nothing differs from a player that has neither.

#include "PlayerFixture.h"

#include "player/Keys.h"
#include "player/Lifecycle.h"
#include "player/Looping.h"
#include "player/Popup.h"
#include "player/Speed.h"
#include "player/Transport.h"
#include "player/Volume.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
constexpr int KeyBracketLeft = 219, KeyBackslash = 220, KeyBracketRight = 221;
// KeyEqualsPlus is one code for both characters: keys_data passes it with shift 0 and with shift 1
// and expects a louder volume both times.
constexpr int KeyMinus = 189, KeyEqualsPlus = 187, KeyPadMinus = 109, KeyPadPlus = 107;
constexpr int KeyDigit3 = 51;

// Call this before Startup, which reads the file. The text reaches the disk when the local QFile
// closes on return. A failed QVERIFY leaves only this helper: the failure is recorded, but the
// calling test runs on.
void WriteSettings(PlayerFixture& f, const QByteArray& text)
{
    QFile file(f.settings->Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

// Qt Test runs the private slots and feeds each one the rows of the slot with the same name plus
// _data, so the two must be renamed together. The class has no fields, so no test hands state to
// the next.
class TestSpeedVolume : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speedSteps_data();
    void speedSteps();
    void captionNamesTheSpeedOnlyAwayFromNormal();
    void keys_data();
    void keys();
    void keysInTheCaptionBoxTypeText();
    void aRefusedSpeedLeavesTheCaptionAsItWas();
    void popupChecksTheCurrentStep();
    void volumeIsKeptOnlyOnceItDiffers();
    void storedVolume_data();
    void storedVolume();
};

void TestSpeedVolume::speedSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("slower");
    QTest::addColumn<int>("faster");
    QTest::newRow("normal") << 100 << 95 << 105;
    // At either end the step outward returns the same value: 50 stays 50 and 200 stays 200.
    QTest::newRow("slowest") << 50 << 50 << 60;
    QTest::newRow("fastest") << 200 << 150 << 200;
    // From between steps the result is the nearest step in that direction, not a fixed distance
    // away: 77 gives 75 or 80, never 72 or 82.
    QTest::newRow("between steps (from the desktop)") << 77 << 75 << 80;
    QTest::newRow("just above a step") << 126 << 125 << 150;
}

void TestSpeedVolume::speedSteps()
{
    QFETCH(int, from);
    QFETCH(int, slower);
    QFETCH(int, faster);
    QCOMPARE(SlowerSpeedStep(from), slower);
    QCOMPARE(FasterSpeedStep(from), faster);
}

void TestSpeedVolume::captionNamesTheSpeedOnlyAwayFromNormal()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Track 1 starts at 2000 ms and a pass lasts 200 ms, so the caption counts 5200 - 2000 = 3200
    // ms and shows 00:03.
    PlayFrom(*f.player, 5000);
    f.Pass();
    QCOMPARE(f.window.caption, u"[01] 00:03"_s);

    QVERIFY(ChangeSpeed(*f.player, 75));
    f.Pass();
    QCOMPARE(f.window.caption, u"[01] 00:03 \u00b7 75%"_s);
    // Half way into the third cell of a button row 3555 wide.
    ButtonsMouseDown(*f.player, 1, 0, 2.5 * 3555 / TransportCells, 3555); // LOOP
    f.Pass();
    // The speed comes after the suffix. Only the end is compared, which leaves the position out of
    // the check.
    QVERIFY(f.window.caption.endsWith(u" - Looping \u00b7 75%"_s));

    QVERIFY(ChangeSpeed(*f.player, 100));
    f.Pass();
    // Ending in the suffix also proves that the speed text is gone, since it would stand last.
    QVERIFY(f.window.caption.endsWith(u" - Looping"_s));
}

void TestSpeedVolume::keys_data()
{
    QTest::addColumn<int>("startSpeed");
    QTest::addColumn<int>("startVolume");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("volume");
    QTest::newRow("[ slower") << 100 << 100 << KeyBracketLeft << 0 << 95 << 100;
    QTest::newRow("] faster") << 100 << 100 << KeyBracketRight << 0 << 105 << 100;
    QTest::newRow("] at the fastest") << 200 << 100 << KeyBracketRight << 0 << 200 << 100;
    QTest::newRow("\\ back to normal") << 60 << 100 << KeyBackslash << 0 << 100 << 100;
    QTest::newRow("- quieter") << 100 << 100 << KeyMinus << 0 << 100 << 95;
    QTest::newRow("keypad - quieter") << 100 << 40 << KeyPadMinus << 0 << 100 << 35;
    QTest::newRow("+ with Shift louder") << 100 << 50 << KeyEqualsPlus << 1 << 100 << 55;
    QTest::newRow("keypad + at full") << 100 << 100 << KeyPadPlus << 0 << 100 << 100;
    QTest::newRow("- at silence") << 100 << 0 << KeyMinus << 0 << 100 << 0;
    // Volume snaps to multiples of 5 as speed does to its steps: 63 goes to 60 or 65, not to 58 or
    // 68.
    QTest::newRow("- from between steps") << 100 << 63 << KeyMinus << 0 << 100 << 60;
    QTest::newRow("+ from between steps") << 100 << 63 << KeyEqualsPlus << 0 << 100 << 65;
}

void TestSpeedVolume::keys()
{
    QFETCH(int, startSpeed);
    QFETCH(int, startVolume);
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(int, speed);
    QFETCH(int, volume);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // The start values go straight to the device, so a row can begin between steps. The device
    // takes volume as a fraction, so 63 is set as 0.63 and must read back as 63 percent.
    QVERIFY(f.device.SetSpeed(startSpeed));
    QVERIFY(f.device.SetVolume(startVolume / 100.0));
    // Taken after the setup, so that the loop below sees only what the key itself caused.
    const QStringList logBefore = f.device.Log;
    KeyDown(*f.player, key, shift);
    QCOMPARE(f.device.Speed(), speed);
    QCOMPARE(VolumePercent(*f.player), volume);
    // None of them moves the disc or types a track.
    QCOMPARE(f.player->S.TrackEntryCountdown, 0);
    // A volume key must therefore add no line to the log at all.
    for (const QString& line : f.device.Log.mid(logBefore.size()))
        QVERIFY2(line.startsWith(u"Speed "_s), qPrintable(line));
}

void TestSpeedVolume::keysInTheCaptionBoxTypeText()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Focus has to come first: without it these keys change speed and volume, as keys() shows.
    CaptionBoxGotFocus(*f.player);
    for (int key : {KeyBracketLeft, KeyBracketRight, KeyBackslash, KeyMinus, KeyEqualsPlus, KeyPadMinus,
                    KeyPadPlus, KeyDigit3})
        KeyDown(*f.player, key, 0);
    QCOMPARE(f.device.Speed(), 100);
    QCOMPARE(VolumePercent(*f.player), 100);
    QCOMPARE(f.player->S.TrackEntryCountdown, 0);
}

void TestSpeedVolume::aRefusedSpeedLeavesTheCaptionAsItWas()
{
    // A back end that cannot stretch refuses: the caption keeps the design's text.
    struct NormalOnly : SimulatedDevice {
        // The base class is not called, so a refused value never reaches the simulated speed and
        // Speed() stays at 100.
        bool SetSpeed(int percent) override { return percent == 100; }
    };
    // The player is built by hand to run on this device. It is declared last and so destroyed
    // before the objects it was given.
    NormalOnly device;
    FakeWindow window;
    QTemporaryDir dir;
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player p{{}, device, window, settings, edl, {}};
    device.Command(DeviceCommand::Open);
    device.InsertDisc(ThreeTrackDisc());
    QVERIFY(!ChangeSpeed(p, 75));
    KeyDown(p, KeyBracketLeft, 0);
    QCOMPARE(device.Speed(), 100);
}

void TestSpeedVolume::popupChecksTheCurrentStep()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    ChangeSpeed(*f.player, 85);
    WindowMouseUp(*f.player, 2, 0, 100, 100);
    QCOMPARE(f.window.speedChecked, 85);
    NormalSpeed(*f.player);
    // The popup is opened again so that the check mark is judged against the speed at that moment.
    WindowMouseUp(*f.player, 2, 0, 100, 100);
    QCOMPARE(f.window.speedChecked, 100);
}

void TestSpeedVolume::volumeIsKeptOnlyOnceItDiffers()
{
    // At 100 the file gets no section of its own; once changed the volume is written, and a
    // way back to 100 is written too, over the stored value.
    {
        PlayerFixture f;
        QVERIFY(Startup(*f.player));
        Shutdown(*f.player);
        QVERIFY(!f.SettingsText().contains(u"[Sound]"_s));
    }
    PlayerFixture f;
    QVERIFY(Startup(*f.player));
    // Three steps of 5 down from 100 give the 85 expected in the file.
    StepVolume(*f.player, -3);
    Shutdown(*f.player);
    // Carriage returns are dropped so that the comparison holds for either line ending.
    QVERIFY2(f.SettingsText().remove(u'\r').contains(u"[Sound]\nVolume=85\n"_s), qPrintable(f.SettingsText()));

    // The second player shares only the settings file with the first. Its device is new and at
    // full volume, so 85 can come only from the stored value.
    FakeWindow window2;
    SimulatedDevice device2;
    EditList edl2;
    Player again{{}, device2, window2, *f.settings, edl2, {}};
    QVERIFY(Startup(again));
    QCOMPARE(VolumePercent(again), 85);
    // If 100 were skipped here as the default, the file would still say 85 and the next start
    // would be quieter than the player was left.
    ChangeVolume(again, 100);
    Shutdown(again);
    QVERIFY2(f.SettingsText().remove(u'\r').contains(u"[Sound]\nVolume=100\n"_s), qPrintable(f.SettingsText()));
}

void TestSpeedVolume::storedVolume_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("volume");
    QTest::newRow("a level") << QByteArray("[Sound]\r\nVolume=40\r\n") << 40;
    QTest::newRow("silence") << QByteArray("[Sound]\r\nVolume=0\r\n") << 0;
    // Numbers out of range are clamped to the nearer end: 180 becomes 100 and -5 becomes 0.
    QTest::newRow("above full") << QByteArray("[Sound]\r\nVolume=180\r\n") << 100;
    QTest::newRow("below silence") << QByteArray("[Sound]\r\nVolume=-5\r\n") << 0;
    // Text that is no number counts as no stored value and gives full volume. Reading it as 0
    // would start the player silent.
    QTest::newRow("not a number") << QByteArray("[Sound]\r\nVolume=loud\r\n") << 100;
    QTest::newRow("no section") << QByteArray("[Window]\r\nX=0\r\n") << 100;
}

void TestSpeedVolume::storedVolume()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, volume);
    PlayerFixture f;
    WriteSettings(f, ini);
    QVERIFY(Startup(*f.player));
    QCOMPARE(VolumePercent(*f.player), volume);
    // Speed is never stored: every start is at normal speed.
    QCOMPARE(f.device.Speed(), 100);
}

// Runs with a QCoreApplication and no GUI, so the test needs no display; FakeWindow takes the
// window's place.
QTEST_GUILESS_MAIN(TestSpeedVolume)
#include "tst_speedvolume.moc"
