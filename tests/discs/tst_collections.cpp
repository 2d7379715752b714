// Sheets and files as real collections hold them: sheets in other text encodings, FILE lines
// naming a file that was converted or renamed since, and audio at other rates, sample widths
// and channel counts, read back through the real reader at the disc's 44.1 kHz.

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// Standard error of what runs inside, as text.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, not just the stdio stream, so text written straight to the
    // descriptor is caught too. The flush comes first so that text already buffered still goes to
    // the old target.
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    ~StderrCapture() { Stop(); }
    // Puts the old standard error back and returns what was caught. It can be called again:
    // m_saved is -1 after the first call, so later calls, the destructor's among them, only return
    // the stored text.
    QString Stop()
    {
        if (m_saved >= 0) {
            // Text still buffered has to reach the temporary file before descriptor 2 is pointed
            // back, or it would come out on the real standard error and be missing from the
            // result.
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            // Descriptor 2 was a duplicate of this file's and shared its offset, which now stands
            // at the end of what was written.
            std::rewind(m_file);
            char buf[4096];
            size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
                m_text += QByteArray(buf, qsizetype(n));
            std::fclose(m_file);
        }
        return QString::fromLocal8Bit(m_text);
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
    QByteArray m_text;
};

// The encoder writes no byte order mark by default, so callers that want one put U+FEFF at the
// front of the text. The Windows code pages depend on Qt's ICU support.
QByteArray Encoded(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// A file of silence at rate with channels channels, but for a click of the given height in
// channel clickChannel (every channel when -1) at each sample of clicks.
bool WriteClicks(const QString& path, int format, int rate, int channels, qint64 frames,
                 const QList<qint64>& clicks, int clickChannel, float height = 0.9f)
{
    // Samples are interleaved, so channel c of frame at is at index at * channels + c. Each entry
    // of clicks must be below frames, because it is used as an index unchecked.
    std::vector<float> samples(size_t(frames * channels), 0.0f);
    for (qint64 at : clicks)
        for (int c = 0; c < channels; ++c)
            if (clickChannel < 0 || c == clickChannel)
                samples[size_t(at * channels + c)] = height;
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // The count here is in frames, not single samples, which is why it is compared with frames
    // below. A short write counts as a failure.
    const sf_count_t written = sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

// frames stereo frames of disc from disc frame at, read in pieces of piece frames.
std::vector<qint16> ReadDisc(DiscSource& disc, DiscFrame at, qint64 frames, qint64 piece)
{
    std::vector<qint16> out(size_t(2 * frames), 0);
    qint64 done = 0;
    while (done < frames) {
        const qint64 got = disc.Read(at + done, out.data() + 2 * done, std::min(piece, frames - done));
        // Zero or a negative count ends the loop, which could otherwise go on forever at the end
        // of the disc. The caller sees a short read from the size of the result.
        if (got <= 0)
            break;
        done += got;
    }
    out.resize(size_t(2 * done));
    return out;
}

// The frame in [from, to) where channel ch is loudest.
qint64 Loudest(const std::vector<qint16>& audio, qint64 from, qint64 to, int ch, int* level = nullptr)
{
    // Of equally loud frames the first wins, because only a greater value replaces the peak. An
    // empty range gives from itself and a level of -1.
    qint64 best = from;
    int peak = -1;
    for (qint64 i = from; i < to && 2 * i + ch < qint64(audio.size()); ++i) {
        // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
        const int v = std::abs(int(audio[size_t(2 * i + ch)]));
        if (v > peak) {
            peak = v;
            best = i;
        }
    }
    if (level)
        *level = peak;
    return best;
}

constexpr qint64 OneMs = CdSampleRate / 1000; // 44 frames: the tolerance of a disc time

} // namespace

// The two encoding tests hand bytes straight to the parser. The others write a sheet and audio
// into a temporary folder of their own on every run and go through OpenDisc, so no row sees
// another's files.
class TestCollections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sheetsReadInEveryEncoding_data();
    void sheetsReadInEveryEncoding();
    void brokenUtf16IsRefused_data();
    void brokenUtf16IsRefused();
    void legacySheetOpensItsAccentedFile();
    void nearlyMatchingFileNames_data();
    void nearlyMatchingFileNames();
    void otherFormatsLandAtTheRightDiscTime_data();
    void otherFormatsLandAtTheRightDiscTime();
};

