#pragma once
// What fills the read-ahead ring on the reader thread: the disc's samples passed through as they
// are (100 %, not transposed), or stretched to another speed or pitch. The reader asks the
// producer for the ring's rate, under the ring's lock, whether it can take a step now, and then lets it
// take one; a step lets go of the lock while it reads the disc, and throws its work away when the
// ring was restarted meanwhile, so a slow read never holds up anyone else.

#include <mutex>
#include <vector>

#include "device/discs/Ring.h"
#include "device/discs/TimeStretch.h"

namespace tw {

class RingProducer {
public:
    virtual ~RingProducer() = default;
    // With the lock held, a disc in and the ring not finished: true when a step can be taken
    // now. Sets the room the reader waits for (Ring::Want), which decides when a take wakes it.
    virtual bool CanStep(Ring& ring) = 0;
    // One step; entered and left with the lock held.
    virtual void Step(Ring& ring, std::unique_lock<std::mutex>& lock) = 0;
};

// The reads both producers make: one chunk of samples, and one message per disc about a stretch
// that cannot be read.
class ChunkReader {
public:
    // Reads up to want frames (at most ChunkFrames) at at into Chunk(); an unreadable stretch
    // is silence (play goes on past it), told once per disc. tap, when given, sees what was
    // read from the disc (not the silence put in for what could not be).
    qint64 Read(DiscSource& disc, DiscFrame at, qint64 want, LoudnessTap* tap = nullptr);
    qint16* Chunk() { return m_chunk.data(); }

private:
    std::vector<qint16> m_chunk = std::vector<qint16>(size_t(ChunkFrames * CdChannels));
    const DiscSource* m_warnedFor = nullptr;
};

// At 100 % and not transposed: the disc's samples go to the ring untouched, a whole chunk at a
// time.
class PassThrough final : public RingProducer {
public:
    explicit PassThrough(ChunkReader& reads) : m_reads(reads) { }
    bool CanStep(Ring& ring) override;
    void Step(Ring& ring, std::unique_lock<std::mutex>& lock) override;

private:
    ChunkReader& m_reads;
};

// At any other speed or pitch: each chunk read goes through the time stretcher, and what it makes goes
// into the ring as soon as all of it fits. A restart sets the stretcher up again, fed from its
// lead before the start so that its output keeps to disc time from the first frame.
class Stretching final : public RingProducer {
public:
    explicit Stretching(ChunkReader& reads) : m_reads(reads) { }
    bool CanStep(Ring& ring) override;
    void Step(Ring& ring, std::unique_lock<std::mutex>& lock) override;

private:
    qint64 PendingFrames() const { return qint64(m_pending.size()) / CdChannels; }

    ChunkReader& m_reads;
    TimeStretch m_stretcher;
    quint64 m_generation = 0;     // the ring's restart the stretcher was set up for
    bool m_set = false;           // set up at all
    std::vector<qint16> m_pending; // output that did not fit in the ring yet
};

} // namespace tw
