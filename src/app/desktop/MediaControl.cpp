/*
 * Carries out a desktop controller's requests by running the player operation that each request is
 * bound to, and reports the player's state back in the controller's units. Requests go through
 * Ask, which holds the shared conditions; Seek, SetPosition and Stop first work out a place from
 * the device and the disc's track table. The device and the table count in milliseconds, the
 * desktop in microseconds, and the conversion happens here. Readings of position and mode that
 * fail are caught, so each caller has a fallback.
 */
#include "app/desktop/MediaControl.h"

#include "device/CdDevice.h"
#include "player/Bindings.h"
#include "player/Player.h"
#include "player/Transport.h"
#include "player/Volume.h"
#include "types/RunStep.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tw {

bool MediaControl::CanControl() const
{
    return m_p.S.Loaded && !m_p.S.Closing && m_p.S.Toc.TrackCount > 0;
}

bool MediaControl::Ask(DesktopRequest request, int number)
{
    const RequestBinding& binding = BindingOf(request);
    // Only a binding that needs a disc is held back by an empty drive; closing stops every
    // request.
    if (m_p.S.Closing || (binding.NeedsDisc && !CanControl()))
        return false;
    return RunStep(binding.Step, [&] { Run(m_p, Operation{binding.Operation, number}); });
}

void MediaControl::Play()
{
    Ask(DesktopRequest::Play);
}

void MediaControl::Pause()
{
    Ask(DesktopRequest::Pause);
}

void MediaControl::PlayPause()
{
    Ask(DesktopRequest::PlayPause);
}

void MediaControl::Stop()
{
    if (!CanControl() || State() == PlaybackState::Stopped)
        return;
    Ask(DesktopRequest::Stop, CurrentPlace().Track);
}

void MediaControl::Next()
{
    Ask(DesktopRequest::Next);
}

void MediaControl::Previous()
{
    Ask(DesktopRequest::Previous);
}

void MediaControl::Seek(qint64 offsetUs)
{
    if (!CanControl())
        return;
    // Stays empty when the reading fails, so that no move is made from an invented position.
    std::optional<TimeMs> position;
    RunStep("reading the position for the desktop", [&] { position = m_p.CD.Position(); });
    if (!position)
        return;
    const TrackTable& toc = m_p.S.Toc;
    const int track = TrackPlayingAt(toc, *position);
    const double target = *position + double(offsetUs) / 1000.0;
    // In a track from 60000 to 90000 ms, standing at 65000, an offset of +30000000 us gives 95000
    // and skips on, while -10000000 gives 55000 and is raised to 60000 below.
    if (target >= toc.TrackStart(track + 1)) {
        Next();
        return;
    }
    const double start = toc.TrackStart(track);
    Ask(DesktopRequest::Seek, int(std::round(target < start ? start : target)));
}

void MediaControl::SetPosition(int track, qint64 positionUs)
{
    if (!CanControl() || track != CurrentPlace().Track || positionUs < 0
        || positionUs >= TrackLengthUs(track))
        return;
    Ask(DesktopRequest::SetPosition, m_p.S.Toc.TrackStart(track) + int(std::round(double(positionUs) / 1000.0)));
}

PlaybackState MediaControl::State() const
{
    // A failed reading leaves this value, which the switch reports as stopped.
    DeviceMode mode = ModeNotOpen;
    RunStep("reading the mode for the desktop", [&] { mode = m_p.CD.Mode(); });
    switch (mode) {
    case ModePlaying: return PlaybackState::Playing;
    case ModePaused: return PlaybackState::Paused;
    default: return PlaybackState::Stopped;
    }
}

MediaControl::Place MediaControl::CurrentPlace() const
{
    const TrackTable& toc = m_p.S.Toc;
    if (toc.TrackCount == 0)
        return {};
    // The fallback for a failed reading: track 1 at position 0.
    TimeMs position = toc.TrackStart(1);
    RunStep("reading the position for the desktop", [&] { position = m_p.CD.Position(); });
    Place place;
    place.Track = TrackPlayingAt(toc, position);
    const qint64 into = qint64(position) - toc.TrackStart(place.Track);
    place.PositionUs = into > 0 ? into * 1000 : 0;
    return place;
}

qint64 MediaControl::TrackLengthUs(int track) const
{
    const TrackTable& toc = m_p.S.Toc;
    if (track < 1 || track > toc.TrackCount)
        return 0;
    // Widened before multiplying: a 40-minute track is 2400000000 us, too large for a signed
    // 32-bit integer. The start after the last track serves as that track's end.
    return (qint64(toc.TrackStart(track + 1)) - toc.TrackStart(track)) * 1000;
}

bool MediaControl::CanGoNext() const
{
    return CanControl() && CurrentPlace().Track < m_p.S.Toc.TrackCount;
}

int MediaControl::TrackCount() const
{
    return m_p.S.Toc.TrackCount;
}

QString MediaControl::DiscId() const
{
    return m_p.S.DiscId;
}

double MediaControl::Rate() const
{
    return m_p.CD.Speed() / 100.0;
}

void MediaControl::SetRate(double rate)
{
    // NaN would slip past the comparison below and has no defined rounding.
    if (std::isnan(rate) || m_p.S.Closing)
        return;
    if (rate <= 0.0) {
        Pause();
        return;
    }
    Ask(DesktopRequest::Rate, int(std::lround(std::min(rate, MaximumRate) * 100.0)));
}

double MediaControl::Volume() const
{
    return VolumePercent(m_p) / 100.0;
}

void MediaControl::SetVolume(double volume)
{
    if (std::isnan(volume))
        return;
    Ask(DesktopRequest::Volume, int(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
}

bool MediaControl::Looping() const
{
    return m_p.S.Looping;
}

void MediaControl::SetLoop(LoopMode mode)
{
    switch (mode) {
    case LoopMode::None: Ask(DesktopRequest::LoopNone); break;
    case LoopMode::Track: Ask(DesktopRequest::LoopTrack); break;
    case LoopMode::Disc: Ask(DesktopRequest::LoopPlaylist); break;
    }
}

} // namespace tw
