// The silent clock: the output the engine plays through when there is no sound device, or when
// it was asked for none (tests, benchmarks). It hears what the wall clock says has been played
// since Begin. Like a sound device it takes from the ring on a schedule of its own, a little
// ahead of the listener: every 20 ms it takes what will have been heard 40 ms later, so that the
// played tap has seen every sample heard by the time the position is asked, however late the
// event loop runs the timer.

#include "device/discs/AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tw {

namespace {

constexpr int TakeEveryMs = 20;
// Less than one read of the reader (ChunkFrames), so the reader still wakes once per read taken.
constexpr qint64 TakeAheadFrames = CdSampleRate / 25;

class ClockOutput final : public AudioOutput {
public:
    explicit ClockOutput(SampleFeed& feed);

    void Begin(DiscFrame from) override;
    void Halt() override;
    qint64 HeardFrames() const override;
    bool Idle() const override;
    bool Lost() const override { return false; }
    bool Silent() const override { return true; }
    void Detach() override { m_take.stop(); }

private:
    // Drops from the ring what the clock says has been heard, and ahead frames more.
    void TakeHeard(qint64 ahead);

    SampleFeed& m_feed;
    qint64 m_start = 0; // the ring's output frame at Begin
    QElapsedTimer m_clock;
    QTimer m_take;
};

ClockOutput::ClockOutput(SampleFeed& feed) : m_feed(feed)
{
    m_take.setInterval(TakeEveryMs);
    QObject::connect(&m_take, &QTimer::timeout, &m_take, [this] { TakeHeard(TakeAheadFrames); });
}

void ClockOutput::Begin(DiscFrame)
{
    m_start = m_feed.OutputFrame();
    m_clock.start();
    m_take.start();
}

void ClockOutput::Halt()
{
    if (m_take.isActive())
        TakeHeard(0);
    m_take.stop();
}

qint64 ClockOutput::HeardFrames() const
{
    if (!m_clock.isValid())
        return 0;
    return m_clock.nsecsElapsed() * CdSampleRate / 1000000000;
}

// Everything to the end of the disc has been taken, and the clock has come to it.
bool ClockOutput::Idle() const
{
    return m_feed.Drained() && m_start + HeardFrames() >= m_feed.OutputFrame();
}

void ClockOutput::TakeHeard(qint64 ahead)
{
    m_feed.PullUpTo(m_start + HeardFrames() + ahead);
}

} // namespace

std::unique_ptr<AudioOutput> MakeClockOutput(SampleFeed& feed)
{
    return std::make_unique<ClockOutput>(feed);
}

} // namespace tw
