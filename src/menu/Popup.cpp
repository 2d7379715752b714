#include "menu/Popup.h"

#include "app/Player.h"
#include "app/WindowPort.h"
#include "types/Twips.h"

namespace tw {

namespace {
constexpr int RightButton = 2;
// The menu opens this many pixels below the pointer.
constexpr int MenuDropPx = 12;
} // namespace

QPoint PopupMenuPoint(const QRect& windowTwips, int xTwips, int yTwips)
{
    // The window's outer corner plus the client position, whole twips divided without rounding;
    // no allowance is made for the side frame.
    return {(windowTwips.left() + xTwips) / TwipsPerPixel,
            (windowTwips.top() + yTwips) / TwipsPerPixel + MenuDropPx};
}

void WindowMouseUp(Player& p, int button, int shift, int xTwips, int yTwips)
{
    Q_UNUSED(shift); // the modifiers make no difference
    if (button != RightButton)
        return;
    p.Window.PopupMenu(PopupMenuPoint(p.Window.WindowRect(), xTwips, yTwips));
}

void ToggleStayOnTop(Player& p)
{
    // The check mark is the only record of the state; the stacking changes first and the mark
    // follows whatever the window manager made of it.
    if (p.Window.OnTopChecked()) {
        p.Window.SetStayOnTop(false);
        p.Window.SetOnTopChecked(false);
    } else {
        p.Window.SetStayOnTop(true);
        p.Window.SetOnTopChecked(true);
    }
}

} // namespace tw
