// The audio-file reader on libsndfile, with libsoxr for rates other than 44.1 kHz.

#include "device/discs/AudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>

#include "device/discs/Dither.h"

using namespace Qt::StringLiterals;

namespace tw {

AudioFile::~AudioFile() = default;

namespace {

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

// A 44.1 kHz file of 16 bits or fewer in mono or stereo is read as it is; any other through
// floating point, mixed down to stereo, resampled when its rate is not 44.1 kHz, and dithered to
// 16 bits. Offsets are disc frames into the file; the file's own sample of disc frame f is
// f × rate / 44100, exact for every INDEX time of a file whose rate is a multiple of 75 Hz (all
// the usual ones).
class SndfileAudio final : public AudioFile {
public:
    ~SndfileAudio() override;

    // Fails with what is wrong with the file; NotAudio tells content libsndfile does not read.
    Result<> Open(const QString& path, const QString& type, bool& notAudio);

    DiscFrame Frames() const override { return m_frames; }
    QString Tag(AudioTag which) const override;
    qint64 Read(DiscFrame offset, qint16* out, qint64 frames) override;
    QString ReadError() const override { return m_error; }

private:
    static constexpr int MinRate = 8000;
    static constexpr int MaxRate = 384000;
    static constexpr qint64 ChunkFrames = 4096;
    // A search lands this many disc frames early (a whole number of sectors, so that an INDEX
    // time stays exact) and throws their output away: the resampler's filter is then full of the
    // music before the point, not silence.
    static constexpr DiscFrame PrerollFrames = 4 * FramesPerSector;

    bool Seek(DiscFrame offset);
    bool ReadFailed(sf_count_t got, sf_count_t wanted);
    qint64 ReadDirect(qint16* out, qint64 frames);
    qint64 ReadAndMix(qint64 frames);
    qint64 ReadMixed(qint16* out, qint64 frames);
    qint64 ReadResampled(qint16* out, qint64 frames);
    void NoteError(int err);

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
    Dither m_dither;
    DiscFrame m_frames = 0;
    DiscFrame m_at = 0;
};

SndfileAudio::~SndfileAudio()
{
    if (m_resampler)
        soxr_delete(m_resampler);
    if (m_file)
        sf_close(m_file);
}

Result<> SndfileAudio::Open(const QString& path, const QString& type, bool& notAudio)
{
    m_shown = QDir::toNativeSeparators(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failure(u"cannot be opened (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)).toLower()));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(S_ISDIR(st.st_mode) ? u"is a folder"_s : u"is not a regular file"_s);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    SF_INFO info {};
    if (type == u"BINARY" || type == u"MOTOROLA") {
        info.samplerate = CdSampleRate;
        info.channels = CdChannels;
        info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | (type == u"BINARY" ? SF_ENDIAN_LITTLE : SF_ENDIAN_BIG);
    }
    m_file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!m_file) {
        notAudio = true; // libsndfile has closed fd
        return Failure(QString::fromUtf8(sf_strerror(nullptr)));
    }
    if (info.samplerate < MinRate || info.samplerate > MaxRate)
        return Failure(u"has %1 Hz audio; rates from %2 to %3 Hz are played"_s.arg(info.samplerate)
                           .arg(MinRate).arg(MaxRate));
    if (info.channels < 1)
        return Failure(u"holds no channels"_s);
    if (!(info.seekable))
        return Failure(u"cannot be searched"_s);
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
        m_resampler = soxr_create(double(m_rate), double(CdSampleRate), 2, &error, &io, &quality, &runtime);
        if (!m_resampler || error)
            return Failure(u"cannot be resampled (%1)"_s.arg(QString::fromUtf8(error ? error : "no memory")));
        m_resampled.resize(size_t(2 * ChunkFrames));
    }
    return {};
}

QString SndfileAudio::Tag(AudioTag which) const
{
    int tag = SF_STR_TITLE;
    switch (which) {
    case AudioTag::Title: tag = SF_STR_TITLE; break;
    case AudioTag::Artist: tag = SF_STR_ARTIST; break;
    case AudioTag::Album: tag = SF_STR_ALBUM; break;
    case AudioTag::Genre: tag = SF_STR_GENRE; break;
    case AudioTag::Date: tag = SF_STR_DATE; break;
    }
    const char* text = sf_get_string(m_file, tag);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// The file is only searched when the read does not follow on from the last one.
qint64 SndfileAudio::Read(DiscFrame offset, qint16* out, qint64 frames)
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

bool SndfileAudio::Seek(DiscFrame offset)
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

// libsndfile reports a failed read(2) (EIO from a bad disk or a lost network mount) as a short
// read with a system error; a short read without one is the end of the file.
bool SndfileAudio::ReadFailed(sf_count_t got, sf_count_t wanted)
{
    if (got >= 0 && (got == wanted || sf_error(m_file) != SF_ERR_SYSTEM))
        return false;
    NoteError(errno);
    return true;
}

qint64 SndfileAudio::ReadDirect(qint16* out, qint64 frames)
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
qint64 SndfileAudio::ReadAndMix(qint64 frames)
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

qint64 SndfileAudio::ReadMixed(qint16* out, qint64 frames)
{
    qint64 done = 0;
    while (done < frames) {
        const qint64 got = ReadAndMix(frames - done);
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        m_dither.ToShorts(m_mixed.data(), out + 2 * done, got);
        done += got;
    }
    return done;
}

qint64 SndfileAudio::ReadResampled(qint16* out, qint64 frames)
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
        m_dither.ToShorts(m_resampled.data() + 2 * skipped, out + 2 * done, kept);
        done += kept;
        if (!in && made == 0)
            break; // all given out
    }
    return done;
}

void SndfileAudio::NoteError(int err)
{
    const QString why = err != 0 ? QString::fromLocal8Bit(std::strerror(err)).toLower()
                                 : QString::fromUtf8(sf_strerror(m_file));
    m_error = m_shown + u": "_s + why;
}

} // namespace

Result<std::unique_ptr<AudioFile>> AudioFile::Open(const QString& path, const QString& type,
                                                   const QString& notAudio)
{
    auto file = std::make_unique<SndfileAudio>();
    bool unread = false;
    if (const Result<> opened = file->Open(path, type, unread); !opened)
        return unread ? Failure(notAudio) : opened.Fault();
    return std::unique_ptr<AudioFile>(std::move(file));
}

} // namespace tw
