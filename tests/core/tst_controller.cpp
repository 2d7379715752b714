// The controller routes the window's and the device's events; a status event that arrives
// while a pass is still asking its question must not run a second pass inside the first. A disc
// handed over that is already in the drive changes nothing; what the user presses while another
// disc is read acts on that disc, or is refused with a word; and a program ended from outside
// (a signal, the end of the session) keeps a changed list for the next start without asking.

#include "PlayerFixture.h"

#include "app/Controller.h"
#include "editlist/Entry.h"
#include "player/Disc.h"
#include "player/Keeping.h"
#include "player/Transport.h"
#include "timeline/TimeText.h"
#include "types/DiscId.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
constexpr int KeyF1 = 112;
constexpr int KeyF2 = 113;
constexpr int KeyF3 = 114;
constexpr int Shift = 1;

// The status event as the device's timer raises it: the controller's pass runs on it.
void Tick(PlayerFixture& f, int count = 1)
{
    for (int i = 0; i < count; ++i) {
        f.device.Advance(200);
        f.device.RaiseStatusUpdate();
    }
}

QString HotKeyEntry(const TrackTable& toc, TimeMs start, TimeMs end, const QString& name)
{
    return MakeEntry(TimeTextTenths(toc, start), TimeTextTenths(toc, end), false, name);
}

QString RecoveryFile(PlayerFixture& f, const QString& discId)
{
    return QDir(f.player->S.RecoveryDir).filePath(u"unsaved-%1.ini"_s.arg(discId));
}

QString DiscIdOfDisc(const SimulatedDisc& disc)
{
    return DiscIdOf(disc.Length, TrackSum(disc.TrackStarts));
}

// A save question during which the device's timer fires, as it does under a modal box, and
// the user puts another disc in.
class BusyQuestionWindow : public FakeWindow {
public:
    SimulatedDevice* device = nullptr;
    Player* player = nullptr;
    SimulatedDisc next;
    int tracksSeenDuringQuestion = -1;
    bool AskYesNo(const QString& title, const QString& question) override
    {
        device->InsertDisc(next);
        device->RaiseStatusUpdate();
        device->RaiseStatusUpdate();
        tracksSeenDuringQuestion = player->S.Toc.TrackCount;
        return FakeWindow::AskYesNo(title, question);
    }
};
} // namespace

class TestController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusEventsDuringTheSaveQuestionWaitForTheNextPass();
    void theDiscInTheDriveHandedOverChangesNothing_data();
    void theDiscInTheDriveHandedOverChangesNothing();
    void whatIsPressedDuringAChangeActsOnTheNewDisc();
    void whatIsPressedDuringAChangeThatDoesNotEndIsRefusedVisibly();
    void anEndFromOutsideKeepsAChangedListForTheNextStart_data();
    void anEndFromOutsideKeepsAChangedListForTheNextStart();
    void theEndOfTheSessionKeepsTheListWithoutAsking();
};

void TestController::statusEventsDuringTheSaveQuestionWaitForTheNextPass()
{
    QTemporaryDir dir;
    SimulatedDevice device;
    BusyQuestionWindow window;
    window.device = &device;
    window.answerYes = false;
    window.next = EvenDisc(4);
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player player{{}, device, window, settings, edl, dir.path()};
    Controller controller(player);
    window.player = &player;

    // The second disc has a saved list.
    {
        const QString id = DiscIdOf(window.next.Length, TrackSum(window.next.TrackStarts));
        QVERIFY(settings.WriteSetting(id, EntryKey(0), u"[02] 00:10.0 - [02] 00:20.0     Chorus"_s));
    }
    device.InsertDisc(ThreeTrackDisc());
    controller.Load();
    edl.Add(u"[01] 00:00.0 - [01] 00:05.0     changed"_s);
    player.S.EDLChanged = true;

    device.OpenDoor();
    device.RaiseStatusUpdate(); // sees the door open
    device.RaiseStatusUpdate(); // "No Disc", the question; the new disc goes in meanwhile
    QCOMPARE(window.questions.size(), 1);
    // No second pass ran inside the first: the new disc was read only after the question, by
    // the pass that asked it, once it had emptied the departed disc's list.
    QCOMPARE(window.tracksSeenDuringQuestion, 0);
    QCOMPARE(player.S.Toc.TrackCount, 4);
    QCOMPARE(edl.Items().ToList(), QStringList{u"[02] 00:10.0 - [02] 00:20.0     Chorus"_s});
    QCOMPARE(player.S.EDLLoadedCount, 1);
}

