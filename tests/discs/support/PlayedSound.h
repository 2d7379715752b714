#pragma once
// What the speed and pitch tests play and how they listen: a disc made by a function of the
// frame, a gated tone on it, everything the output takes from the ring (what would be heard),
// and the measures taken on that: a tone's frequency and where it starts after a silence. On
// the silent clock, so no sound server is needed.

#include <functional>
#include <memory>
#include <vector>

#include "device/discs/AudioEngine.h"
#include "device/discs/DiscSource.h"

namespace tw::fixtures {

// A disc made by a function of the frame, in one track from the start of the program area.
class MadeDisc : public DiscSource {
public:
    using Sample = std::function<qint16(DiscFrame frame, int channel)>;
    // readsBeforeStart: whether frames before the first track can be read (an image that
    // holds no lead-in refuses them).
    MadeDisc(double seconds, Sample sample, bool readsBeforeStart = true);
    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override;

private:
    Sample m_sample;
    bool m_readsBeforeStart;
};

// 440 Hz, sounding for the first 400 ms of every 600 ms of the program area, silent in between.
inline constexpr DiscFrame GatePeriod = CdSampleRate * 6 / 10;
inline constexpr DiscFrame GateOn = CdSampleRate * 4 / 10;
inline constexpr double GateHz = 440.0;
qint16 GatedTone(DiscFrame frame, int channel);

// Everything the output takes, in order, with the disc frame the first sample carries and a
// note of any stretch that did not follow on from the one before (at the speed played).
struct Heard {
    std::vector<qint16> Samples;
    DiscFrame First = -1;
    int Breaks = 0;
    int Speed = 100;

    void Attach(AudioEngine& engine);
    void Clear(int speed);
    qint64 Frames() const { return qint64(Samples.size() / 2); }
};

// Frequency of the left channel over output frames [from, to) from its rising zero crossings.
double ToneHz(const std::vector<qint16>& s, qint64 from, qint64 to);
// Output frames where the tone starts again after a silence: the first frame of a 2-ms window
// whose peak passes half the tone's level, after at least 50 ms of windows below a tenth of it.
std::vector<qint64> Onsets(const std::vector<qint16>& s);

std::unique_ptr<AudioEngine> SilentEngine(std::shared_ptr<DiscSource> disc, DiscFrame at);

} // namespace tw::fixtures
