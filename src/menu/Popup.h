#pragma once
// Where the popup menu opens for a release on the window's free surface.

#include <QPoint>
#include <QRect>

namespace tw {

// The menu's corner in screen pixels for a release at client twips (x, y) of a window whose
// outer rectangle is windowTwips.
QPoint PopupMenuPoint(const QRect& windowTwips, int xTwips, int yTwips);

} // namespace tw
