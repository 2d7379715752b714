#include "forms/gui/AppIcon.h"

#include <cmath>
#include <numbers>

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tw {

namespace {

constexpr double Design = 32.0; // the picture is laid out on a 32-unit square
const QPointF DiscCentre(14.0, 18.0);
constexpr double DiscRadius = 12.5;

void PaintDisc(QPainter& p)
{
    // Silver, with the bands of colour a pressed disc throws back from a light over it.
    QConicalGradient silver(DiscCentre, 35.0);
    const struct { double at; QColor colour; } stops[] = {
        {0.00, QColor(0xF4, 0xF4, 0xF4)}, {0.05, QColor(0xFF, 0xA8, 0xA8)},
        {0.09, QColor(0xFF, 0xF0, 0x90)}, {0.13, QColor(0x9C, 0xF0, 0x9C)},
        {0.17, QColor(0x94, 0xCC, 0xFF)}, {0.21, QColor(0xC8, 0xA8, 0xFF)},
        {0.27, QColor(0xD8, 0xD8, 0xDC)}, {0.40, QColor(0xA4, 0xA4, 0xAC)},
        {0.50, QColor(0xF0, 0xF0, 0xF0)}, {0.55, QColor(0xFF, 0xB0, 0xB0)},
        {0.59, QColor(0xFF, 0xF4, 0x98)}, {0.63, QColor(0xA4, 0xF4, 0xA4)},
        {0.67, QColor(0x9C, 0xD0, 0xFF)}, {0.71, QColor(0xCC, 0xB0, 0xFF)},
        {0.77, QColor(0xDC, 0xDC, 0xE0)}, {0.90, QColor(0xA0, 0xA0, 0xA8)},
        {1.00, QColor(0xF4, 0xF4, 0xF4)},
    };
    for (const auto& stop : stops)
        silver.setColorAt(stop.at, stop.colour);

    QPainterPath disc;
    disc.addEllipse(DiscCentre, DiscRadius, DiscRadius);
    QPainterPath hole;
    hole.addEllipse(DiscCentre, 2.4, 2.4);
    p.setPen(QPen(QColor(0x60, 0x60, 0x68), 0.9));
    p.setBrush(silver);
    p.drawPath(disc.subtracted(hole));

    // The clear hub about the hole.
    QPainterPath hub;
    hub.addEllipse(DiscCentre, 4.8, 4.8);
    p.setPen(QPen(QColor(0x90, 0x90, 0x98), 0.6));
    p.setBrush(QColor(0xE8, 0xE8, 0xEC, 0xD0));
    p.drawPath(hub.subtracted(hole));
}

void PaintArrow(QPainter& p)
{
    // An arc over the disc's upper right, turning clockwise, with its head at the lower end.
    const double radius = DiscRadius + 3.2;
    const double startDeg = 95.0, spanDeg = -80.0;
    const QRectF box(DiscCentre.x() - radius, DiscCentre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, startDeg);
    arc.arcTo(box, startDeg, spanDeg);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);

    const double end = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    const QPointF tip = DiscCentre + QPointF(radius * std::cos(end), -radius * std::sin(end));
    const QPointF along(std::sin(end), std::cos(end)); // clockwise in screen coordinates
    const QPointF out(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({tip + along * 4.5, tip + out * 3.6, tip - out * 3.6}));
}

} // namespace

QImage ApplicationIconImage(int sizePx)
{
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(sizePx / Design, sizePx / Design);
    PaintDisc(p);
    PaintArrow(p);
    return image;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
    return icon;
}

} // namespace tw
