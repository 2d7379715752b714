// Opening discs of every kind: the table of contents each reports, the audio read back at any
// frame, and the errors for what cannot be opened.

#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "device/discs/DiscSource.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// Times count from the start of the disc with its lead-in, so a disc's first track starts at 2000
// ms and not at 0.
QList<TimeMs> StartsMs(const DiscSource& disc)
{
    QList<TimeMs> ms;
    for (DiscFrame f : disc.Layout().TrackStarts)
        ms.append(MsOfFrame(f));
    return ms;
}

// Reads frames from disc frame at and counts the samples that differ from the fixture's.
int Mismatches(DiscSource& disc, DiscFrame at, qint64 frames, qint64* got = nullptr)
{
    // Two interleaved 16-bit samples make a frame. The fill value is neither silence nor a likely
    // fixture sample, so frames that Read counts but does not write show up as mismatches.
    std::vector<qint16> buf(size_t(2 * frames), qint16(0x5555));
    qint64 n = 0;
    while (n < frames) {
        // Read may give fewer frames than asked, so each round asks for the rest: the disc
        // position moves by n frames and the buffer position by 2 * n samples.
        const qint64 r = disc.Read(at + n, buf.data() + 2 * n, frames - n);
        // End of disc and a failed read both end the loop, leaving n short of frames.
        if (r <= 0)
            break;
        n += r;
    }
    // Only the n frames read are compared below, so a short read adds nothing to the result.
    // Callers that care how much was read must pass got and check it.
    if (got)
        *got = n;
    // The fixture numbers its samples from the start of the audio while disc frames include the
    // lead-in, hence the subtraction. With at = LeadInFrames + 7, the first sample compared is
    // NoiseSample(7, 0).
    int bad = 0;
    for (qint64 i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (buf[size_t(2 * i + ch)] != NoiseSample(at - LeadInFrames + i, ch))
                ++bad;
    return bad;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table whose rows
// the slot of the same name then runs through. The tests share no members, and those that need
// files make their own temporary folder, so each can be run alone.
class TestDiscSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faithfulCopiesReportTheSameToc_data();
    void faithfulCopiesReportTheSameToc();
    void audioIsReadBackSampleExact_data();
    void audioIsReadBackSampleExact();
    void singleAudioFileIsOneTrackDisc();
    void pregapCommandAddsSilence();
    void longGapsAreLaidOutOrRefused_data();
    void longGapsAreLaidOutOrRefused();
    void unusableDiscsAreRefusedWithTheReason_data();
    void unusableDiscsAreRefusedWithTheReason();
    void sheetOpenersRefuseAFifoWithoutWaiting_data();
    void sheetOpenersRefuseAFifoWithoutWaiting();
    void demoDiscHasAStableTocAndMusic();
};

void TestDiscSources::faithfulCopiesReportTheSameToc_data()
{
    // The kind travels as an int and is cast back to FileKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("perTrack");
    QTest::addColumn<bool>("tocImage");
    QTest::newRow("cue + one bin") << int(FileKind::Bin) << false << false;
    QTest::newRow("cue + one motorola") << int(FileKind::Motorola) << false << false;
    QTest::newRow("cue + one wav") << int(FileKind::Wav) << false << false;
    QTest::newRow("cue + one flac") << int(FileKind::Flac) << false << false;
    QTest::newRow("cue + bin per track") << int(FileKind::Bin) << true << false;
    QTest::newRow("cue + wav per track") << int(FileKind::Wav) << true << false;
    QTest::newRow("cue + flac per track") << int(FileKind::Flac) << true << false;
    // The kind is not used here: tocImage picks the other writer.
    QTest::newRow("cdrdao toc image") << 0 << false << true;
}

void TestDiscSources::faithfulCopiesReportTheSameToc()
{
    QFETCH(int, kind);
    QFETCH(bool, perTrack);
    QFETCH(bool, tocImage);
    QTemporaryDir dir;
    const QString path = tocImage ? WriteTocImage(dir.path())
                                  : WriteCueDisc(dir.path(), FileKind(kind), perTrack);
    // An empty path means the fixture could not be written, which must not be taken for an error
    // in opening the disc.
    QVERIFY(!path.isEmpty());
    OpenedDisc opened = OpenDisc(path);
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE(StartsMs(**opened), FixtureDisc::TrackStartsMs());
    QCOMPARE(MsOfFrame((*opened)->Layout().End), FixtureDisc::LengthMs());
    // A millisecond spans about 44 frames, so the comparisons above would miss a small shift. This
    // one pins the second track to its exact frame.
    QCOMPARE((*opened)->Layout().TrackStarts[1], LeadInFrames + FixtureDisc::Track2 * FramesPerSector);
}

void TestDiscSources::audioIsReadBackSampleExact_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("perTrack");
    QTest::addColumn<bool>("tocImage");
    QTest::newRow("one bin") << int(FileKind::Bin) << false << false;
    QTest::newRow("one motorola") << int(FileKind::Motorola) << false << false;
    QTest::newRow("flac per track") << int(FileKind::Flac) << true << false;
    QTest::newRow("wav per track") << int(FileKind::Wav) << true << false;
    QTest::newRow("cdrdao toc image") << 0 << false << true;
}

