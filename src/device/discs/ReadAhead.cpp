/*
 * Keeps a detached reader thread filling a ring that the outputs take from. Restart sets the disc,
 * position, rate and numbering under the ring's lock and wakes the reader; Run then steps the
 * producer for that rate until its next write does not fit or the disc is finished, and sleeps.
 * Take empties the ring from its head and wakes the reader once enough room is free.
 */
#include "device/discs/ReadAhead.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/discs/Ring.h"
#include "device/discs/RingProducer.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
constexpr int ReaderExitWaitMs = 300; // then a read that is stuck is left behind
} // namespace

ReadAhead::ReadAhead() : m_ring(std::make_shared<Ring>())
{
    // The thread shares the ring and not this object, so a read that outlasts the destructor's
    // wait still finds the ring alive.
    std::thread([ring = m_ring] { Run(*ring); }).detach();
}

ReadAhead::~ReadAhead()
{
    std::unique_lock lock(m_ring->Mutex);
    m_ring->Quit = true;
    m_ring->Disc.reset();
    m_ring->Tap.reset();
    m_ring->WakeFd = -1;
    m_ring->Wake.notify_all();
    if (!m_ring->Wake.wait_for(lock, std::chrono::milliseconds(ReaderExitWaitMs), [this] { return m_ring->Exited; }))
        Warn(u"a read of the disc has not returned; not waiting for it"_s);
}

void ReadAhead::Restart(std::shared_ptr<DiscSource> disc, DiscFrame at, PlayRate rate, qint64 first)
{
    {
        std::lock_guard lock(m_ring->Mutex);
        Ring& r = *m_ring;
        r.Disc = std::move(disc);
        r.End = r.Disc ? r.Disc->Layout().End : 0;
        r.Origin = r.Next = at;
        r.Rate = rate;
        r.Base = r.Head = first;
        r.Count = 0;
        r.Finished = false;
        ++r.Generation;
    }
    m_ring->Wake.notify_all();
}

void ReadAhead::SkipTo(qint64 index)
{
    std::shared_ptr<DiscSource> disc;
    DiscFrame at = 0;
    PlayRate rate;
    {
        std::lock_guard lock(m_ring->Mutex);
        disc = m_ring->Disc;
        // An index past the end starts at End. The lock is released before Restart, which takes it
        // itself.
        at = std::min(m_ring->DiscFrameOf(index), m_ring->End);
        rate = m_ring->Rate;
    }
    Restart(std::move(disc), at, rate, index);
}

qint64 ReadAhead::Take(qint16* out, qint64 frames, DiscFrame& first)
{
    Ring& r = *m_ring;
    std::lock_guard lock(r.Mutex);
    first = r.DiscFrameOf(r.Head);
    // The room before the take shows whether this take crosses Want: with Want at 4000, room going
    // from 3000 to 4500 wakes the reader, from 4500 to 6000 does not.
    const qint64 roomBefore = r.Room();
    const qint64 n = r.TakeInto(out, frames);
    if (n < frames)
        r.Hungry = true;
    // The reader sleeps while less than its next write fits: wake it when this take makes room
    // for one, not on every take.
    if (n > 0 && roomBefore < r.Want && roomBefore + n >= r.Want)
        r.Wake.notify_all();
    return n;
}

bool ReadAhead::StandsAt(DiscFrame at, PlayRate rate) const
{
    std::lock_guard lock(m_ring->Mutex);
    const Ring& r = *m_ring;
    return r.Rate == rate && r.DiscFrameOf(r.Head) == at && (rate.Normal() || r.Head == r.Base);
}

qint64 ReadAhead::HeadIndex() const
{
    std::lock_guard lock(m_ring->Mutex);
    return m_ring->Head;
}

void ReadAhead::SetTap(std::shared_ptr<LoudnessTap> tap)
{
    std::lock_guard lock(m_ring->Mutex);
    m_ring->Tap = std::move(tap);
}

bool ReadAhead::Exhausted() const
{
    std::lock_guard lock(m_ring->Mutex);
    // An empty ring alone may only mean that the reader is behind.
    return m_ring->Count == 0 && m_ring->Finished;
}

void ReadAhead::SetWakeFd(int fd)
{
    std::lock_guard lock(m_ring->Mutex);
    m_ring->WakeFd = fd;
}

void ReadAhead::ClearWakeFd(int fd)
{
    std::lock_guard lock(m_ring->Mutex);
    // Another output may have set its own counter since, and that one stays.
    if (m_ring->WakeFd == fd)
        m_ring->WakeFd = -1;
}

void ReadAhead::Run(Ring& ring)
{
    ChunkReader reads;
    PassThrough passThrough(reads);
    Stretching stretching(reads);
    const auto producer = [&]() -> RingProducer& {
        if (ring.Rate.Normal())
            return passThrough;
        return stretching;
    };
    std::unique_lock lock(ring.Mutex);
    for (;;) {
        // The producer is chosen anew for each test and step, so a Restart at another rate takes
        // effect without a new thread.
        ring.Wake.wait(lock, [&] { return ring.Quit || (ring.Disc && !ring.Finished && producer().CanStep(ring)); });
        if (ring.Quit)
            break;
        producer().Step(ring, lock);
    }
    ring.Exited = true;
    ring.Wake.notify_all();
}

} // namespace tw
