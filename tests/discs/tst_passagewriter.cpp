// A passage of a made disc written as WAV and FLAC and read back through libsndfile: the disc's
// own samples over exactly the frames the two times name, within a track and across a track's
// start; the names refused before anything is written; a cancel that leaves nothing behind.

#include <sndfile.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "device/discs/DiscSource.h"
#include "device/discs/PassageWriter.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// When the file cannot be opened, samples stays empty and the caller's comparisons of format and
// frame count fail, so no separate error is carried. The zeroed info matters too: libsndfile wants
// format to be 0 when it opens a file for reading.
struct ReadBack {
    SF_INFO info{};
    std::vector<qint16> samples;
};

ReadBack ReadFile(const QString& path)
{
    ReadBack back;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &back.info);
    if (!f)
        return back;
    // Samples are interleaved, so the buffer holds frames times channels values, while
    // sf_readf_short below counts in whole frames.
    back.samples.resize(size_t(back.info.frames * back.info.channels));
    sf_readf_short(f, back.samples.data(), back.info.frames);
    sf_close(f);
    return back;
}

// Reads the half-open range from..to, two values a frame. A source may give fewer frames than
// asked, so it goes on from where the last read ended; a read of 0 or less stops it and the result
// is cut to what came, which the caller sees by its size.
std::vector<qint16> DiscSamples(DiscSource& disc, DiscFrame from, DiscFrame to)
{
    std::vector<qint16> samples(size_t(2 * (to - from)));
    qint64 done = 0;
    while (done < to - from) {
        const qint64 got = disc.Read(from + done, samples.data() + 2 * done, to - from - done);
        if (got <= 0)
            break;
        done += got;
    }
    samples.resize(size_t(2 * done));
    return samples;
}

// A disc of silence that asks for a cancel once it has been read from a few times, the way a
// user presses Cancel part way.
class CancellingDisc : public DiscSource {
public:
    // Only a reference is kept, so the progress must outlive the disc. It has to be the same
    // object the writer is given, or the cancel would never reach it.
    CancellingDisc(PassageProgress& progress) : m_progress(progress)
    {
        m_layout.TrackStarts = {LeadInFrames};
        m_layout.End = LeadInFrames + 60 * CdSampleRate;
    }
    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        // The third read still succeeds and hands over its silence. The writer can thus learn of
        // the cancel only from the progress, not from a failed read.
        if (++m_reads == 3)
            m_progress.Cancel.store(true);
        frames = std::min(frames, m_layout.End - at);
        std::fill_n(out, 2 * frames, qint16(0));
        return frames;
    }

private:
    PassageProgress& m_progress;
    int m_reads = 0;
};

// Hidden entries are listed so that a leftover whose name starts with a dot shows too. Sorting by
// name lets two listings be compared directly, whatever order the file system gives.
QStringList FolderNames(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestPassageWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void writesTheDiscsOwnSamples_data();
    void writesTheDiscsOwnSamples();
    void aStretchedPassageLastsAsItPlays_data();
    void aStretchedPassageLastsAsItPlays();
    void refusesBeforeWriting_data();
    void refusesBeforeWriting();
    void aLinkToAFileWritesItsTarget();
    void cancelLeavesNoFileAndTheOldOneAsItWas();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cue;
};

// Qt Test runs this before each data row as well, so no row sees another's files: replacing m_dir
// deletes the previous folder with its contents. If the check here fails, the test function is not
// run.
void TestPassageWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cue = WriteCueDisc(m_dir->path(), FileKind::Wav, true);
    QVERIFY(!m_cue.isEmpty());
}

void TestPassageWriter::writesTheDiscsOwnSamples_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sfFormat");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Track 2 starts at 4506 ms (its gap at 4000), track 3 at 7000; the disc ends at 9000.
    QTest::newRow("wav in track 1") << u"a.wav"_s << int(SF_FORMAT_WAV) << 2300 << 3150;
    QTest::newRow("flac in track 1") << u"a.flac"_s << int(SF_FORMAT_FLAC) << 2300 << 3150;
    // 6123 ms is 270024.3 frames at 44100 a second, not a whole number, so this row also depends
    // on how a time is rounded to a frame.
    QTest::newRow("wav across track 3's start") << u"b.wav"_s << int(SF_FORMAT_WAV) << 6123 << 8000;
    // The upper-case ending must be taken as FLAC too.
    QTest::newRow("flac across track 3's start") << u"b.FLAC"_s << int(SF_FORMAT_FLAC) << 6123 << 8000;
    QTest::newRow("flac to the disc's end") << u"c.flac"_s << int(SF_FORMAT_FLAC) << 8500 << 9000;
}

