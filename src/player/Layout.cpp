#include "player/Layout.h"

#include "player/Player.h"
#include "player/Ruler.h"
#include "player/WindowPort.h"
#include "timeline/Layout.h"

namespace tw {

void WindowResized(Player& p)
{
    if (p.Window.IsMinimised())
        return;
    const QRect rect = p.Window.WindowRect();
    const WindowLayout layout = ComputeLayout(rect.width(), p.S.Expanded);
    // Setting the size may raise this event again from inside: the nested run finds the size
    // already right, lays out the same and changes nothing further.
    if (rect.width() != layout.Width || rect.height() != layout.Height)
        p.Window.SetWindowSize(QSize(layout.Width, layout.Height));
    p.Window.ApplyLayout(layout);
    // The background depends on the ruler's width; before start-up has opened the device
    // there is nothing to draw it from.
    if (p.S.Loaded)
        DrawRuler(p);
}

void ToggleExpanded(Player& p)
{
    const int width = p.Window.WindowRect().width();
    // Expanded changes before the height, so that the Resize event the new height raises
    // keeps it instead of snapping it back.
    p.S.Expanded = !p.S.Expanded;
    p.Window.SetWindowSize(QSize(width, p.S.Expanded ? ExpandedHeight : CompactHeight));
    p.Window.SetEditControlsEnabled(p.S.Expanded);
    if (p.S.Expanded)
        p.Window.FocusCaptionBox();
}

} // namespace tw
