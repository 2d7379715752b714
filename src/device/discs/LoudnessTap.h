#pragma once
// Where the disc's measured peaks are gathered (MeasuredPeaks), shared by everything that
// measures them: the meter's own thread reading an image, the drive worker reading a physical
// disc, and the reader thread as it plays (LoudnessTap). The UI thread takes a copy of them.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>

#include "device/discs/DiscSource.h"
#include "types/Loudness.h"
#include "types/Result.h"

namespace tw {

class MeasuredPeaks {
public:
    // A new disc of sectors (0: none): nothing of it is measured. Returns the disc's number,
    // which every later Put for it carries; a Put for an earlier disc is dropped.
    quint64 Reset(qint64 sectors);
    // Peaks of the sectors from first on (clipped to the disc). The peaks grow to cover them,
    // sectors not measured between marked PeakNotMeasured.
    void Put(quint64 disc, qint64 first, const quint8* peaks, qint64 count);
    // All of the disc's peaks at once (from the cache).
    void PutAll(quint64 disc, const QByteArray& peaks);
    // What is known, cheaply: the bytes are shared, not copied.
    DiscLoudness Snapshot() const;
    // All of the disc's peaks, once every sector is measured; empty before.
    QByteArray Complete() const;

private:
    mutable std::mutex m_mutex;
    QByteArray m_peaks;
    qint64 m_sectors = 0;
    qint64 m_measured = 0; // sectors of m_peaks that are not PeakNotMeasured
    quint64 m_generation = 0;
    quint64 m_disc = 0;
};

// The reader thread's feed: the disc's own samples of each stretch it reads, at any frame; a
// sector split between two reads is measured once both halves have been seen. Made for one
// disc; called on one thread at a time (the reader's).
class LoudnessTap {
public:
    // For disc number disc of peaks, which ends at frame end.
    LoudnessTap(std::shared_ptr<MeasuredPeaks> peaks, quint64 disc, DiscFrame end)
        : m_peaks(std::move(peaks)), m_disc(disc), m_end(end)
    {
    }

    // frames interleaved stereo samples of the disc from frame at on. A few compares a sample.
    void Heard(DiscFrame at, const qint16* samples, qint64 frames);

private:
    std::shared_ptr<MeasuredPeaks> m_peaks;
    quint64 m_disc;
    DiscFrame m_end;
    // The sector the last read ended inside of: its peak so far, and the frame that follows.
    qint64 m_partSector = -1;
    DiscFrame m_partNext = -1;
    quint8 m_partPeak = 0;
};

// Reads disc from the sector from on to its end in large blocks and measures each sector, into
// peaks (for disc number discNumber) as it goes, a few times a second, and into all. Stops
// early, with all holding what was measured, when stop is set. Fails when the disc cannot be
// read; all then holds what was measured before.
struct MeasuredRun {
    bool Stopped = false;
    qint64 SectorsRead = 0;
};
Result<MeasuredRun> MeasureSequentially(DiscSource& disc, MeasuredPeaks& peaks, quint64 discNumber,
                                        const std::atomic<bool>& stop, QByteArray& all);

} // namespace tw
