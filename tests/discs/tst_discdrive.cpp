// The drive as the player uses it: modes and commands, positions during play, track skipping,
// exchanging discs, and what the output is given after a seek; the tray of a physical drive,
// which may refuse or take its time, and the drive's worker. Runs on the silent clock, so no
// sound server is needed.

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "app/Controller.h"
#include "core/support/FakeWindow.h"
#include "device/discs/DiscDrive.h"
#include "editlist/EditList.h"
#include "player/Player.h"
#include "player/Transport.h"
#include "settings/SettingsFile.h"
#include "support/DiscFixtures.h"
#include "support/FakeDrive.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// The drive takes in what happened in the background (a disc arriving, the end of the disc) on
// its status events, as the player has them arrive.
constexpr int StatusEveryMs = 10;

std::unique_ptr<DiscDrive> SilentDriveWith(const QString& disc)
{
    auto drive = std::make_unique<DiscDrive>(AudioEngine::OutputChoice::SilentClock);
    if (!drive->LoadDisc(disc))
        return nullptr;
    drive->Command(DeviceCommand::Open);
    drive->SetUpdateInterval(StatusEveryMs);
    return drive;
}

// What a drive command failed with, or empty when it did not fail.
QString FailureOf(const std::function<void()>& command)
{
    try {
        command();
    } catch (const DeviceError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

QList<TimeMs> Toc(CdDevice& d)
{
    QList<TimeMs> toc{d.Length()};
    for (int i = 1; i <= d.Tracks(); ++i) {
        d.SetTrack(i);
        toc.append(d.TrackPosition());
    }
    return toc;
}

} // namespace

class TestDiscDrive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void commandsMoveTheModesAsADriveDoes();
    void seekIsTheTargetAtOnceAndClamped_data();
    void seekIsTheTargetAtOnceAndClamped();
    void playAdvancesWithTheClockAndStopsAtTheEnd();
    void prevAndNextFollowTheTrackRules_data();
    void prevAndNextFollowTheTrackRules();
    void outputGetsTheExactSamplesAfterASeek();
    void changeDiscShowsNoDiscThenTheNewOne();
    void unopenableDiscLeavesTheDiscThatIsIn();
    void emptyDriveReportsWhereTheDiscWas();
    void factoryDefaultsToTheDemoDisc();
    void playsOnTheDefaultOutputOrSilently();
    void ejectReportsTheDoorOpenOnceTheTrayIsOut();
    void refusedTrayFailsAndLeavesTheDoorAsItWas();
    void trayThatAnswersLateIsTakenInByAStatusEvent();
    void systemDriveWithoutATrayRefusesEject();
    void refusedEjectLeavesThePlayerOnItsDisc();
    void goneDriveLeavesNoReadRunning();

private:
    // A drive with the fake drive hw's disc read and in, open, its status events running.
    static bool ReadyDrive(DiscDrive& drive);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cue;
};

void TestDiscDrive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cue = WriteCueDisc(m_dir->path(), FileKind::Flac, true);
    QVERIFY(!m_cue.isEmpty());
}

void TestDiscDrive::commandsMoveTheModesAsADriveDoes()
{
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    QVERIFY(drive.LoadDisc(m_cue));
    QCOMPARE(drive.Mode(), int(ModeNotOpen));
    drive.Command(DeviceCommand::Play); // ignored until opened
    QCOMPARE(drive.Mode(), int(ModeNotOpen));

    using enum DeviceCommand;
    struct Step {
        DeviceCommand command;
        int mode;
    };
    const Step steps[] = {
        {Open, ModeStopped}, {Play, ModePlaying},  {Pause, ModePaused},
        {Pause, ModePaused}, {Play, ModePlaying},  {Seek, ModeStopped},
        {Play, ModePlaying}, {Eject, ModeOpen},    {Play, ModeOpen},
        {Eject, ModeStopped}, {Close, ModeNotOpen}, {Open, ModeStopped},
    };
    drive.SetTo(5000);
    for (int i = 0; i < int(std::size(steps)); ++i) {
        drive.Command(steps[i].command);
        QVERIFY2(drive.Mode() == steps[i].mode,
                 qPrintable(u"after step %1: %2"_s.arg(i + 1).arg(drive.Mode())));
    }
    // A disc just read, and a door just closed, stand at the start of track 1.
    QCOMPARE(drive.Position(), 2000);
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    drive.Command(DeviceCommand::Eject);
    QCOMPARE(drive.Tracks(), 0);
    QCOMPARE(drive.Length(), 0);
}

