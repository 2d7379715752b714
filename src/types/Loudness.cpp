#include "types/Loudness.h"

#include <algorithm>
#include <cstdlib>

namespace tw {

quint8 PeakOfFrames(const qint16* samples, qint64 frames)
{
    // Kept to plain integer work the compiler vectorises: this runs over every sample of a disc.
    int lo = 0;
    int hi = 0;
    const qint64 n = frames * 2;
    for (qint64 i = 0; i < n; ++i) {
        lo = std::min(lo, int(samples[i]));
        hi = std::max(hi, int(samples[i]));
    }
    const int magnitude = std::max(hi, -lo); // 0 .. 32768
    // Rounded up, so that any sound at all is told from silence.
    return quint8(std::min<int>(PeakFull, (magnitude * PeakFull + 32767) / 32768));
}

} // namespace tw
