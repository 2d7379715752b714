#include "device/discs/RingProducer.h"

#include <algorithm>

namespace tw {

namespace {
// The room the next read needs: a whole chunk, or what is left of the disc.
qint64 Needed(const Ring& ring)
{
    return std::max<qint64>(1, std::min(ChunkFrames, ring.End - ring.Next));
}
} // namespace

bool PassThrough::CanStep(Ring& ring)
{
    ring.Want = Needed(ring);
    return ring.Next < ring.End && ring.Room() >= ring.Want;
}

void PassThrough::Step(Ring& ring, std::unique_lock<std::mutex>& lock)
{
    std::shared_ptr<DiscSource> disc = ring.Disc;
    std::shared_ptr<LoudnessTap> tap = ring.Tap;
    const quint64 generation = ring.Generation;
    const DiscFrame at = ring.Next;
    const qint64 want = Needed(ring);
    lock.unlock();
    const qint64 got = m_reads.Read(*disc, at, want, tap.get());
    // The disc is let go outside the lock: its last owner may be this thread, and closing its
    // files may take a while.
    disc.reset();
    tap.reset();
    lock.lock();
    if (generation != ring.Generation)
        return;
    ring.Append(m_reads.Chunk(), got);
    ring.Next += got;
    ring.Finished = ring.Next >= ring.End;
    ring.WakeOutput();
}

} // namespace tw
