// A disc whose reads stop returning (a network or FUSE mount gone quiet) while it plays: taking
// the engine down does not wait for the stuck read beyond a short bound, and when the read does
// return, the reader thread lets the disc go and ends on its own, touching nothing of the engine.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QElapsedTimer>
#include <QTest>

#include "device/discs/AudioEngine.h"
#include "device/discs/DiscDrive.h"
#include "device/discs/DiscSource.h"

using namespace tw;

namespace {

// Plays silence until Hang(); then every read waits until Release().
class HangingDisc : public DiscSource {
public:
    HangingDisc()
    {
        m_layout.TrackStarts = {LeadInFrames};
        m_layout.End = LeadInFrames + 60 * CdSampleRate;
    }

    qint64 Read(DiscFrame, qint16* out, qint64 frames) override
    {
        std::unique_lock lock(m_mutex);
        if (m_hang) {
            m_stuck = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_hang; });
            m_stuck = false;
        }
        std::fill(out, out + 2 * frames, qint16(0));
        return frames;
    }

    void Hang()
    {
        std::lock_guard lock(m_mutex);
        m_hang = true;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_hang = false;
        m_changed.notify_all();
    }
    bool WaitStuck(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stuck; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hang = false;
    bool m_stuck = false;
};

} // namespace

class TestStuckReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takingTheDriveDownDoesNotWaitOnAStuckRead_data();
    void takingTheDriveDownDoesNotWaitOnAStuckRead();
};

void TestStuckReader::takingTheDriveDownDoesNotWaitOnAStuckRead_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("stuck while playing") << true;
    QTest::newRow("stuck while standing (the read after a seek)") << false;
}

void TestStuckReader::takingTheDriveDownDoesNotWaitOnAStuckRead()
{
    QFETCH(bool, playing);
    auto owned = std::make_shared<HangingDisc>();
    HangingDisc& disc = *owned;
    std::weak_ptr<HangingDisc> watch = owned;
    auto engine = std::make_unique<AudioEngine>(AudioEngine::OutputChoice::SilentClock);
    engine->SetDisc(std::move(owned), LeadInFrames);
    if (playing) {
        QVERIFY(engine->Play());
        QTest::qWait(100);
    }
    disc.Hang();
    engine->MoveTo(LeadInFrames + 30 * CdSampleRate); // the reader starts reading there
    QVERIFY(disc.WaitStuck(2000));

    // The close: the engine (and with it the reader) goes while the read is stuck.
    QElapsedTimer clock;
    clock.start();
    engine.reset();
    const qint64 took = clock.elapsed();
    QVERIFY2(took < 1500, qPrintable(QString::number(took) + u" ms"));
    QVERIFY2(!watch.expired(), "the disc was freed under a read that is still running");

    // The read returns at last: the thread drops the disc and ends by itself.
    disc.Release();
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 3000);
}

QTEST_MAIN(TestStuckReader)
#include "tst_stuckreader.moc"
