#pragma once
// The ruler's background as numbers: the lines and labels for a view of the disc, and whether
// that view is zoomed.

#include "timeline/RulerView.h"
#include "types/TrackTable.h"

namespace tw {

// The whole disc, in ruler units: a view narrower than this is zoomed.
inline constexpr double FullRulerWidth = 10000;

// Track-label widths in twips.
inline constexpr int LabelWidth = 150;
inline constexpr int WideLabelWidth = 260;

// True when the view viewStart .. viewEnd shows less than the whole disc.
bool ViewIsZoomed(const TrackTable& toc, double viewStart, double viewEnd);

// The background for the view ViewStart .. ViewEnd on a ruler rulerWidthTwips wide;
// playingTrack is the track number written in a zoomed view.
RulerBackground ComputeRulerBackground(const TrackTable& toc, double viewStart, double viewEnd,
                                       int rulerWidthTwips, int playingTrack);

} // namespace tw
