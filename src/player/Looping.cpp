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
    if (position <= p.S.EndMark)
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
    const QString s = p.EDL.Text(i);
    SetStartMark(p, TimeFromText(p.S.Toc, EntryStartText(s)));
    SetEndMark(p, TimeFromText(p.S.Toc, EntryEndText(s)));
    p.S.Looping = EntryIsLooped(s);
    BeginLoopCount(p);
    SetCaptionSuffix(p, p.S.Looping ? CaptionState::Looping : CaptionState::Plain);
    SeekAndPlay(p, p.S.StartMark);
}

} // namespace tw
