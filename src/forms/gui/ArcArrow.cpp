/*
 * Strokes an arc in the caller's pen, then fills a black triangle at its end as the head. The
 * painter's pen and brush stay changed afterwards.
 */
#include "forms/gui/ArcArrow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace tw {

void PaintArcArrow(QPainter& p, const ArcArrow& a)
{
    const QRectF box(a.Centre.x() - a.Radius, a.Centre.y() - a.Radius, 2 * a.Radius, 2 * a.Radius);
    QPainterPath arc;
    arc.arcMoveTo(box, a.StartDeg);
    arc.arcTo(box, a.StartDeg, a.SpanDeg);
    p.setBrush(Qt::NoBrush);
    p.setPen(a.Pen);
    p.drawPath(arc);

    // The head at the arc's end, pointing on along the circle (screen y grows downwards).
    const double end = (a.StartDeg + a.SpanDeg) * std::numbers::pi / 180.0;
    const QPointF tip = a.Centre + QPointF(a.Radius * std::cos(end), -a.Radius * std::sin(end));
    // The unit tangent at the arc's end, its sign following the turn. Ending at three o'clock (end
    // = 0), a positive span gives (0, -1), up the screen, and a negative one (0, 1), down.
    const QPointF along = a.SpanDeg < 0 ? QPointF(std::sin(end), std::cos(end))
                                        : QPointF(-std::sin(end), -std::cos(end));
    const QPointF out(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({tip + along * a.HeadLength, tip + out * a.HeadHalfWidth, tip - out * a.HeadHalfWidth}));
}

} // namespace tw
