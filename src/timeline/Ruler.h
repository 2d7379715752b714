#pragma once
// The ruler's view and its operations: which stretch of the disc is visible, drawing the
// background once per view change, the overlay on every status pass, and the zoom.

#include "types/TrackTable.h"
#include "timeline/RulerView.h"

namespace tw {

struct Player;

// Track-label widths in twips.
inline constexpr int LabelWidth = 150;
inline constexpr int WideLabelWidth = 260;

// The background for the view ViewStart .. ViewEnd on a ruler rulerWidthTwips wide;
// playingTrack is the track number written in a zoomed view.
RulerBackground ComputeRulerBackground(const TrackTable& toc, double viewStart, double viewEnd,
                                       int rulerWidthTwips, int playingTrack);

// Clears the ruler, sets its scale from the view and draws the background layer.
void DrawRuler(Player& p);
// Clears the overlay and draws the position line and the two mark ticks over the background.
void DrawRulerOverlay(Player& p, TimeMs position);
// In a zoomed view, moves the view to the track of position when position has left it.
void FollowPosition(Player& p, TimeMs position);
void ZoomToTrackOf(Player& p, double t);
// Full view -> the playing track; zoomed -> full view.
void ToggleZoom(Player& p);
// The view is zoomed exactly when the scale DrawRuler last set is narrower than the disc.
bool IsZoomed(const Player& p);

} // namespace tw