void TestCollections::sheetsReadInEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // The accented letters have different bytes in each encoding family used below, so a wrong
    // choice of encoding changes the name and the comparison fails.
    const QString western = u"Café Straße ü.flac"_s;
    const QString sheet = u"TITLE \"Grüße aus Köln\"\nFILE \"%1\" WAVE\n  TRACK 01 AUDIO\n"
                          u"    TITLE \"Übermaß\"\n    INDEX 01 00:00:00\n"_s;
    const QString text = sheet.arg(western);
    QTest::newRow("UTF-8") << text.toUtf8() << western << u"Grüße aus Köln"_s;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + text.toUtf8()) << western
                                    << u"Grüße aus Köln"_s;
    QTest::newRow("UTF-16 LE") << Encoded(u"\uFEFF"_s + text, "UTF-16LE") << western << u"Grüße aus Köln"_s;
    QTest::newRow("UTF-16 BE") << Encoded(u"\uFEFF"_s + text, "UTF-16BE") << western << u"Grüße aus Köln"_s;
    // No mark announces this encoding. The é of Café is the byte E9 followed by a space, which is
    // not valid UTF-8, so the bytes themselves rule UTF-8 out.
    QTest::newRow("Windows-1252") << Encoded(text, "windows-1252") << western << u"Grüße aus Köln"_s;
    // 0x80 to 0x9F: where Windows-1252 differs from Latin-1.
    QTest::newRow("Windows-1252 high") << Encoded(sheet.arg(u"Beyoncé – “Halo” €.flac"_s), "windows-1252")
                                       << u"Beyoncé – “Halo” €.flac"_s << u"Grüße aus Köln"_s;
    // Every byte here also has to be told from Western text: К is CA in Windows-1251, which
    // Windows-1252 would show as Ê. Only the content can decide between the two.
    const QString cyrillic = u"TITLE \"Кино – Группа крови\"\nFILE \"Звезда по имени Солнце.flac\" WAVE\n"
                             u"  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"_s;
    QTest::newRow("Windows-1251") << Encoded(cyrillic, "windows-1251") << u"Звезда по имени Солнце.flac"_s
                                  << u"Кино – Группа крови"_s;
}

void TestCollections::sheetsReadInEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(QString, title);
    const Result<QString> text = DecodeCueText(bytes);
    QVERIFY2(text, qPrintable(text.Why()));
    // The title is looked for in the decoded text, and the file name further down in the parsed
    // sheet, so both decoding alone and decoding within the parser are covered.
    QVERIFY2(text->contains(u"TITLE \"%1\""_s.arg(title)), qPrintable(*text));
    const Result<CueSheet> sheet = ParseCueSheet(bytes);
    QVERIFY2(sheet, qPrintable(sheet.Why()));
    QCOMPARE(sheet->Files.size(), 1);
    QCOMPARE(sheet->Files[0].Name, file);
    QCOMPARE(sheet->Tracks.size(), 1);
}

void TestCollections::brokenUtf16IsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A complete, valid sheet with its byte order mark. The UTF-16 rows append to it, so the added
    // bytes are the only reason for a refusal.
    const QByteArray good = Encoded(u"\uFEFFFILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"_s,
                                    "UTF-16LE");
    QTest::newRow("odd length") << QByteArray(good + 'x') << u"not valid UTF-16"_s;
    // Read as little endian these bytes are D800, a high surrogate, and then 0041, which is no low
    // surrogate to pair with it. The length is given because the text starts with a zero byte,
    // where a plain C string would end.
    QTest::newRow("lone surrogate") << QByteArray(good + QByteArray("\x00\xD8\x41\x00", 4))
                                    << u"not valid UTF-16"_s;
    // U+0000 is valid UTF-16, so this row expects another reason than the two before it.
    QTest::newRow("NUL character") << QByteArray(good + QByteArray("\x00\x00", 2)) << u"binary"_s;
    // The literal is split because the F of FILE would otherwise be read as another hex digit of
    // the escape before it. The lone E9 would be a letter in Windows-1252, but the mark at the
    // front has already declared UTF-8.
    QTest::newRow("broken UTF-8 after its BOM") << QByteArray("\xEF\xBB\xBF" "FILE \"\xE9.wav\" WAVE\n")
                                                << u"not valid UTF-8"_s;
}

