#pragma once
// The sound path of the drive: it ties the reader (ReadAhead, which decodes the disc ahead of the
// listener into a ring) to an output that plays from it (the session's sound server through
// libpulse, or a silent clock when there is none). The engine knows which sample the listener
// hears; the drive decides what to play. Everything here runs on the UI thread but the reader
// thread and the calls the outputs make from their own threads (the SampleFeed).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "device/discs/AudioOutput.h"
#include "device/discs/DiscSource.h"

namespace tw {

class ReadAhead;

class AudioEngine : public QObject, public SampleFeed {
    Q_OBJECT
public:
    enum class OutputChoice {
        DefaultDevice, // the system's default sound output, a silent clock when there is none
        SilentClock,   // never opens a sound device (tests, benchmarks)
    };
    // Sees every stretch of samples the output takes from the ring, with the disc frame its first
    // sample carries (at other speeds than 100 % the samples are stretched, and that frame is
    // where the stretch stands on disc time); called on the thread the output takes them on (the
    // UI thread for the silent clock).
    using PlayedTap = std::function<void(DiscFrame first, const qint16* samples, qint64 frames)>;

    explicit AudioEngine(OutputChoice choice, QObject* parent = nullptr);
    ~AudioEngine() override;

    // Puts a disc in (nullptr takes it out), standing at frame at, not playing.
    void SetDisc(std::shared_ptr<DiscSource> disc, DiscFrame at);
    // Stops playing and stands at frame at; the reader starts decoding there at once.
    void MoveTo(DiscFrame at);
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
    // frames. While playing, play goes on from what is heard now.
    void SetSpeed(int percent);
    int Speed() const { return m_speed; }
    // The sound server's volume for the stream, 0 .. 1 (its own, perceptual scale); kept for
    // every stream that follows. Until it is set the stream plays at the server's own choice.
    void SetVolume(double volume);
    std::optional<double> Volume() const { return m_volume; }
    // The frame the listener hears now (while playing), or where the engine stands. Asks the
    // output and changes nothing.
    DiscFrame Position() const;
    // Notices the end of the disc (stops there) and a lost sound output (plays on silently).
    // Returns true when play ended at the end of the disc.
    bool Poll();

    void SetPlayedTap(PlayedTap tap) { m_tap = std::move(tap); }

    // SampleFeed, for the outputs from any thread; what they take passes the played tap.
    qint64 Pull(qint16* out, qint64 frames) override;
    qint64 OutputFrame() const override;
    // When the reader has fallen far behind, it starts again where frame is.
    void PullUpTo(qint64 frame) override;
    bool Drained() const override;
    void WakeOutputWith(int fd) override;
    void StopWaking(int fd) override;

private:
    void StartOutput();
    void StopOutput();
    void OpenDevice();
    // Plays on the silent clock from m_position.
    void BeginClock();
    void Retire(std::unique_ptr<AudioOutput> output);
    void Reap();

    OutputChoice m_choice;
    std::unique_ptr<ReadAhead> m_reader;
    std::unique_ptr<AudioOutput> m_output;
    std::shared_ptr<DiscSource> m_disc;
    PlayedTap m_tap;
    DiscFrame m_position = 0; // where the engine stands, or where the current output began
    int m_speed = 100;
    std::optional<double> m_volume;
    bool m_playing = false;
    bool m_toldSilent = false;
    std::vector<std::unique_ptr<AudioOutput>> m_retired; // stopped, waiting to be destroyed
    bool m_reapPending = false;
    bool m_openPending = false;
    bool m_reaping = false;
};

} // namespace tw
