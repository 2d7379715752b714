#include "player/TypedMarks.h"

#include "device/CdDevice.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/WindowPort.h"
#include "timeline/MarkTimesText.h"
#include "types/RunStep.h"

using namespace Qt::StringLiterals;

namespace tw {

void OpenMarkTimesEdit(Player& p)
{
    // Folded away, the label is out of sight; without a disc there is nothing to mark.
    if (!p.S.Expanded || p.S.Toc.TrackCount == 0)
        return;
    p.S.MarkTimesEditing = true;
    p.Window.OpenMarkTimesEdit();
}

void EnterTypedMarks(Player& p, const QString& text)
{
    const Result<MarkTimes> marks = ReadMarkTimes(p.S.Toc, text);
    if (!marks) {
        p.Window.ShowError(u"CD Player"_s, marks.Why());
        return;
    }
    // As any placing of both marks does, this sets them and leaves play, the loop and the
    // caption as they are. The end goes second: the start never waits on an end before it.
    SetStartMark(p, marks->Start);
    SetEndMark(p, marks->End);
    p.S.MarkTimesEditing = false;
    p.Window.CloseMarkTimesEdit();
    // The ticks move now rather than at the next pass; should the position not read, that pass
    // draws them.
    RunStep("drawing the typed marks", [&] { DrawRulerOverlay(p, p.CD.Position()); });
}

void MarkTimesEditLeft(Player& p)
{
    p.S.MarkTimesEditing = false;
}

} // namespace tw
