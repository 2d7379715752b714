// The physical drive's own path, run on disc images opened through libcdio as if they were the
// disc in a drive: the table, positions and exact samples read through paranoia, a scratched
// stretch (silence and one message, play going on), a tray that refuses, an empty drive, a disc
// changed while the tray was out, and CD-Text as the drive hands it over. On the silent clock.

#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "core/support/StderrCapture.h"
#include "device/discs/DiscDrive.h"
#include "device/discs/Ring.h"
#include "support/DiscFixtures.h"
#include "support/ImageDrive.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

constexpr int StatusEveryMs = 10;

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

// The drive with the image drive's disc read and in, open, its status events running.
bool ReadyDrive(DiscDrive& drive)
{
    if (!drive.LoadDisc(ImageDrive::Path.toString()))
        return false;
    drive.Command(DeviceCommand::Open);
    drive.SetUpdateInterval(StatusEveryMs);
    return QTest::qWaitFor([&] { return drive.Mode() == ModeStopped; }, 5000);
}

// Everything the output is given, frame by frame, with the disc frame each carries: the output
// goes on with the clock and, when the reader falls far behind it, starts again where it is.
struct Heard {
    std::vector<qint16> Samples;
    std::vector<DiscFrame> At;
    bool Jumped = false;

    void Attach(DiscDrive& drive)
    {
        drive.Engine().SetPlayedTap([this](DiscFrame at, const qint16* samples, qint64 frames) {
            Jumped = Jumped || (!At.empty() && at != At.back() + 1);
            Samples.insert(Samples.end(), samples, samples + 2 * frames);
            for (qint64 k = 0; k < frames; ++k)
                At.push_back(at + k);
        });
    }
    void Clear()
    {
        Samples.clear();
        At.clear();
        Jumped = false;
    }
    qint64 Frames() const { return qint64(At.size()); }
    DiscFrame First() const { return At.empty() ? -1 : At.front(); }
    qint64 SectorOf(qint64 k) const { return At[size_t(k)] / FramesPerSector - 150; }
    // Output frame k against the fixture disc made with seed.
    bool Exact(qint64 k, quint32 seed = 1) const
    {
        const DiscFrame at = At[size_t(k)] - LeadInFrames;
        return Samples[size_t(2 * k)] == NoiseSample(at, 0, seed) && Samples[size_t(2 * k + 1)] == NoiseSample(at, 1, seed);
    }
    bool Silent(qint64 k) const { return Samples[size_t(2 * k)] == 0 && Samples[size_t(2 * k + 1)] == 0; }
};

} // namespace

Q_DECLARE_METATYPE(tw::fixtures::FileKind)

class TestDrivePath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void tableAndExactSamplesAsTheDiscHolds_data();
    void tableAndExactSamplesAsTheDiscHolds();
    void positionMovesWhilePlayingAndStopsAtTheEnd();
    void scratchedStretchPlaysAsSilenceWithOneMessage_data();
    void scratchedStretchPlaysAsSilenceWithOneMessage();
    void refusingTrayGivesTheDrivesReason();
    void emptyDriveSaysSoAndFindsADiscPutIn();
    void discChangedWhileTheTrayWasOutIsReadAnew();
    void cdTextArrivesAsTheDriveReportsIt();
    void cdTextOfATocImage();
    void readsInsideASectorCostTheDriveNoMoreThanWholeOnes();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cue;
};

void TestDrivePath::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cue = WriteDriveImage(m_dir->path(), u"disc"_s);
    QVERIFY(!m_cue.isEmpty());
}

void TestDrivePath::tableAndExactSamplesAsTheDiscHolds_data()
{
    QTest::addColumn<bool>("toc");
    QTest::newRow("CUE and BIN") << false;
    QTest::newRow("cdrdao TOC") << true;
}

