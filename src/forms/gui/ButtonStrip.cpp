#include "forms/gui/ButtonStrip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QToolTip>

#include "input/KeyCodes.h"
#include "types/Twips.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr int Pitch = 34;      // cell to cell, in pixels
constexpr int FaceWidth = 33;  // a button face; the pixel between faces is the strip's ground
constexpr int FaceHeight = 21; // the face fills the top rows, the caption lies under it

const QColor Ground(0xC0, 0xC0, 0xC0);
const QColor Shadow(0x80, 0x80, 0x80);
const QColor Caption(0x80, 0x80, 0x80);

enum class Symbol { Play, Jump, Loop, Pause, SkipBack, SkipForward, Eject, Help, Zoom, Edit };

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
    const int r = x0 + FaceWidth - 1;
    const int b = FaceHeight - 1;
    Pixels(p, x0, 0, FaceWidth, FaceHeight, Ground);
    Pixels(p, x0 + 1, 0, FaceWidth - 2, 1, Qt::black);
    Pixels(p, x0 + 1, b, FaceWidth - 2, 1, Qt::black);
    Pixels(p, x0, 1, 1, FaceHeight - 2, Qt::black);
    Pixels(p, r, 1, 1, FaceHeight - 2, Qt::black);
    Pixels(p, x0 + 1, 1, FaceWidth - 3, 1, Qt::white);
    Pixels(p, x0 + 1, 1, 1, FaceHeight - 3, Qt::white);
    Pixels(p, x0 + 1, b - 1, FaceWidth - 2, 1, Shadow);
    Pixels(p, x0 + 2, b - 2, FaceWidth - 3, 1, Shadow);
    Pixels(p, r - 1, 1, 1, FaceHeight - 2, Shadow);
    Pixels(p, r - 2, 2, 1, FaceHeight - 3, Shadow);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({a, b, c}));
}

void PaintLoop(QPainter& p, double x0)
{
    const QPointF centre(x0 + 16.5, 10.5);
    const double radius = 5.0;
    const double startDeg = 110.0, spanDeg = 290.0; // counter-clockwise, open at the top left
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, startDeg);
    arc.arcTo(box, startDeg, spanDeg);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    // The arrowhead at the arc's end, pointing on along the circle.
    const double end = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    const QPointF tip = centre + QPointF(radius * std::cos(end), -radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));
    const QPointF out(std::cos(end), -std::sin(end));
    Triangle(p, tip + along * 3.5, tip + out * 3.0, tip - out * 3.0);
}

void PaintSymbol(QPainter& p, Symbol symbol, int x0)
{
    const double x = x0;
    switch (symbol) {
    case Symbol::Play:
        Triangle(p, {x + 12, 4.5}, {x + 12, 16.5}, {x + 20, 10.5});
        break;
    case Symbol::Jump:
        Triangle(p, {x + 11.5, 3.5}, {x + 7, 9}, {x + 16, 9});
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
        p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 18, 12), QPointF(x + 22, 16));
        break;
    case Symbol::Edit:
        Pixels(p, x0 + 8, 16, 17, 2, Qt::black);
        Pixels(p, x0 + 11, 3, 2, 7, Qt::black);
        Triangle(p, {x + 8, 10}, {x + 16, 10}, {x + 12, 15});
        Triangle(p, {x + 17, 8}, {x + 25, 8}, {x + 21, 3});
        Pixels(p, x0 + 20, 8, 2, 8, Qt::black);
        break;
    }
}

QFont CaptionFont()
{
    QFont font(u"Sans Serif"_s);
    font.setPixelSize(8);
    font.setBold(true);
    return font;
}

void PaintCaption(QPainter& p, const QString& text, int left, int right, int height)
{
    p.setPen(Caption);
    p.setFont(CaptionFont());
    p.drawText(QRectF(left, FaceHeight, right - left, height - FaceHeight), Qt::AlignCenter, text);
}

