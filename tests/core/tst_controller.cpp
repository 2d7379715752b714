// The controller routes the window's and the device's events; a status event that arrives
// while a pass is still asking its question must not run a second pass inside the first.

#include "PlayerFixture.h"

#include "app/Controller.h"
#include "editlist/Entry.h"
#include "player/Disc.h"
#include "player/Keeping.h"
#include "types/DiscId.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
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
    QCOMPARE(edl.Items(), QStringList{u"[02] 00:10.0 - [02] 00:20.0     Chorus"_s});
    QCOMPARE(player.S.EDLLoadedCount, 1);
}

QTEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
