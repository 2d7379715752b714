/*
 * Scales float samples to 16 bits, adding two fresh generator draws to every sample, so left and
 * right get noise of their own.
 */
#include "device/discs/Dither.h"

#include <algorithm>
#include <cmath>

namespace tw {

void Dither::ToShorts(const float* in, qint16* out, qint64 frames)
{
    for (qint64 k = 0; k < 2 * frames; ++k) {
        const float noise = (NextRandom() - NextRandom()); // -1 .. 1 step, triangular
        const float v = std::nearbyint(in[k] * 32768.0f + noise);
        out[k] = qint16(std::clamp(v, -32768.0f, 32767.0f));
    }
}

float Dither::NextRandom()
{
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // Keeping 24 bits, which a float holds exactly, stops the result rounding up to 1.
    return float(m_random >> 8) * (1.0f / 16777216.0f);
}

} // namespace tw