// One caption for the two skip buttons, with bracket strokes out to both cells' edges.
void PaintSkipCaption(QPainter& p, int height)
{
    const int left = 4 * Pitch + 3;
    const int right = 5 * Pitch + FaceWidth - 3;
    PaintCaption(p, u"SKIP"_s, left, right, height);
    const QFontMetricsF metrics(CaptionFont());
    const double textWidth = metrics.horizontalAdvance(u"SKIP"_s);
    const int middle = (left + right) / 2;
    const int gapLeft = int(std::floor(middle - textWidth / 2)) - 3;
    const int gapRight = int(std::ceil(middle + textWidth / 2)) + 3;
    const int row = FaceHeight + (height - FaceHeight) / 2;
    Pixels(p, left, row, gapLeft - left, 1, Caption);
    Pixels(p, gapRight, row, right - gapRight, 1, Caption);
    Pixels(p, left, row - 3, 1, 3, Caption);
    Pixels(p, right - 1, row - 3, 1, 3, Caption);
}

// What assistive tools see of a strip: a tool bar of push buttons, one per cell, each with its
// name, its place on the screen and a press action.
class StripCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StripCellAccessible(ButtonStrip* strip, int cell) : m_strip(strip), m_cell(cell) { }

    bool isValid() const override { return m_strip; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_strip || t != QAccessible::Name)
            return {};
        return ButtonStrip::CellText(m_strip->StripKind(), m_cell);
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!m_strip)
            return {};
        const QRect r = m_strip->CellRect(m_cell);
        return QRect(m_strip->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_strip && m_strip->hasFocus() && m_strip->CurrentCell() == m_cell;
        state.invisible = !m_strip || !m_strip->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (m_strip && name == pressAction())
            m_strip->PressCell(m_cell);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ButtonStrip> m_strip;
    int m_cell;
};

