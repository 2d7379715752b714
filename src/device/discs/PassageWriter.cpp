/*
 * Copies a stretch of a disc into a 16-bit WAV or FLAC file, sample for sample or, when speed or
 * pitch is changed, through the time stretcher. An order is first turned into an open disc and a
 * range of frames; the range and the target are then checked, and one of two copying loops runs.
 * Both loops read through ReadChunk, write to a PassageFile, look at Cancel before each round and
 * publish Done after it. The target is replaced only once the loop has ended neither cancelled nor
 * failed.
 */
#include "device/discs/PassageWriter.h"

#include "device/discs/TimeStretch.h"
#include "files/FileKind.h"
#include "files/ReplaceFile.h"

#include <sndfile.h>

#include <QSaveFile>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The file being written: libsndfile on the descriptor of a file beside the final one, which is
// renamed over it only by Finish.
class PassageFile {
public:
    // With direct writing off, a folder that takes no new file makes Open fail; the existing
    // target is not overwritten in place, where a cancel could not bring it back.
    explicit PassageFile(const QString& path) : m_save(path) { m_save.setDirectWriteFallback(false); }
    ~PassageFile() { Close(); } // the file beside, if still there, goes with m_save

    Result<> Open(AudioFileType type)
    {
        // Unbuffered because libsndfile writes to the descriptor itself, past any buffer m_save
        // would hold.
        if (!m_save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return Failure(m_save.errorString());
        SF_INFO info{};
        info.samplerate = CdSampleRate;
        info.channels = CdChannels;
        info.format = (type == AudioFileType::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
        // SF_FALSE leaves the descriptor to m_save: sf_close must not close it, since commit still
        // needs it.
        m_file = sf_open_fd(m_save.handle(), SFM_WRITE, &info, SF_FALSE);
        if (!m_file)
            return Failure(QString::fromUtf8(sf_strerror(nullptr)));
        return {};
    }

    Result<> Write(const qint16* samples, qint64 frames)
    {
        if (sf_writef_short(m_file, samples, frames) != frames)
            return Failure(QString::fromUtf8(sf_strerror(m_file)));
        return {};
    }

    // The order matters: sf_close first, while the descriptor is open, then the rename. m_file is
    // cleared even when closing fails, so that the destructor does not close it a second time.
    Result<> Finish()
    {
        // Closing writes the header's sizes (WAV) or the last block and the stream info (FLAC).
        if (sf_close(m_file) != 0) {
            m_file = nullptr;
            return Failure(u"the file could not be completed"_s);
        }
        m_file = nullptr;
        if (!m_save.commit())
            return Failure(m_save.errorString());
        return {};
    }

private:
    void Close()
    {
        if (m_file)
            sf_close(m_file);
        m_file = nullptr;
    }

    QSaveFile m_save;
    SNDFILE* m_file = nullptr;
};

// May return fewer frames than asked, so callers advance by the result; 0 means the source has no
// more. With the first track at frame 150, a read of 500 frames at 100 gives 50 silent ones, and
// the next call starts at 150 on the disc.
Result<qint64> ReadChunk(DiscSource& disc, DiscFrame at, qint16* out, qint64 frames)
{
    // Before the first track lies the lead-in's silence, which a source need not hold.
    const DiscFrame first = disc.Layout().TrackStarts.value(0, 0);
    if (at < first) {
        const qint64 silent = std::min(frames, first - at);
        std::fill_n(out, 2 * silent, qint16(0));
        return silent;
    }
    const qint64 got = disc.Read(at, out, frames);
    if (got < 0) {
        const QString why = disc.ReadError();
        return Failure(why.isEmpty() ? u"the disc could not be read"_s : why);
    }
    return got;
}

Result<PassageWritten> CopySamples(DiscSource& disc, DiscFrame from, DiscFrame to, PassageFile& file,
                                   PassageProgress& progress)
{
    std::vector<qint16> chunk(size_t(2 * PassageChunkFrames));
    for (DiscFrame at = from; at < to;) {
        if (progress.Cancel.load())
            return PassageWritten{true, at - from};
        Result<qint64> got = ReadChunk(disc, at, chunk.data(), std::min(PassageChunkFrames, to - at));
        if (!got)
            return got.Fault();
        // Without this a source shorter than its layout would keep the loop at the same frame for
        // ever.
        if (*got == 0)
            return Failure(u"the disc ended before the passage did"_s);
        if (Result<> written = file.Write(chunk.data(), *got); !written)
            return written.Fault();
        at += *got;
        progress.Done.store(at - from);
    }
    return PassageWritten{false, to - from};
}

// Takes no end frame: the output length in progress.Total, stored by the caller beforehand, ends
// the loop. Input may therefore be read past the passage's end, as far as the disc goes.
Result<PassageWritten> StretchSamples(DiscSource& disc, DiscFrame from, PassageFile& file,
                                      PassageProgress& progress, int speed, int pitch)
{
    const qint64 total = progress.Total.load();
    TimeStretch stretcher;
    stretcher.Reset(speed, pitch);
    // Fed from its lead, output frame 0 carries the passage's first frame, as in play.
    DiscFrame at = std::max<DiscFrame>(0, from - stretcher.Lead());
    const DiscFrame end = disc.Layout().End;
    std::vector<qint16> chunk(size_t(2 * PassageChunkFrames));
    std::vector<qint16> out;
    qint64 written = 0;
    bool finished = false;
    while (written < total) {
        if (progress.Cancel.load())
            return PassageWritten{true, written};
        if (!finished) {
            Result<qint64> got = ReadChunk(disc, at, chunk.data(), std::min(PassageChunkFrames, end - at));
            if (!got)
                return got.Fault();
            stretcher.Put(chunk.data(), *got);
            at += *got;
            // The passage may end at the disc's end: what the stretcher holds then comes out.
            if (*got == 0 || at >= end) {
                stretcher.Finish();
                finished = true;
            }
        }
        out.clear();
        // The last round is cut to fit: with total 1000 and 900 written, 300 ready frames give
        // 100. Zero before Finish only means that more input is needed; after it, nothing is left
        // and the result may be shorter than total.
        const qint64 ready = std::min(stretcher.Take(out), total - written);
        if (ready == 0 && finished)
            break;
        if (Result<> put = file.Write(out.data(), ready); !put)
            return put.Fault();
        written += ready;
        progress.Done.store(written);
    }
    return PassageWritten{false, written};
}

} // namespace

Result<PassageWritten> WritePassage(DiscSource& disc, DiscFrame from, DiscFrame to, const QString& path,
                                    AudioFileType type, PassageProgress& progress, int speed, int pitch)
{
    if (to <= from || from < 0 || to > disc.Layout().End)
        return Failure(u"the passage is not on the disc"_s);
    // A folder, a device or a FIFO is never replaced with a file of the same name, nor is a file
    // made where a dangling link points.
    if (Result<> target = RegularFileOrNewName(path); !target)
        return target.Fault().About(path);
    const bool stretched = speed != 100 || pitch != 0;
    // Speed is a percentage and must not be 0: 44100 frames become 88200 at 50 and 22050 at 200,
    // rounded down. Pitch alone leaves the length as it is.
    progress.Total.store(stretched ? (to - from) * 100 / speed : to - from);
    progress.Done.store(0);

    PassageFile file(ReplacedFile(path));
    if (Result<> opened = file.Open(type); !opened)
        return opened.Fault().About(path);
    Result<PassageWritten> copied = stretched ? StretchSamples(disc, from, file, progress, speed, pitch)
                                              : CopySamples(disc, from, to, file, progress);
    // A cancel is a success with Cancelled set; returning before Finish drops the unfinished file.
    if (!copied || copied->Cancelled)
        return copied;
    if (Result<> done = file.Finish(); !done)
        return done.Fault().About(path);
    return copied;
}

Result<PassageWritten> WritePassageAudio(const PassageOrder& order, PassageProgress& progress)
{
    const Result<AudioFileType> type = AudioFileTypeOf(order.File);
    if (!type)
        return type.Fault();
    std::unique_ptr<DiscSource> disc;
    if (order.Disc.isEmpty()) {
        disc = MakeDemoDisc();
    } else {
        OpenedDisc opened = OpenDisc(order.Disc);
        if (!opened)
            return opened.Fault();
        disc = opened.Take();
    }
    // Compared in milliseconds, the order's unit; a DiscLength of 0 skips the check.
    if (order.DiscLength > 0 && MsOfFrame(disc->Layout().End) != order.DiscLength)
        return Failure(u"%1 is no longer the disc the passage was marked on"_s.arg(order.Disc));
    return WritePassage(*disc, FrameOfMs(order.From), FrameOfMs(order.To), order.File, *type, progress,
                        order.Speed, order.Pitch);
}

} // namespace tw
