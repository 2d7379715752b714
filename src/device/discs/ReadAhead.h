#pragma once
// The reader thread and its ring. The UI thread moves the read position (Restart); an output
// takes samples (Take) on its own thread; the reader's producer (RingProducer.h) decodes outside
// the lock, pass-through at 100 % and no transposing, stretched at any other rate, so the ring always holds what is
// to be heard and the outputs play it as they play a disc at normal speed. The reader sleeps
// until its next write fits, so a take of a quarter of a second wakes it once, and it then reads
// until the ring is full again.
//
// A read that never returns (a hung network or FUSE mount) cannot be joined, so closing waits for
// the thread a short while only and then leaves it behind. Should its read ever return, it finds
// the quit flag in the ring it still shares, drops the disc and ends; otherwise the process's
// exit ends it.

#include <memory>

#include "device/discs/DiscSource.h"
#include "device/discs/PlayRate.h"

namespace tw {

class LoudnessTap;
struct Ring;

class ReadAhead {
public:
    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Decodes from frame at, played at rate; the ring's head is output frame first.
    void Restart(std::shared_ptr<DiscSource> disc, DiscFrame at, PlayRate rate, qint64 first = 0);
    // Starts again at output frame index (the clock has run ahead of the reader), where the
    // disc time of that frame is.
    void SkipTo(qint64 index);
    // Takes up to frames from the head; first receives the disc frame the head carries.
    qint64 Take(qint16* out, qint64 frames, DiscFrame& first);
    // True when the ring starts at disc frame at for rate, nothing taken since.
    bool StandsAt(DiscFrame at, PlayRate rate) const;
    // The output frame at the head of the ring.
    qint64 HeadIndex() const;
    // What the reader shows each stretch it reads from the disc to (nullptr: nothing).
    void SetTap(std::shared_ptr<LoudnessTap> tap);
    // Everything up to the end of the disc has been taken.
    bool Exhausted() const;
    // The output's event counter, written when a take came up short and samples came since.
    void SetWakeFd(int fd);
    void ClearWakeFd(int fd);

private:
    static void Run(Ring& ring);

    std::shared_ptr<Ring> m_ring;
};

} // namespace tw
