/*
 * Presents a disc image as a drive, and writes images fit for it. The callbacks from Access and
 * the sector check given to each opened medium share one locked State, so newly set bad sectors
 * also affect a disc already open, while another image or tray position counts only from the next
 * ReadDisc. WriteDriveImage writes the audio, then the optional CD-Text packs, then the sheet that
 * names both.
 */
#include "ImageDrive.h"

#include <mutex>

#include "DiscFixtures.h"

using namespace Qt::StringLiterals;

namespace tw::fixtures {

struct ImageDrive::State {
    mutable std::mutex Mutex;
    QString Image;
    qint64 BadFirst = 0, BadEnd = 0;
    bool Refuses = false;
    bool Out = false;
    int FailedReads = 0;

    // Test and count happen under one lock, and a retry of the same sector counts again. With
    // first 100 and end 103, sectors 100 to 102 fail; equal bounds, as at the start, fail none.
    bool Unreadable(qint64 sector)
    {
        std::lock_guard lock(Mutex);
        const bool bad = sector >= BadFirst && sector < BadEnd;
        FailedReads += bad ? 1 : 0;
        return bad;
    }
};

ImageDrive::ImageDrive(QString image) : m_state(std::make_shared<State>())
{
    m_state->Image = std::move(image);
}

DriveAccess ImageDrive::Access(int answerMs)
{
    DriveAccess access;
    access.IsDrive = [](const QString& path) { return path == Path; };
    // The disc outlives neither the drive nor this, but its reads share the state all the same.
    access.ReadDisc = [state = m_state](const QString& path) {
        DriveImage medium;
        {
            // The lock has to end before OpenDriveOn: Unreadable takes the same mutex, which is
            // not recursive, so a sector checked during opening would deadlock.
            std::lock_guard lock(state->Mutex);
            if (!state->Out)
                medium.Image = state->Image;
        }
        medium.Unreadable = [state](qint64 sector) { return state->Unreadable(sector); };
        return OpenDriveOn(path, medium);
    };
    // Builds the callback for one direction. It answers at once, and a refusal leaves Out as it
    // was.
    const auto tray = [state = m_state](bool out) {
        return [state, out](const QString& path) -> Result<> {
            std::lock_guard lock(state->Mutex);
            if (state->Refuses)
                return Failure(out ? u"%1: the tray did not open"_s.arg(path) : u"%1: the tray did not close"_s.arg(path));
            state->Out = out;
            return {};
        };
    };
    access.OpenTray = tray(true);
    access.CloseTray = tray(false);
    access.TrayAnswerMs = answerMs;
    return access;
}

void ImageDrive::SetImage(QString image)
{
    std::lock_guard lock(m_state->Mutex);
    m_state->Image = std::move(image);
}

void ImageDrive::SetUnreadable(qint64 first, qint64 end)
{
    std::lock_guard lock(m_state->Mutex);
    m_state->BadFirst = first;
    m_state->BadEnd = end;
}

void ImageDrive::SetTrayRefuses(bool refuses)
{
    std::lock_guard lock(m_state->Mutex);
    m_state->Refuses = refuses;
}

bool ImageDrive::TrayOut() const
{
    std::lock_guard lock(m_state->Mutex);
    return m_state->Out;
}

int ImageDrive::FailedReads() const
{
    std::lock_guard lock(m_state->Mutex);
    return m_state->FailedReads;
}

namespace {

// CD-Text's CRC: CCITT, the register starting at 0, stored inverted and big-endian.
quint16 PackCrc(const QByteArray& bytes)
{
    quint16 crc = 0;
    for (const char c : bytes) {
        // Each byte enters at the top of the register, high bit first. A single byte 0x01 reaches
        // 0x8000 after seven shifts, becomes 0x1021 on the eighth and is returned inverted as
        // 0xefde.
        crc ^= quint16(quint8(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return quint16(~crc);
}

// A pack is 18 bytes: four of header, twelve of payload and two of CRC over the sixteen before it.
// The payload must be exactly twelve bytes, which the callers ensure by cutting from a multiple of
// twelve.
void AppendPack(QByteArray& packs, quint8 type, quint8 track, quint8 sequence, quint8 position,
                const QByteArray& twelve)
{
    QByteArray pack;
    pack.append(char(type)).append(char(track)).append(char(sequence)).append(char(position));
    pack.append(twelve);
    const quint16 crc = PackCrc(pack);
    pack.append(char(crc >> 8)).append(char(crc & 0xff));
    packs.append(pack);
}

// The packs of one field for the album (track 0) and each track: the strings one after another,
// each ending in a zero byte, twelve bytes to a pack. Returns how many packs were made.
int AppendField(QByteArray& packs, quint8 type, const QStringList& strings, quint8& sequence)
{
    // Strings run on across packs, so every byte remembers its track and its place in its string,
    // and a pack's header takes those of its first byte. "Long Title" and "One" make 11 + 4 = 15
    // bytes, padded to 24; the second pack starts at the "n", so it says track 1, position 1.
    QByteArray text;
    QList<quint8> trackOf, positionOf;
    for (qsizetype t = 0; t < strings.size(); ++t) {
        const QByteArray s = strings[t].toLatin1() + '\0';
        for (qsizetype i = 0; i < s.size(); ++i) {
            trackOf.append(quint8(t));
            // The position has only four bits in the header, so 15 stands for 15 or more.
            positionOf.append(quint8(std::min<qsizetype>(i, 15)));
        }
        text += s;
    }
    // A pack carries a single type, so the next field can't use up the rest of this one. The loop
    // runs only when there is text, so last() has an element to return.
    while (text.size() % 12 != 0) {
        text += '\0';
        trackOf.append(trackOf.last());
        positionOf.append(positionOf.last());
    }
    for (qsizetype k = 0; k < text.size(); k += 12)
        AppendPack(packs, type, trackOf[k], sequence++, positionOf[k], text.mid(k, 12));
    return int(text.size() / 12);
}

QByteArray CdTextPacks(const PackedText& text)
{
    QByteArray packs;
    quint8 sequence = 0;
    // The album's string goes in front, which makes its list index the track number 0. The
    // sequence number runs on from titles to performers to size information.
    const int titles = AppendField(packs, 0x80, QStringList{text.Title} + text.TrackTitles, sequence);
    const int performers = AppendField(packs, 0x81, QStringList{text.Performer} + text.TrackPerformers, sequence);
    // Size information: ISO-8859-1, tracks 1 to n, the pack count of each type, the last
    // sequence number of block 0, and block 0 in English.
    QByteArray info(36, '\0');
    info[1] = 1;
    info[2] = char(text.TrackTitles.size());
    info[4] = char(titles);
    info[5] = char(performers);
    // Byte 4 + n counts the packs of type 0x80 + n; type 0x8f is the size information itself,
    // three packs of twelve bytes.
    info[4 + 15] = 3;
    // With three text packs, numbered 0 to 2, the size packs below take 3, 4 and 5, and sequence +
    // 2 gives that last 5.
    info[20] = char(sequence + 2);
    info[28] = 0x09;
    for (int k = 0; k < 3; ++k)
        AppendPack(packs, 0x8f, quint8(k), sequence++, 0, info.mid(12 * k, 12));
    return packs;
}

} // namespace

QString WriteDriveImage(const QString& dir, const QString& stem, const PackedText* cdText, quint32 seed)
{
    if (!WriteAudio(dir + u'/' + stem + u".bin"_s, FileKind::Bin, 0, FixtureDisc::Frames(), seed))
        return {};
    QByteArray cue;
    if (cdText) {
        // Written before the sheet, so a failure here leaves no new sheet pointing at missing
        // packs.
        if (!WriteText(dir + u'/' + stem + u".cdt"_s, CdTextPacks(*cdText)))
            return {};
        cue += "CDTEXTFILE \"" + stem.toUtf8() + ".cdt\"\n";
    }
    cue += "FILE \"" + stem.toUtf8() + ".bin\" BINARY\n"
           "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n    INDEX 00 00:02:00\n    INDEX 01 00:02:38\n"
           "  TRACK 03 AUDIO\n    INDEX 01 00:05:00\n";
    const QString path = dir + u'/' + stem + u".cue"_s;
    return WriteText(path, cue) ? path : QString();
}

} // namespace tw::fixtures