void TestPassageWriter::writesTheDiscsOwnSamples()
{
    QFETCH(QString, name);
    QFETCH(int, sfFormat);
    QFETCH(int, from);
    QFETCH(int, to);
    const QString out = m_dir->filePath(name);
    PassageProgress progress;
    const Result<PassageWritten> written =
        WritePassageAudio({.Disc = m_cue, .File = out, .From = from, .To = to, .DiscLength = 9000}, progress);
    QVERIFY2(written, qPrintable(written.Why()));
    QVERIFY(!written->Cancelled);

    // Each end is converted by itself and the length is their difference. Converting the length in
    // ms instead could round to one frame more or less.
    const DiscFrame first = FrameOfMs(from);
    const DiscFrame last = FrameOfMs(to);
    QCOMPARE(written->Frames, last - first);
    QCOMPARE(progress.Done.load(), last - first);

    OpenedDisc disc = OpenDisc(m_cue);
    QVERIFY(disc);
    const std::vector<qint16> own = DiscSamples(**disc, first, last);
    QCOMPARE(qint64(own.size()), 2 * (last - first));
    const ReadBack back = ReadFile(out);
    // libsndfile packs the container and the sample encoding into one number; the two masks take
    // them apart.
    QCOMPARE(back.info.format & SF_FORMAT_TYPEMASK, sfFormat);
    QCOMPARE(back.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    QCOMPARE(back.info.samplerate, 44100);
    QCOMPARE(back.info.channels, 2);
    QCOMPARE(qint64(back.info.frames), last - first);
    QVERIFY(back.samples == own);
    // And the disc's samples are the fixture's noise there: the right frames, not merely equal.
    QCOMPARE(back.samples[0], NoiseSample(first - LeadInFrames, 0));
    // The first frame's second channel: swapped channels would show here.
    QCOMPARE(back.samples[1], NoiseSample(first - LeadInFrames, 1));
    // Nothing else was left in the folder.
    QVERIFY(!FolderNames(m_dir->path()).join(u' ').contains(u".tmp"_s, Qt::CaseInsensitive));
}

void TestPassageWriter::aStretchedPassageLastsAsItPlays_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("inside the disc") << 2500 << 4000;
    QTest::newRow("to the disc's end") << 8500 << 9000;
}

void TestPassageWriter::aStretchedPassageLastsAsItPlays()
{
    QFETCH(int, from);
    QFETCH(int, to);
    const QString out = m_dir->filePath(u"slow.wav"_s);
    PassageProgress progress;
    const Result<PassageWritten> written = WritePassageAudio(
        {.Disc = m_cue, .File = out, .From = from, .To = to, .DiscLength = 9000, .Speed = 50, .Pitch = 2}, progress);
    QVERIFY2(written, qPrintable(written.Why()));
    // At 50 % each disc frame lasts twice as long, hence the 2, which must follow Speed above. The
    // pitch does not change the length: 2500 to 4000 ms is 66150 disc frames and 132300 written
    // ones.
    const qint64 frames = (FrameOfMs(to) - FrameOfMs(from)) * 2;
    QCOMPARE(written->Frames, frames);
    const ReadBack back = ReadFile(out);
    QCOMPARE(qint64(back.info.frames), frames);
    // Sound, not silence, and not the disc's samples: it was stretched.
    qint64 loud = 0;
    // This counts values of both channels, 2 * frames in all, so the check below asks for more
    // than a quarter of them to be loud.
    for (qint16 s : back.samples)
        loud += std::abs(s) > 1000;
    QVERIFY(loud > frames / 2);
    // Sound to its last frame, the disc's end too: every 5 ms of it has some.
    const qint64 window = CdSampleRate / 200;
    // Only whole windows are looked at. With 220 frames in each, 44100 written frames make 200
    // windows, and the 100 frames left over are not checked.
    for (qint64 w = 0; w + window <= frames; w += window) {
        const auto first = back.samples.cbegin() + 2 * w;
        // Compared by magnitude, since a loud stretch may have its peak below zero.
        const auto most = std::max_element(first, first + 2 * window, [](qint16 a, qint16 b) { return std::abs(a) < std::abs(b); });
        QVERIFY2(std::abs(*most) > 1000, qPrintable(u"silent %1 ms before the end"_s.arg((frames - w) * 1000 / CdSampleRate)));
    }
}