void TestDiscDrive::seekIsTheTargetAtOnceAndClamped_data()
{
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("position");
    QTest::newRow("inside") << 5001.0 << false << 5001;
    QTest::newRow("while playing") << 6789.0 << true << 6789;
    QTest::newRow("fraction") << 3000.4 << false << 3000;
    QTest::newRow("before track 1") << 0.0 << false << 2000;
    QTest::newRow("past the end") << 99999.0 << true << 9000;
}

void TestDiscDrive::seekIsTheTargetAtOnceAndClamped()
{
    QFETCH(double, to);
    QFETCH(bool, playing);
    QFETCH(int, position);
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    if (playing)
        drive->Command(DeviceCommand::Play);
    drive->SetTo(to);
    drive->Command(DeviceCommand::Seek);
    QCOMPARE(drive->Position(), position);
    QCOMPARE(drive->Mode(), int(ModeStopped));
}

void TestDiscDrive::playAdvancesWithTheClockAndStopsAtTheEnd()
{
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    drive->SetTo(3000);
    drive->Command(DeviceCommand::Seek);
    QElapsedTimer clock;
    drive->Command(DeviceCommand::Play);
    clock.start();
    QTest::qWait(400);
    // The position moves on and never runs ahead of the wall clock; how closely it keeps up
    // on a busy machine is measured, not tested.
    const qint64 wall = 3000 + clock.elapsed();
    QVERIFY2(drive->Position() > 3000 && drive->Position() <= wall + 20,
             qPrintable(u"%1 vs %2"_s.arg(drive->Position()).arg(wall)));
    drive->Command(DeviceCommand::Pause);
    const TimeMs paused = drive->Position();
    QTest::qWait(150);
    QCOMPARE(drive->Position(), paused);

    drive->SetTo(8700);
    drive->Command(DeviceCommand::Seek);
    drive->Command(DeviceCommand::Play);
    QTRY_COMPARE_WITH_TIMEOUT(drive->Mode(), int(ModeStopped), 2000);
    QCOMPARE(drive->Position(), 9000);
    drive->Command(DeviceCommand::Play); // nothing left to play
    QCOMPARE(drive->Mode(), int(ModeStopped));
}

void TestDiscDrive::prevAndNextFollowTheTrackRules_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<DeviceCommand>("command");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("to");
    // On the demo disc: tracks at 2000, 30000, 64000 and 88000, the end at 119000.
    QTest::newRow("prev well into track 2") << 40000.0 << DeviceCommand::Prev << false << 30000;
    QTest::newRow("prev within 3 s of track 2") << 32500.0 << DeviceCommand::Prev << false << 2000;
    QTest::newRow("prev 3 s into track 2") << 33000.0 << DeviceCommand::Prev << false << 30000;
    QTest::newRow("prev on track 1") << 3000.0 << DeviceCommand::Prev << false << 2000;
    QTest::newRow("prev keeps playing") << 65000.0 << DeviceCommand::Prev << true << 30000;
    QTest::newRow("next from track 1") << 5000.0 << DeviceCommand::Next << false << 30000;
    QTest::newRow("next at a track start") << 30000.0 << DeviceCommand::Next << false << 64000;
    QTest::newRow("next keeps playing") << 70000.0 << DeviceCommand::Next << true << 88000;
    QTest::newRow("next on the last track") << 100000.0 << DeviceCommand::Next << false << 100000;
}

void TestDiscDrive::prevAndNextFollowTheTrackRules()
{
    QFETCH(double, from);
    QFETCH(DeviceCommand, command);
    QFETCH(bool, playing);
    QFETCH(int, to);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    drive.InsertDisc(MakeDemoDisc());
    drive.Command(DeviceCommand::Open);
    drive.SetTo(from);
    drive.Command(DeviceCommand::Seek);
    if (playing)
        drive.Command(DeviceCommand::Play);
    drive.Command(command);
    QCOMPARE(drive.Position(), to);
    QCOMPARE(drive.Mode(), int(playing ? ModePlaying : ModeStopped));
}

