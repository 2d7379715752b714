#pragma once
// Opening the popup menu from the window's free surface, and Stay On Top.

#include <QPoint>
#include <QRect>

namespace tw {

struct Player;

// The menu's corner in screen pixels for a release at client twips (x, y) of a window whose
// outer rectangle is windowTwips.
QPoint PopupMenuPoint(const QRect& windowTwips, int xTwips, int yTwips);

// Mouse-up on the free window surface: the right button opens the popup menu.
void WindowMouseUp(Player& p, int button, int shift, int xTwips, int yTwips);
// mnuOnTop: switches the stacking first, then the check mark.
void ToggleStayOnTop(Player& p);

} // namespace tw