void TestDrivePath::tableAndExactSamplesAsTheDiscHolds()
{
    QFETCH(bool, toc);
    ImageDrive hw(toc ? WriteTocImage(m_dir->path()) : m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    QCOMPARE(drive.Position(), 2000);
    QVERIFY(drive.Metadata().Title.isEmpty());

    Heard heard;
    heard.Attach(drive);
    drive.Command(DeviceCommand::Play);
    QTest::qWait(100);
    // Forwards over a track boundary, back, and a place that is not on a sector's edge.
    for (double to : {6123.0, 3001.0, 2000.0}) {
        drive.SetTo(to);
        drive.Command(DeviceCommand::Seek);
        heard.Clear();
        drive.Command(DeviceCommand::Play);
        QTRY_VERIFY(heard.Frames() > 8000);
        QCOMPARE(heard.First(), FrameOfMs(to));
        QVERIFY(!heard.Jumped);
        for (qint64 k = 0; k < heard.Frames(); ++k)
            QVERIFY2(heard.Exact(k), qPrintable(u"frame %1 after %2 ms"_s.arg(k).arg(to)));
    }
}

void TestDrivePath::positionMovesWhilePlayingAndStopsAtTheEnd()
{
    ImageDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    drive.SetTo(3000);
    drive.Command(DeviceCommand::Seek);
    QCOMPARE(drive.Position(), 3000);
    QElapsedTimer clock;
    drive.Command(DeviceCommand::Play);
    clock.start();
    QTest::qWait(400);
    const qint64 wall = 3000 + clock.elapsed();
    QVERIFY2(drive.Position() > 3000 && drive.Position() <= wall + 20,
             qPrintable(u"%1 vs %2"_s.arg(drive.Position()).arg(wall)));
    drive.Command(DeviceCommand::Pause);
    const TimeMs paused = drive.Position();
    QTest::qWait(150);
    QCOMPARE(drive.Position(), paused);
    QCOMPARE(drive.Mode(), int(ModePaused));

    drive.SetTo(99999);
    drive.Command(DeviceCommand::Seek);
    QCOMPARE(drive.Position(), 9000);
    drive.SetTo(8700);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 2000);
    QCOMPARE(drive.Position(), 9000);
}

void TestDrivePath::scratchedStretchPlaysAsSilenceWithOneMessage_data()
{
    // Sectors from the start of the program area; track 2 begins at 188, track 3 at 375.
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("end");
    QTest::newRow("one sector") << qint64(200) << qint64(201);
    QTest::newRow("five sectors") << qint64(200) << qint64(205);
    QTest::newRow("most of track 2") << qint64(200) << qint64(360);
}

void TestDrivePath::scratchedStretchPlaysAsSilenceWithOneMessage()
{
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    ImageDrive hw(m_cue);
    hw.SetUnreadable(first, end);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    Heard heard;
    heard.Attach(drive);
    StderrCapture err;
    const TimeMs from = MsOfFrame(FrameOfLba(first - 40));
    drive.SetTo(from);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);

    // Play goes on past the stretch, on to the end of the disc, where it stops as on any.
    const TimeMs after = MsOfFrame(FrameOfLba(end + 40));
    QTRY_VERIFY_WITH_TIMEOUT(drive.Position() > after, 10000);
    QCOMPARE(drive.Mode(), int(ModePlaying));
    drive.Command(DeviceCommand::Pause);
    const QString said = err.Text();
    qInfo("the clock went on without the reader: %s", heard.Jumped ? "yes" : "no");
    QVERIFY(hw.FailedReads() > 1); // the drive was asked again before the stretch was given up

    // Exact up to the stretch, silence over it, exact again soon after: the sectors just past
    // it that paranoia gave up on with it are silence too, but no more than a few, and so is
    // what the read that met it had read before it.
    constexpr qint64 Spill = 16;
    constexpr qint64 ChunkSectors = ChunkFrames / FramesPerSector;
    bool heardTheStretch = false, heardAfter = false;
    for (qint64 k = 0; k < heard.Frames(); ++k) {
        const qint64 sector = heard.SectorOf(k);
        const QByteArray where = u"sector %1"_s.arg(sector).toLatin1();
        const char* at = where.constData();
        if (sector < first - ChunkSectors) {
            QVERIFY2(heard.Exact(k), at);
        } else if (sector < first) { // the read the stretch begins in is silence as a whole
            QVERIFY2(heard.Exact(k) || heard.Silent(k), at);
        } else if (sector < end) {
            QVERIFY2(heard.Silent(k), at);
            heardTheStretch = true;
        } else if (sector < end + Spill) {
            QVERIFY2(heard.Silent(k) || heard.Exact(k), at);
        } else {
            QVERIFY2(heard.Exact(k), at);
            heardAfter = true;
        }
    }
    QVERIFY(heardTheStretch || heard.Jumped);
    QVERIFY(heardAfter);

    // One line, naming the drive and the place.
    QCOMPARE(said.count(u"playing silence there"_s), 1);
    const QString expected = u"tonewell: the disc cannot be read at %1 ms (/dev/image-cd: sector %2 cannot be read); playing silence there"_s
                                 .arg(MsOfFrame(FrameOfLba(first)))
                                 .arg(first);
    QVERIFY2(said.contains(expected), qPrintable(said));

    drive.SetTo(8700);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 3000);
    QCOMPARE(drive.Position(), 9000);
}

