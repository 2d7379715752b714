#include "player/Seeking.h"

#include "device/CdDevice.h"
#include "player/Caption.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Transport.h"
#include "timeline/TimeText.h"

#include <algorithm>

namespace tw {

// A device that refuses a command throws out of here and abandons the rest of the press; the
// controller that delivers the press catches it, as for every other window event.
void RulerMouseDown(Player& p, int button, int shift, double x)
{
    p.CD.WakeStatusUpdates();
    Q_UNUSED(shift);
    // The ruler reports ruler units, which stand for the same time in every view. The time is
    // passed on unrounded: the marks round it when they store it.
    const double t = TimeOfRulerUnit(p.S.Toc, x);

    if (button == 1) {
        PlayFrom(p, t);
        return;
    }
    // The right button places the end mark by ear: it plays the two seconds before it, and the
    // status pass pauses once the position passes the mark. It never moves the end mark to or
    // before the start mark.
    if (button != 2 || !(t > p.S.StartMark))
        return;
    p.S.Looping = false;
    SetEndMark(p, t);
    const double from = std::max(t - PreviewLeadIn, double(p.S.Toc.TrackStart(1)));
    SeekAndPlay(p, from);
    SetCaptionSuffix(p, CaptionState::Plain);
}

// The keys play from a time exactly as a left press there does: the marks around the rest of
// the disc, no loop, the caption plain.
void SeekBy(Player& p, int ms)
{
    if (p.S.Toc.TrackCount == 0)
        return;
    const double from = std::clamp(double(p.CD.Position()) + ms, double(p.S.Toc.TrackStart(1)),
                                   double(p.S.Toc.DiscLength));
    PlayFrom(p, from);
}

void SeekToDiscStart(Player& p)
{
    if (p.S.Toc.TrackCount > 0)
        PlayFrom(p, p.S.Toc.TrackStart(1));
}

void SeekToLastTrack(Player& p)
{
    if (p.S.Toc.TrackCount > 0)
        PlayFrom(p, p.S.Toc.TrackStart(p.S.Toc.TrackCount));
}

} // namespace tw
