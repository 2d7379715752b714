/*
 * Draws a button strip as one wide picture: a grey ground, then for each cell a raised face, its
 * symbol over it and its caption below. The symbol and caption tables run in parallel, so one
 * index picks both and, times the pitch, gives the cell's left edge, from which the helpers
 * measure. The painter's state is saved first and put back last, which leaves the helpers free to
 * change pen, brush and font without restoring them.
 */
#include "forms/gui/StripPicture.h"

#include "forms/gui/ArcArrow.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "forms/gui/DesignPalette.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

enum class Symbol { Play, Jump, Loop, Pause, SkipBack, SkipForward, Eject, Help, Zoom, Edit };

// In order from left to right, and in step with transportCaptions. PaintSkipCaption counts on the
// skip symbols being at 4 and 5, so moving them means changing its numbers too.
constexpr std::array TransportSymbols{Symbol::Play, Symbol::Jump, Symbol::Loop, Symbol::Pause,
                                      Symbol::SkipBack, Symbol::SkipForward, Symbol::Eject};
constexpr std::array MoreSymbols{Symbol::Help, Symbol::Zoom, Symbol::Edit};

void Pixels(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    p.fillRect(QRect(x, y, w, h), c);
}

// A raised button face in the old three-dimensional manner: black rim with clipped corners,
// white light on the upper left, a two-pixel shadow on the lower right.
void PaintFace(QPainter& p, int x0)
{
    // The last column and row of the face, both inclusive: with x0 = 34, r is 66 and b is 20.
    const int r = x0 + StripFaceWidth - 1;
    const int b = StripFaceHeight - 1;
    Pixels(p, x0, 0, StripFaceWidth, StripFaceHeight, DesignGrey);
    // The four rim strokes stop one pixel short of each corner, which leaves the corner pixels
    // grey and makes the face look clipped. For x0 = 0 the top stroke covers columns 1 to 31 of 0
    // to 32.
    Pixels(p, x0 + 1, 0, StripFaceWidth - 2, 1, Qt::black);
    Pixels(p, x0 + 1, b, StripFaceWidth - 2, 1, Qt::black);
    Pixels(p, x0, 1, 1, StripFaceHeight - 2, Qt::black);
    Pixels(p, r, 1, 1, StripFaceHeight - 2, Qt::black);
    // The light ends where the shadow begins: for x0 = 0 the white row stops at column 30 and the
    // shadow takes column 31 from the same row down.
    Pixels(p, x0 + 1, 1, StripFaceWidth - 3, 1, Qt::white);
    Pixels(p, x0 + 1, 1, 1, StripFaceHeight - 3, Qt::white);
    Pixels(p, x0 + 1, b - 1, StripFaceWidth - 2, 1, DesignDarkGrey);
    Pixels(p, x0 + 2, b - 2, StripFaceWidth - 3, 1, DesignDarkGrey);
    Pixels(p, r - 1, 1, 1, StripFaceHeight - 2, DesignDarkGrey);
    Pixels(p, r - 2, 2, 1, StripFaceHeight - 3, DesignDarkGrey);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c)
{
    // Without a pen the shape ends exactly at its corner points; an outline would widen it and
    // spill over the bars drawn beside it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({a, b, c}));
}

void PaintLoop(QPainter& p, double x0)
{
    // Counter-clockwise, open at the top left.
    PaintArcArrow(p, {QPointF(x0 + 16.5, 10.5), 5.0, 110.0, 290.0, QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap),
                      3.5, 3.0});
}

void PaintSymbol(QPainter& p, Symbol symbol, int x0)
{
    // The points are built in braces, which refuse an int variable where a double is wanted, so
    // the triangles use this copy and the pixel bars keep x0.
    const double x = x0;
    switch (symbol) {
    case Symbol::Play:
        Triangle(p, {x + 12, 4.5}, {x + 12, 16.5}, {x + 20, 10.5});
        break;
    case Symbol::Jump:
        Triangle(p, {x + 11.5, 3.5}, {x + 7, 9}, {x + 16, 9});
        // The stem covers rows 9 to 15 and the foot rows 13 to 15, so they overlap in the corner
        // and form one bent arrow without a gap.
        Pixels(p, x0 + 10, 9, 3, 7, Qt::black);
        Pixels(p, x0 + 10, 13, 16, 3, Qt::black);
        break;
    case Symbol::Loop:
        PaintLoop(p, x);
        break;
    case Symbol::Pause:
        Pixels(p, x0 + 11, 5, 4, 11, Qt::black);
        Pixels(p, x0 + 18, 5, 4, 11, Qt::black);
        break;
    case Symbol::SkipBack:
        // Mirror image of SkipForward about the middle of the face, 16.5: an edge at 10 here lies
        // at 23 there. Change the two together.
        Pixels(p, x0 + 8, 5, 2, 11, Qt::black);
        Triangle(p, {x + 10, 10.5}, {x + 17, 5}, {x + 17, 16});
        Triangle(p, {x + 17, 10.5}, {x + 24, 5}, {x + 24, 16});
        break;
    case Symbol::SkipForward:
        Triangle(p, {x + 9, 5}, {x + 9, 16}, {x + 16, 10.5});
        Triangle(p, {x + 16, 5}, {x + 16, 16}, {x + 23, 10.5});
        Pixels(p, x0 + 23, 5, 2, 11, Qt::black);
        break;
    case Symbol::Eject:
        Triangle(p, {x + 10, 12}, {x + 23, 12}, {x + 16.5, 5});
        Pixels(p, x0 + 10, 14, 13, 2, Qt::black);
        break;
    case Symbol::Help: {
        QFont font(u"Sans Serif"_s);
        font.setPixelSize(15);
        font.setBold(true);
        QPainterPath mark;
        mark.addText(0, 0, font, u"?"_s);
        // A glyph's place within its path depends on the font found, so the mark is centred by its
        // measured bounds. The point 16.5, 10.5 is the middle of the 33 by 21 face.
        const QRectF bounds = mark.boundingRect();
        mark.translate(x + 16.5 - bounds.center().x(), 10.5 - bounds.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(mark);
        break;
    }
    case Symbol::Zoom:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2.0));
        p.drawEllipse(QPointF(x + 14.5, 8.5), 4.0, 4.0);
        // The handle is thicker than the lens ring and has round ends, so it needs a pen of its
        // own.
        p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 18, 12), QPointF(x + 22, 16));
        break;
    case Symbol::Edit:
        // A base line with an arrow down to it on the left and an arrow up from it on the right.
        // The left point stops at row 15, just above the line in rows 16 and 17.
        Pixels(p, x0 + 8, 16, 17, 2, Qt::black);
        Pixels(p, x0 + 11, 3, 2, 7, Qt::black);
        Triangle(p, {x + 8, 10}, {x + 16, 10}, {x + 12, 15});
        Triangle(p, {x + 17, 8}, {x + 25, 8}, {x + 21, 3});
        Pixels(p, x0 + 20, 8, 2, 8, Qt::black);
        break;
    }
}

