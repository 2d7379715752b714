// Discs that go bad while they play: the audio file deleted, cut short or damaged in the middle.
// The drive keeps playing (silence where nothing can be read), its position keeps moving and it
// plays on to the end of the disc; nothing crashes or hangs. Also CUE sheets that once opened
// as a disc with a track of no length, or made libcue complain (on standard error) and leak,
// and cdrdao TOCs that libcdio reads as tracks on top of one another or before the disc.

#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/support/StderrCapture.h"
#include "device/discs/DiscDrive.h"
#include "device/discs/DiscSource.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

Q_DECLARE_METATYPE(tw::fixtures::FileKind)

namespace {

bool Truncate(const QString& path, qint64 bytes)
{
    QFile f(path);
    return f.resize(bytes);
}

// Overwrites the middle third of a file with garbage, leaving its header alone.
bool Damage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = f.size();
    f.seek(size / 3);
    QByteArray junk(size / 3, '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) ^ (i >> 3));
    return f.write(junk) == junk.size();
}

} // namespace

class TestDiscFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playGoesOnOverAFileThatGoesBad_data();
    void playGoesOnOverAFileThatGoesBad();
    void sheetsOnceMisreadAreRefusedWithTheReason_data();
    void sheetsOnceMisreadAreRefusedWithTheReason();
    void wordsLibcueWouldMisreadStillOpen_data();
    void wordsLibcueWouldMisreadStillOpen();
    void dataTrackAfterTheAudioMarksTheEnd();
    void filesLibcueComplainedAboutAreReadInSilence_data();
    void filesLibcueComplainedAboutAreReadInSilence();
    void tocReadAsOverlappingOrEarlyTracksIsRefused();
};

void TestDiscFaults::playGoesOnOverAFileThatGoesBad_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("fault");
    QTest::newRow("WAV deleted during play") << FileKind::Wav << u"delete"_s;
    QTest::newRow("WAV cut short during play") << FileKind::Wav << u"truncate"_s;
    QTest::newRow("BIN cut short during play") << FileKind::Bin << u"truncate"_s;
    QTest::newRow("FLAC frames damaged before opening") << FileKind::Flac << u"damage-before"_s;
    QTest::newRow("FLAC frames damaged during play") << FileKind::Flac << u"damage"_s;
}

void TestDiscFaults::playGoesOnOverAFileThatGoesBad()
{
    QFETCH(FileKind, kind);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString cue = WriteCueDisc(dir.path(), kind, false);
    QVERIFY(!cue.isEmpty());
    const QString suffix = kind == FileKind::Wav ? u"wav"_s : kind == FileKind::Bin ? u"bin"_s : u"flac"_s;
    const QString audio = dir.filePath(u"disc."_s + suffix);
    // Cut at about 3.5 s of the 7 s of audio: the middle of track 2.
    const qint64 cut = QFileInfo(audio).size() / 2;
    if (fault == u"damage-before"_s)
        QVERIFY(Damage(audio));

    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    QVERIFY2(drive.LoadDisc(cue), qPrintable(drive.NoDiscReason().value_or(Failure(QString())).Why()));
    drive.Command(DeviceCommand::Open);
    drive.SetUpdateInterval(10); // the end of the disc is taken in on a status event
    qint64 framesHeard = 0;
    drive.Engine().SetPlayedTap([&](DiscFrame, const qint16*, qint64 frames) { framesHeard += frames; });
    drive.SetTo(2500);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTest::qWait(150);

    if (fault == u"delete"_s)
        QVERIFY(QFile::remove(audio));
    else if (fault == u"truncate"_s)
        QVERIFY(Truncate(audio, cut));
    else if (fault == u"damage"_s)
        QVERIFY(Damage(audio));

    // Over the damaged stretch: the position goes on, play does not stop there.
    drive.SetTo(5000);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTRY_VERIFY_WITH_TIMEOUT(drive.Position() > 5400, 3000);
    QCOMPARE(drive.Mode(), int(ModePlaying));
    // And on to the end of the disc, where it stops as on any disc.
    drive.SetTo(8600);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTRY_COMPARE_WITH_TIMEOUT(drive.Mode(), int(ModeStopped), 3000);
    QCOMPARE(drive.Position(), 9000);
    QVERIFY(framesHeard > 0);

    // The drive still takes commands.
    drive.SetTo(3000);
    drive.Command(DeviceCommand::Seek);
    drive.Command(DeviceCommand::Play);
    QTRY_VERIFY_WITH_TIMEOUT(drive.Position() > 3200, 3000);
}

