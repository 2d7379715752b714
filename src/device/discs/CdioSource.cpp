// Physical drives, and the images libcdio opens as if they were drives (cdrdao TOC, NRG, ...).
// A drive is read digitally through libcdio-paranoia, which verifies and corrects what the drive
// returns; an image is a file, whose sectors are read as they are. The drive-only parts (finding
// the default drive, the tray) are the last functions of this file, after the way tests run the
// drive's path on an image.

#include "device/discs/DiscSource.h"
#include "device/discs/DriveAccess.h"
#include "device/discs/TocText.h"
#include "files/ReadFile.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// libcdio and paranoia report through a process-wide log handler; by default it writes to
// standard error. The drive reports its own errors in one line, so the library keeps quiet.
void QuietLog(cdio_log_level_t, const char*) { }

void QuietLibcdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(QuietLog); });
}

// Sectors a drive opened on an image fails to read (DriveImage::Unreadable). Paranoia reads
// through the drive's read_audio, which carries no context of its own, so the check is found by
// the drive it was put on.
struct FaultyReads {
    long (*Read)(cdrom_drive_t*, void*, lsn_t, long) = nullptr; // the drive's own
    std::function<bool(qint64)> Unreadable;
};

std::mutex g_faultyMutex;
std::map<const cdrom_drive_t*, FaultyReads> g_faulty;

// Reads as a drive does with a damaged stretch: the sectors before the first bad one come back
// (a short read), and a read that begins on a bad one fails.
long ReadAudioWithFaults(cdrom_drive_t* cdda, void* out, lsn_t begin, long sectors)
{
    FaultyReads reads;
    {
        std::lock_guard lock(g_faultyMutex);
        const auto it = g_faulty.find(cdda);
        if (it == g_faulty.end())
            return -1;
        reads = it->second;
    }
    for (long i = 0; i < sectors; ++i) {
        if (reads.Unreadable(begin + i))
            return i == 0 ? -DRIVER_OP_ERROR : reads.Read(cdda, out, begin, i);
    }
    return reads.Read(cdda, out, begin, sectors);
}

// Paranoia tells of the sectors it gave up on only through a callback without context; the
// disc being read on this thread takes the note.
class CdioDisc;
thread_local CdioDisc* t_reading = nullptr;
void NoteParanoia(long inpos, paranoia_cb_mode_t mode);

class CdioDisc : public DiscSource {
public:
    CdioDisc(CdIo_t* cdio, bool drive, QString shown) : m_cdio(cdio), m_drive(drive), m_shown(std::move(shown)) { }

    ~CdioDisc() override
    {
        if (m_cdda) {
            std::lock_guard lock(g_faultyMutex);
            g_faulty.erase(m_cdda);
        }
        if (m_paranoia)
            cdio_paranoia_free(m_paranoia);
        if (m_cdda)
            cdio_cddap_close_no_free_cdio(m_cdda);
        cdio_destroy(m_cdio);
    }

