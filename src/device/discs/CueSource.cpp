// CUE sheets whose FILE lines name audio files, and single audio files played as a one-track
// disc. libcue parses the sheet (see CueSheet.cpp); libsndfile decodes every FILE, raw BINARY
// and MOTOROLA sector files included, and libsoxr brings other rates to the disc's 44.1 kHz.

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"
#include "types/Warn.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr qint64 MaxSheetBytes = 1 << 20;

// How an audio file failed to open: content libsndfile does not read, or any other reason.
enum class OpenFault { None, NotAudio, Unusable };

// Where each channel of a file goes in the stereo mix, as (left, right) weights: the channel
// map when the file has one, else the WAVE order (front left, front right, centre, LFE, back
// left, back right, side left, side right). Each side is scaled so that a full-scale signal in
// every channel stays full scale.
std::vector<float> DownmixWeights(SNDFILE* file, int channels)
{
    std::vector<float> w(size_t(2 * channels), 0.0f);
    if (channels == 1) {
        w = {1.0f, 1.0f};
        return w;
    }
    if (channels == 2) {
        w = {1.0f, 0.0f, 0.0f, 1.0f};
        return w;
    }
    std::vector<int> map(size_t(channels), SF_CHANNEL_MAP_INVALID);
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), int(sizeof(int)) * channels) != SF_TRUE) {
        static constexpr int WaveOrder[] = {
            SF_CHANNEL_MAP_LEFT,      SF_CHANNEL_MAP_RIGHT,      SF_CHANNEL_MAP_CENTER,
            SF_CHANNEL_MAP_LFE,       SF_CHANNEL_MAP_REAR_LEFT,  SF_CHANNEL_MAP_REAR_RIGHT,
            SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT,
        };
        for (int c = 0; c < channels; ++c)
            map[size_t(c)] = c < int(std::size(WaveOrder)) ? WaveOrder[c] : SF_CHANNEL_MAP_INVALID;
    }
    constexpr float Half = 0.70710678f; // -3 dB, the usual share of a centre or surround channel
    for (int c = 0; c < channels; ++c) {
        float left = Half * Half, right = Half * Half; // a channel of no known place: both sides
        switch (map[size_t(c)]) {
        case SF_CHANNEL_MAP_LEFT: case SF_CHANNEL_MAP_FRONT_LEFT: case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
            left = 1.0f, right = 0.0f; break;
        case SF_CHANNEL_MAP_RIGHT: case SF_CHANNEL_MAP_FRONT_RIGHT: case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
            left = 0.0f, right = 1.0f; break;
        case SF_CHANNEL_MAP_MONO: case SF_CHANNEL_MAP_CENTER: case SF_CHANNEL_MAP_FRONT_CENTER:
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
            left = right = Half; break;
        case SF_CHANNEL_MAP_LFE:
            left = right = 0.0f; break;
        case SF_CHANNEL_MAP_REAR_LEFT: case SF_CHANNEL_MAP_SIDE_LEFT: case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        case SF_CHANNEL_MAP_TOP_REAR_LEFT:
            left = Half, right = 0.0f; break;
        case SF_CHANNEL_MAP_REAR_RIGHT: case SF_CHANNEL_MAP_SIDE_RIGHT: case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
            left = 0.0f, right = Half; break;
        default: break;
        }
        w[size_t(2 * c)] = left;
        w[size_t(2 * c + 1)] = right;
    }
    float sumLeft = 0.0f, sumRight = 0.0f;
    for (int c = 0; c < channels; ++c) {
        sumLeft += w[size_t(2 * c)];
        sumRight += w[size_t(2 * c + 1)];
    }
    for (int c = 0; c < channels; ++c) {
        if (sumLeft > 0.0f)
            w[size_t(2 * c)] /= sumLeft;
        if (sumRight > 0.0f)
            w[size_t(2 * c + 1)] /= sumRight;
    }
    return w;
}

// Sample formats that read as 16-bit samples without losing a bit: at 44.1 kHz in mono or
// stereo they go to the disc untouched.
bool IsAtMost16Bits(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_PCM_16:
    case SF_FORMAT_DPCM_8: case SF_FORMAT_DPCM_16: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW:
        return true;
    default:
        return false;
    }
}

