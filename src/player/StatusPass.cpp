#include "player/StatusPass.h"
#include "player/LoopPractice.h"
#include "player/Waveform.h"

#include "device/CdDevice.h"
#include "player/Disc.h"
#include "player/Keeping.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/Pitch.h"
#include "player/Speed.h"
#include "player/Transport.h"
#include "player/WindowPort.h"
#include "timeline/TimeText.h"
#include "types/RunStep.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// True when the next pass would find the drive as empty as this one left it.
bool NoDiscPass(Player& p)
{
    // Once per disc change: the caption stays "No Disc" afterwards.
    if (p.Window.Caption() != u"No Disc"_s) {
        p.Window.SetCaption(u"No Disc"_s);
        if (!std::exchange(p.S.DepartureOffered, false))
            DiscLeft(p);
    }
    DrawRuler(p);
    RunStep("reading the table of contents", [&] { ReadTOC(p); });
    // A disc that reports no tracks may yet show some; a drive whose door is open or that
    // holds no disc shows none until something opens or changes it.
    std::optional<DeviceMode> mode;
    RunStep("reading the mode", [&] { mode = p.CD.Mode(); });
    return mode == ModeOpen && p.S.Toc.TrackCount == 0 && p.Window.Caption() == u"No Disc"_s;
}

void CountDownTypedTrack(Player& p)
{
    WindowState& S = p.S;
    if (S.TrackEntryCountdown <= 0)
        return;
    --S.TrackEntryCountdown;
    if (S.TrackEntryCountdown == 1 && S.TrackEntryNumber >= 1
        && S.TrackEntryNumber <= S.Toc.TrackCount)
        PlayFrom(p, S.Toc.TrackStart(S.TrackEntryNumber));
}

// After a pass with the disc in: the next would read the same position and mode, count nothing
// down and draw nothing new, so it would show and do just what this one did.
bool Settled(Player& p, TimeMs position, DeviceMode mode)
{
    const WindowState& S = p.S;
    if ((mode != ModePaused && mode != ModeStopped) || S.Toc.TrackCount == 0)
        return false;
    if (S.TrackEntryCountdown > 0 || S.LoopWaitPassesLeft > 0)
        return false;
    // A pass that paused or stopped the disc read the position before it did: the position
    // read now is where the next pass starts from.
    std::optional<TimeMs> now;
    RunStep("reading the position", [&] { now = p.CD.Position(); });
    if (now != position)
        return false;
    return !S.ShowWaveform || p.CD.Loudness().Generation == S.WaveformDrawn;
}

} // namespace

bool StatusPass(Player& p)
{
    WindowState& S = p.S;
    if (S.Toc.TrackCount == 0)
        return NoDiscPass(p);

    // The steps that reach the device are the ones that can fail; each failure abandons its
    // own step only, and the pass goes on.
    RunStep("playing the typed track", [&] { CountDownTypedTrack(p); });
    RunStep("waiting to repeat the loop", [&] { CountDownLoopWait(p); });
    // Before the overlay: a background drawn again clears it.
    RefreshWaveform(p);

    // The steps that need the position are skipped when it cannot be read: they would show
    // and act on a position the device never reported.
    std::optional<TimeMs> position;
    RunStep("reading the position", [&] { position = p.CD.Position(); });
    if (position) {
        const TimeMs pos = *position;
        RunStep("the end of the passage", [&] { ApplyEndOfPassage(p, pos); });
        FollowPosition(p, pos);
        const QString caption = TimeText(S.Toc, pos) + S.CaptionSuffix + SpeedCaptionSuffix(p.CD.Speed())
            + PitchCaptionSuffix(p.CD.Pitch());
        if (p.Window.Caption() != caption)
            p.Window.SetCaption(caption);
        DrawRulerOverlay(p, pos);
    }

    std::optional<DeviceMode> mode;
    RunStep("reading the mode", [&] {
        mode = p.CD.Mode();
        if (mode == ModeOpen)
            S.Toc.TrackCount = 0;
    });
    return position && mode && Settled(p, *position, *mode);
}

} // namespace tw