void TestDiscSources::audioIsReadBackSampleExact()
{
    QFETCH(int, kind);
    QFETCH(bool, perTrack);
    QFETCH(bool, tocImage);
    QTemporaryDir dir;
    const QString path = tocImage ? WriteTocImage(dir.path())
                                  : WriteCueDisc(dir.path(), FileKind(kind), perTrack);
    OpenedDisc opened = OpenDisc(path);
    QVERIFY2(opened, qPrintable(opened.Why()));
    DiscSource& disc = **opened;
    // Turns a sector number of the fixture into a disc frame. The read from 1000 frames before it
    // takes 1500, so it covers 1000 frames on one side and 500 on the other.
    const DiscFrame gap = LeadInFrames + FixtureDisc::Track2Gap * FramesPerSector;
    // Starts at odd frames inside sectors, across file boundaries, backwards and forwards.
    const QList<DiscFrame> targets = {LeadInFrames, gap - 1000, LeadInFrames + 123457,
                                      LeadInFrames + 7, gap + 3, disc.Layout().End - 2000};
    // One open disc serves all targets in this order, so any position it keeps between reads must
    // follow each jump.
    for (DiscFrame at : targets) {
        qint64 got = 0;
        // No mismatches would also be the result of reading nothing, so the frame count is checked
        // right after.
        QCOMPARE(Mismatches(disc, at, 1500, &got), 0);
        QCOMPARE(got, std::min<qint64>(1500, disc.Layout().End - at));
    }
    std::vector<qint16> buf(200);
    // Reading at the very end gives 0 frames, the value that stops the loop in Mismatches.
    QCOMPARE(disc.Read(disc.Layout().End, buf.data(), 100), 0);
}

void TestDiscSources::singleAudioFileIsOneTrackDisc()
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/song.flac"_s;
    // 100001 frames are not a whole number of sectors (170 sectors are 99960), so the last sector
    // is only partly filled.
    QVERIFY(WriteAudio(path, FileKind::Flac, 0, 100001));
    OpenedDisc opened = OpenDisc(path);
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE(StartsMs(**opened), QList<TimeMs>{2000});
    // The end follows the file to the frame; rounding to a sector would move it.
    QCOMPARE((*opened)->Layout().End, LeadInFrames + 100001);
    // 99000 + 1001 = 100001, so this read runs through the partial sector to the file's last
    // frame.
    QCOMPARE(Mismatches(**opened, LeadInFrames + 99000, 1001), 0);
}

