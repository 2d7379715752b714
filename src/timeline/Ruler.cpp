#include "timeline/Ruler.h"

#include "app/Player.h"
#include "app/WindowPort.h"
#include "device/CdDevice.h"
#include "timeline/Layout.h"
#include "timeline/TimeText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr double FullWidth = 10000;   // the whole disc, in ruler units
constexpr double MinuteMs = 60000;
constexpr double TickMs = 10000;
constexpr double TickTop = 75;
constexpr double LabelTop = 8;

bool ViewIsZoomed(const TrackTable& toc, double viewStart, double viewEnd)
{
    return RulerUnitOf(toc, viewEnd - viewStart) < FullWidth;
}

// The ruler's width comes from the window's layout rather than from a copy kept here: the
// window's width is the one thing the layout rules start from, so the two cannot disagree.
int RulerWidthTwips(const Player& p)
{
    return ComputeLayout(p.Window.WindowRect().width(), p.S.Expanded).RulerWidth;
}

} // namespace

RulerBackground ComputeRulerBackground(const TrackTable& toc, double viewStart, double viewEnd,
                                       int rulerWidthTwips, int playingTrack)
{
    RulerBackground bg;
    // Every step below divides by the disc length; without one nothing can be placed, and the
    // scale stays the full view.
    if (toc.DiscLength <= 0 || !std::isfinite(viewStart) || !std::isfinite(viewEnd))
        return bg;
    bg.Left = RulerUnitOf(toc, viewStart);
    bg.Width = RulerUnitOf(toc, viewEnd - viewStart);

    // Without a disc the table holds nothing worth drawing, whichever view is set: blank.
    if (toc.TrackCount == 0)
        return bg;

    if (bg.Width < FullWidth) {
        // Minutes and ticks count from the view's start, a track start, so they match the
        // track-relative minutes of the caption; there is no line at the start itself.
        for (double t = viewStart + MinuteMs; t <= viewEnd; t += MinuteMs)
            bg.Lines.append({RulerUnitOf(toc, t), 0, 100, ColourLightGrey});
        for (double t = viewStart + TickMs; t <= viewEnd; t += TickMs)
            bg.Lines.append({RulerUnitOf(toc, t), TickTop, 100, ColourLightGrey});
        // The number starts at the middle of the view; it is not centred on it. A track of 0
        // means the playing track could not be found out, and the label is left out.
        if (playingTrack > 0)
            bg.Labels.append({bg.Left + bg.Width / 2, LabelTop, QString::number(playingTrack)});
        return bg;
    }

    for (int i = 1; i <= toc.TrackCount; ++i) {
        const double x = RulerUnitOf(toc, toc.TrackStart(i));
        // The track's stretch in twips of the ruler's outer width.
        const double w = double(rulerWidthTwips) * (toc.TrackStart(i + 1) - toc.TrackStart(i))
                         / toc.DiscLength;
        const int labelWidth = i > 9 ? WideLabelWidth : LabelWidth;
        if (i > 1)
            bg.Lines.append({x, 0, 100, ColourBlack});
        // The text starts at the stretch's middle less 55 % of the label's width, so the
        // number sits about centred in its track, leaning a little left. w > labelWidth implies
        // a ruler width above 0, so the divisions are safe.
        if (w > labelWidth) {
            const double labelX = x - labelWidth * 5500.0 / rulerWidthTwips
                                  + w * 5000.0 / rulerWidthTwips;
            bg.Labels.append({labelX, LabelTop, u' ' + QString::number(i)});
        }
    }
    return bg;
}

void DrawRuler(Player& p)
{
    const TrackTable& toc = p.S.Toc;
    int playingTrack = 0;
    // Only the zoomed view names the playing track; reading the position is the one step that
    // can fail, and it costs that label only.
    if (toc.DiscLength > 0 && ViewIsZoomed(toc, p.S.ViewStart, p.S.ViewEnd))
        RunStep([&] { playingTrack = TrackOf(toc, p.CD.Position()); });

    const RulerBackground bg = ComputeRulerBackground(toc, p.S.ViewStart, p.S.ViewEnd,
                                                      RulerWidthTwips(p), playingTrack);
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
    if (!RunStep([&] { position = p.CD.Position(); }))
        return;
    ZoomToTrackOf(p, position);
}

bool IsZoomed(const Player& p)
{
    return p.S.RulerScaleWidth < FullWidth;
}

} // namespace tw
