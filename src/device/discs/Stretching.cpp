#include "device/discs/RingProducer.h"

#include <algorithm>

namespace tw {

bool Stretching::CanStep(Ring& ring)
{
    if (!m_set || m_generation != ring.Generation)
        return true;
    ring.Want = std::min(PendingFrames(), RingFrames);
    return ring.Room() >= ring.Want;
}

void Stretching::Step(Ring& ring, std::unique_lock<std::mutex>& lock)
{
    if (!m_set || m_generation != ring.Generation) {
        // A new start: the stretcher begins empty, fed from its lead before the start.
        m_generation = ring.Generation;
        m_set = true;
        m_pending.clear();
        m_stretcher.Reset(ring.Rate.Speed, ring.Rate.Pitch);
        ring.Next = std::clamp<DiscFrame>(ring.Origin - m_stretcher.Lead(), 0, ring.End);
        return;
    }
    if (PendingFrames() > 0) {
        ring.Append(m_pending.data(), PendingFrames());
        m_pending.clear();
        ring.Finished = ring.Next >= ring.End;
        ring.WakeOutput();
        return;
    }
    std::shared_ptr<DiscSource> disc = ring.Disc;
    std::shared_ptr<LoudnessTap> tap = ring.Tap;
    const quint64 generation = ring.Generation;
    const DiscFrame at = ring.Next;
    const qint64 want = std::min(ChunkFrames, ring.End - ring.Next);
    lock.unlock();
    qint64 got = 0;
    if (want > 0) {
        // The lead may begin before the first track: the silence of a disc's lead-in.
        const DiscFrame first = disc->Layout().TrackStarts.value(0, 0);
        if (at < first) {
            got = std::min(want, first - at);
            std::fill_n(m_reads.Chunk(), 2 * got, qint16(0));
        } else {
            got = m_reads.Read(*disc, at, want, tap.get());
        }
        m_stretcher.Put(m_reads.Chunk(), got);
    }
    if (at + got >= disc->Layout().End)
        m_stretcher.Finish();
    m_stretcher.Take(m_pending);
    disc.reset();
    tap.reset();
    lock.lock();
    if (generation != ring.Generation)
        return; // set up again on the next turn
    ring.Next += got;
    if (PendingFrames() == 0 && ring.Next >= ring.End)
        ring.Finished = true;
}

} // namespace tw