void TestDiscSources::pregapCommandAddsSilence()
{
    QTemporaryDir dir;
    QVERIFY(WriteAudio(dir.path() + u"/a.wav"_s, FileKind::Wav, 0, 75 * FramesPerSector));
    // INDEX times are positions in the file, while PREGAP adds time that the file does not hold.
    // The second track is thus at sector 30 of the file but at sector 105 after the lead-in.
    QVERIFY(WriteText(dir.path() + u"/a.cue"_s,
                      "FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                      " TRACK 02 AUDIO\n  PREGAP 00:01:00\n  INDEX 01 00:00:30\n"));
    OpenedDisc opened = OpenDisc(dir.path() + u"/a.cue"_s);
    QVERIFY2(opened, qPrintable(opened.Why()));
    // One second of silence lies between the file's first 30 sectors and the second track.
    const DiscFrame second = LeadInFrames + (30 + 75) * FramesPerSector;
    // value(1) gives a default instead of asserting if the second track is absent, so the
    // comparison fails in the normal way.
    QCOMPARE((*opened)->Layout().TrackStarts.value(1), second);
    QCOMPARE((*opened)->Layout().End, LeadInFrames + (75 + 75) * FramesPerSector);
    std::vector<qint16> buf(2 * 100);
    // These are the last 100 frames of the pregap, right up to the second track.
    QCOMPARE((*opened)->Read(second - 100, buf.data(), 100), 100);
    QVERIFY(std::all_of(buf.begin(), buf.end(), [](qint16 s) { return s == 0; }));
    // After the silence the file goes on where it left off.
    std::vector<qint16> after(2);
    QCOMPARE((*opened)->Read(second, after.data(), 1), 1);
    QCOMPARE(after[0], NoiseSample(30 * FramesPerSector, 0));
}

// Gaps are silence the sheet names but no file holds, so a sheet of a few bytes can describe a
// disc of any length. Up to the limit every track start is where the gaps put it (not stuck at
// the largest time value); past it the sheet is refused, saying why.
void TestDiscSources::longGapsAreLaidOutOrRefused_data()
{
    QTest::addColumn<int>("gapTracks"); // tracks after the first, each with these gaps
    QTest::addColumn<QByteArray>("pregap");
    QTest::addColumn<QByteArray>("postgap"); // empty: none
    QTest::addColumn<bool>("opens");

    // 999 minutes are 16.65 hours.
    QTest::newRow("one 16-hour pregap") << 1 << QByteArray("999:00:00") << QByteArray() << true;
    // 12 * 999 minutes are 199.8 hours. The 13 seconds of audio and the 2-second lead-in keep the
    // total below 200.
    QTest::newRow("199.8 hours of pregaps") << 12 << QByteArray("999:00:00") << QByteArray() << true;
    // 13 * 924 minutes are 200.2 hours, so the gaps alone pass the limit.
    QTest::newRow("just past 200 hours") << 13 << QByteArray("924:00:00") << QByteArray() << false;
    // Forty gaps of almost 1000 minutes make about 666 hours. Signed 32-bit milliseconds end near
    // 596.5 hours, so a sum kept in them would overflow before it could be compared with the
    // limit.
    QTest::newRow("pregaps and postgaps past 596 hours")
        << 20 << QByteArray("999:59:74") << QByteArray("999:59:74") << false;
    QTest::newRow("99 tracks of long gaps") << 98 << QByteArray("999:59:74") << QByteArray("999:59:74")
                                            << false;
}

void TestDiscSources::longGapsAreLaidOutOrRefused()
{
    QFETCH(int, gapTracks);
    QFETCH(QByteArray, pregap);
    QFETCH(QByteArray, postgap);
    QFETCH(bool, opens);

    // One second of audio for each track, one file.
    const int tracks = gapTracks + 1;
    QTemporaryDir dir;
    QVERIFY(WriteAudio(dir.path() + u"/a.wav"_s, FileKind::Wav, 0, tracks * 75 * FramesPerSector));
    QByteArray cue = "FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n";
    // Track t starts at second t - 1 of the file. Seconds past 59 must carry into minutes: track
    // 62 starts at second 61, written 01:01:00.
    for (int t = 2; t <= tracks; ++t) {
        cue += " TRACK " + QByteArray::number(t).rightJustified(2, '0') + " AUDIO\n  PREGAP " + pregap
            + "\n  INDEX 01 " + QByteArray::number((t - 1) / 60).rightJustified(2, '0') + ':'
            + QByteArray::number((t - 1) % 60).rightJustified(2, '0') + ":00\n";
        if (!postgap.isEmpty())
            cue += "  POSTGAP " + postgap + "\n";
    }
    QVERIFY(WriteText(dir.path() + u"/long.cue"_s, cue));
    OpenedDisc opened = OpenDisc(dir.path() + u"/long.cue"_s);

    // The gaps in frames, added up in 64 bits as the sheet describes them.
    const auto frames = [](const QByteArray& msf) {
        // The fields are minutes, seconds and sectors, 75 sectors to the second. A single
        // 999:00:00 is 4,495,500 sectors or 2,643,354,000 frames, already more than a signed
        // 32-bit number holds.
        const QList<QByteArray> p = msf.split(':');
        return ((p[0].toLongLong() * 60 + p[1].toLongLong()) * 75 + p[2].toLongLong()) * FramesPerSector;
    };
    const DiscFrame pre = frames(pregap);
    const DiscFrame post = postgap.isEmpty() ? 0 : frames(postgap);
    const DiscFrame second = 75 * FramesPerSector;
    // The first track has no gaps, so they are counted gapTracks times and the audio seconds once
    // for each track.
    const DiscFrame end = LeadInFrames + tracks * second + gapTracks * (pre + post);
    // Checks the row against the limit itself: if MaxDiscMs changes, a row that no longer fits its
    // opens value fails here. The lead-in counts towards the length, and a disc of exactly the
    // limit is allowed.
    QCOMPARE(end * 1000 / CdSampleRate <= MaxDiscMs, opens);

    if (!opens) {
        QVERIFY(!opened);
        QVERIFY2(opened.Why().contains(u"long.cue"_s), qPrintable(opened.Why()));
        QVERIFY2(opened.Why().contains(u"more than the 200 hours"_s), qPrintable(opened.Why()));
        // A refused disc has no layout to look at.
        return;
    }
    QVERIFY2(opened, qPrintable(opened.Why()));
    const DiscLayout& layout = (*opened)->Layout();
    QCOMPARE(layout.End, end);
    QCOMPARE(layout.TrackStarts.size(), tracks);
    for (int t = 2; t <= tracks; ++t) {
        // The track's own pregap lies before its start and its own postgap after it, and track 1
        // has neither: t - 1 pregaps but t - 2 postgaps. For t = 2 and a pregap of 999:00:00 that
        // is 2 s + 1 s + 59940 s = 59943 s.
        const DiscFrame start = LeadInFrames + (t - 1) * second + (t - 1) * pre + (t - 2) * post;
        QCOMPARE(layout.TrackStarts[t - 1], start);
        // Each track start is a distinct time value below the disc's end.
        QVERIFY(MsOfFrame(start) > MsOfFrame(layout.TrackStarts[t - 2]));
        QVERIFY(MsOfFrame(start) < MsOfFrame(layout.End));
    }
}

void TestDiscSources::unusableDiscsAreRefusedWithTheReason_data()
{
    QTest::addColumn<QByteArray>("cue");    // empty: open the path named in "open" as it is
    QTest::addColumn<QString>("open");      // relative to the temporary folder
    QTest::addColumn<QString>("reason");    // a word the one-line error must hold
    // A complete track, so that in rows using it the FILE line or the sheet's size is the only
    // thing wrong.
    const QByteArray track = "\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n";
    QTest::newRow("garbage") << QByteArray("this is not\na sheet\n") << u"x.cue"_s << u"line 1"_s;
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    QTest::newRow("binary") << QByteArray("FILE \0\1\2", 8) << u"x.cue"_s << u"binary"_s;
    // Sectors in a time run from 0 to 74, so 75 is the first value out of range.
    QTest::newRow("bad index time") << QByteArray("FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:75\n")
                                    << u"x.cue"_s << u"line 3"_s;
    QTest::newRow("no index 01") << QByteArray("FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 00 00:00:00\n")
                                 << u"x.cue"_s << u"INDEX 01"_s;
    QTest::newRow("missing file") << QByteArray("FILE \"gone.wav\" WAVE" + track) << u"x.cue"_s << u"gone.wav"_s;
    QTest::newRow("file is a folder") << QByteArray("FILE \"sub\" WAVE" + track) << u"x.cue"_s << u"folder"_s;
    // This path is absolute and names a device that yields bytes without end, so it has to be
    // refused by its type, not by reading it.
    QTest::newRow("file is a device") << QByteArray("FILE \"/dev/zero\" BINARY" + track) << u"x.cue"_s
                                      << u"not a regular file"_s;
    // a.wav holds 4 sectors, while 9 seconds are sector 675.
    QTest::newRow("index past the file") << QByteArray("FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:09:00\n")
                                         << u"x.cue"_s << u"past the end"_s;
    QTest::newRow("FILE not audio") << QByteArray("FILE \"notes.txt\" WAVE" + track) << u"x.cue"_s
                                    << u"\"notes.txt\" is not audio libsndfile reads"_s;
    QTest::newRow("rate too low") << QByteArray("FILE \"low.wav\" WAVE" + track) << u"x.cue"_s << u"4000 Hz"_s;
    QTest::newRow("no such path") << QByteArray() << u"nothing.cue"_s << u"no such file"_s;
    QTest::newRow("a folder") << QByteArray() << u"sub"_s << u"folder"_s;
    QTest::newRow("text file") << QByteArray() << u"notes.txt"_s
                               << u"notes.txt: not a disc image or audio file libsndfile reads"_s;
    // Past the bound by one byte; a sheet or a TOC of comments would otherwise be parsed.
    const QByteArray remarks = QByteArray("REM ") + QByteArray(MaxSheetBytes - 4, 'x') + '\n';
    // "REM " with its filler is MaxSheetBytes long and the newline makes it one more. What follows
    // is a proper sheet for a file that exists, so only the size can be the reason.
    QTest::newRow("sheet over 1 MiB") << remarks + "FILE \"a.wav\" WAVE" + track << u"x.cue"_s
                                      << u"x.cue: cannot be read: it is larger than 1 MiB"_s;
    // The TOC comment mark and its space take 3 bytes, hence the 3 taken off the filler.
    const QByteArray tocRemarks = QByteArray("// ") + QByteArray(MaxSheetBytes - 3, 'x') + '\n';
    QTest::newRow("toc over 1 MiB") << tocRemarks + "CD_DA\n" << u"x.toc"_s
                                    << u"x.toc: cannot be read as a cdrdao TOC: it is larger than 1 MiB"_s;
}

void TestDiscSources::sheetOpenersRefuseAFifoWithoutWaiting_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cue sheet") << u"x.cue"_s;
    QTest::newRow("cdrdao toc") << u"x.toc"_s;
}

// A FIFO put where a sheet was (after OpenDisc looked) would block an open for a writer forever.
void TestDiscSources::sheetOpenersRefuseAFifoWithoutWaiting()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/"_s + name;
    // Nothing ever opens the FIFO for writing, so an opener that waited for a writer would hang
    // the test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The openers are called directly because OpenDisc looks at the path first and could refuse
    // the FIFO before they see it.
    const OpenedDisc opened = name.endsWith(u".cue"_s) ? OpenCueDisc(path) : OpenCdioDisc(path);
    QVERIFY(!opened);
    QVERIFY2(opened.Why().contains(u"it is a FIFO (named pipe), not a regular file"_s), qPrintable(opened.Why()));
    QVERIFY2(opened.Why().contains(name), qPrintable(opened.Why()));
}

