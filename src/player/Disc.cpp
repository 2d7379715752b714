#include "player/Disc.h"

#include "device/CdDevice.h"
#include "device/ReadTable.h"
#include "player/Caption.h"
#include "player/Keeping.h"
#include "player/Marks.h"
#include "player/Passages.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/WindowPort.h"
#include "types/DiscId.h"


using namespace Qt::StringLiterals;

namespace tw {

void ReadTOC(Player& p)
{
    WindowState& S = p.S;
    TrackTable& toc = S.Toc;

    toc.DiscLength = 1000;
    toc.TrackCount = 0;
    S.Meta = {};
    ClearMarks(p);
    p.Window.SetMarkLabel(QString());
    // The loop ends with the disc it ran on, and so does its word in the caption.
    S.Looping = false;
    if (CaptionSays(p, CaptionState::Looping))
        SetCaptionSuffix(p, CaptionState::Plain);
    if (p.CD.Mode() == ModeOpen) {
        S.EmptyDiscShown = false;
        return;
    }

    // A disc without audio tracks would otherwise flash "Reading TOC..." on every pass and make
    // the pass take it for a new disc change each time; it is shown once as "No Disc".
    if (!S.EmptyDiscShown)
        p.Window.SetCaption(u"Reading TOC..."_s);

    // A failing track read leaves the disc's length known but no tracks.
    const std::optional<DeviceTable> table = ReadDeviceTable(p.CD, &toc.DiscLength);
    if (!table) {
        toc.DiscLength = 1000;
        // TrackStart(1) holds the (unchanged) length, as after an empty table.
        toc.SetTrackStart(1, toc.DiscLength);
        if (!S.EmptyDiscShown)
            p.Window.SetCaption(u"No Disc"_s);
        S.EmptyDiscShown = true;
        return;
    }

    // The table is read whole before it replaces the old one, so a read that fails half way
    // never leaves a half-read table standing as a disc.
    const TimeMs length = table->Length;
    toc = TrackTableOf(*table);
    S.EmptyDiscShown = false;
    S.DiscId = DiscIdOf(length, TrackSum(table->Starts));
    S.Meta = p.CD.Metadata();

    S.ViewStart = 0;
    S.ViewEnd = length;
    DrawRuler(p);
    SetStartMark(p, toc.TrackStart(1));
    SetEndMark(p, length);
    S.Looping = false;
    LoadEDL(p);
    RememberWhereDiscIs(p);
    TakeUpPendingPassage(p);
}

Result<> ChangeDisc(Player& p, const QString& source)
{
    Result<> changed = p.CD.ChangeDisc(source, [&p] {
        // With no disc known the list was offered when that disc went.
        if (p.S.Toc.TrackCount == 0)
            return;
        DiscLeft(p);
        p.S.DepartureOffered = true;
    });
    if (changed)
        p.S.DiscSource = source;
    return changed;
}

} // namespace tw
