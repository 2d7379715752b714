#include "player/Popup.h"

#include "device/CdDevice.h"
#include "menu/Popup.h"
#include "player/Player.h"
#include "player/WindowPort.h"

namespace tw {

namespace {
constexpr int RightButton = 2;

// The lines' enabled state and check marks follow the player before the menu shows.
void OpenPopupMenu(Player& p, QPoint screenPx)
{
    p.Window.SetLabelCommandsEnabled(p.S.Toc.TrackCount > 0);
    p.Window.SetSpeedChecked(p.CD.Speed());
    p.Window.SetLoopChecked(p.S.LoopPasses, p.S.LoopWaitMs);
    p.Window.SetPitchChecked(p.CD.Pitch());
    p.Window.PopupMenu(screenPx);
}
} // namespace

void WindowMouseUp(Player& p, int button, int shift, int xTwips, int yTwips)
{
    p.CD.WakeStatusUpdates();
    Q_UNUSED(shift); // the modifiers make no difference
    if (button != RightButton)
        return;
    OpenPopupMenu(p, PopupMenuPoint(p.Window.WindowRect(), xTwips, yTwips));
}

void PopupAtFocus(Player& p)
{
    OpenPopupMenu(p, p.Window.FocusedControlPoint());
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