    // Reads the table of contents; fails when there is no audio on the medium.
    Result<> ReadToc()
    {
        const track_t first = cdio_get_first_track_num(m_cdio);
        const track_t count = cdio_get_num_tracks(m_cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
            return Failure(m_drive ? u"no disc in the drive"_s : u"holds no tracks"_s);
        lsn_t audioEnd = -1;
        for (track_t t = first; t < first + count; ++t) {
            if (cdio_get_track_format(m_cdio, t) != TRACK_FORMAT_AUDIO)
                continue;
            const lsn_t start = cdio_get_track_lsn(m_cdio, t);
            const lsn_t last = cdio_get_track_last_lsn(m_cdio, t);
            if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
                continue;
            // A disc's tracks follow one another; libcdio reads some image tables (files of
            // other lengths than they say) as tracks that start inside the one before.
            if (start < audioEnd)
                return Failure(u"track %1 starts before the track before it ends"_s.arg(t));
            // A START that is no time ("00:00:x") is read as a track before sector 0.
            if (start < 0)
                return Failure(u"track %1 starts before the first sector"_s.arg(t));
            m_layout.TrackStarts.append(FrameOfLba(start));
            m_audio.append({start, last + 1});
            m_audioNumbers.append(t);
            audioEnd = last + 1;
        }
        if (m_layout.TrackStarts.isEmpty())
            return Failure(u"holds no audio tracks"_s);
        m_layout.End = FrameOfLba(audioEnd);
        // An image's table may claim any length; the program's times hold a bounded one.
        if (const QString tooLong = DiscTooLongReason(m_layout.End * 1000 / CdSampleRate);
            !tooLong.isEmpty())
            return Failure(u"lasts %1"_s.arg(tooLong));

        ReadCdText();

        // Paranoia verifies and corrects what a drive reads, at the cost of reading every
        // sector more than once; an image holds the samples themselves.
        if (!m_drive)
            return {};
        m_cdda = cdio_cddap_identify_cdio(m_cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (m_cdda) {
            if (cdio_cddap_open(m_cdda) == 0) {
                if (m_unreadable) {
                    std::lock_guard lock(g_faultyMutex);
                    g_faulty[m_cdda] = {m_cdda->read_audio, m_unreadable};
                    m_cdda->read_audio = ReadAudioWithFaults;
                }
                m_paranoia = cdio_paranoia_init(m_cdda);
                if (m_paranoia)
                    cdio_paranoia_modeset(m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            }
            if (!m_paranoia) {
                std::lock_guard lock(g_faultyMutex);
                g_faulty.erase(m_cdda);
                cdio_cddap_close_no_free_cdio(m_cdda);
                m_cdda = nullptr;
            }
        }
        return {};
    }

    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        qint64 done = 0;
        while (done < frames && at < m_layout.End) {
            const lsn_t lsn = lsn_t(at / FramesPerSector - 150);
            const qint64 skip = at % FramesPerSector;
            const qint64 take = std::min<qint64>(FramesPerSector - skip, frames - done);
            qint16* dst = out + 2 * done;
            if (!InAudio(lsn)) {
                std::fill(dst, dst + 2 * take, qint16(0)); // between sessions: no audio there
            } else {
                // The whole read fails, so that the stretch is told of even when the next
                // read is elsewhere (the player has moved on while the drive retried).
                const qint16* sector = ReadSector(lsn);
                if (!sector)
                    return -1;
                std::copy(sector + 2 * skip, sector + 2 * (skip + take), dst);
            }
            done += take;
            at += take;
        }
        return done;
    }

    QString ReadError() const override { return m_readError; }

    // Sectors the medium fails to read; set before ReadToc.
    void SetUnreadable(std::function<bool(qint64)> unreadable) { m_unreadable = std::move(unreadable); }

    // Paranoia gave up on the sector at lsn after its retries and put silence there.
    void NoteSkipped(lsn_t lsn)
    {
        if (m_skipped < 0 || lsn < m_skipped)
            m_skipped = lsn;
    }

    // The text of a TOC file, read beside libcdio (see TocText.h), for the audio tracks.
    void SetTocText(const TocText& text)
    {
        m_metadata = text.Disc;
        m_metadata.Tracks.clear();
        const track_t first = cdio_get_first_track_num(m_cdio);
        for (track_t t : m_audioNumbers)
            m_metadata.Tracks.append(text.Tracks.value(t - first));
    }

private:
    struct Span {
        lsn_t Start, End;
    };

    // The disc's CD-Text, in its first language (libcdio hands it out as UTF-8): the album and
    // the audio tracks, numbered as the table counts them.
    void ReadCdText()
    {
        cdtext_t* text = cdio_get_cdtext(m_cdio);
        if (!text)
            return;
        const auto field = [text](cdtext_field_t f, track_t track) {
            const char* value = cdtext_get_const(text, f, track);
            return value ? CutCdTextField(QString::fromUtf8(value)) : QString();
        };
        m_metadata.Title = field(CDTEXT_FIELD_TITLE, 0);
        m_metadata.Performer = field(CDTEXT_FIELD_PERFORMER, 0);
        m_metadata.Songwriter = field(CDTEXT_FIELD_SONGWRITER, 0);
        m_metadata.Genre = field(CDTEXT_FIELD_GENRE, 0);
        for (track_t t : m_audioNumbers)
            m_metadata.Tracks.append({field(CDTEXT_FIELD_TITLE, t), field(CDTEXT_FIELD_PERFORMER, t),
                                      field(CDTEXT_FIELD_SONGWRITER, t)});
    }

    bool InAudio(lsn_t lsn) const
    {
        return std::any_of(m_audio.cbegin(), m_audio.cend(),
                           [lsn](const Span& s) { return lsn >= s.Start && lsn < s.End; });
    }

    // One sector in host order, or null when the medium cannot be read there (ReadError says
    // where). A sector paranoia gave up on counts as unreadable: what it hands back for it is
    // silence, and the player says so.
    const qint16* ReadSector(lsn_t lsn)
    {
        // A read that begins inside a sector asks again for the one the last read ended in: it
        // is given from here. Read anew it would cost the drive a seek back on every read.
        if (lsn == m_held)
            return m_sector;
        m_held = -1;
        if (m_paranoia) {
            // The sector just given up on is asked for again by the read that begins on it:
            // it stays unreadable rather than being read anew as if nothing had happened.
            if (lsn == m_gaveUp)
                return Unreadable(lsn);
            m_gaveUp = -1;
            // Just past a stretch given up on, the sectors in between are read and dropped: a
            // seek would make paranoia read back into the stretch and retry it all again.
            if (m_gaveUpBefore && lsn > m_next && lsn - m_next <= 2 * CDIO_CD_FRAMES_PER_SEC) {
                while (m_next < lsn && cdio_paranoia_read(m_paranoia, nullptr))
                    ++m_next;
            }
            m_gaveUpBefore = false;
            if (lsn != m_next) {
                cdio_paranoia_seek(m_paranoia, lsn, SEEK_SET);
                m_skipped = -1; // a skip noted ahead of the old place is not on the way any more
            }
            t_reading = this;
            const int16_t* data = cdio_paranoia_read(m_paranoia, NoteParanoia);
            t_reading = nullptr;
            m_next = data ? lsn + 1 : -1;
            if (data && m_skipped >= 0 && lsn >= m_skipped) {
                m_skipped = -1;
                m_gaveUp = lsn;
                m_gaveUpBefore = true;
                return Unreadable(lsn);
            }
            if (!data)
                return Unreadable(lsn);
            std::memcpy(m_sector, data, sizeof m_sector);
            m_held = lsn;
            return m_sector;
        }
        if ((m_unreadable && m_unreadable(lsn))
            || cdio_read_audio_sector(m_cdio, m_sector, lsn) != DRIVER_OP_SUCCESS)
            return Unreadable(lsn);
        for (qint16& s : m_sector)
            s = qFromLittleEndian(s);
        m_held = lsn;
        return m_sector;
    }

    const qint16* Unreadable(lsn_t lsn)
    {
        m_readError = u"%1: sector %2 cannot be read"_s.arg(m_shown).arg(lsn);
        return nullptr;
    }

    CdIo_t* m_cdio;
    bool m_drive;
    QString m_shown; // the drive or image, as messages name it
    std::function<bool(qint64)> m_unreadable;
    lsn_t m_skipped = -1; // the first sector paranoia gave up on ahead of the reads, if any
    lsn_t m_gaveUp = -1;  // the sector last reported unreadable for that
    bool m_gaveUpBefore = false; // the last sector read was one given up on
    lsn_t m_held = -1;    // the sector m_sector holds, if any
    QString m_readError;
    cdrom_drive_t* m_cdda = nullptr;
    cdrom_paranoia_t* m_paranoia = nullptr;
    QList<Span> m_audio;
    QList<track_t> m_audioNumbers;
    lsn_t m_next = -1;
    qint16 m_sector[CDIO_CD_FRAMESIZE_RAW / 2] = {};
};

void NoteParanoia(long inpos, paranoia_cb_mode_t mode)
{
    // inpos counts 16-bit words from sector 0.
    if (mode == PARANOIA_CB_SKIP && t_reading)
        t_reading->NoteSkipped(lsn_t(inpos / CD_FRAMEWORDS));
}

// The track modes of a cdrdao TOC that libcdio reads. For MODE2, MODE2_FORM1 and MODE2_FORM2
// (and for a word it does not know) it divides by a sector size of 0 and kills the program.
const QSet<QByteArray>& TrackModes()
{
    static const QSet<QByteArray> modes = {"AUDIO", "MODE0", "MODE1", "MODE1_RAW", "MODE2_FORM_MIX",
                                           "MODE2_RAW"};
    return modes;
}

// The statements that belong to a TRACK of a cdrdao TOC.
const QSet<QByteArray>& TrackParts()
{
    static const QSet<QByteArray> parts = {"FILE", "AUDIOFILE", "DATAFILE", "FIFO", "SILENCE", "ZERO",
                                           "START", "PREGAP", "INDEX", "ISRC", "COPY", "NO", "PRE_EMPHASIS",
                                           "TWO_CHANNEL_AUDIO", "FOUR_CHANNEL_AUDIO"};
    return parts;
}

// libcdio opens the files a cdrdao TOC names relative to the working folder, not to the TOC.
// Rather than change the process's folder, libcdio reads a copy of the TOC's layout (the file
// without its CD_TEXT blocks) with those names made absolute, once, while opening. The copy is
// made byte for byte: only the names change. files receives every file named, made absolute.
std::unique_ptr<QTemporaryFile> TocWithAbsoluteFiles(const QString& tocPath, const QByteArray& layout,
                                                     QStringList& files)
{
    const QDir base = QFileInfo(tocPath).absoluteDir();
    static const QRegularExpression fileLine(
        uR"re(^(\s*(?:FILE|AUDIOFILE|DATAFILE)\s+)"([^"\\]*)")re"_s);
    QList<QByteArray> lines = layout.split('\n');
    bool trackSeen = false;
    for (QByteArray& line : lines) {
        // libcdio reads a line as a C string: up to its first NUL.
        const qsizetype nul = line.indexOf('\0');
        const QList<QByteArray> words = (nul < 0 ? line : line.left(nul)).simplified().split(' ');
        if (words[0] == "TRACK" && (words.size() < 2 || !TrackModes().contains(words[1])))
            return nullptr;
        // What makes up a track, before any TRACK: libcdio gives it a track of no mode.
        if (words[0] == "TRACK")
            trackSeen = true;
        else if (!trackSeen && TrackParts().contains(words[0]))
            return nullptr;
        // Latin-1 gives each byte a character of its own, so the bytes come back as they were.
        const QString text = QString::fromLatin1(line);
        const QRegularExpressionMatch m = fileLine.match(text);
        if (!m.hasMatch())
            continue;
        const QString name = QFile::decodeName(m.captured(2).toLatin1());
        const QString absolute = QDir::cleanPath(base.absoluteFilePath(name));
        if (!files.contains(absolute))
            files.append(absolute);
        if (QDir::isAbsolutePath(name))
            continue;
        if (absolute.contains(u'"') || absolute.contains(u'\\'))
            return nullptr;
        line = m.captured(1).toLatin1() + '"' + QFile::encodeName(absolute) + '"'
            + text.mid(m.capturedEnd(0)).toLatin1();
    }
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/tonewell-XXXXXX.toc"_s);
    const QByteArray bytes = lines.join('\n');
    if (!copy->open() || copy->write(bytes) != bytes.size() || !copy->flush())
        return nullptr;
    return copy;
}

// Reads the table and CD-Text of the drive whose handle is cdio, as the drive shown; takes
// the handle.
OpenedDisc ReadDrive(CdIo_t* cdio, const QString& shown, std::function<bool(qint64)> unreadable = {})
{
    auto disc = std::make_unique<CdioDisc>(cdio, true, shown);
    disc->SetUnreadable(std::move(unreadable));
    if (const Result<> read = disc->ReadToc(); !read)
        return read.Fault().About(shown);
    return std::unique_ptr<DiscSource>(std::move(disc));
}

} // namespace

OpenedDisc OpenCdioDisc(const QString& path)
{
    QuietLibcdio();
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray name = QFile::encodeName(path);
    if (cdio_is_device(name.constData(), DRIVER_DEVICE)) {
        CdIo_t* cdio = cdio_open(name.constData(), DRIVER_DEVICE);
        if (!cdio)
            return Failure(u"%1: the drive cannot be opened"_s.arg(shown));
        return ReadDrive(cdio, shown);
    }
    std::unique_ptr<QTemporaryFile> toc;
    std::optional<TocText> tocText;
    QStringList files = {QFileInfo(path).absoluteFilePath()};
    if (QFileInfo(path).suffix().compare(u"toc", Qt::CaseInsensitive) == 0) {
        const Result<QByteArray> read = ReadRegularFile(path, MaxSheetBytes);
        if (!read)
            return read.Fault().About(u"%1: cannot be read as a cdrdao TOC"_s.arg(shown));
        QByteArray layout;
        tocText = ReadTocText(*read, &layout);
        toc = TocWithAbsoluteFiles(path, layout, files);
        if (!toc)
            return Failure(u"%1: cannot be read as a cdrdao TOC"_s.arg(shown));
        name = QFile::encodeName(toc->fileName());
    }
    CdIo_t* cdio = cdio_open(name.constData(), DRIVER_UNKNOWN);
    if (!cdio)
        return Failure(u"%1: not a disc image libcdio reads"_s.arg(shown));
    auto disc = std::make_unique<CdioDisc>(cdio, false, shown);
    if (const Result<> read = disc->ReadToc(); !read)
        return read.Fault().About(shown);
    if (tocText)
        disc->SetTocText(*tocText);
    DiscMetadata meta = disc->Metadata();
    meta.CoverPath = FindCoverImage(QFileInfo(path).absolutePath());
    disc->SetMetadata(std::move(meta));
    disc->SetFiles(std::move(files));
    return std::unique_ptr<DiscSource>(std::move(disc));
}

OpenedDisc OpenDriveOn(const QString& drivePath, const DriveImage& medium)
{
    QuietLibcdio();
    const QString shown = QDir::toNativeSeparators(drivePath);
    if (medium.Image.isEmpty()) {
        // A device node that holds no disc: libcdio finds no table there, as in an empty drive.
        CdIo_t* empty = cdio_open("/dev/null", DRIVER_DEVICE);
        if (!empty)
            return Failure(u"%1: the drive cannot be opened"_s.arg(shown));
        return ReadDrive(empty, shown);
    }
    const QString suffix = QFileInfo(medium.Image).suffix().toLower();
    QByteArray name = QFile::encodeName(medium.Image);
    driver_id_t driver = DRIVER_UNKNOWN;
    std::unique_ptr<QTemporaryFile> toc;
    if (suffix == u"cue") {
        driver = DRIVER_BINCUE;
    } else if (suffix == u"nrg") {
        driver = DRIVER_NRG;
    } else if (suffix == u"toc") {
        // With its CD_TEXT blocks, for libcdio to read as a drive's CD-Text.
        driver = DRIVER_CDRDAO;
        const Result<QByteArray> read = ReadRegularFile(medium.Image, MaxSheetBytes);
        QStringList files;
        if (read)
            toc = TocWithAbsoluteFiles(medium.Image, *read, files);
        if (!toc)
            return Failure(u"%1: the drive cannot be opened"_s.arg(shown));
        name = QFile::encodeName(toc->fileName());
    }
    CdIo_t* cdio = cdio_open(name.constData(), driver);
    if (!cdio)
        return Failure(u"%1: the drive cannot be opened"_s.arg(shown));
    return ReadDrive(cdio, shown, medium.Unreadable);
}

QString DefaultDrivePath()
{
    QuietLibcdio();
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    QString path;
    if (devices && devices[0])
        path = QFile::decodeName(devices[0]);
    if (devices)
        cdio_free_device_list(devices);
    return path;
}

Result<> EjectDriveTray(const QString& path)
{
    QuietLibcdio();
    if (cdio_eject_media_drive(QFile::encodeName(path).constData()) == DRIVER_OP_SUCCESS)
        return {};
    return Failure(u"%1: the tray did not open"_s.arg(QDir::toNativeSeparators(path)));
}

Result<> CloseDriveTray(const QString& path)
{
    QuietLibcdio();
    driver_id_t driver = DRIVER_DEVICE;
    if (cdio_close_tray(QFile::encodeName(path).constData(), &driver) == DRIVER_OP_SUCCESS)
        return {};
    return Failure(u"%1: the tray did not close"_s.arg(QDir::toNativeSeparators(path)));
}

} // namespace tw
