#include "device/discs/TimeStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "device/discs/DiscSource.h"

namespace tw {

namespace {
constexpr uint TakeFrames = 4096;
// The input kept from its end (186 ms): more than a stretch and the window it is sought in at
// the slowest speeds (110 ms), so that what carries the sound on past the end is the end's own.
constexpr qint64 TailFrames = 8192;
// What is fed at most past the end before the stretcher is flushed the library's way: far more
// than it holds at any speed.
constexpr qint64 MostPaddingFrames = CdSampleRate;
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
    m_tail.clear();
    m_putFrames = 0;
    m_takenFrames = 0;
    m_endFrames = -1;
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
    if (frames <= 0 || m_endFrames >= 0)
        return;
    m_in.resize(size_t(frames * CdChannels));
    for (size_t i = 0; i < m_in.size(); ++i)
        m_in[i] = float(samples[i]) * (1.0f / 32768.0f);
    m_st->putSamples(m_in.data(), uint(frames));
    m_putFrames += frames;
    KeepTail(frames);
}

void TimeStretch::KeepTail(qint64 frames)
{
    const qint64 keep = std::min(frames, TailFrames);
    m_tail.insert(m_tail.end(), m_in.end() - keep * CdChannels, m_in.end());
    if (qint64(m_tail.size()) > TailFrames * CdChannels)
        m_tail.erase(m_tail.begin(), m_tail.end() - TailFrames * CdChannels);
}

void TimeStretch::Finish()
{
    if (m_endFrames >= 0)
        return;
    m_endFrames = std::llround(double(m_putFrames) * m_st->getInputOutputSampleRatio());
    // The stretcher holds the last of the input until more comes to overlap it with. Silence
    // fed after it would be overlapped into the last stretches and heard as a gap before the
    // end; the end played backwards and forwards again carries the same sound on instead. What
    // it makes past the output's length is never taken.
    const qint64 tail = qint64(m_tail.size()) / CdChannels;
    std::vector<float> backwards(m_tail.size());
    for (qint64 f = 0; f < tail; ++f)
        std::copy_n(m_tail.begin() + (tail - 1 - f) * CdChannels, CdChannels, backwards.begin() + f * CdChannels);
    bool reversed = true;
    for (qint64 fed = 0; tail > 0 && m_takenFrames + qint64(m_st->numSamples()) < m_endFrames && fed < MostPaddingFrames;
         fed += tail, reversed = !reversed)
        m_st->putSamples(reversed ? backwards.data() : m_tail.data(), uint(tail));
    if (m_takenFrames + qint64(m_st->numSamples()) < m_endFrames)
        m_st->flush();
}

qint64 TimeStretch::Take(std::vector<qint16>& out)
{
    qint64 total = 0;
    for (;;) {
        uint want = TakeFrames;
        if (m_endFrames >= 0)
            want = uint(std::clamp<qint64>(m_endFrames - m_takenFrames, 0, TakeFrames));
        const uint got = want > 0 ? m_st->receiveSamples(m_out.data(), want) : 0;
        if (got == 0) {
            if (m_endFrames >= 0 && m_takenFrames >= m_endFrames)
                m_st->clear(); // what was made past the end
            return total;
        }
        const size_t at = out.size();
        out.resize(at + size_t(got * CdChannels));
        for (size_t i = 0; i < size_t(got * CdChannels); ++i)
            out[at + i] = qint16(std::lrint(std::clamp(m_out[i] * 32768.0f, -32768.0f, 32767.0f)));
        total += got;
        m_takenFrames += got;
    }
}

} // namespace tw