void TestController::theDiscInTheDriveHandedOverChangesNothing_data()
{
    QTest::addColumn<QString>("handedOver"); // relative to the test's folder
    QTest::addColumn<bool>("same");
    QTest::newRow("the same path") << u"album.cue"_s << true;
    QTest::newRow("through a link") << u"link.cue"_s << true;
    QTest::newRow("with a detour") << u"sub/../album.cue"_s << true;
    QTest::newRow("another disc") << u"other.cue"_s << false;
}

void TestController::theDiscInTheDriveHandedOverChangesNothing()
{
    QFETCH(QString, handedOver);
    QFETCH(bool, same);
    PlayerFixture f;
    const QDir dir(f.dir.path());
    for (const QString& name : {u"album.cue"_s, u"other.cue"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkpath(u"sub"_s));
    QVERIFY(QFile::link(dir.filePath(u"album.cue"_s), dir.filePath(u"link.cue"_s)));
    const QString path = dir.filePath(handedOver);
    // Were it taken for another disc, it would go in: a disc of four tracks.
    f.device.AddDiscFile(path, EvenDisc(4));

    Controller controller(*f.player);
    controller.SetDiscInDrive(dir.filePath(u"album.cue"_s));
    f.OpenWith(ThreeTrackDisc());
    PlayFromCurrent(*f.player);
    Tick(f, 5);
    controller.Handle(KeyPress{KeyF1, Shift}); // the list is changed
    f.device.Log.clear();

    controller.DiscHandedOver(path);
    controller.Handle(KeyPress{KeyF2, Shift}); // at once after it
    Tick(f, 5);
    QCoreApplication::processEvents();

    const TrackTable toc = f.player->S.Toc;
    const QString f1 = HotKeyEntry(toc, 2000, 600000, u"F1"_s);
    const QString f2 = HotKeyEntry(toc, 2000, 600000, u"F2"_s);
    if (same) {
        // No question, no command, the disc plays on and both keys are in its list.
        QCOMPARE(f.window.questions, QStringList());
        QCOMPARE(f.device.Log, QStringList());
        QCOMPARE(f.device.Mode(), int(ModePlaying));
        QCOMPARE(toc.TrackCount, 3);
        QCOMPARE(f.edl.Items().ToList(), (QStringList{f1, f2}));
        QCOMPARE(f.player->S.EDLDiscId, DiscIdOfDisc(ThreeTrackDisc()));
        QVERIFY(f.player->S.EDLChanged);
        QVERIFY(!controller.ChangingDisc());
    } else {
        // The changed list is offered before its disc goes; the other disc is read.
        QCOMPARE(f.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
        QCOMPARE(toc.TrackCount, 4);
    }
}

void TestController::whatIsPressedDuringAChangeActsOnTheNewDisc()
{
    PlayerFixture f;
    Controller controller(*f.player);
    const QString other = f.dir.filePath(u"other.cue"_s);
    f.device.AddDiscFile(other, EvenDisc(4));
    f.OpenWith(ThreeTrackDisc());
    PlayFromCurrent(*f.player);
    Tick(f, 5);

    controller.DiscHandedOver(other);
    QVERIFY(controller.ChangingDisc());
    controller.Handle(KeyPress{KeyF2, Shift}); // before any pass
    Tick(f);
    controller.Handle(KeyPress{KeyF3, Shift}); // while the drive is empty
    QVERIFY(f.edl.Items().IsEmpty());
    for (int i = 0; i < 10 && controller.ChangingDisc(); ++i) {
        Tick(f);
        QCoreApplication::processEvents();
    }
    QVERIFY(!controller.ChangingDisc());

    // Both keys acted, in order, on the disc that came in: its marks, its list.
    const TrackTable& toc = f.player->S.Toc;
    QCOMPARE(toc.TrackCount, 4);
    const TimeMs end = EvenDisc(4).Length;
    QCOMPARE(f.edl.Items().ToList(), (QStringList{HotKeyEntry(toc, 2000, end, u"F2"_s), HotKeyEntry(toc, 2000, end, u"F3"_s)}));
    QCOMPARE(f.player->S.EDLDiscId, DiscIdOfDisc(EvenDisc(4)));
    QVERIFY(f.player->S.EDLChanged);
    // The pointer said the window was busy meanwhile.
    QCOMPARE(f.window.busyCalls, (QList<bool>{true, false}));
    QCOMPARE(f.window.errors, QStringList());
}

void TestController::whatIsPressedDuringAChangeThatDoesNotEndIsRefusedVisibly()
{
    PlayerFixture f;
    Controller controller(*f.player);
    controller.SetHoldLimitMs(0);
    const QString other = f.dir.filePath(u"other.cue"_s);
    f.device.AddDiscFile(other, EvenDisc(4));
    f.OpenWith(ThreeTrackDisc());

    controller.DiscHandedOver(other);
    controller.Handle(KeyPress{KeyF2, Shift});
    Tick(f, 5);
    QCoreApplication::processEvents();
    QCOMPARE(f.player->S.Toc.TrackCount, 4);
    QCOMPARE(f.edl.Items().ToList(), QStringList());
    QCOMPARE(f.window.errors,
             QStringList{u"CD Player|The disc is still being read, so what was pressed meanwhile has not been done."_s});
    QCOMPARE(f.window.busyCalls, (QList<bool>{true, false}));
    // The refusal ends the change: keys act again at once.
    controller.Handle(KeyPress{KeyF3, Shift});
    QCOMPARE(f.edl.Count(), 1);
}

void TestController::anEndFromOutsideKeepsAChangedListForTheNextStart_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("a changed list") << true;
    QTest::newRow("an unchanged list") << false;
}

void TestController::anEndFromOutsideKeepsAChangedListForTheNextStart()
{
    QFETCH(bool, changed);
    PlayerFixture f;
    Controller controller(*f.player);
    QVERIFY(f.settings->WriteSetting(u"Window"_s, u"X"_s, u"795"_s));
    const QString before = f.SettingsText();
    f.OpenWith(ThreeTrackDisc());
    if (changed)
        controller.Handle(KeyPress{KeyF1, Shift});
    const QStringList list = f.edl.Items().ToList();
    const QString recovery = RecoveryFile(f, DiscIdOfDisc(ThreeTrackDisc()));
    f.device.Log.clear();

    controller.EndedFromOutside();
    QCOMPARE(QFile::exists(recovery), changed);
    QCOMPARE(f.window.questions, QStringList());
    QCOMPARE(f.device.Log, QStringList{u"Close"_s});
    QCOMPARE(f.SettingsText(), before); // the settings file is written only on a Yes
    // A close that follows (main's own, once the event loop has gone) asks nothing.
    controller.QueryUnload();
    QCOMPARE(f.window.questions, QStringList());

    // The next start: the list comes back unsaved, and the question offers it.
    SimulatedDevice device;
    FakeWindow window;
    SettingsFile settings(f.settings->Path());
    EditList edl;
    Player next{{}, device, window, settings, edl, f.dir.path()};
    next.S.RecoveryDir = f.player->S.RecoveryDir;
    device.InsertDisc(ThreeTrackDisc());
    device.Command(DeviceCommand::Open);
    next.S.Loaded = true;
    ReadTOC(next);
    QCOMPARE(edl.Items().ToList(), changed ? list : QStringList());
    QCOMPARE(next.S.EDLChanged, changed);
    window.answerYes = true;
    AskSaveEDL(next);
    QCOMPARE(window.questions, changed ? QStringList{u"CD Player|Save Edit List?"_s} : QStringList());
    QCOMPARE(QFile::exists(recovery), false); // saved, or never there
}

void TestController::theEndOfTheSessionKeepsTheListWithoutAsking()
{
    PlayerFixture f;
    Controller controller(*f.player);
    f.OpenWith(ThreeTrackDisc());
    controller.Handle(KeyPress{KeyF1, Shift});
    const QString recovery = RecoveryFile(f, DiscIdOfDisc(ThreeTrackDisc()));

    controller.SessionEnding();
    QVERIFY(QFile::exists(recovery));
    QCOMPARE(f.window.questions, QStringList());
    QCOMPARE(f.window.errors, QStringList());
    // The close the session's end brings asks nothing and writes no list.
    controller.QueryUnload();
    QCOMPARE(f.window.questions, QStringList());
    QVERIFY(!f.SettingsText().contains(u"F1"_s));
    QVERIFY(QFile::exists(recovery));

    // The logout was cancelled and the user went on changing the list: a close then asks, as
    // always, and the saved list makes the kept copy go.
    PlayerFixture g;
    Controller again(*g.player);
    g.OpenWith(ThreeTrackDisc());
    again.Handle(KeyPress{KeyF1, Shift});
    again.SessionEnding();
    const QString kept = RecoveryFile(g, DiscIdOfDisc(ThreeTrackDisc()));
    QVERIFY(QFile::exists(kept));
    again.Handle(KeyPress{KeyF2, Shift});
    g.window.answerYes = true;
    again.QueryUnload();
    QCOMPARE(g.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
    QVERIFY(g.SettingsText().contains(u"F2"_s));
    QVERIFY(!QFile::exists(kept));
}

QTEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
