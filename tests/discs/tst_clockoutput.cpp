// The silent clock on its own, against a feed the test keeps: what it hears is the wall clock's,
// it takes from the ring only on its own timer and at Halt (never when asked what it heard), a
// little ahead of the listener, and it is idle at the end of the disc only once the clock has
// come to what it took. And the engine's Position, through it, takes nothing.

#include <algorithm>
#include <chrono>
#include <thread>

#include <QTest>

#include "device/discs/AudioEngine.h"
#include "device/discs/AudioOutput.h"

using namespace tw;

namespace {

constexpr qint64 FramesPerMs = CdSampleRate / 1000;

// A ring that holds frames up to Last (the end of the disc when Drained), and counts the takes.
class FakeFeed : public SampleFeed {
public:
    qint64 Head = 1000;
    qint64 Last = 1 << 30;
    bool EverythingIn = false;
    int Takes = 0;

    qint64 Pull(qint16*, qint64) override { return 0; }
    qint64 OutputFrame() const override { return Head; }
    void PullUpTo(qint64 frame) override
    {
        ++Takes;
        Head = std::max(Head, std::min(frame, Last));
    }
    bool Drained() const override { return EverythingIn && Head >= Last; }
    void WakeOutputWith(int) override { }
    void StopWaking(int) override { }
};

// Silence, for the engine.
class QuietDisc : public DiscSource {
public:
    QuietDisc()
    {
        m_layout.TrackStarts = {LeadInFrames};
        m_layout.End = LeadInFrames + 30 * CdSampleRate;
    }
    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        frames = std::min(frames, m_layout.End - at);
        std::fill(out, out + 2 * frames, qint16(0));
        return frames;
    }
};

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

class TestClockOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hearsTheWallClockAndTakesOnlyOnItsTimer();
    void haltTakesWhatWasHeardAndThenNothing();
    void idleAtTheEndOnlyOnceTheClockReachesWhatWasTaken();
    void enginePositionTakesNothingFromTheRing();
};

void TestClockOutput::hearsTheWallClockAndTakesOnlyOnItsTimer()
{
    FakeFeed feed;
    const std::unique_ptr<AudioOutput> clock = MakeClockOutput(feed);
    QVERIFY(clock->Silent());
    QVERIFY(!clock->Lost());
    clock->Begin(0);
    SleepMs(100); // no event loop: the timer cannot run
    for (int i = 0; i < 20; ++i)
        QVERIFY(clock->HeardFrames() >= 100 * FramesPerMs);
    QCOMPARE(feed.Takes, 0);
    QCOMPARE(feed.Head, 1000);

    QTest::qWait(60);
    QVERIFY(feed.Takes > 0);
    const qint64 heard = clock->HeardFrames();
    QVERIFY2(heard >= 160 * FramesPerMs && heard < 2 * CdSampleRate, qPrintable(QString::number(heard)));
    // Counted from the ring's head at Begin, and never further ahead of the clock than a tick.
    const qint64 ahead = feed.Head - 1000 - heard;
    QVERIFY2(ahead > -60 * FramesPerMs && ahead <= 40 * FramesPerMs, qPrintable(QString::number(ahead)));
}

void TestClockOutput::haltTakesWhatWasHeardAndThenNothing()
{
    FakeFeed feed;
    const std::unique_ptr<AudioOutput> clock = MakeClockOutput(feed);
    clock->Begin(0);
    SleepMs(80);
    clock->Halt();
    QVERIFY2(feed.Head - 1000 >= 80 * FramesPerMs, qPrintable(QString::number(feed.Head)));
    const int takes = feed.Takes;
    QTest::qWait(100);
    QCOMPARE(feed.Takes, takes);
}

void TestClockOutput::idleAtTheEndOnlyOnceTheClockReachesWhatWasTaken()
{
    // 150 ms are left on the disc, all of it in the ring: the clock takes it all at once, ahead
    // of the listener, and is idle only once that much has been heard.
    FakeFeed feed;
    const qint64 left = CdSampleRate * 150 / 1000; // exactly 150 ms (FramesPerMs is rounded down)
    feed.Last = feed.Head + left;
    feed.EverythingIn = true;
    const std::unique_ptr<AudioOutput> clock = MakeClockOutput(feed);
    // The wall clock starts first, so it never reads less than the output's own clock.
    QElapsedTimer wall;
    wall.start();
    clock->Begin(0);
    while (!clock->Idle() && wall.elapsed() < 2000)
        QTest::qWait(5);
    QVERIFY(clock->Idle());
    QVERIFY2(wall.elapsed() >= 150, qPrintable(QString::number(wall.elapsed())));
    QVERIFY(clock->HeardFrames() >= left);
}

void TestClockOutput::enginePositionTakesNothingFromTheRing()
{
    AudioEngine engine(AudioEngine::OutputChoice::SilentClock);
    qint64 tapped = 0;
    engine.SetPlayedTap([&](DiscFrame, const qint16*, qint64 frames) { tapped += frames; });
    engine.SetDisc(std::make_shared<QuietDisc>(), LeadInFrames);
    QVERIFY(engine.Play());
    QTest::qWait(100);
    const qint64 before = tapped;
    const DiscFrame from = engine.Position();
    SleepMs(100);
    DiscFrame now = 0;
    for (int i = 0; i < 20; ++i)
        now = engine.Position();
    QCOMPARE(tapped, before);
    QVERIFY2(now - from >= 100 * FramesPerMs, qPrintable(QString::number(now - from)));
    // The clock's own timer then takes all of that, and the tap has seen what was heard.
    QTest::qWait(60);
    QVERIFY2(tapped >= engine.Position() - LeadInFrames, qPrintable(QString::number(tapped)));
}

QTEST_MAIN(TestClockOutput)
#include "tst_clockoutput.moc"
