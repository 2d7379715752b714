#pragma once
// What the popup menu's commands do to the desktop: keep a window above the others, and put
// plain text on the clipboard.

#include <QString>

class QWidget;

namespace tw {

// Switches the stays-on-top hint; the window keeps its place, size and visibility.
void ApplyStayOnTop(QWidget* window, bool onTop);
// Empties the clipboard, then sets it to plain text.
void PlaceOnClipboard(const QString& text);

} // namespace tw
