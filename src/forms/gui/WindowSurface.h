#pragma once
// The main window's own surface between its controls: the etched rule under the compact layout
// and the sunken frames around the ruler, the caption box and the edit list.

class QPainter;

namespace tw {

// Paints the surface of a window widthPx wide whose ruler frames are frameWidthPx wide.
void PaintWindowSurface(QPainter& painter, int widthPx, int frameWidthPx);

} // namespace tw
