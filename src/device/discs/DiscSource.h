#pragma once
// What every disc back end gives the drive: the disc's layout in CD sample frames and a way to
// read its audio. One file per back end (libcdio drives and images, CUE sheets with audio files,
// the demo disc); the drive owns one source at a time and reads it only on its reader thread.

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "types/DiscMetadata.h"
#include "types/Result.h"
#include "types/TrackTable.h"

namespace tw {

// Disc addresses are counted in stereo sample frames at 44.1 kHz from the drive's address 0,
// which lies 150 sectors (2 s) before the first sector of the program area. One sector holds
// 588 frames, so a sector address converts as (LBA + 150) × 588 and a time in ms as
// frames × 1000 / 44100: the drive's own MSF addressing, the same for a disc and its image.
using DiscFrame = qint64;

inline constexpr int CdSampleRate = 44100;
inline constexpr int CdChannels = 2;
inline constexpr DiscFrame FramesPerSector = 588;
inline constexpr DiscFrame LeadInFrames = 150 * FramesPerSector;

// The time value that contains frame f (rounded down, as a drive reports a position).
TimeMs MsOfFrame(DiscFrame f);
// The first frame at or after time ms, so that MsOfFrame(FrameOfMs(t)) == t for whole ms.
DiscFrame FrameOfMs(double ms);
inline DiscFrame FrameOfLba(qint64 lba) { return (lba + 150) * FramesPerSector; }

// The audio tracks of a disc: where each starts and where the last one ends, absolute frames.
struct DiscLayout {
    QList<DiscFrame> TrackStarts; // ascending, audio tracks only
    DiscFrame End = 0;            // end of the last audio track
};

class DiscSource {
public:
    virtual ~DiscSource();

    // Fixed once the source is open; read on the UI thread.
    const DiscLayout& Layout() const { return m_layout; }
    // What the disc says of its tracks; set by the back end before the source is handed out.
    const DiscMetadata& Metadata() const { return m_metadata; }
    void SetMetadata(DiscMetadata metadata) { m_metadata = std::move(metadata); }
    // The files the disc is made of (the sheet or table first, then the audio it names), for
    // telling later whether the image is still the one measured; empty for a drive.
    const QStringList& Files() const { return m_files; }
    void SetFiles(QStringList files) { m_files = std::move(files); }

    // Fills out with up to frames interleaved stereo 16-bit samples (host byte order) from the
    // absolute frame at onwards. Returns the frames written (0 at or past the end), or -1 when
    // the medium cannot be read there. Called only from the drive's reader thread; may block.
    virtual qint64 Read(DiscFrame at, qint16* out, qint64 frames) = 0;

    // Why the last Read returned -1, as "FILE: reason" (the file and the system's error text),
    // for the one line the player writes about it; empty when the back end cannot tell. Called
    // only from the reader thread, right after that Read.
    virtual QString ReadError() const { return {}; }

protected:
    DiscLayout m_layout;
    DiscMetadata m_metadata;
    QStringList m_files;
};

// The cover image in folder: cover, folder or front, .jpg, .jpeg or .png, in any letter case
// (cover before folder before front). Empty when there is none.
QString FindCoverImage(const QString& folder);

// Outcome of opening a disc: a source, or one line saying which file failed and why.
using OpenedDisc = Result<std::unique_ptr<DiscSource>>;

// True when path names a block or character device: a drive, not a file.
bool IsDeviceNode(const QString& path);

// Opens whatever path names: a drive's device node, a CUE sheet, a libcdio image (cdrdao TOC,
// NRG, ...) or a single audio file as a one-track disc. Never throws.
OpenedDisc OpenDisc(const QString& path);

// A CUE sheet or a cdrdao TOC is a few kilobytes of text; one larger than this is not read.
constexpr qint64 MaxSheetBytes = 1 << 20;

// --- the back ends (one file each)
OpenedDisc OpenCdioDisc(const QString& path);     // CdioSource.cpp: drives and images
OpenedDisc OpenCueDisc(const QString& cuePath);    // CueSource.cpp: CUE sheet + audio files
OpenedDisc OpenAudioFileDisc(const QString& path); // SingleFileDisc.cpp: one file, one track
std::unique_ptr<DiscSource> MakeDemoDisc();        // DemoSource.cpp: synthesised music

// --- drive-only parts, kept in CdioSource.cpp
// The system's default CD drive as libcdio finds it, or empty when there is none.
QString DefaultDrivePath();
// Opens / closes the tray of the drive at path; they block, so callers run them off the UI
// thread. Fail with the drive's reason when it refuses.
Result<> EjectDriveTray(const QString& path);
Result<> CloseDriveTray(const QString& path);

} // namespace tw
