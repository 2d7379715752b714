#pragma once
// What a desktop media controller may ask of the player, in the player's own terms. Every
// request runs the operation the request table (player/Bindings.h) binds it to, the one the
// matching button uses, so marks, caption and looping follow the same rules as a click. No
// D-Bus here: MprisService puts this on the bus.

#include "player/Bindings.h"

#include <QString>

namespace tw {

struct Player;

enum class PlaybackState { Stopped, Playing, Paused };
// What loops: nothing, the current track, or the whole disc.
enum class LoopMode { None, Track, Disc };

class MediaControl {
public:
    explicit MediaControl(Player& player) : m_p(player) { }

    // The device is open, a disc is read and the program is not shutting down. Every request
    // below does nothing otherwise.
    bool CanControl() const;

    void Play();      // the PLAY button
    void Pause();     // PAUSE, only while playing
    void PlayPause(); // PAUSE while playing, PLAY otherwise
    // The device has no stop of its own: Stop halts play and leaves the drive standing at the
    // start of the current track, stopped, so that Play begins the track again. Nothing when
    // stopped already.
    void Stop();
    void Next();     // SKIP forward
    void Previous(); // SKIP back
    // Moves by offsetUs within the current track: before its start plays from its start, at or
    // past its end skips to the next track.
    void Seek(qint64 offsetUs);
    // Plays from positionUs into track; ignored unless track is the current one and the position
    // lies within it (a controller's stale request).
    void SetPosition(int track, qint64 positionUs);

    // 526 playing, 529 paused, anything else stopped.
    PlaybackState State() const;
    // The track that is playing (0 while no disc is known; a position on a track's start is that
    // track's, see TrackPlayingAt) and the position in it, read together from one reading of the
    // device.
    struct Place {
        int Track = 0;
        qint64 PositionUs = 0; // from the start of Track, never negative
    };
    Place CurrentPlace() const;
    qint64 TrackLengthUs(int track) const;
    // Next moves on: a disc is there to control and the current track is not the last.
    bool CanGoNext() const;
    int TrackCount() const;
    QString DiscId() const;

    // Beyond the transport: the speed as a rate (1.0 normal, MinimumRate .. MaximumRate; 0 pauses,
    // as the interface asks) and the volume (0 .. 1; more is taken as 1). Both work with or
    // without a disc and are kept for the next one.
    static constexpr double MinimumRate = 0.5;
    static constexpr double MaximumRate = 2.0;
    double Rate() const;
    void SetRate(double rate);
    double Volume() const;
    void SetVolume(double volume);

    // Whether a marked passage loops, whichever way the loop began.
    bool Looping() const;
    // Loops the current track or the whole disc and plays it from its start, or ends the loop
    // and plays on (the marks stay). Needs a disc.
    void SetLoop(LoopMode mode);

private:
    // Runs the operation request is bound to, with its number, unless the program is closing
    // or the request needs a disc and none is there to control. False when it did not run
    // through.
    bool Ask(DesktopRequest request, int number = 0);

    Player& m_p;
};

} // namespace tw
