#pragma once
// Where the audio engine's samples go: the contract its outputs keep, and what they take from.
// An output is begun at a frame, takes samples from the engine's ring on a schedule of its own
// (the sound server's requests, or the silent clock's timer), says how much of them has been
// heard, and is halted at once on a jump or a pause. Begin, Halt and the questions are asked on
// the UI thread only.

#include <memory>
#include <optional>

#include <QString>

#include "device/discs/DiscSource.h"
#include "types/Result.h"

namespace tw {

// The read-ahead ring as the outputs see it (the engine keeps it). Callable from any thread.
class SampleFeed {
public:
    virtual ~SampleFeed() = default;
    // Takes up to frames samples from the ring; returns how many. After a short take the reader
    // writes to the output's event counter (WakeOutputWith) as soon as it has added samples.
    virtual qint64 Pull(qint16* out, qint64 frames) = 0;
    // The output frame at the head of the ring (what a clock counts in), and dropping what lies
    // before output frame frame, as if it had been played.
    virtual qint64 OutputFrame() const = 0;
    virtual void PullUpTo(qint64 frame) = 0;
    // True once everything up to the end of the disc has gone to the output.
    virtual bool Drained() const = 0;
    // The eventfd the reader writes to after a short take; StopWaking(fd) takes it back (only
    // if it is still fd).
    virtual void WakeOutputWith(int fd) = 0;
    virtual void StopWaking(int fd) = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Plays the ring from its head, which the engine has just put at frame from; HeardFrames
    // counts from there. An output that is not open yet begins once it is.
    virtual void Begin(DiscFrame from) = 0;
    // Stops taking samples and drops what it still holds, so that nothing more of this stretch
    // is heard; Begin may follow at once. What was heard up to now has been taken from the ring.
    virtual void Halt() = 0;
    // Frames heard since the last Begin. Takes nothing from the ring.
    virtual qint64 HeardFrames() const = 0;
    // True when everything taken since the last Begin has been heard.
    virtual bool Idle() const = 0;
    // True once the output cannot play any more: the sound server went away, or never answered.
    virtual bool Lost() const = 0;
    // Why a lost output never played (the server could not be reached); empty for one that was
    // lost while it played.
    virtual QString WhyNeverPlayed() const { return {}; }
    // True for the silent clock.
    virtual bool Silent() const = 0;
    // Takes no more samples from the engine: the output is on its way out.
    virtual void Detach() = 0;
    // The stream's volume on the sound server's scale (0 .. 1), for what is heard from now on.
    // The silent clock has none.
    virtual void SetVolume(double volume) { Q_UNUSED(volume); }
};

// The default sound output of the session's sound server (PulseOutput.cpp). It connects in the
// background: until it is open it plays nothing and hears nothing, and a server that cannot be
// reached shows as Lost with the reason in WhyNeverPlayed. Fails when not even the connection
// can be started. A volume given is the stream's from its first sample; without one the server
// chooses (its default, or what it keeps for the program).
Result<std::unique_ptr<AudioOutput>> MakePulseOutput(SampleFeed& feed, std::optional<double> volume);

// No sound device (ClockOutput.cpp): the disc plays on the wall clock, and the ring is emptied
// as if heard, on the clock's own timer a little ahead of the listener, and at Halt.
std::unique_ptr<AudioOutput> MakeClockOutput(SampleFeed& feed);

} // namespace tw