void TestDiscFaults::sheetsOnceMisreadAreRefusedWithTheReason_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("reason");
    QTest::newRow("two tracks at one address")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                      " TRACK 02 AUDIO\n  INDEX 01 00:00:00\n TRACK 03 AUDIO\n  INDEX 01 00:03:00\n")
        << u"TRACK 2 starts where the track before it starts"_s;
    QTest::newRow("a track ending its file, the next at the start of the next file")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                      " TRACK 02 AUDIO\n  INDEX 01 00:07:00\nFILE \"disc.wav\" WAVE\n TRACK 03 AUDIO\n  INDEX 01 00:00:00\n")
        << u"TRACK 3 starts where the track before it starts"_s;
    QTest::newRow("data track where the last audio track starts")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:01:00\n"
                      " TRACK 02 MODE1/2352\n  INDEX 01 00:01:00\n")
        << u"the last track is empty"_s;
    QTest::newRow("FILE type with a byte libcue rejects")
        << QByteArray("FILE \"disc.wav\" W\xffVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n")
        << u"line 1: FILE needs a name and a type"_s;
    QTest::newRow("quote inside a FILE name")
        << QByteArray("FILE disc\".wav WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n")
        << u"line 1: FILE needs a name and a type"_s;
    QTest::newRow("last TRACK without an INDEX")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n")
        << u"line 4: TRACK has no INDEX 01"_s;
    QTest::newRow("TRACK without an INDEX before the next")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n")
        << u"line 3: the TRACK before has no INDEX"_s;
}

void TestDiscFaults::sheetsOnceMisreadAreRefusedWithTheReason()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(!WriteCueDisc(dir.path(), FileKind::Wav, false).isEmpty());
    const QString cue = dir.filePath(u"bad.cue"_s);
    QVERIFY(WriteText(cue, sheet));
    const OpenedDisc opened = OpenCueDisc(cue);
    QVERIFY(!opened);
    QVERIFY2(opened.Why().contains(reason), qPrintable(opened.Why()));
}

void TestDiscFaults::wordsLibcueWouldMisreadStillOpen_data()
{
    // libcue once saw these words themselves: a type beginning like REM ended the line as a
    // remark, a backslash escaped the closing quote; the sheet was refused and libcue leaked.
    QTest::addColumn<QByteArray>("fileLine");
    QTest::newRow("type beginning like a command") << QByteArray("FILE \"disc.wav\" REMARY");
    QTest::newRow("backslash as the folder separator") << QByteArray("FILE \"sub\\disc.wav\" WAVE");
    QTest::newRow("name ending in a backslash, a folder separator") << QByteArray("FILE disc.wav\\ WAVE");
}

void TestDiscFaults::wordsLibcueWouldMisreadStillOpen()
{
    QFETCH(QByteArray, fileLine);
    QTemporaryDir dir;
    QVERIFY(!WriteCueDisc(dir.path(), FileKind::Wav, false).isEmpty());
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    QVERIFY(QFile::copy(dir.filePath(u"disc.wav"_s), dir.filePath(u"sub/disc.wav"_s)));
    const QString cue = dir.filePath(u"odd.cue"_s);
    QVERIFY(WriteText(cue, fileLine + "\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 01 00:03:00\n"));
    const OpenedDisc opened = OpenCueDisc(cue);
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE((*opened)->Layout().TrackStarts,
             (QList<DiscFrame>{LeadInFrames, LeadInFrames + 3 * 75 * FramesPerSector}));
}