// One decoded FILE, read as the disc's 44.1 kHz 16-bit stereo: a 44.1 kHz file of 16 bits or
// fewer in mono or stereo as it is; any other through floating point, mixed down to stereo,
// resampled when its rate is not 44.1 kHz, and dithered to 16 bits. Offsets are disc frames
// into the file; the file's own sample of disc frame f is f × rate / 44100, exact for every INDEX
// time of a file whose rate is a multiple of 75 Hz (all the usual ones). Opened on the UI thread,
// read only on the reader thread afterwards.
class AudioFile {
public:
    ~AudioFile()
    {
        if (m_resampler)
            soxr_delete(m_resampler);
        if (m_file)
            sf_close(m_file);
    }

    // Opens path for reading only, as a regular file: a FILE line can name nothing else.
    // type is the FILE type; BINARY and MOTOROLA are headerless CD audio.
    OpenFault Open(const QString& path, const QString& type, QString& why)
    {
        m_shown = QDir::toNativeSeparators(path);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            why = u"cannot be opened (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)).toLower());
            return OpenFault::Unusable;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            why = S_ISDIR(st.st_mode) ? u"is a folder"_s : u"is not a regular file"_s;
            return OpenFault::Unusable;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

        SF_INFO info {};
        if (type == u"BINARY" || type == u"MOTOROLA") {
            info.samplerate = CdSampleRate;
            info.channels = CdChannels;
            info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16
                | (type == u"BINARY" ? SF_ENDIAN_LITTLE : SF_ENDIAN_BIG);
        }
        m_file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
        if (!m_file) {
            why = QString::fromUtf8(sf_strerror(nullptr));
            return OpenFault::NotAudio; // libsndfile has closed fd
        }
        if (info.samplerate < MinRate || info.samplerate > MaxRate) {
            why = u"has %1 Hz audio; rates from %2 to %3 Hz are played"_s.arg(info.samplerate)
                      .arg(MinRate).arg(MaxRate);
            return OpenFault::Unusable;
        }
        if (info.channels < 1) {
            why = u"holds no channels"_s;
            return OpenFault::Unusable;
        }
        if (!(info.seekable)) {
            why = u"cannot be searched"_s;
            return OpenFault::Unusable;
        }
        m_rate = info.samplerate;
        m_channels = info.channels;
        m_frames = info.frames * CdSampleRate / m_rate;
        m_direct = m_rate == CdSampleRate && m_channels <= 2 && IsAtMost16Bits(info.format);
        if (!m_direct) {
            m_weights = DownmixWeights(m_file, m_channels);
            // A file's float samples may go past full scale; the mix clips them at the end.
            sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
            m_raw.resize(size_t(ChunkFrames) * size_t(m_channels));
            m_mixed.resize(size_t(2 * ChunkFrames));
        }
        if (m_rate != CdSampleRate) {
            soxr_error_t error = nullptr;
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
            m_resampler = soxr_create(double(m_rate), double(CdSampleRate), 2, &error, &io, &quality,
                                      &runtime);
            if (!m_resampler || error) {
                why = u"cannot be resampled (%1)"_s.arg(QString::fromUtf8(error ? error : "no memory"));
                return OpenFault::Unusable;
            }
            m_resampled.resize(size_t(2 * ChunkFrames));
        }
        return OpenFault::None;
    }

    DiscFrame Frames() const { return m_frames; }

    // A tag of the file (SF_STR_TITLE, SF_STR_ARTIST, ...); empty when it has none.
    QString Tag(int which) const
    {
        const char* text = sf_get_string(m_file, which);
        return text ? QString::fromUtf8(text).trimmed() : QString();
    }

    // Stereo frames from offset on; the file is only searched when not already there.
    qint64 Read(DiscFrame offset, qint16* out, qint64 frames)
    {
        if (offset != m_at && !Seek(offset))
            return -1;
        qint64 got = 0;
        if (m_direct)
            got = ReadDirect(out, frames);
        else if (!m_resampler)
            got = ReadMixed(out, frames);
        else
            got = ReadResampled(out, frames);
        if (got < 0) {
            m_at = -1;
            return -1;
        }
        m_at += got;
        return got;
    }

