#include "player/Marks.h"

#include "device/CdDevice.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "timeline/MarkTimesText.h"
#include "timeline/TimeText.h"

namespace tw {

namespace {
void ShowMarks(Player& p)
{
    p.Window.SetMarkLabel(MarkTimesText(p.S.Toc, p.S.StartMark, p.S.EndMark));
}
} // namespace

// The ruler value keeps the unrounded time: a mark set from the ruler sits exactly where
// the pointer was.
void SetStartMark(Player& p, double t)
{
    p.CD.WakeStatusUpdates(); // the overlay and the end of the passage follow the marks
    p.S.StartMark = RoundTime(t);
    p.S.EndMarkPlaced = false;
    p.S.StartMarkX = RulerUnitOf(p.S.Toc, t);
    ShowMarks(p);
}

void SetEndMark(Player& p, double t)
{
    p.CD.WakeStatusUpdates();
    p.S.EndMark = RoundTime(t);
    p.S.EndMarkPlaced = false;
    p.S.EndMarkX = RulerUnitOf(p.S.Toc, t);
    ShowMarks(p);
}

void ClearMarks(Player& p)
{
    // Without the label: with no disc the table is read on every pass, and a label told the
    // marks' text only to be told the empty one next would be a change the window schedules
    // and then finds it need not make, five times a second.
    p.CD.WakeStatusUpdates();
    p.S.StartMark = 0;
    p.S.EndMark = 0;
    p.S.EndMarkPlaced = false;
    p.S.StartMarkX = RulerUnitOf(p.S.Toc, 0);
    p.S.EndMarkX = RulerUnitOf(p.S.Toc, 0);
}

} // namespace tw
