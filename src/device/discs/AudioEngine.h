#pragma once
// The sound path of the drive: it ties the reader (ReadAhead, which decodes the disc ahead of the
// listener into a ring) to an output that plays from it (the session's sound server through
// libpulse, or a silent clock when there is none). The engine knows which sample the listener
// hears; the drive decides what to play. Everything here runs on the UI thread but the reader
// thread and the calls the outputs make from their own threads (the SampleFeed).

#include <memory>
#include <optional>

#include <QObject>

#include "device/discs/AudioOutput.h"
#include "device/discs/DiscSource.h"
#include "device/discs/EngineFeed.h"
#include "device/discs/PlayRate.h"
#include "device/discs/RetiredOutputs.h"

namespace tw {

class LoudnessTap;
class ReadAhead;

class AudioEngine : public QObject {
    Q_OBJECT
public:
    enum class OutputChoice {
        DefaultDevice, // the system's default sound output, a silent clock when there is none
        SilentClock,   // never opens a sound device (tests, benchmarks)
    };
    // Sees every stretch of samples the output takes from the ring, with the disc frame its first
    // sample carries (at other speeds than 100 %, or transposed, the samples are stretched, and
    // that frame is where the stretch stands on disc time); called on the thread the output takes them on (the
    // UI thread for the silent clock).
    using PlayedTap = EngineFeed::PlayedTap;

    explicit AudioEngine(OutputChoice choice, QObject* parent = nullptr);
    ~AudioEngine() override;

    // Puts a disc in (nullptr takes it out), standing at frame at, not playing.
    void SetDisc(std::shared_ptr<DiscSource> disc, DiscFrame at);
    // Stops playing and stands at frame at; the reader starts decoding there at once.
    void MoveTo(DiscFrame at);
    // Moves to at and, when it was playing, plays on from there.
    void JumpTo(DiscFrame at);
    // Plays on from the position; false when already at the end of the disc.
    bool Play();
    // Stops playing where the listener is.
    void Halt();
    // Stops playing and lets the sound output go, for a while with nothing to play (no disc,
    // the door open): a halted stream would still be kept up to date by the sound server. The
    // next Play opens one again.
    void ReleaseOutput();

    bool Playing() const { return m_playing; }

    // Plays at percent of normal speed (50 .. 200), the pitch kept; the positions stay disc
    // frames. While playing, play goes on from what is heard now. False, nothing changed, for a
    // speed out of that range.
    bool SetSpeed(int percent);
    int Speed() const { return m_rate.Speed; }
    // Plays transposed by semitones (-12 .. 12), the speed kept; the positions stay disc frames.
    // While playing, play goes on from what is heard now. False, nothing changed, out of range.
    bool SetPitch(int semitones);
    int Pitch() const { return m_rate.Pitch; }
    // The sound server's volume for the stream, 0 .. 1 (its own, perceptual scale); kept for
    // every stream that follows. Until it is set the stream plays at the server's own choice,
    // and full volume set then leaves it so. False, nothing changed, out of range.
    bool SetVolume(double volume);
    std::optional<double> Volume() const { return m_volume; }
    // The frame the listener hears now (while playing), or where the engine stands. Asks the
    // output and changes nothing.
    DiscFrame Position() const;
    // Notices the end of the disc (stops there) and a lost sound output (plays on silently).
    // Returns true when play ended at the end of the disc.
    bool Poll();

    void SetPlayedTap(PlayedTap tap) { m_feed.SetPlayedTap(std::move(tap)); }
    // What the reader shows the disc's samples to as it reads them (nullptr: nothing).
    void SetLoudnessTap(std::shared_ptr<LoudnessTap> tap);

private:
    void StartOutput();
    void StopOutput();
    void OpenDevice();
    // Plays on the silent clock from m_position.
    void BeginClock();
    // The ring and what the output holds were made for the old rate: play on from what is heard
    // now at the new one, as after a jump.
    void ChangeRate(PlayRate rate);

    OutputChoice m_choice;
    std::unique_ptr<ReadAhead> m_reader;
    EngineFeed m_feed; // what the outputs take from m_reader, on their own threads
    RetiredOutputs m_retired;
    std::unique_ptr<AudioOutput> m_output;
    std::shared_ptr<DiscSource> m_disc;
    DiscFrame m_position = 0; // where the engine stands, or where the current output began
    PlayRate m_rate; // held for every disc, jump and output that follows
    std::optional<double> m_volume;
    bool m_playing = false;
    bool m_toldSilent = false;
    bool m_openPending = false;
};

} // namespace tw