    // The file and the reason of the last failed Read.
    const QString& Error() const { return m_error; }

private:
    static constexpr int MinRate = 8000;
    static constexpr int MaxRate = 384000;
    static constexpr qint64 ChunkFrames = 4096;
    // A search lands this many disc frames early (a whole number of sectors, so that an INDEX
    // time stays exact) and throws their output away: the resampler's filter is then full of the
    // music before the point, not silence.
    static constexpr DiscFrame PrerollFrames = 4 * FramesPerSector;

    bool Seek(DiscFrame offset)
    {
        DiscFrame from = offset;
        if (m_resampler) {
            from = std::max<DiscFrame>(0, offset - PrerollFrames);
            soxr_clear(m_resampler);
            m_discard = offset - from;
            m_pending = 0;
            m_inputDone = false;
        }
        // The file's own sample at disc frame from, rounded to the nearest.
        const sf_count_t sample = sf_count_t((from * m_rate + CdSampleRate / 2) / CdSampleRate);
        errno = 0;
        if (sf_seek(m_file, sample, SEEK_SET) < 0) {
            NoteError(errno);
            m_at = -1;
            return false;
        }
        m_at = offset;
        return true;
    }

    // libsndfile reports a failed read(2) (EIO from a bad disk or a lost network mount) as a
    // short read with a system error; a short read without one is the end of the file.
    bool ReadFailed(sf_count_t got, sf_count_t wanted)
    {
        if (got >= 0 && (got == wanted || sf_error(m_file) != SF_ERR_SYSTEM))
            return false;
        NoteError(errno);
        return true;
    }

    qint64 ReadDirect(qint16* out, qint64 frames)
    {
        errno = 0;
        const qint64 got = sf_readf_short(m_file, out, frames); // mono lands in the first half
        if (ReadFailed(got, frames))
            return -1;
        if (m_channels == 1)
            for (qint64 i = got - 1; i >= 0; --i)
                out[2 * i] = out[2 * i + 1] = out[i];
        return got;
    }

    // Up to ChunkFrames frames of the file, mixed down into m_mixed; -1 on a failed read.
    qint64 ReadAndMix(qint64 frames)
    {
        frames = std::min(frames, ChunkFrames);
        errno = 0;
        const sf_count_t got = sf_readf_float(m_file, m_raw.data(), frames);
        if (ReadFailed(got, frames))
            return -1;
        const float* in = m_raw.data();
        float* mixed = m_mixed.data();
        if (m_channels == 2) {
            std::copy(in, in + 2 * got, mixed);
        } else {
            for (sf_count_t i = 0; i < got; ++i, in += m_channels) {
                float left = 0.0f, right = 0.0f;
                for (int c = 0; c < m_channels; ++c) {
                    left += in[c] * m_weights[size_t(2 * c)];
                    right += in[c] * m_weights[size_t(2 * c + 1)];
                }
                mixed[2 * i] = left;
                mixed[2 * i + 1] = right;
            }
        }
        return got;
    }

    qint64 ReadMixed(qint16* out, qint64 frames)
    {
        qint64 done = 0;
        while (done < frames) {
            const qint64 got = ReadAndMix(frames - done);
            if (got < 0)
                return done > 0 ? done : -1;
            if (got == 0)
                break;
            Dither(m_mixed.data(), out + 2 * done, got);
            done += got;
        }
        return done;
    }

    qint64 ReadResampled(qint16* out, qint64 frames)
    {
        qint64 done = 0;
        while (done < frames) {
            if (m_pending == 0 && !m_inputDone) {
                const qint64 got = ReadAndMix(ChunkFrames);
                if (got < 0)
                    return done > 0 ? done : -1;
                m_inputDone = got == 0;
                m_pending = size_t(got);
                m_inputAt = 0;
            }
            // No input at the end of the file: the resampler gives out what it still holds.
            const float* in = m_pending > 0 ? m_mixed.data() + 2 * m_inputAt : nullptr;
            const qint64 want = std::min<qint64>(ChunkFrames, frames - done + m_discard);
            size_t used = 0, made = 0;
            if (soxr_process(m_resampler, in, m_pending, &used, m_resampled.data(), size_t(want), &made)) {
                m_error = m_shown + u": the resampler failed"_s;
                return done > 0 ? done : -1;
            }
            m_inputAt += used;
            m_pending -= used;
            const qint64 skipped = std::min<qint64>(m_discard, qint64(made));
            m_discard -= skipped;
            const qint64 kept = qint64(made) - skipped;
            Dither(m_resampled.data() + 2 * skipped, out + 2 * done, kept);
            done += kept;
            if (!in && made == 0)
                break; // all given out
        }
        return done;
    }

