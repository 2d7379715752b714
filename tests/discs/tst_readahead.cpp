// The audio engine's reader: it sleeps until a whole read fits in its ring, whatever pieces the
// output takes, so a sound server's large requests wake it a few times a second and never make
// it read the disc in slivers.

#include <mutex>
#include <vector>

#include <QTest>

#include "device/discs/AudioEngine.h"
#include "device/discs/DiscSource.h"

using namespace tw;

namespace {

// Silence, remembering the size of every read.
class CountingDisc : public DiscSource {
public:
    explicit CountingDisc(int seconds)
    {
        m_layout.TrackStarts = {LeadInFrames};
        m_layout.End = LeadInFrames + seconds * CdSampleRate;
    }

    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        frames = std::min(frames, m_layout.End - at);
        std::fill(out, out + 2 * frames, qint16(0));
        std::lock_guard lock(m_mutex);
        m_reads.push_back(frames);
        return frames;
    }

    std::vector<qint64> Reads()
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    std::mutex m_mutex;
    std::vector<qint64> m_reads;
};

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readerReadsWholeChunksWhateverTheOutputTakes();
};

void TestReadAhead::readerReadsWholeChunksWhateverTheOutputTakes()
{
    // The silent clock takes what 20 ms of play is worth at a time, far less than one read.
    auto disc = std::make_shared<CountingDisc>(30);
    AudioEngine engine(AudioEngine::OutputChoice::SilentClock);
    engine.SetDisc(disc, LeadInFrames);
    QTRY_VERIFY(!disc->Reads().empty()); // the ring fills while the engine stands
    QTest::qWait(100);
    const size_t filling = disc->Reads().size();
    QVERIFY(engine.Play());
    QTest::qWait(600);
    const std::vector<qint64> reads = disc->Reads();
    const DiscFrame played = engine.Position() - LeadInFrames;
    const qint64 chunk = reads.front();
    QVERIFY2(chunk >= FramesPerSector && chunk % FramesPerSector == 0, qPrintable(QString::number(chunk)));
    for (size_t i = 0; i < reads.size(); ++i)
        QVERIFY2(reads[i] == chunk, qPrintable(QStringLiteral("read %1 of %2 frames").arg(i).arg(reads[i])));
    // While playing it read what was played, in whole chunks: one read per chunk played,
    // never one per take.
    const qint64 whilePlaying = qint64(reads.size() - filling);
    QVERIFY2(whilePlaying <= played / chunk + 1,
             qPrintable(QStringLiteral("%1 reads for %2 frames played").arg(whilePlaying).arg(played)));
    QVERIFY2(played > chunk, qPrintable(QString::number(played)));
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