void TestDrivePath::refusingTrayGivesTheDrivesReason()
{
    ImageDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    drive.Command(DeviceCommand::Play);

    hw.SetTrayRefuses(true);
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/image-cd: the tray did not open"_s);
    QTest::qWait(10 * StatusEveryMs);
    QCOMPARE(drive.Mode(), int(ModePlaying));
    QCOMPARE(drive.Tracks(), 3);

    hw.SetTrayRefuses(false);
    drive.Command(DeviceCommand::Eject);
    QVERIFY(hw.TrayOut());
    QCOMPARE(drive.Mode(), int(ModeOpen));
    hw.SetTrayRefuses(true);
    QCOMPARE(FailureOf([&] { drive.Command(DeviceCommand::Eject); }), u"/dev/image-cd: the tray did not close"_s);
    QTest::qWait(10 * StatusEveryMs);
    QCOMPARE(drive.Mode(), int(ModeOpen));
    QVERIFY(hw.TrayOut());

    hw.SetTrayRefuses(false);
    drive.Command(DeviceCommand::Eject);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 5000);
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
}

void TestDrivePath::emptyDriveSaysSoAndFindsADiscPutIn()
{
    ImageDrive hw({});
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    StderrCapture err;
    QVERIFY(drive.LoadDisc(ImageDrive::Path.toString()));
    drive.Command(DeviceCommand::Open);
    drive.SetUpdateInterval(StatusEveryMs);
    QTRY_VERIFY_WITH_TIMEOUT(drive.NoDiscReason().has_value(), 5000);
    QCOMPARE(drive.NoDiscReason()->Why(), u"/dev/image-cd: no disc in the drive"_s);
    QCOMPARE(drive.Mode(), int(ModeOpen));
    QCOMPARE(drive.Tracks(), 0);

    // A disc put in is found by the drive's next look, without a word from the player.
    hw.SetImage(m_cue);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 3 * DiscDrive::EmptyDriveRetryMs);
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    QVERIFY(!drive.NoDiscReason());
    // The empty drive was told of once, not at every look.
    QCOMPARE(err.Text().count(u"no disc in the drive"_s), 1);
}

void TestDrivePath::discChangedWhileTheTrayWasOutIsReadAnew()
{
    ImageDrive hw(m_cue);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    drive.SetTo(5000);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Eject);
    QCOMPARE(drive.Mode(), int(ModeOpen));

    const PackedText text{u"Other Disc"_s, u"Someone"_s, {u"A"_s, u"B"_s, u"C"_s}, {}};
    hw.SetImage(WriteDriveImage(m_dir->path(), u"other"_s, &text, 2));
    drive.Command(DeviceCommand::Eject);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 5000);
    QCOMPARE(drive.Metadata().Title, u"Other Disc"_s);
    QCOMPARE(drive.Position(), 2000);

    Heard heard;
    heard.Attach(drive);
    drive.Command(DeviceCommand::Play);
    QTRY_VERIFY(heard.Frames() > 4000);
    QCOMPARE(heard.First(), FrameOfMs(2000));
    for (qint64 k = 0; k < heard.Frames(); ++k)
        QVERIFY2(heard.Exact(k, 2), qPrintable(u"frame %1"_s.arg(k)));
}

