#include "types/Loudness.h"

#include <algorithm>
#include <cstdlib>

namespace tw {

quint8 PeakOfFrames(const qint16* samples, qint64 frames)
{
    // Kept to plain integer work the compiler vectorises: this runs over every sample of a disc.
    // The inner loop of a fixed length becomes a few vector min/max instructions even where the
    // optimiser vectorises only loops it can count.
    qint16 lo = 0;
    qint16 hi = 0;
    const qint64 n = frames * 2;
    qint64 i = 0;
    for (; i + 16 <= n; i += 16) {
        for (int k = 0; k < 16; ++k) {
            lo = std::min(lo, samples[i + k]);
            hi = std::max(hi, samples[i + k]);
        }
    }
    for (; i < n; ++i) {
        lo = std::min(lo, samples[i]);
        hi = std::max(hi, samples[i]);
    }
    const int magnitude = std::max(int(hi), -int(lo)); // 0 .. 32768
    // Rounded up, so that any sound at all is told from silence.
    return quint8(std::min<int>(PeakFull, (magnitude * PeakFull + 32767) / 32768));
}

} // namespace tw