class StripAccessible : public QAccessibleWidget {
public:
    explicit StripAccessible(ButtonStrip* strip) : QAccessibleWidget(strip, QAccessible::ToolBar)
    {
        for (int i = 0; i < ButtonStrip::CellCount(strip->StripKind()); ++i)
            m_cells.append(QAccessible::registerAccessibleInterface(new StripCellAccessible(strip, i)));
    }
    ~StripAccessible() override
    {
        for (QAccessible::Id id : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(m_cells.size()); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < m_cells.size() ? QAccessible::accessibleInterface(m_cells[index])
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < m_cells.size(); ++i) {
            if (QAccessible::accessibleInterface(m_cells[i]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        return child(strip->CellAt(strip->mapFromGlobal(QPoint(x, y)).x()));
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        return strip->hasFocus() ? child(strip->CurrentCell()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        return strip->StripKind() == ButtonStrip::Kind::Transport ? u"Transport"_s
                                                                  : u"Help, zoom and edit"_s;
    }

private:
    QList<QAccessible::Id> m_cells;
};

QAccessibleInterface* StripAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(ButtonStrip::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new StripAccessible(static_cast<ButtonStrip*>(object));
    return nullptr;
}

} // namespace

ButtonStrip::ButtonStrip(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(StripAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFixedSize(PictureSize(kind));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached with Tab, never taken by a click: the design's strips take no focus from the
    // mouse, so typing in the caption box goes on after a press.
    setFocusPolicy(Qt::TabFocus);
}

QString ButtonStrip::CellText(Kind kind, int cell)
{
    static const std::array<QString, 7> transport{
        u"PLAY: play from here to the end of the disc"_s,
        u"JUMP: back 3 s; right button 6 s, middle 12 s"_s,
        u"LOOP: play from the start mark to here, over and over"_s,
        u"PAUSE: pause, or play on (Space)"_s,
        u"SKIP back: to the start of this track, or of the one before"_s,
        u"SKIP forward: to the start of the next track"_s,
        u"EJECT: open the drive, or close it again"_s,
    };
    static const std::array<QString, 3> more{
        u"HELP: open the help document"_s,
        u"ZOOM: show only the playing track, or the whole disc again"_s,
        u"EDIT: show or hide the edit list"_s,
    };
    if (cell < 0 || cell >= CellCount(kind))
        return {};
    return kind == Kind::Transport ? transport[size_t(cell)] : more[size_t(cell)];
}

int ButtonStrip::CellAt(double x) const
{
    // The core's own mapping (equal shares of the strip's width), so a keyboard press, a
    // tooltip and a mouse press agree on the cell.
    const int cells = CellCount(m_kind);
    if (width() <= 0 || x < 0)
        return -1;
    const int cell = int(std::floor(cells * x / width()));
    return cell < cells ? cell : -1;
}

QRect ButtonStrip::CellRect(int cell) const
{
    return QRect(cell * Pitch, 0, FaceWidth, height());
}

void ButtonStrip::PressCell(int cell, int shift)
{
    if (cell < 0 || cell >= CellCount(m_kind))
        return;
    const double widthTwips = double(width() * TwipsPerPixel);
    Q_EMIT Pressed(1, shift, (cell + 0.5) * widthTwips / CellCount(m_kind), widthTwips);
}

void ButtonStrip::SetCurrentCell(int cell)
{
    cell = std::clamp(cell, 0, CellCount(m_kind) - 1);
    if (cell == m_current)
        return;
    m_current = cell;
    update();
    AnnounceCurrentCell();
}

void ButtonStrip::AnnounceCurrentCell()
{
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

QSize ButtonStrip::PictureSize(Kind kind)
{
    return kind == Kind::Transport ? QSize(237, 33) : QSize(101, 32);
}

void ButtonStrip::PaintPicture(QPainter& p, Kind kind)
{
    const QSize size = PictureSize(kind);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size), Ground);
    if (kind == Kind::Transport) {
        static const std::array<QString, 7> captions{u"PLAY"_s, u"JUMP"_s, u"LOOP"_s, u"PAUSE"_s,
                                                     QString(), QString(), u"EJECT"_s};
        for (int i = 0; i < int(TransportSymbols.size()); ++i) {
            PaintFace(p, i * Pitch);
            PaintSymbol(p, TransportSymbols[size_t(i)], i * Pitch);
            if (!captions[size_t(i)].isEmpty())
                PaintCaption(p, captions[size_t(i)], i * Pitch, i * Pitch + FaceWidth, size.height());
        }
        PaintSkipCaption(p, size.height());
    } else {
        static const std::array<QString, 3> captions{u"HELP"_s, u"ZOOM"_s, u"EDIT"_s};
        for (int i = 0; i < int(MoreSymbols.size()); ++i) {
            PaintFace(p, i * Pitch);
            PaintSymbol(p, MoreSymbols[size_t(i)], i * Pitch);
            PaintCaption(p, captions[size_t(i)], i * Pitch, i * Pitch + FaceWidth, size.height());
        }
    }
    p.restore();
}

bool ButtonStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int cell = CellAt(help->pos().x());
        if (cell < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), CellText(m_kind, cell), this, CellRect(cell));
        return true;
    }
    return QWidget::event(event);
}

void ButtonStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPicture(painter, m_kind);
    if (hasFocus()) {
        // The keyboard's cell: a dotted frame just inside its face.
        const QRect face = CellRect(m_current);
        QPen dots(Qt::black, 1, Qt::DotLine);
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(face.left() + 3.5, 3.5, FaceWidth - 8, FaceHeight - 8));
    }
}

void ButtonStrip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: SetCurrentCell(m_current - 1); break;
    case Qt::Key_Right: SetCurrentCell(m_current + 1); break;
    case Qt::Key_Home: SetCurrentCell(0); break;
    case Qt::Key_End: SetCurrentCell(CellCount(m_kind) - 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            PressCell(m_current, ShiftState(event->modifiers()));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ButtonStrip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    AnnounceCurrentCell();
}

void ButtonStrip::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ButtonStrip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT Pressed(MouseButtonCode(event->button()), ShiftState(event->modifiers()),
                   event->position().x() * TwipsPerPixel, double(width() * TwipsPerPixel));
}

void ButtonStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // The strip takes the mouse: a release over it never opens the window's popup menu.
    event->accept();
}

} // namespace tw
