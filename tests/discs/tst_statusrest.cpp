// The status events rest while a paused or stopped image has nothing for the next pass to
// change, and come back for whatever can change it: a key, a click, the device, the desktop's
// media controller, the settings file. A physical drive goes on looking: its door and its disc
// are the user's, and a look that finds what it found before brings no pass. The whole player
// runs on the real drive with the silent clock.

#include <functional>
#include <memory>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/Controller.h"
#include "app/desktop/MediaControl.h"
#include "core/support/FakeWindow.h"
#include "device/discs/DiscDrive.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "input/KeyCodes.h"
#include "player/Operation.h"
#include "player/Pitch.h"
#include "player/Player.h"
#include "player/Speed.h"
#include "player/StatusPass.h"
#include "player/Transport.h"
#include "settings/SettingsFile.h"
#include "support/DiscFixtures.h"
#include "support/FakeDrive.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// The program as main.cpp builds it, but for the window: the controller loads the disc, opens
// the device and runs the status passes on the device's own timer.
struct Program {
    explicit Program(const QString& disc, DriveAccess access = {})
        : drive(AudioEngine::OutputChoice::SilentClock, std::move(access)),
          settings(dir.filePath(u"tonewell.ini"_s)),
          player{{}, drive, window, settings, edl, dir.path()},
          controller(player)
    {
        player.S.RecoveryDir = dir.filePath(u"state"_s);
        drive.LoadDisc(disc);
        controller.Load();
    }

    // The caption a pass run now would show.
    QString PassCaption() const
    {
        return TimeText(player.S.Toc, drive.Position()) + player.S.CaptionSuffix
            + SpeedCaptionSuffix(drive.Speed()) + PitchCaptionSuffix(drive.Pitch());
    }

    QTemporaryDir dir;
    DiscDrive drive;
    FakeWindow window;
    SettingsFile settings;
    EditList edl;
    Player player;
    Controller controller;
};

using Wake = std::function<void(Program&)>;

// Counts the ticks of the device's own status timer, the UI thread's wakeups for it.
class TickCounter : public QObject {
public:
    explicit TickCounter(CdDevice& device) : m_device(device) { qApp->installEventFilter(this); }
    ~TickCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return m_count; }
    void Clear() { m_count = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched->parent() == &m_device && qobject_cast<QTimer*>(watched))
            ++m_count;
        return false;
    }

private:
    CdDevice& m_device;
    int m_count = 0;
};

} // namespace

Q_DECLARE_METATYPE(Wake)

class TestStatusRest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void pausedImageRestsAndEachWakeBringsThePassBack_data();
    void pausedImageRestsAndEachWakeBringsThePassBack();
    void playingAndCountingDownNeverRest();
    void openDoorOfAnImageRestsOnNoDisc();
    void driveLooksOnAndPassesOnlyForAChange();

private:
    std::unique_ptr<QTemporaryDir> m_discDir;
    QString m_cue;
};

void TestStatusRest::init()
{
    m_discDir = std::make_unique<QTemporaryDir>();
    m_cue = WriteCueDisc(m_discDir->path(), FileKind::Flac, true);
    QVERIFY(!m_cue.isEmpty());
}

void TestStatusRest::pausedImageRestsAndEachWakeBringsThePassBack_data()
{
    QTest::addColumn<Wake>("wake");
    QTest::addColumn<bool>("captionChanges");

    QTest::newRow("a key: one speed step faster") << Wake([](Program& w) {
        w.controller.Handle(KeyPress{Vk::BracketRight, 0});
    }) << true;
    QTest::newRow("a click: SKIP forward") << Wake([](Program& w) {
        constexpr double width = 3555;
        w.controller.Handle(TransportPress{1, 0, (5 + 0.5) * width / TransportCells, width});
    }) << true;
    QTest::newRow("the device: a pitch set on it") << Wake([](Program& w) { w.drive.SetPitch(2); }) << true;
    QTest::newRow("the desktop: a rate") << Wake([](Program& w) { MediaControl(w.player).SetRate(1.5); }) << true;
    QTest::newRow("the settings file: another window stores an entry") << Wake([](Program& w) {
        SettingsFile other(w.settings.Path());
        QVERIFY(other.WriteSetting(w.player.S.DiscId, EntryKey(0), u"[01] 00:00.5 - [01] 00:01.0     elsewhere"_s));
    }) << false;
}

void TestStatusRest::pausedImageRestsAndEachWakeBringsThePassBack()
{
    QFETCH(Wake, wake);
    QFETCH(bool, captionChanges);

    Program w(m_cue);
    QCOMPARE(w.player.S.Toc.TrackCount, 3);
    QSignalSpy passes(&w.drive, &CdDevice::StatusUpdate);
    PlayFrom(w.player, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.Position() >= 1300, 5000);
    QVERIFY(!w.drive.StatusUpdatesResting());
    Run(w.player, Operation{Op::PauseOrResume});
    QCOMPARE(w.drive.Mode(), int(ModePaused));

    // One pass shows the pause, and then the timer stops.
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.StatusUpdatesResting(), 2000);
    const QString paused = w.window.caption;
    QCOMPARE(paused, w.PassCaption());
    passes.clear();
    QTest::qWait(3 * StatusPassMs);
    QCOMPARE(passes.count(), 0);

    wake(w);
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 1, 2000);
    // The pass that came back shows what a pass that had never rested would show, and rests
    // again once nothing is left to change.
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.StatusUpdatesResting(), 3000);
    QCOMPARE(w.window.caption, w.PassCaption());
    QCOMPARE(w.window.caption != paused, captionChanges);
    if (!captionChanges)
        QTRY_COMPARE(w.edl.Count(), 1);
}

