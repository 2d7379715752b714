#pragma once
// Start-up and shutdown of the main window: restoring and saving its geometry, opening and
// closing the device, and the first reading of the disc.

#include <QRect>

namespace tw {

struct Player;

inline constexpr int DefaultLeft = 795;
inline constexpr int DefaultTop = 1170;
inline constexpr int DefaultWidth = 7470;
// How often start-up sends "Open" to a device that stays not open, and the pause between.
inline constexpr int OpenAttempts = 20;
inline constexpr int OpenRetryMs = 50;

// Left, top and width from the "Window" section (a value that is not a number falls back to its
// default; a width is at most the screen's); the height is always the compact one.
QRect StoredWindowRect(Player& p);
// The "Window" values written at shutdown: left mod screen width, top mod screen height (the
// remainder takes the sign of the left operand), width (at most the screen's), height.
QRect WindowRectToStore(const QRect& window, int screenWidth, int screenHeight);

// Returns false when the device never opened; the window then stays up without a disc.
bool Startup(Player& p);
void Shutdown(Player& p);
// The system ends the program (a signal, the end of the session): nothing is asked and the
// settings file is not written; a changed list goes to the recovery file for the next start
// (KeepUnsavedList), and the device is closed. Also while the save question of a shutdown is up.
void EndUnasked(Player& p);

} // namespace tw
