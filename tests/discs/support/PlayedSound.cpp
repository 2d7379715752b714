/*
 * Makes sound that can be worked out from the frame number and measures what the engine gives out
 * of it. The disc computes samples on demand, an engine on the silent clock plays them, and the
 * tap set by Attach collects them for ToneHz and Onsets, which read the left channel. Clear takes
 * the speed of the next stretch, since the check for breaks depends on it.
 */
#include "PlayedSound.h"

#include <algorithm>
#include <cmath>

namespace tw::fixtures {

MadeDisc::MadeDisc(double seconds, Sample sample, bool readsBeforeStart)
    : m_sample(std::move(sample)), m_readsBeforeStart(readsBeforeStart)
{
    m_layout.TrackStarts = {LeadInFrames};
    m_layout.End = LeadInFrames + DiscFrame(seconds * CdSampleRate);
}

qint64 MadeDisc::Read(DiscFrame at, qint16* out, qint64 frames)
{
    if (at < LeadInFrames && !m_readsBeforeStart)
        return -1;
    frames = std::max<qint64>(0, std::min(frames, m_layout.End - at));
    for (qint64 i = 0; i < frames; ++i)
        for (int ch = 0; ch < CdChannels; ++ch)
            out[2 * i + ch] = m_sample(at + i, ch);
    return frames;
}

qint16 GatedTone(DiscFrame frame, int)
{
    const DiscFrame t = frame - LeadInFrames;
    if (t < 0 || t % GatePeriod >= GateOn)
        return 0;
    // A gate period holds 264 whole cycles (0.6 s at 440 Hz), so each burst starts at phase zero.
    return qint16(std::lround(12000.0 * std::sin(2 * M_PI * GateHz * double(t) / CdSampleRate)));
}

void Heard::Attach(AudioEngine& engine)
{
    engine.SetPlayedTap([this](DiscFrame at, const qint16* samples, qint64 frames) {
        // At speed 150, 1000 frames heard put the next at First + 1500. Counting from First keeps
        // rounding from adding up, and one frame is allowed for it.
        const qint64 had = qint64(Samples.size() / 2);
        if (First < 0)
            First = at;
        else if (std::llabs(at - (First + had * Speed / 100)) > 1)
            ++Breaks;
        Samples.insert(Samples.end(), samples, samples + 2 * frames);
    });
}

void Heard::Clear(int speed)
{
    Samples.clear();
    First = -1;
    Breaks = 0;
    Speed = speed;
}

double ToneHz(const std::vector<qint16>& s, qint64 from, qint64 to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (qint64 i = std::max<qint64>(1, from); i < to; ++i) {
        const double a = s[size_t(2 * (i - 1))], b = s[size_t(2 * i)];
        if (a < 0 && b >= 0) {
            // With a = -300 and b = 100 the crossing lies 0.75 of a frame after i - 1.
            const double t = double(i - 1) + a / (a - b);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * double(CdSampleRate) / (last - first) : 0;
}

std::vector<qint64> Onsets(const std::vector<qint16>& s)
{
    constexpr qint64 window = CdSampleRate / 500;
    std::vector<qint64> onsets;
    qint64 quiet = 0;
    for (qint64 w = 0; (w + 1) * window <= qint64(s.size() / 2); ++w) {
        int peak = 0;
        for (qint64 i = w * window; i < (w + 1) * window; ++i)
            peak = std::max(peak, std::abs(int(s[size_t(2 * i)])));
        if (peak < 1200) {
            ++quiet;
        } else {
            if (peak > 6000 && quiet * window >= CdSampleRate / 20)
                onsets.push_back(w * window);
            // A peak between the two limits leaves quiet alone, so a window that catches only the
            // tone's rise does not lose the onset.
            if (peak > 6000)
                quiet = 0;
        }
    }
    return onsets;
}

std::unique_ptr<AudioEngine> SilentEngine(std::shared_ptr<DiscSource> disc, DiscFrame at)
{
    auto engine = std::make_unique<AudioEngine>(AudioEngine::OutputChoice::SilentClock);
    engine->SetDisc(std::move(disc), at);
    return engine;
}

} // namespace tw::fixtures
