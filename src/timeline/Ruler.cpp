#include "timeline/Ruler.h"

#include "timeline/TimeText.h"

#include <cmath>

namespace tw {

namespace {

constexpr double MinuteMs = 60000;
constexpr double TickMs = 10000;
constexpr double TickTop = 75;
constexpr double LabelTop = 8;

} // namespace

bool ViewIsZoomed(const TrackTable& toc, double viewStart, double viewEnd)
{
    return RulerUnitOf(toc, viewEnd - viewStart) < FullRulerWidth;
}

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

    if (bg.Width < FullRulerWidth) {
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

} // namespace tw
