#pragma once
// Where the audio engine's samples go: the contract its outputs keep. An output is begun at a
// frame, takes samples from the engine's ring on a thread of its own choosing, says how much of
// them has been heard, and is halted at once on a jump or a pause. Begin, Halt and the questions
// are asked on the UI thread only.

#include <memory>
#include <optional>

#include <QString>

#include "device/discs/DiscSource.h"

namespace tw {

class AudioEngine;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Plays the ring from its head, which the engine has just put at frame from; HeardFrames
    // counts from there. An output that is not open yet begins once it is.
    virtual void Begin(DiscFrame from) = 0;
    // Stops taking samples and drops what it still holds, so that nothing more of this stretch
    // is heard; Begin may follow at once.
    virtual void Halt() = 0;
    // Frames heard since the last Begin.
    virtual qint64 HeardFrames() = 0;
    // True when everything taken since the last Begin has been heard.
    virtual bool Idle() = 0;
    // True once the output cannot play any more: the sound server went away, or never answered.
    virtual bool Lost() const = 0;
    // Why a lost output never played (the server could not be reached); empty for one that was
    // lost while it played.
    virtual QString Failure() const { return {}; }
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
// reached shows as Lost with the reason in Failure. Null, with why, when not even the
// connection can be started. A volume given is the stream's from its first sample; without one
// the server chooses (its default, or what it keeps for the program).
std::unique_ptr<AudioOutput> MakePulseOutput(AudioEngine& engine, std::optional<double> volume, QString& why);

} // namespace tw