void TestCollections::brokenUtf16IsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const Result<CueSheet> sheet = ParseCueSheet(bytes);
    QVERIFY(!sheet);
    const QString why = sheet.Why();
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestCollections::legacySheetOpensItsAccentedFile()
{
    QTemporaryDir dir;
    const QString name = u"Café Müller Straße.wav"_s;
    // The file on disk carries the real Unicode name while the sheet below holds it in
    // Windows-1252 bytes, so the two meet only if the sheet is decoded correctly.
    QVERIFY(WriteAudio(dir.path() + u"/"_s + name, FileKind::Wav, 0, 10 * FramesPerSector));
    const QString cue = dir.path() + u"/legacy.cue"_s;
    QVERIFY(WriteText(cue, Encoded(u"TITLE \"Grüße\"\nFILE \"%1\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"_s
                                       .arg(name), "windows-1252")));
    const OpenedDisc opened = OpenDisc(cue);
    QVERIFY2(opened, qPrintable(opened.Why()));
    QCOMPARE((*opened)->Layout().End, LeadInFrames + 10 * FramesPerSector);
    // The titles come from the same decoded text as the FILE names.
    QCOMPARE((*opened)->Metadata().Title, u"Grüße"_s);
}

void TestCollections::nearlyMatchingFileNames_data()
{
    QTest::addColumn<QString>("named");       // the FILE line's name
    QTest::addColumn<QStringList>("present"); // what lies beside the sheet
    QTest::addColumn<QString>("opened");      // the file played, or empty when refused
    // The exact name wins even with another candidate beside it.
    QTest::newRow("exact") << u"album.wav"_s << QStringList {u"album.wav"_s, u"album.flac"_s} << u"album.wav"_s;
    QTest::newRow("wav sheet, flac audio") << u"album.wav"_s << QStringList {u"album.flac"_s} << u"album.flac"_s;
    QTest::newRow("other letter case") << u"Album Name.WAV"_s << QStringList {u"album name.wav"_s}
                                       << u"album name.wav"_s;
    QTest::newRow("other ending and case") << u"Disc.wav"_s << QStringList {u"disc.FLAC"_s, u"notes.txt"_s}
                                           << u"disc.FLAC"_s;
    QTest::newRow("in a subfolder") << u"cd1/album.wav"_s << QStringList {u"cd1/album.flac"_s}
                                    << u"cd1/album.flac"_s;
    // One file differs in its ending and the other in letter case. Neither kind of difference
    // outranks the other, so the sheet is refused rather than one of them picked.
    QTest::newRow("two candidates") << u"album.wav"_s << QStringList {u"album.flac"_s, u"ALBUM.wav"_s}
                                    << QString();
    QTest::newRow("same stem, not audio") << u"album.wav"_s << QStringList {u"album.txt"_s} << QString();
}

