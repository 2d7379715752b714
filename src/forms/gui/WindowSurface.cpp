#include "forms/gui/WindowSurface.h"

#include <QPainter>

#include "forms/gui/DesignPalette.h"
#include "forms/gui/DesignUnits.h"

namespace tw {

namespace {

// A one-pixel rectangle outline without fill, in whole pixels so it stays crisp when scaled.
void Outline(QPainter& p, const QRect& r, const QColor& colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

} // namespace

void PaintWindowSurface(QPainter& p, int widthPx, int frameWidthPx)
{
    // The etched rule, both halves far wider than any window.
    p.fillRect(QRect(0, Px(990), widthPx, 1), DesignDarkGrey);
    p.fillRect(QRect(0, Px(1005), widthPx, 1), DesignEtchLight);
    // Sunken frames: dark grey one pixel above and left of each framed control, white one
    // pixel below and right of it.
    Outline(p, QRect(Px(45), Px(75), frameWidthPx, Px(285)), DesignDarkGrey);   // Shape1
    Outline(p, QRect(Px(75), Px(105), frameWidthPx, Px(270)), Qt::white);       // Shape2
    Outline(p, PxRect(2130, 1110, 2550, 300), DesignDarkGrey);                  // Shape3
    Outline(p, PxRect(2145, 1125, 2550, 300), Qt::white);                       // Shape4
    Outline(p, PxRect(45, 1485, 4620, 1605), DesignDarkGrey);                   // Shape5
    Outline(p, PxRect(60, 1500, 4635, 1605), Qt::white);                        // Shape6
}

} // namespace tw