    // Float samples to 16 bits with triangular dither of one step either way, so that the bits
    // dropped become a constant faint noise instead of distortion that follows the music.
    void Dither(const float* in, qint16* out, qint64 frames)
    {
        for (qint64 k = 0; k < 2 * frames; ++k) {
            const float noise = (NextRandom() - NextRandom()); // -1 .. 1 step, triangular
            const float v = std::nearbyint(in[k] * 32768.0f + noise);
            out[k] = qint16(std::clamp(v, -32768.0f, 32767.0f));
        }
    }

    // Uniform in [0, 1): xorshift, enough for dither and cheap on the reader thread.
    float NextRandom()
    {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 17;
        m_random ^= m_random << 5;
        return float(m_random >> 8) * (1.0f / 16777216.0f);
    }

    void NoteError(int err)
    {
        const QString why = err != 0 ? QString::fromLocal8Bit(std::strerror(err)).toLower()
                                     : QString::fromUtf8(sf_strerror(m_file));
        m_error = m_shown + u": "_s + why;
    }

    QString m_shown;
    QString m_error;
    SNDFILE* m_file = nullptr;
    soxr_t m_resampler = nullptr;
    int m_rate = CdSampleRate;
    int m_channels = 2;
    bool m_direct = true;
    std::vector<float> m_weights;   // channel c goes to left × [2c] and right × [2c + 1]
    std::vector<float> m_raw;       // the file's own frames
    std::vector<float> m_mixed;     // stereo, at the file's rate
    std::vector<float> m_resampled; // stereo, at 44.1 kHz
    size_t m_pending = 0;           // frames of m_mixed not yet taken by the resampler
    size_t m_inputAt = 0;
    bool m_inputDone = false;
    DiscFrame m_discard = 0;        // resampled frames before the point searched
    quint32 m_random = 0x9E3779B9u;
    DiscFrame m_frames = 0;
    DiscFrame m_at = 0;
};

// A disc made of audio files laid out by a plan.
class FileDisc : public DiscSource {
public:
    FileDisc(std::vector<std::unique_ptr<AudioFile>> files, CuePlan plan)
        : m_files(std::move(files)), m_segments(std::move(plan.Segments))
    {
        m_layout = std::move(plan.Layout);
    }

    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        qint64 done = 0;
        while (done < frames && at < m_layout.End) {
            auto it = std::upper_bound(m_segments.cbegin(), m_segments.cend(), at,
                                       [](DiscFrame f, const CueSegment& s) { return f < s.DiscStart; });
            if (it == m_segments.cbegin())
                return done; // before the first segment: nothing on the disc there
            const CueSegment& s = *(it - 1);
            const DiscFrame into = at - s.DiscStart;
            if (into >= s.Frames)
                break;
            const qint64 want = std::min<qint64>(frames - done, s.Frames - into);
            qint16* dst = out + 2 * done;
            qint64 got = want;
            if (s.File < 0) {
                std::fill(dst, dst + 2 * want, qint16(0));
            } else {
                got = m_files[size_t(s.File)]->Read(s.FileOffset + into, dst, want);
                if (got < 0) {
                    m_readError = m_files[size_t(s.File)]->Error();
                    return done > 0 ? done : -1;
                }
                if (got < want) { // the file ended early: the rest of the segment is silence
                    std::fill(dst + 2 * got, dst + 2 * want, qint16(0));
                    got = want;
                }
            }
            done += got;
            at += got;
        }
        return done;
    }

    QString ReadError() const override { return m_readError; }

