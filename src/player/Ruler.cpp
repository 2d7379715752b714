#include "player/Ruler.h"

#include "device/CdDevice.h"
#include "player/Player.h"
#include "player/Waveform.h"
#include "player/WindowPort.h"
#include "timeline/Layout.h"
#include "timeline/Ruler.h"
#include "timeline/TimeText.h"
#include "timeline/TrackTips.h"
#include "types/RunStep.h"

namespace tw {

namespace {

// The ruler's width comes from the window's layout rather than from a copy kept here: the
// window's width is the one thing the layout rules start from, so the two cannot disagree.
int RulerWidthTwips(const Player& p)
{
    return ComputeLayout(p.Window.WindowRect().width(), p.S.Expanded).RulerWidth;
}

} // namespace

void DrawRuler(Player& p)
{
    p.CD.WakeStatusUpdates(); // the pass draws the overlay over the new background
    const TrackTable& toc = p.S.Toc;
    int playingTrack = 0;
    // Only the zoomed view names the playing track; reading the position is the one step that
    // can fail, and it costs that label only.
    if (toc.DiscLength > 0 && ViewIsZoomed(toc, p.S.ViewStart, p.S.ViewEnd))
        RunStep("naming the playing track", [&] { playingTrack = TrackOf(toc, p.CD.Position()); });

    RulerBackground bg = ComputeRulerBackground(toc, p.S.ViewStart, p.S.ViewEnd,
                                                RulerWidthTwips(p), playingTrack);
    bg.TrackTips = TrackTips(toc, p.S.Meta);
    bg.DiscLength = toc.TrackCount > 0 ? toc.DiscLength : 0;
    AddWaveform(p, bg);
    p.S.RulerScaleLeft = bg.Left;
    p.S.RulerScaleWidth = bg.Width;
    p.Window.DrawRulerBackground(bg);
}

void DrawRulerOverlay(Player& p, TimeMs position)
{
    RulerOverlay overlay;
    overlay.Left = p.S.RulerScaleLeft;
    overlay.Width = p.S.RulerScaleWidth;
    // Without a disc length the position cannot be placed; it is put left of the view, where
    // it is not seen, and the marks are drawn all the same.
    overlay.PositionX = p.S.Toc.DiscLength > 0 ? RulerUnitOf(p.S.Toc, position)
                                               : overlay.Left - overlay.Width;
    overlay.StartMarkX = p.S.StartMarkX;
    overlay.EndMarkX = p.S.EndMarkX;
    overlay.Position = position;
    overlay.PositionText = TimeText(p.S.Toc, position);
    overlay.StartMarkText = TimeTextTenths(p.S.Toc, p.S.StartMark);
    overlay.EndMarkText = TimeTextTenths(p.S.Toc, p.S.EndMark);
    p.Window.DrawRulerOverlay(overlay);
}

void FollowPosition(Player& p, TimeMs position)
{
    // Strict: a position exactly at ViewEnd still belongs to the track shown.
    if (IsZoomed(p) && (position > p.S.ViewEnd || position < p.S.ViewStart))
        ZoomToTrackOf(p, position);
}

void ZoomToTrackOf(Player& p, double t)
{
    const int n = TrackOf(p.S.Toc, t);
    p.S.ViewStart = p.S.Toc.TrackStart(n);
    p.S.ViewEnd = p.S.Toc.TrackStart(n + 1);
    DrawRuler(p);
}

void ToggleZoom(Player& p)
{
    if (IsZoomed(p)) {
        p.S.ViewStart = 0;
        p.S.ViewEnd = p.S.Toc.DiscLength;
        DrawRuler(p);
        return;
    }
    // The ZOOM button has no one to report to: if the drive cannot say where it is, the press
    // leaves the view as it was.
    TimeMs position = 0;
    if (!RunStep("reading the position for ZOOM", [&] { position = p.CD.Position(); }))
        return;
    ZoomToTrackOf(p, position);
}

bool IsZoomed(const Player& p)
{
    return p.S.RulerScaleWidth < FullRulerWidth;
}

} // namespace tw
