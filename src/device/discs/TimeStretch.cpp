#include "device/discs/TimeStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "device/discs/DiscSource.h"

namespace tw {

namespace {
constexpr uint TakeFrames = 4096;
} // namespace

TimeStretch::TimeStretch() : m_st(std::make_unique<soundtouch::SoundTouch>())
{
    m_st->setSampleRate(CdSampleRate);
    m_st->setChannels(CdChannels);
    m_out.resize(size_t(TakeFrames * CdChannels));
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::Reset(int percent, int semitones)
{
    m_st->clear();
    const double tempo = percent / 100.0;
    const double pitch = std::exp2(semitones / 12.0);
    m_st->setTempo(tempo);
    m_st->setPitch(pitch);
    // Each stretch of output, a nominal output sequence long, plays its piece of the input at
    // normal speed: its middle is where the straight line runs. Transposed, the overlapping runs
    // on the input resampled by the pitch (before it when lowering, after it when raising), so
    // a sequence of output covers pitch times as much input, and its start lies half a sequence
    // of (pitch - tempo) before the line (at pitch 1 the speed's own lead). Feeding from that
    // much earlier puts the line through the start.
    const double sequence = m_st->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
    m_lead = qint64(std::lround(sequence / 2.0 * (pitch - tempo)));
}

void TimeStretch::Put(const qint16* samples, qint64 frames)
{
    m_in.resize(size_t(frames * CdChannels));
    for (size_t i = 0; i < m_in.size(); ++i)
        m_in[i] = float(samples[i]) * (1.0f / 32768.0f);
    m_st->putSamples(m_in.data(), uint(frames));
}

void TimeStretch::Finish()
{
    m_st->flush();
}

qint64 TimeStretch::Take(std::vector<qint16>& out)
{
    qint64 total = 0;
    for (;;) {
        const uint got = m_st->receiveSamples(m_out.data(), TakeFrames);
        if (got == 0)
            return total;
        const size_t at = out.size();
        out.resize(at + size_t(got * CdChannels));
        for (size_t i = 0; i < size_t(got * CdChannels); ++i)
            out[at + i] = qint16(std::lrint(std::clamp(m_out[i] * 32768.0f, -32768.0f, 32767.0f)));
        total += got;
    }
}

} // namespace tw