void TestDrivePath::cdTextArrivesAsTheDriveReportsIt()
{
    // Binary packs as a drive returns them, in ISO-8859-1: accented letters, a title longer
    // than one pack, a track without a performer.
    const PackedText text{u"Nuit d'été"_s, u"L'Orchestre"_s,
                          {u"Ouverture"_s, u"A title that runs over several packs"_s, u"Fin"_s},
                          {u"Ève"_s, {}, u"Soliste"_s}};
    ImageDrive hw(WriteDriveImage(m_dir->path(), u"text"_s, &text));
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    const DiscMetadata m = drive.Metadata();
    QCOMPARE(m.Title, u"Nuit d'été"_s);
    QCOMPARE(m.Performer, u"L'Orchestre"_s);
    QCOMPARE(m.Tracks.size(), 3);
    QCOMPARE(m.Tracks[0].Title, u"Ouverture"_s);
    QCOMPARE(m.Tracks[1].Title, u"A title that runs over several packs"_s);
    QCOMPARE(m.Tracks[2].Title, u"Fin"_s);
    QCOMPARE(m.Tracks[0].Performer, u"Ève"_s);
    QCOMPARE(m.Tracks[1].Performer, QString());
    QCOMPARE(m.Tracks[2].Performer, u"Soliste"_s);
}

void TestDrivePath::cdTextOfATocImage()
{
    // A TOC's CD_TEXT, read by libcdio as a drive's CD-Text.
    QVERIFY(WriteAudio(m_dir->filePath(u"image.raw"_s), FileKind::Bin, 0, FixtureDisc::Frames()));
    // libcdio refuses the LANGUAGE_MAP cdrdao writes, so this one has none.
    const QByteArray toc = "CD_DA\n\nCD_TEXT {\n"
                           "  LANGUAGE 0 {\n    TITLE \"Toc Album\"\n    PERFORMER \"Toc Band\"\n  }\n}\n\n"
                           "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"First\"\n  }\n}\n"
                           "FILE \"image.raw\" 0 00:02:00\n\n"
                           "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Second\"\n  }\n}\n"
                           "FILE \"image.raw\" 00:02:00 00:03:00\nSTART 00:00:38\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:05:00 00:02:00\n";
    QVERIFY(WriteText(m_dir->filePath(u"image.toc"_s), toc));
    ImageDrive hw(m_dir->filePath(u"image.toc"_s));
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock, hw.Access());
    QVERIFY(ReadyDrive(drive));
    QCOMPARE(Toc(drive), (QList<TimeMs>{9000, 2000, 4506, 7000}));
    const DiscMetadata m = drive.Metadata();
    QCOMPARE(m.Title, u"Toc Album"_s);
    QCOMPARE(m.Performer, u"Toc Band"_s);
    QCOMPARE(m.Tracks.size(), 3);
    QCOMPARE(m.Tracks[0].Title, u"First"_s);
    QCOMPARE(m.Tracks[1].Title, u"Second"_s);
    QCOMPARE(m.Tracks[2].Title, QString());
}

void TestDrivePath::readsInsideASectorCostTheDriveNoMoreThanWholeOnes()
{
    // The player reads from wherever a seek put it, seldom on a sector's edge. Each read that
    // begins inside the sector the last one ended in must not send the drive back for it.
    const auto sectorsAsked = [&](DiscFrame from) {
        auto asked = std::make_shared<std::atomic<int>>(0);
        DriveImage medium{m_cue, [asked](qint64) { ++*asked; return false; }};
        OpenedDisc opened = OpenDriveOn(u"/dev/image-cd"_s, medium);
        if (!opened)
            return -1;
        const std::unique_ptr<DiscSource> disc = opened.Take();
        std::vector<qint16> chunk(2 * 4 * FramesPerSector);
        for (DiscFrame at = from; at < FrameOfLba(300); at += 4 * FramesPerSector) {
            if (disc->Read(at, chunk.data(), 4 * FramesPerSector) <= 0)
                return -1;
        }
        return asked->load();
    };
    const int whole = sectorsAsked(FrameOfLba(100));
    const int inside = sectorsAsked(FrameOfLba(100) + 300);
    qInfo("sectors asked of the drive for 200 played: %d from a sector's edge, %d from inside one", whole, inside);
    QVERIFY(whole >= 200);
    QVERIFY2(inside <= whole + 2 * 25, qPrintable(u"%1 against %2"_s.arg(inside).arg(whole)));
}

QTEST_GUILESS_MAIN(TestDrivePath)
#include "tst_drivepath.moc"
