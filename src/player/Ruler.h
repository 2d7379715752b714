#pragma once
// The ruler's operations: which stretch of the disc is visible, drawing the background once
// per view change, the overlay on every status pass, and the zoom.

#include "types/TrackTable.h"

namespace tw {

struct Player;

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
