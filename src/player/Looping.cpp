#include "player/Looping.h"

#include "device/CdDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Transport.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
void PlayFromStartMark(Player& p)
{
    p.CD.SetTo(p.S.StartMark);
    p.CD.Command(u"Seek");
    p.CD.Command(u"Play");
}
} // namespace

void StartLooping(Player& p)
{
    SetEndMark(p, p.CD.Position());
    p.S.Looping = true;
    PlayFromStartMark(p);
    p.S.CaptionSuffix = LoopingSuffix.toString();
}

void ApplyEndOfPassage(Player& p, TimeMs position)
{
    if (position <= p.S.EndMark)
        return;
    if (p.S.Looping)
        PlayFromStartMark(p);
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
    p.S.CaptionSuffix = p.S.Looping ? LoopingSuffix.toString() : QString();
    PlayFromStartMark(p);
}

} // namespace tw
