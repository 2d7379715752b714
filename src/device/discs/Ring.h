#pragma once
// The read-ahead ring and everything its three parties share under one lock: the UI thread that
// moves the read position, the reader thread whose producer fills the ring, and the output that
// takes from it on its own thread. It lives in a block the reader thread shares (see ReadAhead),
// so that a reader stuck in a read can be left behind with everything it touches.
//
// The ring is counted in frames of output from where the reader was started (Origin): output
// frame k carries disc frame Origin + k * speed / 100, whatever the pitch. At 100 % that is the
// disc frame itself.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "device/discs/DiscSource.h"
#include "device/discs/LoudnessTap.h"
#include "device/discs/PlayRate.h"

namespace tw {

inline constexpr qint64 RingFrames = CdSampleRate * 3 / 2; // decoded ahead of the listener
inline constexpr qint64 ChunkFrames = 4 * FramesPerSector;  // one read of the reader thread

struct Ring {
    std::mutex Mutex;
    std::condition_variable Wake; // the reader's work, and its exit
    std::vector<qint16> Samples = std::vector<qint16>(size_t(RingFrames * CdChannels));
    std::shared_ptr<DiscSource> Disc;
    std::shared_ptr<LoudnessTap> Tap; // sees the disc's samples as they are read, while set
    DiscFrame End = 0;
    DiscFrame Origin = 0; // the disc frame output frame Base carries
    PlayRate Rate;
    qint64 Base = 0;    // the output frame the reader was started at
    qint64 Head = 0;    // output frame of the oldest sample in the ring
    qint64 Count = 0;   // frames in the ring
    DiscFrame Next = 0; // next disc frame to decode
    bool Finished = false; // everything up to the end of the disc is in the ring
    qint64 Want = 1;       // the room the reader waits for
    quint64 Generation = 0; // counts restarts: work begun for an older one is thrown away
    bool Hungry = false; // a take came up short since the reader last added samples
    int WakeFd = -1;     // the output's event counter, written when a hungry ring grows
    bool Quit = false;
    bool Exited = false;

    DiscFrame DiscFrameOf(qint64 index) const
    {
        return Rate.Speed == 100 ? Origin + (index - Base) : Origin + (index - Base) * Rate.Speed / 100;
    }
    qint64 Room() const { return RingFrames - Count; }
    // Appends frames to the ring, which has room for them.
    void Append(const qint16* samples, qint64 frames);
    // Takes up to frames from the head into out; returns how many.
    qint64 TakeInto(qint16* out, qint64 frames);
    // Writes the output's event counter when a take came up short since the last append.
    void WakeOutput();
};

} // namespace tw
