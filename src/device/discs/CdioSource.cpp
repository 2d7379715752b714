// Physical drives, and the images libcdio opens as if they were drives (cdrdao TOC, NRG, ...).
// A drive is read digitally through libcdio-paranoia, which verifies and corrects what the drive
// returns; an image is a file, whose sectors are read as they are. The drive-only parts (finding
// the default drive, the tray) are the last functions of this file.

#include "device/discs/DiscSource.h"
#include "device/discs/TocText.h"
#include "files/ReadFile.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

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

class CdioDisc : public DiscSource {
public:
    CdioDisc(CdIo_t* cdio, bool drive) : m_cdio(cdio), m_drive(drive) { }

    ~CdioDisc() override
    {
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
                m_paranoia = cdio_paranoia_init(m_cdda);
                if (m_paranoia)
                    cdio_paranoia_modeset(m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            }
            if (!m_paranoia) {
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
                const qint16* sector = ReadSector(lsn);
                if (!sector)
                    return done > 0 ? done : -1;
                std::copy(sector + 2 * skip, sector + 2 * (skip + take), dst);
            }
            done += take;
            at += take;
        }
        return done;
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

    const qint16* ReadSector(lsn_t lsn)
    {
        if (m_paranoia) {
            if (lsn != m_next)
                cdio_paranoia_seek(m_paranoia, lsn, SEEK_SET);
            const int16_t* data = cdio_paranoia_read(m_paranoia, nullptr);
            m_next = data ? lsn + 1 : -1;
            if (data)
                std::memcpy(m_sector, data, sizeof m_sector);
            return data ? m_sector : nullptr;
        }
        if (cdio_read_audio_sector(m_cdio, m_sector, lsn) != DRIVER_OP_SUCCESS)
            return nullptr;
        for (qint16& s : m_sector)
            s = qFromLittleEndian(s);
        return m_sector;
    }

    CdIo_t* m_cdio;
    bool m_drive;
    cdrom_drive_t* m_cdda = nullptr;
    cdrom_paranoia_t* m_paranoia = nullptr;
    QList<Span> m_audio;
    QList<track_t> m_audioNumbers;
    lsn_t m_next = -1;
    qint16 m_sector[CDIO_CD_FRAMESIZE_RAW / 2] = {};
};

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

} // namespace

OpenedDisc OpenCdioDisc(const QString& path)
{
    QuietLibcdio();
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray name = QFile::encodeName(path);
    const bool drive = cdio_is_device(name.constData(), DRIVER_DEVICE);
    std::unique_ptr<QTemporaryFile> toc;
    std::optional<TocText> tocText;
    QStringList files = {QFileInfo(path).absoluteFilePath()};
    if (!drive && QFileInfo(path).suffix().compare(u"toc", Qt::CaseInsensitive) == 0) {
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
    CdIo_t* cdio = cdio_open(name.constData(), drive ? DRIVER_DEVICE : DRIVER_UNKNOWN);
    if (!cdio)
        return Failure(drive ? u"%1: the drive cannot be opened"_s.arg(shown)
                             : u"%1: not a disc image libcdio reads"_s.arg(shown));
    auto disc = std::make_unique<CdioDisc>(cdio, drive);
    if (const Result<> read = disc->ReadToc(); !read)
        return read.Fault().About(shown);
    if (tocText)
        disc->SetTocText(*tocText);
    if (!drive) {
        DiscMetadata meta = disc->Metadata();
        meta.CoverPath = FindCoverImage(QFileInfo(path).absolutePath());
        disc->SetMetadata(std::move(meta));
        disc->SetFiles(std::move(files));
    }
    return std::unique_ptr<DiscSource>(std::move(disc));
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
