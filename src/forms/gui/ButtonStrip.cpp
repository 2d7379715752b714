/*
 * Turns presses on a painted row of cells into one signal, Pressed, which carries a position and
 * the strip's width in twips rather than a cell number. A mouse press reports where it fell, while
 * the keyboard goes through PressCell, which reports the middle of the cell m_current. That cell
 * moves only through SetCurrentCell, which repaints the focus frame and announces the change, so a
 * mouse press leaves it alone.
 */
#include "forms/gui/ButtonStrip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "forms/gui/ButtonStripAccess.h"
#include "forms/gui/StripPicture.h"
#include "input/KeyCodes.h"
#include "types/Twips.h"

using namespace Qt::StringLiterals;

namespace tw {

ButtonStrip::ButtonStrip(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    InstallStripAccessibility();
    setFixedSize(PictureSize(kind));
    // Qt no longer clears the ground before a paint, so the picture has to cover every pixel
    // itself.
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
    // CellCount guards both arrays, so its 7 and 3 must stay in step with their sizes.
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
    // On the 237 pixel strip x = 100 gives 700 / 237 = 2.95, so cell 2; x = 237 gives 7, one past
    // the last cell, so -1.
    const int cell = int(std::floor(cells * x / width()));
    return cell < cells ? cell : -1;
}

QRect ButtonStrip::CellRect(int cell) const
{
    // The cell's drawn face, placed by the picture's pitch and not by the equal shares CellAt
    // uses.
    return QRect(cell * StripPitch, 0, StripFaceWidth, height());
}

void ButtonStrip::PressCell(int cell, int shift, int button)
{
    if (cell < 0 || cell >= CellCount(m_kind))
        return;
    const double widthTwips = double(width() * TwipsPerPixel);
    // The half puts x in the middle of the cell's share, so it maps back to the same cell: cell 3
    // of 7 lies at 3.5 / 7 of the width, and seven times that rounds down to 3.
    Q_EMIT Pressed(button, shift, (cell + 0.5) * widthTwips / CellCount(m_kind), widthTwips);
}

void ButtonStrip::SetCurrentCell(int cell)
{
    // Left on the first cell and Right on the last stay where they are; the choice doesn't wrap
    // round.
    cell = std::clamp(cell, 0, CellCount(m_kind) - 1);
    if (cell == m_current)
        return;
    m_current = cell;
    update();
    AnnounceCurrentCell();
}

void ButtonStrip::AnnounceCurrentCell()
{
    // A focus event from a strip without the focus would mislead a screen reader; focusInEvent
    // announces the cell once the focus arrives.
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is the cell number, since StripAccessible registers its children in cell
    // order.
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

QSize ButtonStrip::PictureSize(Kind kind)
{
    return kind == Kind::Transport ? QSize(237, 33) : QSize(101, 32);
}

void ButtonStrip::PaintPicture(QPainter& p, Kind kind)
{
    PaintStripPicture(p, kind);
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
        // With the cell's rectangle given, Qt hides the tip once the pointer leaves that cell.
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
        // The half pixel offsets lay the one pixel pen on whole pixels.
        painter.drawRect(QRectF(face.left() + 3.5, 3.5, StripFaceWidth - 8, StripFaceHeight - 8));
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
        // A held key presses once; its repeats are still accepted below, so they go no further.
        if (!event->isAutoRepeat())
            PressCell(m_current, ShiftState(event->modifiers()));
        break;
    default:
        // Returns before the accept below, so a key the strip has no use for can pass on to the
        // parent.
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
