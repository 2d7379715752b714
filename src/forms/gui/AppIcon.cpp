#include "forms/gui/AppIcon.h"

#include "forms/gui/ArcArrow.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tw {

namespace {

constexpr double Design = 32.0; // the picture is laid out on a 32-unit square
const QPointF DiscCentre(14.0, 18.0);
constexpr double DiscRadius = 12.5;

struct ColourStop {
    double at;
    QColor colour;
};

// Silver, with the bands of colour a pressed disc throws back from a light over it: the colours
// counter-clockwise round the disc, from 35 degrees above the three o'clock line.
constexpr double SilverStartDeg = 35.0;
const ColourStop SilverStops[] = {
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

QColor SilverAt(double t)
{
    const ColourStop* before = &SilverStops[0];
    for (const ColourStop& stop : SilverStops) {
        if (stop.at >= t) {
            const double span = stop.at - before->at;
            const double f = span > 0 ? (t - before->at) / span : 0.0;
            const auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
            return QColor(mix(before->colour.red(), stop.colour.red()),
                          mix(before->colour.green(), stop.colour.green()),
                          mix(before->colour.blue(), stop.colour.blue()));
        }
        before = &stop;
    }
    return SilverStops[0].colour;
}

void PaintDisc(QPainter& p)
{
    // The silver goes round the disc in narrow sectors of one colour each rather than as a
    // conical gradient: the scalable icon is written as SVG, which has no conical gradients,
    // and every size of the icon is to be the same drawing. Each sector reaches a little into
    // the next, so no seam shows between them.
    constexpr double HoleRadius = 2.4;
    constexpr int Sectors = 180;
    constexpr double SectorDeg = 360.0 / Sectors;
    const QRectF outer(DiscCentre.x() - DiscRadius, DiscCentre.y() - DiscRadius, 2 * DiscRadius,
                       2 * DiscRadius);
    const QRectF inner(DiscCentre.x() - HoleRadius, DiscCentre.y() - HoleRadius, 2 * HoleRadius,
                       2 * HoleRadius);
    // Rings as two circles filled odd-even, so their edges stay true curves at any size.
    const auto ring = [](double outerRadius, double innerRadius) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(DiscCentre, outerRadius, outerRadius);
        path.addEllipse(DiscCentre, innerRadius, innerRadius);
        return path;
    };
    // An opaque ground first: at small sizes a sector is narrower than a pixel, and the sectors'
    // soft edges alone would leave the disc a little transparent.
    p.setPen(Qt::NoPen);
    p.setBrush(SilverAt(0.35));
    p.drawPath(ring(DiscRadius, HoleRadius));
    for (int i = 0; i < Sectors; ++i) {
        const double from = SilverStartDeg + i * SectorDeg;
        const double span = SectorDeg * 1.5;
        QPainterPath sector;
        sector.arcMoveTo(outer, from);
        sector.arcTo(outer, from, span);
        sector.arcTo(inner, from + span, -span);
        sector.closeSubpath();
        p.setBrush(SilverAt((i + 0.5) / Sectors));
        p.drawPath(sector);
    }

    p.setPen(QPen(QColor(0x60, 0x60, 0x68), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring(DiscRadius, HoleRadius));

    // The clear hub about the hole.
    p.setPen(QPen(QColor(0x90, 0x90, 0x98), 0.6));
    p.setBrush(QColor(0xE8, 0xE8, 0xEC, 0xD0));
    p.drawPath(ring(4.8, HoleRadius));
}

void PaintArrow(QPainter& p)
{
    // An arc over the disc's upper right, turning clockwise, with its head at the lower end.
    PaintArcArrow(p, {DiscCentre, DiscRadius + 3.2, 95.0, -80.0, QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap),
                      4.5, 3.6});
}

} // namespace

void PaintApplicationIcon(QPainter& painter, double sizePx)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(sizePx / Design, sizePx / Design);
    PaintDisc(painter);
    PaintArrow(painter);
    painter.restore();
}

QImage ApplicationIconImage(int sizePx)
{
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintApplicationIcon(p, sizePx);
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
