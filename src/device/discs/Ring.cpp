/*
 * Moves stereo samples in and out of a circular buffer and wakes an output that ran short; Head
 * counts on without wrapping and is reduced modulo RingFrames only to find a slot.
 */
#include "device/discs/Ring.h"

#include <sys/eventfd.h>

#include <algorithm>

namespace tw {

// frames must not exceed the free room, or samples not yet taken are overwritten.
void Ring::Append(const qint16* samples, qint64 frames)
{
    const qint64 tail = (Head + Count) % RingFrames;
    const qint64 part = std::min(frames, RingFrames - tail);
    std::copy_n(samples, 2 * part, Samples.data() + 2 * tail);
    std::copy_n(samples + 2 * part, 2 * (frames - part), Samples.data());
    Count += frames;
}

qint64 Ring::TakeInto(qint16* out, qint64 frames)
{
    const qint64 n = std::min(frames, Count);
    const qint64 start = Head % RingFrames;
    const qint64 part = std::min(n, RingFrames - start);
    std::copy_n(Samples.data() + 2 * start, 2 * part, out);
    std::copy_n(Samples.data(), 2 * (n - part), out + 2 * part);
    Head += n;
    Count -= n;
    return n;
}

void Ring::WakeOutput()
{
    if (Hungry && WakeFd >= 0) {
        Hungry = false;
        eventfd_write(WakeFd, 1);
    }
}

} // namespace tw
