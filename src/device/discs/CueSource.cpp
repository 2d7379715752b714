// CUE sheets whose FILE lines name audio files, and single audio files played as a one-track
// disc. libcue parses the sheet (see CueSheet.cpp); libsndfile decodes every FILE, raw BINARY
// and MOTOROLA sector files included.

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr qint64 MaxSheetBytes = 1 << 20;

// One decoded FILE. Opened on the UI thread, read only on the reader thread afterwards.
class AudioFile {
public:
    ~AudioFile()
    {
        if (m_file)
            sf_close(m_file);
    }

    // Opens path for reading only, as a regular file: a FILE line can name nothing else.
    // type is the FILE type; BINARY and MOTOROLA are headerless CD audio.
    bool Open(const QString& path, const QString& type, QString& why)
    {
        m_shown = QDir::toNativeSeparators(path);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            why = u"cannot be opened (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)).toLower());
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            why = S_ISDIR(st.st_mode) ? u"is a folder"_s : u"is not a regular file"_s;
            return false;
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
            return false; // libsndfile has closed fd
        }
        if (info.samplerate != CdSampleRate) {
            why = u"has %1 Hz audio; only 44100 Hz audio is played (no resampling)"_s.arg(info.samplerate);
            return false;
        }
        if (info.channels != 1 && info.channels != 2) {
            why = u"has %1 channels; only mono and stereo are played"_s.arg(info.channels);
            return false;
        }
        if (!(info.seekable)) {
            why = u"cannot be searched"_s;
            return false;
        }
        m_channels = info.channels;
        m_frames = info.frames;
        return true;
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
        if (offset != m_at) {
            errno = 0;
            if (sf_seek(m_file, offset, SEEK_SET) < 0) {
                NoteError(errno);
                m_at = -1;
                return -1;
            }
            m_at = offset;
        }
        qint64 got = 0;
        errno = 0;
        if (m_channels == 2) {
            got = sf_readf_short(m_file, out, frames);
        } else {
            got = sf_readf_short(m_file, out, frames); // mono lands in the first half
            for (qint64 i = got - 1; i >= 0; --i)
                out[2 * i] = out[2 * i + 1] = out[i];
        }
        // libsndfile reports a failed read(2) (EIO from a bad disk or a lost network mount)
        // as a short read with a system error; a short read without one is the end of the file.
        if (got < 0 || (got < frames && sf_error(m_file) == SF_ERR_SYSTEM)) {
            NoteError(errno);
            m_at = -1;
            return -1;
        }
        m_at += got;
        return got;
    }

    // The file and the reason of the last failed Read.
    const QString& Error() const { return m_error; }

private:
    void NoteError(int err)
    {
        const QString why = err != 0 ? QString::fromLocal8Bit(std::strerror(err)).toLower()
                                     : QString::fromUtf8(sf_strerror(m_file));
        m_error = m_shown + u": "_s + why;
    }

    QString m_shown;
    QString m_error;
    SNDFILE* m_file = nullptr;
    int m_channels = 2;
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
        const QString path = QDir::cleanPath(base.absoluteFilePath(f.Name));
        auto file = std::make_unique<AudioFile>();
        if (!file->Open(path, f.Type, why))
            return {nullptr, u"%1: FILE \"%2\" %3"_s.arg(Shown(cuePath), f.Name, why)};
        lengths.append(file->Frames());
        files.push_back(std::move(file));
    }
    CuePlan plan;
    if (!PlanCueDisc(sheet, lengths, plan, why))
        return {nullptr, u"%1: %2"_s.arg(Shown(cuePath), why)};
    DiscMetadata meta = SheetMetadata(text, sheet, files, base.absolutePath());
    auto disc = std::make_unique<FileDisc>(std::move(files), std::move(plan));
    disc->SetMetadata(std::move(meta));
    return {std::move(disc), {}};
}

OpenedDisc OpenAudioFileDisc(const QString& path)
{
    auto file = std::make_unique<AudioFile>();
    QString why;
    if (!file->Open(path, {}, why))
        return {nullptr, u"%1: not a disc image or audio file libsndfile reads (%2)"_s.arg(Shown(path), why)};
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
