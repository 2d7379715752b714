#include "player/Looping.h"

#include "device/CdDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Caption.h"
#include "player/LoopPractice.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Transport.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
// Loops the passage from start to end as LOOP loops the marked one: the marks there, the loop
// on, playing from the start mark.
void LoopPassage(Player& p, TimeMs start, TimeMs end)
{
    SetStartMark(p, start);
    SetEndMark(p, end);
    p.S.Looping = true;
    BeginLoopCount(p);
    SeekAndPlay(p, p.S.StartMark);
    SetCaptionSuffix(p, CaptionState::Looping);
}
} // namespace

void StartLooping(Player& p)
{
    SetEndMark(p, p.CD.Position());
    p.S.Looping = true;
    BeginLoopCount(p);
    SeekAndPlay(p, p.S.StartMark);
    SetCaptionSuffix(p, CaptionState::Looping);
}

void ApplyEndOfPassage(Player& p, TimeMs position)
{
    // The drive stops at the disc's end and its position never passes it: a loop that ends
    // there goes round once the position has reached it.
    const TimeMs length = p.S.Toc.DiscLength;
    const bool loopAtDiscEnd = p.S.Looping && p.S.EndMark >= length && position >= length;
    if (position <= p.S.EndMark && !loopAtDiscEnd)
        return;
    if (p.S.Looping)
        RepeatLoop(p);
    else if (position < p.S.Toc.DiscLength && p.S.EndMarkPlaced)
        PauseAtPlacedEnd(p);
    else if (position < p.S.Toc.DiscLength)
        PausePlayback(p);
}

void PlaySelectedEntry(Player& p)
{
    const int i = p.EDL.SelectedIndex();
    if (i < 0)
        return;
    PlayEntry(p, p.EDL.Text(i));
}

void PlayEntry(Player& p, const QString& s)
{
    SetStartMark(p, TimeFromText(p.S.Toc, EntryStartText(s)));
    SetEndMark(p, TimeFromText(p.S.Toc, EntryEndText(s)));
    p.S.Looping = EntryIsLooped(s);
    BeginLoopCount(p);
    SetCaptionSuffix(p, p.S.Looping ? CaptionState::Looping : CaptionState::Plain);
    SeekAndPlay(p, p.S.StartMark);
}

void LoopTrack(Player& p)
{
    const TrackTable& toc = p.S.Toc;
    const int track = TrackPlayingAt(toc, p.CD.Position());
    LoopPassage(p, toc.TrackStart(track), toc.TrackStart(track + 1));
}

void LoopDisc(Player& p)
{
    LoopPassage(p, p.S.Toc.TrackStart(1), p.S.Toc.DiscLength);
}

void EndLoop(Player& p)
{
    if (!p.S.Looping)
        return;
    p.S.Looping = false;
    if (CaptionSays(p, CaptionState::Looping))
        SetCaptionSuffix(p, CaptionState::Plain);
}

} // namespace tw
