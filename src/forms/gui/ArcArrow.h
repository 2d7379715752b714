#pragma once
// An arrow along a circle: the arc and, at its end, a head pointing on the way the arc turns.
// The application icon and the LOOP cell both draw one.

#include <QPen>
#include <QPointF>

class QPainter;

namespace tw {

struct ArcArrow {
    QPointF Centre;
    double Radius;
    double StartDeg; // Qt's angles: 0 at three o'clock, counter-clockwise positive
    double SpanDeg;  // negative turns clockwise
    QPen Pen;        // the arc's line
    double HeadLength;
    double HeadHalfWidth;
};

void PaintArcArrow(QPainter& p, const ArcArrow& arrow);

} // namespace tw