void TestCollections::nearlyMatchingFileNames()
{
    QFETCH(QString, named);
    QFETCH(QStringList, present);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    // Made for every row, though only the subfolder row writes into it.
    QVERIFY(QDir(dir.path()).mkpath(u"cd1"_s));
    for (const QString& p : present) {
        const QString path = dir.path() + u"/"_s + p;
        // The ending decides what is written. FLAC is matched in any letter case so that disc.FLAC
        // really holds FLAC data.
        if (p.endsWith(u".txt"_s))
            QVERIFY(WriteText(path, "words\n"));
        else
            QVERIFY(WriteAudio(path, p.endsWith(u"flac"_s, Qt::CaseInsensitive) ? FileKind::Flac : FileKind::Wav,
                               0, 10 * FramesPerSector));
    }
    const QString cue = dir.path() + u"/disc.cue"_s;
    QVERIFY(WriteText(cue, u"FILE \"%1\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"_s.arg(named).toUtf8()));

    // Capturing starts only now and stops right after the disc is opened, so said holds nothing
    // but what opening it printed.
    StderrCapture capture;
    const OpenedDisc disc = OpenDisc(cue);
    const QString said = capture.Stop();
    // A refusal is told through the result alone: one line that contains the sheet's name for the
    // file, with nothing on standard error.
    if (opened.isEmpty()) {
        QVERIFY(!disc);
        QVERIFY(!disc.Why().contains(u'\n'));
        QVERIFY2(disc.Why().contains(named), qPrintable(disc.Why()));
        if (present.size() > 1) // both candidates named, neither taken
            for (const QString& p : present)
                QVERIFY2(disc.Why().contains(u"\"%1\""_s.arg(p)), qPrintable(disc.Why()));
        QVERIFY2(said.isEmpty(), qPrintable(said));
        return;
    }
    QVERIFY2(disc, qPrintable(disc.Why()));
    // The audio is the file's, whichever was found.
    std::vector<qint16> audio = ReadDisc(**disc, LeadInFrames, 10 * FramesPerSector, 4096);
    QCOMPARE(qint64(audio.size()), 2 * 10 * FramesPerSector);
    // A spot check of the right channel at every 97th frame, against the same noise the file was
    // written from.
    for (qint64 i = 0; i < 10 * FramesPerSector; i += 97)
        QCOMPARE(audio[size_t(2 * i + 1)], NoiseSample(i, 1));
    // An exact match is opened without a word. A substitute is announced in a single line with
    // both the name in the sheet and the path really opened.
    if (opened == named) {
        QVERIFY2(said.isEmpty(), qPrintable(said));
    } else {
        QCOMPARE(said.count(u'\n'), 1);
        QVERIFY2(said.contains(u"\"%1\""_s.arg(named)), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(dir.path() + u"/"_s + opened)), qPrintable(said));
    }
}

void TestCollections::otherFormatsLandAtTheRightDiscTime_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("clickChannel"); // -1: every channel
    const int wav = SF_FORMAT_WAV;
    QTest::newRow("48 kHz 24-bit") << (wav | SF_FORMAT_PCM_24) << 48000 << 2 << -1;
    QTest::newRow("96 kHz 24-bit FLAC") << (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << 96000 << 2 << -1;
    QTest::newRow("22.05 kHz mono") << (wav | SF_FORMAT_PCM_16) << 22050 << 1 << 0;
    // Channel 2, counted from zero, is the centre in the usual order. The click is in neither
    // front channel, so it is heard only if the centre is mixed into both.
    QTest::newRow("48 kHz 6 channels, click in the centre") << (wav | SF_FORMAT_PCM_24) << 48000 << 6 << 2;
    // At the disc's own rate no resampling is needed, so this row tries the mixing down by itself.
    QTest::newRow("44.1 kHz 6 channels, click in the centre") << (wav | SF_FORMAT_PCM_16) << 44100 << 6 << 2;
    QTest::newRow("44.1 kHz float") << (wav | SF_FORMAT_FLOAT) << 44100 << 2 << -1;
    QTest::newRow("192 kHz 32-bit") << (wav | SF_FORMAT_PCM_32) << 192000 << 2 << -1;
    QTest::newRow("8 kHz 8-bit") << (wav | SF_FORMAT_PCM_U8) << 8000 << 1 << 0;
}