void TestDiscSources::unusableDiscsAreRefusedWithTheReason()
{
    QFETCH(QByteArray, cue);
    QFETCH(QString, open);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Every row gets the same set of files, whether it uses them or not; the table names them:
    // sub, a.wav, notes.txt and low.wav.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    QVERIFY(WriteAudio(dir.path() + u"/a.wav"_s, FileKind::Wav, 0, 4 * FramesPerSector));
    QVERIFY(WriteText(dir.path() + u"/notes.txt"_s, "just some words\n"));
    QVERIFY(WriteWavAtRate(dir.path() + u"/low.wav"_s, 4000, 400));
    // Rows without a sheet open something already in the folder, or nothing at all. Writing an
    // empty file here would turn "no such file" into another error.
    if (!cue.isEmpty())
        QVERIFY(WriteText(dir.path() + u"/"_s + open, cue));
    OpenedDisc opened = OpenDisc(dir.path() + u"/"_s + open);
    QVERIFY(!opened);
    // The message must give the reason, name the path that was opened and fit on one line.
    QVERIFY2(opened.Why().contains(reason), qPrintable(opened.Why()));
    QVERIFY2(opened.Why().contains(open), qPrintable(opened.Why()));
    QVERIFY(!opened.Why().contains(u'\n'));
}

void TestDiscSources::demoDiscHasAStableTocAndMusic()
{
    auto demo = MakeDemoDisc();
    QCOMPARE(StartsMs(*demo), (QList<TimeMs>{2000, 30000, 64000, 88000}));
    QCOMPARE(MsOfFrame(demo->Layout().End), 119000);
    // Music, not silence, and the same samples on every read.
    std::vector<qint16> a(2 * 4410), b(2 * 4410);
    // Five seconds into the third track; the 4410 frames read are a tenth of a second.
    const DiscFrame at = demo->Layout().TrackStarts[2] + 5 * CdSampleRate;
    QCOMPARE(demo->Read(at, a.data(), 4410), 4410);
    // The second read comes from a newly made disc, so the samples may not depend on the instance
    // or on what was read before.
    QCOMPARE(MakeDemoDisc()->Read(at, b.data(), 4410), 4410);
    QVERIFY(a == b);
    // Samples are widened to int before abs, since the lowest 16-bit value has no positive
    // counterpart in 16 bits. The threshold of 3000 is about a tenth of full scale, well above
    // faint noise.
    int peak = 0;
    for (qint16 s : a)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY2(peak > 3000, qPrintable(QString::number(peak)));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDiscSources)
#include "tst_discsources.moc"
