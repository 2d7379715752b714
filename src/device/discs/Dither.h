#pragma once
// Float samples to 16 bits with triangular dither of one step either way, so that the bits
// dropped become a constant faint noise instead of distortion that follows the music. Its own
// noise source (xorshift) is cheap enough for the reader thread; one per stream decoded.

#include <QtGlobal>

namespace tw {

class Dither {
public:
    // Converts frames of interleaved stereo in (full scale at 1.0) into out, clipped.
    void ToShorts(const float* in, qint16* out, qint64 frames);

private:
    // Uniform in [0, 1).
    float NextRandom();

    quint32 m_random = 0x9E3779B9u;
};

} // namespace tw
