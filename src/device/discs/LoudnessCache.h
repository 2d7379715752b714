#pragma once
// The disc's measured loudness kept between runs: one small file per disc in the user's cache
// folder, named after the disc id, holding the peaks and a fingerprint of what was measured, so
// that a disc opened again is drawn at once and an image changed since is measured again.
// The format's reader is a pure function of the file's bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "device/discs/DiscSource.h"
#include "types/Result.h"

namespace tw {

// The longest disc whose peaks are kept: far beyond any disc (a day of sectors), so that a
// damaged or hostile file cannot make the reader allocate more than a few megabytes.
inline constexpr qint64 MaxCachedSectors = qint64(24) * 3600 * 75;

// What a cache file holds.
struct CachedPeaks {
    QByteArray Fingerprint; // 20 bytes
    QByteArray Peaks;       // one byte per sector from address 0
};

// The whole file for peaks measured from what fingerprint names.
QByteArray EncodeCachedPeaks(const QByteArray& fingerprint, const QByteArray& peaks);
// The peaks in a file's bytes; fails for anything but a whole, well-formed file of this
// version (wrong magic or version, a length that does not add up, peaks that do not unpack,
// a byte no measurement gives).
Result<CachedPeaks> DecodeCachedPeaks(const QByteArray& bytes);

// The fingerprint of an image: every file's absolute path, size and modification time, so that
// a file replaced, rewritten or touched since gives another. Fails when a file cannot be seen.
Result<QByteArray> FingerprintOfFiles(const QStringList& files);
// The fingerprint of a physical disc: its disc id alone (a drive's disc does not change).
QByteArray FingerprintOfDiscId(const QString& discId);

// The disc id the program keeps the disc's other files under (types/DiscId.h), from its layout.
QString DiscIdOfLayout(const DiscLayout& layout);

// The number of sectors from address 0 to the end of the disc.
inline qint64 SectorsOf(const DiscLayout& layout)
{
    return (layout.End + FramesPerSector - 1) / FramesPerSector;
}

// $XDG_CACHE_HOME/tonewell/<disc id>.peaks
QString PeaksCachePath(const QString& discId);

// The peaks kept for the disc, when the file reads, matches fingerprint and holds sectors.
Result<QByteArray> LoadCachedPeaks(const QString& discId, const QByteArray& fingerprint, qint64 sectors);
// Replaces the disc's file with peaks (creating the folder when it is missing).
Result<> StoreCachedPeaks(const QString& discId, const QByteArray& fingerprint, const QByteArray& peaks);

} // namespace tw