void TestStatusRest::playingAndCountingDownNeverRest()
{
    Program w(m_cue);
    PlayFrom(w.player, 1000);
    QTest::qWait(4 * StatusPassMs);
    QVERIFY(!w.drive.StatusUpdatesResting());

    // A typed digit that may yet become a two-digit number waits on the passes, paused or not.
    Run(w.player, Operation{Op::PauseOrResume});
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.StatusUpdatesResting(), 2000);
    w.player.S.Toc.TrackCount = 12; // so that "1" may be the start of "12"
    Run(w.player, Operation{Op::TrackDigit, 1});
    QCOMPARE(w.player.S.TrackEntryCountdown, 5);
    QVERIFY(!w.drive.StatusUpdatesResting());
    QTest::qWait(2 * StatusPassMs);
    QVERIFY(!w.drive.StatusUpdatesResting());
    QTRY_COMPARE_WITH_TIMEOUT(w.player.S.TrackEntryCountdown, 0, 3000);
}

void TestStatusRest::openDoorOfAnImageRestsOnNoDisc()
{
    Program w(m_cue);
    QSignalSpy passes(&w.drive, &CdDevice::StatusUpdate);
    constexpr double width = 3555;
    w.controller.Handle(TransportPress{1, 0, (6 + 0.5) * width / TransportCells, width}); // EJECT
    QTRY_COMPARE_WITH_TIMEOUT(w.window.caption, u"No Disc"_s, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.StatusUpdatesResting(), 2000);
    passes.clear();
    QTest::qWait(3 * StatusPassMs);
    QCOMPARE(passes.count(), 0);

    // EJECT again shuts the door on the same disc: the passes read it as they always did.
    w.controller.Handle(TransportPress{1, 0, (6 + 0.5) * width / TransportCells, width});
    QTRY_COMPARE_WITH_TIMEOUT(w.player.S.Toc.TrackCount, 3, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(w.window.caption, w.PassCaption(), 2000);
}

void TestStatusRest::driveLooksOnAndPassesOnlyForAChange()
{
    // A physical drive with no disc it can read: the passes rest on "No Disc", and the drive
    // still looks again now and then, for its disc is the user's to put in.
    const QString later = m_discDir->filePath(u"put-in-later.cue"_s);
    FakeDrive hw(later);
    Program w(FakeDrive::Path.toString(), hw.Access());
    QTRY_COMPARE_WITH_TIMEOUT(w.window.caption, u"No Disc"_s, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.NoDiscReason().has_value(), 5000);
    QSignalSpy passes(&w.drive, &CdDevice::StatusUpdate);
    TickCounter ticks(w.drive);
    const int reads = hw.ReadsFinished();
    QTRY_VERIFY_WITH_TIMEOUT(hw.ReadsFinished() > reads, 3 * IncomingDisc::RetryMs);
    // Between looks nothing can change, and the drive is not looked at: a look's own ticks
    // while its read is under way, and the one that starts the next.
    ticks.Clear();
    const int looksBefore = hw.ReadsFinished();
    QTest::qWait(2 * IncomingDisc::RetryMs + StatusPassMs);
    const int looks = hw.ReadsFinished() - looksBefore;
    QVERIFY2(looks >= 1, qPrintable(QString::number(looks)));
    QVERIFY2(ticks.Count() <= 4 * (looks + 1), qPrintable(u"%1 ticks for %2 looks"_s.arg(ticks.Count()).arg(looks)));
    QTest::qWait(5 * StatusPassMs); // for the look's answer to be taken in
    // At most the pass that shows the reason the first read left, should it have come after the
    // passes came to rest; none for the look again, which found the drive as it was.
    QVERIFY2(passes.count() <= 1, qPrintable(QString::number(passes.count())));
    QVERIFY(w.drive.StatusUpdatesResting());

    // A disc put in: the next look finds it, and the passes come back to show it.
    QVERIFY(QFile::copy(m_cue, later));
    QTRY_COMPARE_WITH_TIMEOUT(w.player.S.Toc.TrackCount, 3, 3 * IncomingDisc::RetryMs);
    QVERIFY(passes.count() >= 1);

    // Paused on it: no pass while the drive shows what it showed; the user's Eject is seen.
    PlayFrom(w.player, 1000);
    Run(w.player, Operation{Op::PauseOrResume});
    QTRY_COMPARE_WITH_TIMEOUT(w.drive.Mode(), int(ModePaused), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(w.drive.StatusUpdatesResting(), 2000);
    const QString paused = w.window.caption;
    QVERIFY2(paused.endsWith(u" - Paused"_s), qPrintable(paused));
    passes.clear();
    ticks.Clear();
    QTest::qWait(IncomingDisc::RetryMs + StatusPassMs);
    QCOMPARE(passes.count(), 0);
    QCOMPARE(w.window.caption, paused);
    // With its disc in and nothing under way, a look every RetryMs.
    QVERIFY2(ticks.Count() <= 2, qPrintable(u"%1 ticks"_s.arg(ticks.Count())));
    w.drive.Command(DeviceCommand::Eject);
    QTRY_COMPARE_WITH_TIMEOUT(w.window.caption, u"No Disc"_s, 2000);
}

QTEST_GUILESS_MAIN(TestStatusRest)
#include "tst_statusrest.moc"
