#pragma once
// The window's layout as the player changes it: following a resize, and the EDIT button's
// switch between the compact and the expanded window.

namespace tw {

struct Player;

// The window's Resize event: snaps the height, enforces the minimum width, lays out the ruler,
// its frames and the transport strip, and redraws the ruler once start-up has opened the device.
void WindowResized(Player& p);
// Switches between the compact and the expanded layout (the EDIT button).
void ToggleExpanded(Player& p);

} // namespace tw
