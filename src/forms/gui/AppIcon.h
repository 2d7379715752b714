#pragma once
// The program's icon, drawn rather than stored: a silver compact disc with rainbow reflections
// and a curved black arrow over its upper right, on a transparent ground.

#include <QIcon>
#include <QImage>

class QPainter;

namespace tw {

// Paints the icon into the square from the painter's origin to (sizePx, sizePx); the scalable
// icon file and every picture of the icon are this one drawing.
void PaintApplicationIcon(QPainter& painter, double sizePx);

// One square picture of the icon, sizePx pixels wide.
QImage ApplicationIconImage(int sizePx);
// The icon at 16, 24, 32, 48, 64, 128 and 256 pixels.
QIcon ApplicationIcon();

} // namespace tw
