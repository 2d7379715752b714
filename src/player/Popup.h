#pragma once
// Opening the popup menu from the window's free surface or from the keyboard, and Stay On Top.

namespace tw {

struct Player;

// Mouse-up on the free window surface: the right button opens the popup menu.
void WindowMouseUp(Player& p, int button, int shift, int xTwips, int yTwips);
// The same menu by the control that has the keyboard focus.
void PopupAtFocus(Player& p);
// mnuOnTop: switches the stacking first, then the check mark.
void ToggleStayOnTop(Player& p);

} // namespace tw
