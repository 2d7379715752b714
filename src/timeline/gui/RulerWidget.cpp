#include "timeline/gui/RulerWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "input/KeyCodes.h"
#include "timeline/TrackTips.h"
#include "timeline/gui/RulerRenderer.h"

namespace tw {

RulerWidget::RulerWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QRect RulerWidget::InnerRect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

double RulerWidget::RulerXAt(double widgetPx) const
{
    const double left = m_background ? m_background->Left : 0.0;
    const double width = m_background ? m_background->Width : 10000.0;
    const QRect inner = InnerRect();
    if (inner.width() <= 0)
        return left;
    return left + width * (widgetPx - inner.left()) / inner.width();
}

QString RulerWidget::TipAt(QPoint widgetPx) const
{
    if (!m_background || !InnerRect().contains(widgetPx))
        return {};
    return TrackTipAt(m_background->TrackTips, RulerXAt(widgetPx.x()));
}

bool RulerWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = TipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void RulerWidget::DrawBackground(const RulerBackground& background)
{
    m_background = background;
    // A new background clears the overlay: the background alone shows until the next overlay.
    m_overlay.reset();
    RenderBackgroundCache();
    update();
}

void RulerWidget::DrawOverlay(const RulerOverlay& overlay)
{
    // Five times a second: only the columns the three lines leave and reach are painted
    // again, from the cached background.
    const QRegion before = OverlayColumns();
    m_overlay = overlay;
    update(before + OverlayColumns());
}

QRegion RulerWidget::OverlayColumns() const
{
    if (!m_overlay)
        return {};
    const QRect inner = InnerRect();
    const RulerRenderer renderer(QRectF(inner), font());
    QRegion region;
    for (double x : {m_overlay->PositionX, m_overlay->StartMarkX, m_overlay->EndMarkX}) {
        const int column = renderer.ColumnOf(x, m_overlay->Left, m_overlay->Width);
        // A column outside the view is not drawn; one pixel either side covers rounding.
        if (column >= -1 && column <= inner.width())
            region += QRect(inner.left() + column - 1, inner.top(), 3, inner.height());
    }
    return region & inner;
}

void RulerWidget::RenderBackgroundCache()
{
    const QRect inner = InnerRect();
    const qreal ratio = devicePixelRatioF();
    m_cache = QPixmap(inner.size() * ratio);
    m_cache.setDevicePixelRatio(ratio);
    m_cache.fill(palette().color(QPalette::Base));
    if (m_background) {
        QPainter painter(&m_cache);
        RulerRenderer(QRectF(QPointF(0, 0), inner.size()), font()).DrawBackground(painter, *m_background);
    }
    ++m_backgroundRenders;
}

void RulerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = InnerRect();
    painter.fillRect(rect(), palette().color(QPalette::WindowText));
    painter.fillRect(inner, palette().color(QPalette::Base));
    if (!m_background)
        return;
    // The width follows the window and the screen may change its ratio: the cache then no
    // longer fits and is painted again from the background the core last sent.
    if (m_cache.deviceIndependentSize().toSize() != inner.size()
        || !qFuzzyCompare(m_cache.devicePixelRatio(), devicePixelRatioF()))
        RenderBackgroundCache();
    painter.drawPixmap(inner.topLeft(), m_cache);
    if (m_overlay) {
        RulerRenderer(QRectF(inner), font()).DrawOverlay(painter, *m_overlay);
    }
}

void RulerWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT RulerPressed(MouseButtonCode(event->button()), ShiftState(event->modifiers()),
                        RulerXAt(event->position().x()));
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The ruler takes the mouse: a release here never reaches the window's free surface.
    event->accept();
}

} // namespace tw
