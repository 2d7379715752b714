#pragma once
// How loud the disc is along its length, for the ruler's waveform: one peak per sector (1/75 s),
// counted from the drive's address 0 as every disc position is, so the 2-s lead before track 1
// has peaks of its own. A peak is the largest sample magnitude of either channel in the sector,
// scaled to 0 .. PeakFull; PeakNotMeasured marks a sector nobody has measured yet.

#include <QByteArray>
#include <QtGlobal>

namespace tw {

inline constexpr quint8 PeakFull = 254;
inline constexpr quint8 PeakNotMeasured = 255;
inline constexpr int SectorsPerSecond = 75;
inline constexpr int FramesPerPeak = 588; // one sector of 44.1-kHz stereo frames

struct DiscLoudness {
    // One byte per sector from address 0; shorter than the disc while the rest is unmeasured.
    QByteArray Peaks;
    // Grows whenever Peaks changes, so that a reader can tell it needs drawing again.
    quint64 Generation = 0;
    // Every sector of the disc is measured.
    bool Complete = false;
    // The back end measures only what it plays (a drive) and can read the whole disc for it
    // when asked (CdDevice::MeasureWholeDisc).
    bool WholeDiscOnRequest = false;
};

// The peak of frames interleaved stereo 16-bit frames, 0 .. PeakFull (0 for none).
quint8 PeakOfFrames(const qint16* samples, qint64 frames);

// The peak byte at a sector: PeakNotMeasured beyond what has been measured.
inline quint8 PeakAt(const QByteArray& peaks, qint64 sector)
{
    return sector >= 0 && sector < peaks.size() ? quint8(peaks[sector]) : PeakNotMeasured;
}

} // namespace tw