void TestPassageWriter::refusesBeforeWriting_data()
{
    QTest::addColumn<QString>("disc"); // "cue" for the fixture disc
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("discLength");
    QTest::addColumn<QString>("why");
    QTest::newRow("an ending of no audio file") << u"cue"_s << u"out.mp3"_s << 2500 << 3000 << 9000 << u"must end in .wav or .flac"_s;
    // The name has an accepted ending, so the refusal must come from what is there, not from how
    // it is called.
    QTest::newRow("a folder") << u"cue"_s << u"folder.wav"_s << 2500 << 3000 << 9000 << u"it is a folder, not a regular file"_s;
    QTest::newRow("a link to a folder") << u"cue"_s << u"tofolder.wav"_s << 2500 << 3000 << 9000 << u"it is a folder, not a regular file"_s;
    QTest::newRow("a link to nothing") << u"cue"_s << u"dangling.flac"_s << 2500 << 3000 << 9000 << u"which does not exist"_s;
    QTest::newRow("a disc that cannot be opened") << u"missing.cue"_s << u"out.wav"_s << 2500 << 3000 << 9000 << u"missing.cue"_s;
    // The marks lie within the fixture's 9000 ms, so only the differing length can be the reason.
    QTest::newRow("another disc than the marks'") << u"cue"_s << u"out.wav"_s << 2500 << 3000 << 12000 << u"no longer the disc"_s;
    // A length of 0 must not be refused as another disc's: the reason expected is the range, 9500
    // being past 9000.
    QTest::newRow("past the disc's end") << u"cue"_s << u"out.wav"_s << 8000 << 9500 << 0 << u"not on the disc"_s;
    QTest::newRow("end before start") << u"cue"_s << u"out.wav"_s << 3000 << 2500 << 9000 << u"not on the disc"_s;
}

void TestPassageWriter::refusesBeforeWriting()
{
    QFETCH(QString, disc);
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, discLength);
    QFETCH(QString, why);
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder.wav"_s));
    QVERIFY(QFile::link(m_dir->filePath(u"folder.wav"_s), m_dir->filePath(u"tofolder.wav"_s)));
    // The folder "nowhere" is never made, so this link has no target.
    QVERIFY(QFile::link(m_dir->filePath(u"nowhere/x.flac"_s), m_dir->filePath(u"dangling.flac"_s)));
    // Listed after the folder and links are made, so that any difference later comes from the
    // write.
    const QStringList before = FolderNames(m_dir->path());

    PassageProgress progress;
    const Result<PassageWritten> written = WritePassageAudio(
        {.Disc = disc == u"cue"_s ? m_cue : m_dir->filePath(disc), .File = m_dir->filePath(name), .From = from,
         .To = to, .DiscLength = discLength},
        progress);
    QVERIFY(!written);
    QVERIFY2(written.Why().contains(why), qPrintable(written.Why()));
    QCOMPARE(FolderNames(m_dir->path()), before);
    // The names alone would not show a folder replaced by a file of the same name.
    QVERIFY(QFileInfo(m_dir->filePath(u"folder.wav"_s)).isDir());
}

void TestPassageWriter::aLinkToAFileWritesItsTarget()
{
    QVERIFY(WriteText(m_dir->filePath(u"old.wav"_s), "old"));
    QVERIFY(QFile::link(m_dir->filePath(u"old.wav"_s), m_dir->filePath(u"link.wav"_s)));
    PassageProgress progress;
    const Result<PassageWritten> written = WritePassageAudio(
        {.Disc = m_cue, .File = m_dir->filePath(u"link.wav"_s), .From = 2500, .To = 3000}, progress);
    QVERIFY2(written, qPrintable(written.Why()));
    // Putting a new file in place under the given name would have replaced the link itself.
    QVERIFY(QFileInfo(m_dir->filePath(u"link.wav"_s)).isSymLink());
    // old.wav held plain text, which libsndfile cannot open as sound; a frame count equal to the
    // one reported shows that the target was rewritten.
    QCOMPARE(qint64(ReadFile(m_dir->filePath(u"old.wav"_s)).info.frames), written->Frames);
}

void TestPassageWriter::cancelLeavesNoFileAndTheOldOneAsItWas()
{
    QVERIFY(WriteText(m_dir->filePath(u"kept.flac"_s), "the old file"));
    const QStringList before = FolderNames(m_dir->path());
    for (const QString& name : {u"new.wav"_s, u"kept.flac"_s}) {
        // A new progress for each pass, as Cancel stays set once the disc has set it. It is
        // declared before the disc, which refers to it.
        PassageProgress progress;
        CancellingDisc disc(progress);
        const Result<PassageWritten> written =
            WritePassage(disc, LeadInFrames, disc.Layout().End, m_dir->filePath(name),
                         name.endsWith(u".wav"_s) ? AudioFileType::Wav : AudioFileType::Flac, progress);
        // A cancel is not an error: the result holds a value, with Cancelled set and the frames
        // done so far.
        QVERIFY2(written, qPrintable(written.Why()));
        QVERIFY(written->Cancelled);
        QVERIFY(written->Frames < disc.Layout().End - LeadInFrames);
        QCOMPARE(FolderNames(m_dir->path()), before);
    }
    // The listing shows only that kept.flac still exists, so its contents are read as well.
    QFile kept(m_dir->filePath(u"kept.flac"_s));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the old file"));
}

// No GUI application is made, so the test runs without a display. The moc output is included after
// the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestPassageWriter)
#include "tst_passagewriter.moc"