// A click at a known sample and one on the second track's INDEX 01 are found where the disc's
// time says, read from the start in odd pieces and after a search straight to the track.
void TestCollections::otherFormatsLandAtTheRightDiscTime()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, clickChannel);
    QTemporaryDir dir;
    // 4 s; track 2 at 00:02:30 (2.4 s); a click at 1.2345 s and one on track 2's first sample.
    const qint64 fileFrames = 4LL * rate;
    // At 48000 Hz the click is frame 59256 and track 2 starts at 115200. All the rates in the
    // table divide by 5, so the track's start is a whole frame in each.
    const qint64 click = qint64(std::llround(1.2345 * rate));
    const qint64 track2 = 12LL * rate / 5;
    // The same neutral file name serves every format, so neither it nor the sheet's WAVE tells the
    // reader what the file holds.
    QVERIFY(WriteClicks(dir.path() + u"/a.snd"_s, format, rate, channels, fileFrames, {click, track2},
                        clickChannel));
    const QString cue = dir.path() + u"/a.cue"_s;
    QVERIFY(WriteText(cue, "FILE \"a.snd\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                           " TRACK 02 AUDIO\n  INDEX 01 00:02:30\n"));
    const OpenedDisc opened = OpenDisc(cue);
    QVERIFY2(opened, qPrintable(opened.Why()));
    DiscSource& disc = **opened;
    const DiscLayout& layout = disc.Layout();
    QCOMPARE(layout.TrackStarts.size(), 2);
    // Exact, since it follows from the sheet's time: 2.4 s are 105840 frames. The end depends on
    // the converted length of the file, so it gets a tolerance.
    QCOMPARE(layout.TrackStarts[1], LeadInFrames + 12 * CdSampleRate / 5);
    QVERIFY(std::abs(layout.End - (LeadInFrames + 4 * CdSampleRate)) <= OneMs);

    const qint64 clickAt = qint64(std::llround(1.2345 * CdSampleRate));
    const qint64 track2At = layout.TrackStarts[1] - LeadInFrames;
    // Some 177 separate reads cover the 4 s. Frames lost or repeated where they join would move
    // the clicks away from their times.
    const std::vector<qint16> all = ReadDisc(disc, LeadInFrames, layout.End - LeadInFrames, 1001);
    QVERIFY(qint64(all.size()) >= 2 * (layout.End - LeadInFrames - OneMs));
    // Both sides are checked for every row, so mono files and a click in the centre alone must
    // reach left and right alike.
    for (int ch = 0; ch < 2; ++ch) {
        int level = 0;
        // The search ends 4410 frames (100 ms) before track 2, at frame 101430, so the click there
        // cannot be taken for this one. The next search starts where this one ends.
        QVERIFY(std::abs(Loudest(all, 0, track2At - 4410, ch, &level) - clickAt) <= OneMs);
        // Well below the 29491 that a height of 0.9 gives, because resampling and mixing down may
        // lower a click that is one sample long.
        QVERIFY2(level > 3000, qPrintable(QString::number(level)));
        QVERIFY(std::abs(Loudest(all, track2At - 4410, qint64(all.size() / 2), ch, &level) - track2At) <= OneMs);
        QVERIFY2(level > 3000, qPrintable(QString::number(level)));
        // Away from the clicks only the dither's step either way remains.
        int quiet = 0;
        // The margin of 100 ms on each side keeps any ringing of the resampler around the clicks
        // out of the measurement.
        Loudest(all, clickAt + 4410, track2At - 4410, ch, &quiet);
        QVERIFY2(quiet <= 2, qPrintable(QString::number(quiet)));
    }
    // Only the 44.1 kHz float row meets both conditions, as the other row at this rate has its
    // click in the centre.
    if (rate == CdSampleRate && clickChannel < 0) { // no resampler: the click keeps its height
        int level = 0;
        Loudest(all, 0, track2At - 4410, 0, &level);
        QVERIFY2(std::abs(level - int(0.9 * 32768)) <= 2, qPrintable(QString::number(level)));
    }

    // A search onto the track (as Next does) and one just before it.
    for (const DiscFrame from : {layout.TrackStarts[1], layout.TrackStarts[1] - 333}) {
        disc.Read(LeadInFrames, std::vector<qint16>(2 * 100).data(), 100); // be somewhere else first
        const std::vector<qint16> part = ReadDisc(disc, from, CdSampleRate / 2, 4096);
        // Zero for the search onto the track and 333 for the one before it. The click must lie
        // that far into what was read, so a search landing early or late shows up as a shift.
        const qint64 expected = layout.TrackStarts[1] - from;
        QVERIFY(std::abs(Loudest(part, 0, qint64(part.size() / 2), 0) - expected) <= OneMs);
    }
}

QTEST_GUILESS_MAIN(TestCollections)
#include "tst_collections.moc"