private:
    std::vector<std::unique_ptr<AudioFile>> m_files;
    QString m_readError;
    QList<CueSegment> m_segments;
};

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Endings of the audio files a FILE line may have been written for before the rip was converted.
bool IsAudioSuffix(const QString& suffix)
{
    static const QStringList suffixes = {
        u"wav"_s, u"flac"_s, u"aiff"_s, u"aif"_s, u"aifc"_s, u"ogg"_s, u"oga"_s, u"opus"_s,
        u"mp3"_s, u"wv"_s,   u"ape"_s,  u"w64"_s, u"rf64"_s, u"caf"_s, u"au"_s,
    };
    return suffixes.contains(suffix, Qt::CaseInsensitive);
}

// The file a FILE line names, or when there is none, the one file beside where it would be
// that is meant: the same name in another letter case, or the same stem with another audio
// ending (a sheet written for album.wav beside album.flac). Two such files are named in why
// and neither is taken. Returns the path to open, which for a missing file without a single
// match is the path as named, so that opening it says why.
QString FindCueFile(const QDir& base, const CueFile& f, const QString& cuePath, QString& why)
{
    const QString named = QDir::cleanPath(base.absoluteFilePath(f.Name));
    const QFileInfo info(named);
    if (info.exists() || info.isSymLink())
        return named;
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return named;
    QStringList near;
    const QString stem = info.completeBaseName();
    const bool raw = f.Type == u"BINARY" || f.Type == u"MOTOROLA";
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const bool otherCase = entry.fileName().compare(info.fileName(), Qt::CaseInsensitive) == 0;
        // Raw sector files are read as their FILE type says, so only their letter case may differ.
        const bool otherEnding = !raw && entry.completeBaseName().compare(stem, Qt::CaseInsensitive) == 0
            && IsAudioSuffix(entry.suffix()) && IsAudioSuffix(info.suffix());
        if (otherCase || otherEnding)
            near.append(entry.fileName());
    }
    if (near.size() == 1) {
        const QString found = folder.absoluteFilePath(near.first());
        Warn(u"%1: FILE \"%2\" is not there; playing \"%3\" beside it"_s.arg(Shown(cuePath), f.Name,
                                                                              Shown(found)));
        return found;
    }
    if (near.size() > 1) {
        QStringList quoted;
        for (const QString& n : near)
            quoted.append(u"\"%1\""_s.arg(n));
        why = u"is not there, and %1 are beside it: rename the one meant"_s.arg(quoted.join(u" and "_s));
    }
    return named;
}

void FillFromTags(const AudioFile& file, TrackText& track, DiscMetadata& disc)
{
    if (track.Title.isEmpty())
        track.Title = file.Tag(SF_STR_TITLE);
    if (track.Performer.isEmpty())
        track.Performer = file.Tag(SF_STR_ARTIST);
    if (disc.Title.isEmpty())
        disc.Title = file.Tag(SF_STR_ALBUM);
    if (disc.Genre.isEmpty())
        disc.Genre = file.Tag(SF_STR_GENRE);
    if (disc.Date.isEmpty())
        disc.Date = file.Tag(SF_STR_DATE);
}

// What the sheet says of its audio tracks; a track that has a FILE of its own takes what the
// sheet leaves out from that file's tags. The cover is an image beside the sheet.
DiscMetadata SheetMetadata(const QByteArray& text, const CueSheet& sheet,
                           const std::vector<std::unique_ptr<AudioFile>>& files, const QString& folder)
{
    const CueText cue = ReadCueText(text);
    DiscMetadata meta = cue.Disc;
    QList<int> tracksOfFile(sheet.Files.size(), 0);
    for (const CueTrack& t : sheet.Tracks)
        if (t.Audio)
            ++tracksOfFile[t.File];
    for (qsizetype i = 0; i < sheet.Tracks.size(); ++i) {
        const CueTrack& t = sheet.Tracks[i];
        if (!t.Audio)
            continue;
        TrackText track = cue.Tracks.value(i);
        if (tracksOfFile[t.File] == 1)
            FillFromTags(*files[size_t(t.File)], track, meta);
        meta.Tracks.append(track);
    }
    meta.CoverPath = FindCoverImage(folder);
    return meta;
}

} // namespace

