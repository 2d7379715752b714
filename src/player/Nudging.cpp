#include "player/Nudging.h"

#include "player/Caption.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "timeline/MarkTimesText.h"
#include "player/Transport.h"

#include <algorithm>

namespace tw {

namespace {

// Plays from t on; the end mark stops it as it was placed, and a loop goes on looping.
void PlayNudged(Player& p, TimeMs from)
{
    p.S.EndMarkPlaced = true;
    SetCaptionSuffix(p, p.S.Looping ? CaptionState::Looping : CaptionState::Plain);
    SeekAndPlay(p, from);
}

} // namespace

void NudgeStartMark(Player& p, int steps)
{
    const WindowState& S = p.S;
    if (S.Toc.TrackCount == 0)
        return;
    const TimeMs first = S.Toc.TrackStart(1);
    const TimeMs last = S.EndMark - MinPassageMs;
    if (last < first)
        return; // a passage shorter than a step has no room to nudge its start in
    SetStartMark(p, std::clamp<TimeMs>(S.StartMark + steps * NudgeStepMs, first, last));
    PlayNudged(p, S.StartMark);
}

void NudgeEndMark(Player& p, int steps)
{
    const WindowState& S = p.S;
    if (S.Toc.TrackCount == 0)
        return;
    const TimeMs first = S.StartMark + MinPassageMs;
    const TimeMs last = S.Toc.DiscLength;
    if (last < first)
        return;
    SetEndMark(p, std::clamp<TimeMs>(S.EndMark + steps * NudgeStepMs, first, last));
    PlayNudged(p, std::max<TimeMs>(S.StartMark, S.EndMark - EndNudgeLeadMs));
}

} // namespace tw