// Shared by the painting and the measuring of captions, so the gap worked out in PaintSkipCaption
// fits the text really drawn.
QFont CaptionFont()
{
    QFont font(u"Sans Serif"_s);
    font.setPixelSize(8);
    font.setBold(true);
    return font;
}

// Centres text between left and right, in the rows from the bottom of the face down to height,
// which is that of the whole picture and not of the caption.
void PaintCaption(QPainter& p, const QString& text, int left, int right, int height)
{
    p.setPen(DesignDarkGrey);
    p.setFont(CaptionFont());
    p.drawText(QRectF(left, StripFaceHeight, right - left, height - StripFaceHeight), Qt::AlignCenter,
               text);
}

// One caption for the two skip buttons, with bracket strokes out to both cells' edges.
void PaintSkipCaption(QPainter& p, int height)
{
    // Three pixels inside the outer edges of cells 4 and 5: 4 * 34 + 3 = 139 and 5 * 34 + 33 - 3 =
    // 200, the right one exclusive.
    const int left = 4 * StripPitch + 3;
    const int right = 5 * StripPitch + StripFaceWidth - 3;
    PaintCaption(p, u"SKIP"_s, left, right, height);
    const QFontMetricsF metrics(CaptionFont());
    const double textWidth = metrics.horizontalAdvance(u"SKIP"_s);
    const int middle = (left + right) / 2;
    // Rounded outwards, then three pixels of air on each side. For a text 20 wide the middle is
    // 169 and the gap runs from 156 to 182, so the strokes cover columns 139 to 155 and 182 to
    // 199.
    const int gapLeft = int(std::floor(middle - textWidth / 2)) - 3;
    const int gapRight = int(std::ceil(middle + textWidth / 2)) + 3;
    const int row = StripFaceHeight + (height - StripFaceHeight) / 2;
    Pixels(p, left, row, gapLeft - left, 1, DesignDarkGrey);
    Pixels(p, gapRight, row, right - gapRight, 1, DesignDarkGrey);
    // The ends turn up from the stroke, towards the two buttons they join.
    Pixels(p, left, row - 3, 1, 3, DesignDarkGrey);
    Pixels(p, right - 1, row - 3, 1, 3, DesignDarkGrey);
}

} // namespace

void PaintStripPicture(QPainter& p, ButtonStrip::Kind kind)
{
    // The two skip cells share one caption, painted across both after the faces.
    static const std::array<QString, 7> transportCaptions{
        u"PLAY"_s, u"JUMP"_s, u"LOOP"_s, u"PAUSE"_s, QString(), QString(), u"EJECT"_s};
    static const std::array<QString, 3> moreCaptions{u"HELP"_s, u"ZOOM"_s, u"EDIT"_s};
    const bool transport = kind == ButtonStrip::Kind::Transport;
    // The two tables differ in length and so in type; as spans they can share one loop. Both
    // outlive the call, so the spans stay valid.
    const std::span<const Symbol> symbols = transport ? std::span<const Symbol>(TransportSymbols)
                                                      : std::span<const Symbol>(MoreSymbols);
    const std::span<const QString> captions = transport ? std::span<const QString>(transportCaptions)
                                                        : std::span<const QString>(moreCaptions);
    const QSize size = ButtonStrip::PictureSize(kind);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // This ground stays visible in the one-pixel column between faces, such as column 33 between
    // cell 0 (0 to 32) and cell 1 (from 34), and behind the captions.
    p.fillRect(QRect(QPoint(0, 0), size), DesignGrey);
    for (size_t i = 0; i < symbols.size(); ++i) {
        const int x0 = int(i) * StripPitch;
        PaintFace(p, x0);
        PaintSymbol(p, symbols[i], x0);
        if (!captions[i].isEmpty())
            PaintCaption(p, captions[i], x0, x0 + StripFaceWidth, size.height());
    }
    if (transport)
        PaintSkipCaption(p, size.height());
    p.restore();
}

} // namespace tw