OpenedDisc OpenCueDisc(const QString& cuePath)
{
    QFile sheetFile(cuePath);
    if (!QFileInfo(cuePath).isFile() || !sheetFile.open(QIODevice::ReadOnly))
        return {nullptr, u"%1: cannot be read"_s.arg(Shown(cuePath))};
    if (sheetFile.size() > MaxSheetBytes)
        return {nullptr, u"%1: too large for a CUE sheet"_s.arg(Shown(cuePath))};
    const QByteArray text = sheetFile.read(MaxSheetBytes);

    CueSheet sheet;
    QString why;
    if (!ParseCueSheet(text, sheet, why))
        return {nullptr, u"%1: not a usable CUE sheet: %2"_s.arg(Shown(cuePath), why)};

    // FILE names are relative to the sheet's folder; they are only ever opened for reading.
    const QDir base = QFileInfo(cuePath).absoluteDir();
    std::vector<std::unique_ptr<AudioFile>> files;
    QList<DiscFrame> lengths;
    for (const CueFile& f : sheet.Files) {
        why.clear();
        const QString path = FindCueFile(base, f, cuePath, why);
        if (!why.isEmpty())
            return {nullptr, u"%1: FILE \"%2\" %3"_s.arg(Shown(cuePath), f.Name, why)};
        auto file = std::make_unique<AudioFile>();
        const OpenFault fault = file->Open(path, f.Type, why);
        if (fault == OpenFault::NotAudio)
            return {nullptr, u"%1: FILE \"%2\" is not audio libsndfile reads"_s.arg(Shown(cuePath), f.Name)};
        if (fault != OpenFault::None)
            return {nullptr, u"%1: FILE \"%2\" %3"_s.arg(Shown(cuePath), f.Name, why)};
        lengths.append(file->Frames());
        files.push_back(std::move(file));
    }
    CuePlan plan;
    if (!PlanCueDisc(sheet, lengths, plan, why))
        return {nullptr, u"%1: %2"_s.arg(Shown(cuePath), why)};
    // The titles are read from the text as the sheet's readers saw it, in whatever encoding
    // the sheet was written.
    QString decoded;
    QString undecodable;
    const QByteArray utf8 = DecodeCueText(text, decoded, undecodable) ? decoded.toUtf8() : text;
    DiscMetadata meta = SheetMetadata(utf8, sheet, files, base.absolutePath());
    auto disc = std::make_unique<FileDisc>(std::move(files), std::move(plan));
    disc->SetMetadata(std::move(meta));
    return {std::move(disc), {}};
}

OpenedDisc OpenAudioFileDisc(const QString& path)
{
    auto file = std::make_unique<AudioFile>();
    QString why;
    const OpenFault fault = file->Open(path, {}, why);
    if (fault == OpenFault::NotAudio)
        return {nullptr, u"%1: not a disc image or audio file libsndfile reads"_s.arg(Shown(path))};
    if (fault != OpenFault::None)
        return {nullptr, u"%1: %2"_s.arg(Shown(path), why)};
    if (file->Frames() <= 0)
        return {nullptr, u"%1: holds no audio"_s.arg(Shown(path))};
    if (const QString tooLong = DiscTooLongReason(file->Frames() * 1000 / CdSampleRate);
        !tooLong.isEmpty())
        return {nullptr, u"%1: lasts %2"_s.arg(Shown(path), tooLong)};
    CuePlan plan;
    plan.Segments.append({LeadInFrames, file->Frames(), 0, 0});
    plan.Layout.TrackStarts = {LeadInFrames};
    plan.Layout.End = LeadInFrames + file->Frames();
    DiscMetadata meta;
    meta.Tracks.append(TrackText{});
    FillFromTags(*file, meta.Tracks[0], meta);
    meta.CoverPath = FindCoverImage(QFileInfo(path).absolutePath());
    std::vector<std::unique_ptr<AudioFile>> files;
    files.push_back(std::move(file));
    auto disc = std::make_unique<FileDisc>(std::move(files), std::move(plan));
    disc->SetMetadata(std::move(meta));
    return {std::move(disc), {}};
}

} // namespace tw
