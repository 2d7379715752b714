#include "menu/Popup.h"

#include "types/Twips.h"

namespace tw {

namespace {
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

} // namespace tw