void TestDiscDrive::outputGetsTheExactSamplesAfterASeek()
{
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    std::vector<qint16> heard;
    DiscFrame first = -1;
    drive->Engine().SetPlayedTap([&](DiscFrame at, const qint16* samples, qint64 frames) {
        if (first < 0)
            first = at;
        if (at != first + DiscFrame(heard.size() / 2))
            first = -2; // a gap or a jump in what was played
        heard.insert(heard.end(), samples, samples + 2 * frames);
    });
    drive->Command(DeviceCommand::Play);
    QTest::qWait(100);
    for (double to : {6123.0, 3001.0}) { // forwards over a file boundary, then back
        drive->SetTo(to);
        drive->Command(DeviceCommand::Seek); // what was heard up to here goes to the tap first
        heard.clear();
        first = -1;
        drive->Command(DeviceCommand::Play);
        QTRY_VERIFY(heard.size() > 2 * 4000);
        QCOMPARE(first, FrameOfMs(to));
        for (size_t k = 0; k < heard.size(); ++k)
            QCOMPARE(heard[k], NoiseSample(first - LeadInFrames + DiscFrame(k / 2), int(k % 2)));
    }
}

void TestDiscDrive::changeDiscShowsNoDiscThenTheNewOne()
{
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    drive->Command(DeviceCommand::Play);
    const QString single = m_dir->path() + u"/one.wav"_s;
    QVERIFY(WriteAudio(single, FileKind::Wav, 0, 3 * CdSampleRate));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(drive->ChangeDisc(single));
    QCOMPARE(drive->Mode(), int(ModeOpen));
    QTRY_VERIFY_WITH_TIMEOUT(drive->Mode() != ModeOpen, 2000);
    QVERIFY2(clock.elapsed() >= DiscDrive::ChangeGapMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(drive->Mode(), int(ModeStopped));
    QCOMPARE(Toc(*drive), (QList<TimeMs>{5000, 2000}));
    QCOMPARE(drive->Position(), 2000);
}

void TestDiscDrive::unopenableDiscLeavesTheDiscThatIsIn()
{
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    drive->SetTo(5000);
    drive->Command(DeviceCommand::Seek);
    drive->Command(DeviceCommand::Play);
    const QString broken = m_dir->path() + u"/broken.cue"_s;
    QVERIFY(WriteText(broken, "FILE \"missing.flac\" FLAC\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"));
    bool asked = false;
    QString why;
    for (const QString& bad : {broken, m_dir->path()}) {
        const Result<> changed = drive->ChangeDisc(bad, [&] { asked = true; });
        QVERIFY(!changed);
        why = changed.Why();
        QVERIFY2(why.contains(bad), qPrintable(why));
    }
    QVERIFY(why.contains(u"folder"_s));
    QVERIFY(!asked);
    const Result<> again = drive->ChangeDisc(broken);
    QVERIFY(!again);
    QVERIFY(again.Why().contains(u"missing.flac"_s));
    // The disc in the drive plays on where it was.
    QTest::qWait(DiscDrive::ChangeGapMs + 50);
    QCOMPARE(drive->Mode(), int(ModePlaying));
    QCOMPARE(Toc(*drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    QVERIFY2(drive->Position() > 5000, qPrintable(QString::number(drive->Position())));
    // A good disc afterwards is taken as usual, the old one leaving after its last word.
    const QString single = m_dir->path() + u"/one.wav"_s;
    QVERIFY(WriteAudio(single, FileKind::Wav, 0, 3 * CdSampleRate));
    int modeWhenLeaving = 0;
    QVERIFY(drive->ChangeDisc(single, [&] { modeWhenLeaving = drive->Mode(); }));
    QCOMPARE(modeWhenLeaving, int(ModePlaying));
    QTRY_COMPARE_WITH_TIMEOUT(drive->Mode(), int(ModeStopped), 2000);
    QCOMPARE(Toc(*drive), (QList<TimeMs>{5000, 2000}));
    QVERIFY(!drive->NoDiscReason());
}

void TestDiscDrive::emptyDriveReportsWhereTheDiscWas()
{
    // The status pass that finds the door open shows the position the disc had, not the start
    // of the disc: a door opened, and a disc changed for another.
    auto drive = SilentDriveWith(m_cue);
    QVERIFY(drive);
    drive->SetTo(6000);
    drive->Command(DeviceCommand::Seek);
    drive->Command(DeviceCommand::Eject);
    QCOMPARE(drive->Mode(), int(ModeOpen));
    QCOMPARE(drive->Position(), 6000);
    drive->Command(DeviceCommand::Eject); // the door closes: the disc stands at track 1
    QCOMPARE(drive->Mode(), int(ModeStopped));
    QCOMPARE(drive->Position(), 2000);

    drive->SetTo(7500);
    drive->Command(DeviceCommand::Seek);
    const QString single = m_dir->path() + u"/one.wav"_s;
    QVERIFY(WriteAudio(single, FileKind::Wav, 0, 3 * CdSampleRate));
    QVERIFY(drive->ChangeDisc(single));
    QCOMPARE(drive->Mode(), int(ModeOpen));
    QCOMPARE(drive->Position(), 7500);
    QTRY_COMPARE_WITH_TIMEOUT(drive->Mode(), int(ModeStopped), 2000);
    QCOMPARE(drive->Position(), 2000);
}

void TestDiscDrive::factoryDefaultsToTheDemoDisc()
{
    // No argument and, on a machine without a CD drive, the demo disc; a named image otherwise.
    auto demo = CreateCdDevice({});
    demo->Command(DeviceCommand::Open);
    if (DefaultDrivePath().isEmpty()) {
        QCOMPARE(demo->Mode(), int(ModeStopped));
        QCOMPARE(Toc(*demo), (QList<TimeMs>{119000, 2000, 30000, 64000, 88000}));
    }
    auto image = CreateCdDevice(m_cue);
    image->Command(DeviceCommand::Open);
    QCOMPARE(Toc(*image), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    auto none = CreateCdDevice(m_dir->path() + u"/nothing.cue"_s);
    none->Command(DeviceCommand::Open);
    QCOMPARE(none->Mode(), int(ModeOpen));
    QVERIFY(none->NoDiscReason());
    QVERIFY(none->NoDiscReason()->Why().contains(u"nothing.cue"_s));
}

void TestDiscDrive::playsOnTheDefaultOutputOrSilently()
{
    // With a sound server the position follows what the sink has played; without one the
    // silent clock. Either way it keeps time with the wall clock, and a pause holds it.
    DiscDrive drive(AudioEngine::OutputChoice::DefaultDevice);
    drive.InsertDisc(MakeDemoDisc());
    drive.Command(DeviceCommand::Open);
    drive.SetTo(40000);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1200);
    const TimeMs at = drive.Position();
    const qint64 wall = 40000 + clock.elapsed();
    QVERIFY2(at > 40000 && at <= wall + 20, qPrintable(u"%1 vs %2"_s.arg(at).arg(wall)));
    QCOMPARE(drive.Mode(), int(ModePlaying));
    drive.Command(DeviceCommand::Pause);
    const TimeMs paused = drive.Position();
    QTest::qWait(200);
    QCOMPARE(drive.Position(), paused);
    QCOMPARE(drive.Mode(), int(ModePaused));
}

bool TestDiscDrive::ReadyDrive(DiscDrive& drive)
{
    if (!drive.LoadDisc(FakeDrive::Path.toString()))
        return false;
    drive.Command(DeviceCommand::Open);
    drive.SetUpdateInterval(StatusEveryMs);
    return QTest::qWaitFor([&] { return drive.Mode() == ModeStopped; }, 5000);
}

void TestDiscDrive::ejectReportsTheDoorOpenOnceTheTrayIsOut()
{
    FakeDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    drive.Command(DeviceCommand::Play);

    drive.Command(DeviceCommand::Eject);
    QVERIFY(hw.TrayOut());
    QCOMPARE(drive.Mode(), int(ModeOpen));
    QCOMPARE(drive.Tracks(), 0);
    const int reads = hw.ReadsBegun();
    QTest::qWait(20 * StatusEveryMs);
    QCOMPARE(hw.ReadsBegun(), reads); // nothing to read while the tray is out

    // Shut again: the disc is read once the tray is in, never while it moves.
    drive.Command(DeviceCommand::Eject);
    QVERIFY(!hw.TrayOut());
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 5000);
    QCOMPARE(drive.Position(), 2000);
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    QVERIFY(!hw.ReadWithTrayNotIn());
}

void TestDiscDrive::refusedTrayFailsAndLeavesTheDoorAsItWas()
{
    FakeDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    drive.Command(DeviceCommand::Play);

    // The tray stays in: a failure with the drive's reason, and the disc plays on.
    hw.SetTrayRefuses(true);
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/fake-cd: the tray did not open"_s);
    QCOMPARE(drive.Mode(), int(ModePlaying));
    QTest::qWait(10 * StatusEveryMs);
    QCOMPARE(drive.Mode(), int(ModePlaying));
    QCOMPARE(drive.Tracks(), 3);

    hw.SetTrayRefuses(false);
    drive.Command(DeviceCommand::Eject);
    QCOMPARE(drive.Mode(), int(ModeOpen));

    // The tray stays out: the door is still open, and no disc is looked for.
    hw.SetTrayRefuses(true);
    const int reads = hw.ReadsBegun();
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/fake-cd: the tray did not close"_s);
    QTest::qWait(10 * StatusEveryMs);
    QCOMPARE(drive.Mode(), int(ModeOpen));
    QCOMPARE(hw.ReadsBegun(), reads);

    hw.SetTrayRefuses(false);
    drive.Command(DeviceCommand::Eject);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 5000);
}

void TestDiscDrive::trayThatAnswersLateIsTakenInByAStatusEvent()
{
    FakeDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access(30));
    QVERIFY(ReadyDrive(drive));

    hw.HoldTray();
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/fake-cd: the tray does not answer"_s);
    QCOMPARE(drive.Mode(), int(ModeStopped));
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/fake-cd: the tray has not answered yet"_s);
    // Other commands go on meanwhile.
    drive.Command(DeviceCommand::Play);
    QCOMPARE(drive.Mode(), int(ModePlaying));

    hw.ReleaseTray();
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeOpen), 5000);
    QVERIFY(hw.TrayOut());

    // A close that answers late: the disc is read once the tray is in.
    hw.HoldTray();
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/fake-cd: the tray does not answer"_s);
    QCOMPARE(drive.Mode(), int(ModeOpen));
    hw.ReleaseTray();
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 5000);
    QVERIFY(!hw.ReadWithTrayNotIn());
}