void TestDiscFaults::dataTrackAfterTheAudioMarksTheEnd()
{
    // The rule the empty-track check above sits beside: on an enhanced disc the audio ends where
    // the data track starts, not at the end of the file.
    QTemporaryDir dir;
    QVERIFY(!WriteCueDisc(dir.path(), FileKind::Bin, false).isEmpty());
    const QString cue = dir.filePath(u"enhanced.cue"_s);
    QVERIFY(WriteText(cue, "FILE \"disc.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                           " TRACK 02 AUDIO\n  INDEX 01 00:02:00\n TRACK 03 MODE1/2352\n  INDEX 01 00:05:00\n"));
    const OpenedDisc opened = OpenCueDisc(cue);
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE((*opened)->Layout().TrackStarts,
             (QList<DiscFrame>{LeadInFrames, LeadInFrames + 150 * FramesPerSector}));
    QCOMPARE((*opened)->Layout().End, LeadInFrames + 375 * FramesPerSector);
}

void TestDiscFaults::filesLibcueComplainedAboutAreReadInSilence_data()
{
    // libcue wrote "too many files specified" for these; the sheet opened or not, but the words
    // went to the user's terminal.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QList<DiscFrame>>("starts"); // empty: refused
    QTest::addColumn<QString>("reason");
    const DiscFrame second = 75 * FramesPerSector;
    QTest::newRow("a FILE with no TRACK before the next FILE")
        << QByteArray("FILE \"disc.wav\" WAVE\nFILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                      " TRACK 02 AUDIO\n  INDEX 01 00:03:00\n")
        << QList<DiscFrame>{LeadInFrames, LeadInFrames + 3 * second} << QString();
    QTest::newRow("a TRACK whose INDEXes lie in three FILEs")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\nFILE \"disc.wav\" WAVE\n"
                      "  INDEX 02 00:01:00\nFILE \"disc.wav\" WAVE\n  INDEX 03 00:02:00\n")
        << QList<DiscFrame>{} << u"line 6: a TRACK reaches into a third FILE"_s;
    QTest::newRow("a FILE inside a TRACK, then another before the next TRACK")
        << QByteArray("FILE \"disc.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\nFILE \"disc.wav\" WAVE\n"
                      "  INDEX 02 00:01:00\nFILE \"disc.wav\" WAVE\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n")
        << QList<DiscFrame>{} << u"line 6: a TRACK reaches into a third FILE"_s;
}

void TestDiscFaults::filesLibcueComplainedAboutAreReadInSilence()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QList<DiscFrame>, starts);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(!WriteCueDisc(dir.path(), FileKind::Wav, false).isEmpty());
    const QString cue = dir.filePath(u"files.cue"_s);
    QVERIFY(WriteText(cue, sheet));
    StderrCapture said;
    const OpenedDisc opened = OpenCueDisc(cue);
    QCOMPARE(said.Text(), QString());
    if (starts.isEmpty()) {
        QVERIFY(!opened);
        QVERIFY2(opened.Why().endsWith(reason), qPrintable(opened.Why()));
        return;
    }
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE((*opened)->Layout().TrackStarts, starts);
}

void TestDiscFaults::tocReadAsOverlappingOrEarlyTracksIsRefused()
{
    // libcdio gives track 1 sectors 0-1 and track 3 sectors 0-74 of this table (track 2 has no
    // sectors): it opened as a disc whose two tracks start at the same place.
    QTemporaryDir dir;
    QVERIFY(WriteAudio(dir.filePath(u"a.bin"_s), FileKind::Bin, 0, 75 * FramesPerSector));
    const QString toc = dir.filePath(u"overlap.toc"_s);
    QVERIFY(WriteText(toc, "CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 0 00:00:10\nTRACK AUDIO\n"
                           "FILE \"a.bin\" 0 00:00:10\nSTART 00:00:02\nTRACK AUDIO\nFILE \"a.bin\" 0\n"));
    const OpenedDisc opened = OpenDisc(toc);
    QVERIFY(!opened);
    QVERIFY2(opened.Why().endsWith(u"track 3 starts before the track before it ends"_s), qPrintable(opened.Why()));

    // A START that is no time puts the track at sector -1: a disc starting before its first
    // frame.
    const QString early = dir.filePath(u"early.toc"_s);
    QVERIFY(WriteText(early, "CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 0 00:00:10\nSTART 00:00:x\n"));
    const OpenedDisc before = OpenDisc(early);
    QVERIFY(!before);
    QVERIFY2(before.Why().endsWith(u"track 1 starts before the first sector"_s), qPrintable(before.Why()));

    // libcdio divides by zero (SIGFPE) on these modes and on a damaged one: the test program
    // died here.
    for (const QByteArray& mode : {QByteArray("MODE2"), QByteArray("MODE2_FORM1"), QByteArray("MODE2_FORM2"),
                                  QByteArray("\x01UDIO"), QByteArray("\0 MODE1", 7)}) {
        const QString data = dir.filePath(u"data.toc"_s);
        QVERIFY(WriteText(data, "CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 0 00:00:40\nTRACK " + mode
                                    + "\nFILE \"a.bin\" 0\n"));
        const OpenedDisc refused = OpenDisc(data);
        QVERIFY2(!refused, mode.toPercentEncoding().constData());
        QVERIFY2(refused.Why().endsWith(u"cannot be read as a cdrdao TOC"_s), qPrintable(refused.Why()));
    }
    // So it did on a track's contents before any TRACK.
    const QString headless = dir.filePath(u"headless.toc"_s);
    QVERIFY(WriteText(headless, "CD_DA\nSILENCE 00:00:10\nTRACK AUDIO\nFILE \"a.bin\" 0\n"));
    const OpenedDisc noTrack = OpenDisc(headless);
    QVERIFY(!noTrack);
    QVERIFY2(noTrack.Why().endsWith(u"cannot be read as a cdrdao TOC"_s), qPrintable(noTrack.Why()));
}

QTEST_GUILESS_MAIN(TestDiscFaults)
#include "tst_faults_disc.moc"
