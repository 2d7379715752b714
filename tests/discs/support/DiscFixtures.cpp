/*
 * Generates the test disc's audio and writes the sheets that describe it. WriteCueDisc and
 * WriteTocImage have WriteAudio lay down the samples, which NoiseSample computes from position
 * alone, and then write the sheet through WriteText. The sheet goes last and its path comes back
 * only when every write succeeded, so an empty string means failure. The index times in the sheets
 * are typed by hand and have to agree with the sector constants of FixtureDisc.
 */
#include "DiscFixtures.h"

#include <sndfile.h>

#include <vector>

#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tw::fixtures {

qint16 NoiseSample(qint64 i, int ch, quint32 seed)
{
    // A hash of the position, so any stretch can be checked without keeping the whole disc.
    quint64 x = quint64(i) * 2 + quint64(ch) + (quint64(seed) << 40);
    // Every step here can be undone in 64 bits, so different inputs stay different until the cut
    // to 16 bits. Zero maps to zero: frame 0 of channel 0 under seed 0 is a silent sample.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return qint16(x & 0xffff);
}

bool WriteText(const QString& path, const QByteArray& text)
{
    // Opened without the Text flag, so binary audio and the sheets' own line ends reach the disk
    // unchanged. A failed write returns -1 and a short one fewer bytes; both fail the comparison.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Samples depend on their place on the disc, not in the file, so the files of neighbouring ranges
// joined together equal one file of the whole range.
bool WriteAudio(const QString& path, FileKind kind, qint64 from, qint64 to, quint32 seed)
{
    std::vector<qint16> samples;
    samples.reserve(size_t(2 * (to - from)));
    for (qint64 i = from; i < to; ++i)
        for (int ch = 0; ch < 2; ++ch)
            samples.push_back(NoiseSample(i, ch, seed));
    // These forms have no header, and sample k fills bytes 2k and 2k+1. 0x1234 is stored as 34 12
    // for Bin and 12 34 for Motorola, whatever the byte order of the host.
    if (kind == FileKind::Bin || kind == FileKind::Motorola) {
        QByteArray bytes(qsizetype(samples.size() * 2), Qt::Uninitialized);
        for (size_t k = 0; k < samples.size(); ++k) {
            if (kind == FileKind::Bin)
                qToLittleEndian(samples[k], bytes.data() + 2 * k);
            else
                qToBigEndian(samples[k], bytes.data() + 2 * k);
        }
        return WriteText(path, bytes);
    }
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = (kind == FileKind::Wav ? SF_FORMAT_WAV : SF_FORMAT_FLAC) | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // Counts frames, not samples: one second is 44100 here, though the vector holds 88200 values.
    const sf_count_t written = sf_writef_short(f, samples.data(), to - from);
    sf_close(f);
    return written == to - from;
}

bool WriteWavAtRate(const QString& path, int sampleRate, qint64 frames)
{
    std::vector<qint16> samples(size_t(2 * frames));
    // Undoes the interleaving: k = 5 is frame 2, channel 1. The rate changes only the header, the
    // samples being those WriteAudio gives for seed 1.
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = NoiseSample(qint64(k / 2), int(k % 2));
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t written = sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

namespace {
const char* TypeWord(FileKind kind)
{
    switch (kind) {
    case FileKind::Bin: return "BINARY";
    case FileKind::Motorola: return "MOTOROLA";
    case FileKind::Wav: return "WAVE";
    case FileKind::Flac: return "FLAC";
    }
    return "";
}
const char* Suffix(FileKind kind)
{
    switch (kind) {
    case FileKind::Bin: return "bin";
    case FileKind::Motorola: return "raw";
    case FileKind::Wav: return "wav";
    case FileKind::Flac: return "flac";
    }
    return "";
}
} // namespace

QString WriteCueDisc(const QString& dir, FileKind kind, bool filePerTrack)
{
    using D = FixtureDisc;
    const QByteArray type = TypeWord(kind);
    const QByteArray suffix = Suffix(kind);
    QByteArray cue = "REM made by the disc tests\r\nTITLE \"Fixture\"\r\n";
    bool ok = true;
    if (!filePerTrack) {
        ok = WriteAudio(dir + u"/disc."_s + QString::fromLatin1(suffix), kind, 0, D::Frames());
        // Times are minutes:seconds:sectors with 75 sectors to the second, so 00:02:38 is 2 * 75 +
        // 38 = 188, which is Track2.
        cue += "FILE \"disc." + suffix + "\" " + type + "\r\n"
               "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
               "  TRACK 02 AUDIO\r\n    INDEX 00 00:02:00\r\n    INDEX 01 00:02:38\r\n"
               "  TRACK 03 AUDIO\r\n    INDEX 01 00:05:00\r\n";
    } else {
        const qint64 f = FramesPerSector;
        ok = WriteAudio(dir + u"/01 one."_s + QString::fromLatin1(suffix), kind, 0, D::Track2Gap * f)
            && WriteAudio(dir + u"/02 two."_s + QString::fromLatin1(suffix), kind, D::Track2Gap * f, D::Track3 * f)
            && WriteAudio(dir + u"/03 three."_s + QString::fromLatin1(suffix), kind, D::Track3 * f, D::Frames());
        // Each file counts from its own start. Track 2's file begins at its gap, sector 150, so
        // its INDEX 01 is 188 - 150 = 38 sectors in.
        cue += "FILE \"01 one." + suffix + "\" " + type + "\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
               "FILE \"02 two." + suffix + "\" " + type + "\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:38\r\n"
               "FILE \"03 three." + suffix + "\" " + type + "\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n";
    }
    const QString path = dir + u"/disc.cue"_s;
    return ok && WriteText(path, cue) ? path : QString();
}

QString WriteTocImage(const QString& dir)
{
    // libcdio hands the raw FILE bytes on as CD audio, that is little-endian samples.
    if (!WriteAudio(dir + u"/image.raw"_s, FileKind::Bin, 0, FixtureDisc::Frames()))
        return {};
    // The second time on a FILE line is a length, not an end: track 2 starts at 2 s and runs 3 s,
    // up to track 3 at 5 s. START puts 38 sectors of gap inside it.
    const QByteArray toc = "CD_DA\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 0 00:02:00\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:02:00 00:03:00\nSTART 00:00:38\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:05:00 00:02:00\n";
    const QString path = dir + u"/image.toc"_s;
    return WriteText(path, toc) ? path : QString();
}

} // namespace tw::fixtures