void TestDiscDrive::systemDriveWithoutATrayRefusesEject()
{
    // A device node libcdio finds no disc in and no tray on, through the system's own calls.
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    QVERIFY(drive.LoadDisc(u"/dev/null"_s));
    drive.Command(DeviceCommand::Open);
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/null: the tray did not open"_s);
    QCOMPARE(drive.Mode(), int(ModeOpen)); // no disc, as before the command
}

void TestDiscDrive::refusedEjectLeavesThePlayerOnItsDisc()
{
    // The whole player on the real drive: the EJECT button whose tray refuses is a failed step,
    // and the status passes go on with the disc that is still in, as with the simulated device.
    FakeDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QTemporaryDir dir;
    FakeWindow window;
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player player{{}, drive, window, settings, edl, dir.path()};
    player.S.RecoveryDir = dir.filePath(u"state"_s);
    Controller controller(player);
    QVERIFY(ReadyDrive(drive));
    player.S.Loaded = true;
    QTRY_COMPARE_WITH_TIMEOUT(player.S.Toc.TrackCount, 3, 5000);
    PlayFrom(player, 2500);

    hw.SetTrayRefuses(true);
    constexpr double width = 3555;
    controller.Handle(TransportPress{1, 0, (6 + 0.5) * width / TransportCells, width});
    window.captionWrites.clear();
    QTRY_VERIFY_WITH_TIMEOUT(drive.Position() >= 3600, 5000);
    // The passes after the press showed the position moving on.
    QTRY_VERIFY_WITH_TIMEOUT(window.captionWrites.contains(u"[01] 00:02"_s), 5000);
    QCOMPARE(player.S.Toc.TrackCount, 3);
    QVERIFY2(!window.captionWrites.contains(u"No Disc"_s), qPrintable(window.captionWrites.join(u", ")));
    QCOMPARE(drive.Mode(), int(ModePlaying));
}

void TestDiscDrive::goneDriveLeavesNoReadRunning()
{
    // The drive's worker goes with it: a read under way is waited for, not left running on.
    FakeDrive hw(m_cue);
    hw.SetReadMs(300);
    auto drive = std::make_unique<DiscDrive>(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(drive->LoadDisc(FakeDrive::Path.toString()));
    QVERIFY(QTest::qWaitFor([&] { return hw.ReadsBegun() == 1; }, 2000));
    drive.reset();
    QCOMPARE(hw.ReadsFinished(), 1);
}

QTEST_GUILESS_MAIN(TestDiscDrive)
#include "tst_discdrive.moc"
