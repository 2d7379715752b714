#include "timeline/gui/RulerWidget.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "input/KeyCodes.h"
#include "timeline/TrackTips.h"
#include "timeline/Ruler.h"
#include "timeline/gui/RulerAccess.h"
#include "timeline/gui/RulerRenderer.h"

namespace tw {

RulerWidget::RulerWidget(QWidget* parent) : QWidget(parent)
{
    InstallRulerAccessibility();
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

namespace {

bool SameBackground(const RulerBackground& a, const RulerBackground& b)
{
    return a.Left == b.Left && a.Width == b.Width && a.Lines == b.Lines && a.Labels == b.Labels
        && a.TrackTips == b.TrackTips && a.DiscLength == b.DiscLength && a.Loudness == b.Loudness;
}

} // namespace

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
    // A new background clears the overlay: the background alone shows until the next overlay.
    // Without a disc the status pass sends the same background five times a second; then the
    // cache stands and only a cleared overlay's columns are painted again.
    m_discLength = background.DiscLength;
    if (m_discLength <= 0 && m_heard) {
        const std::optional<RulerOverlay> before = std::exchange(m_heard, std::nullopt);
        AnnounceHeard(before);
    }
    if (m_background && SameBackground(*m_background, background)) {
        if (m_overlay) {
            const QRegion before = OverlayColumns();
            m_overlay.reset();
            update(before);
        }
        return;
    }
    m_background = background;
    m_overlay.reset();
    RenderBackgroundCache();
    update();
}

void RulerWidget::DrawOverlay(const RulerOverlay& overlay)
{
    // Five times a second, and each line is drawn in a whole column: only the columns a line
    // leaves and reaches are painted again, from the cached background, and nothing at all
    // while none of the three changes column (a pause, a slow walk across a wide view).
    const std::array<int, 3> after = OverlayColumnsOf(overlay);
    QRegion dirty;
    for (size_t i = 0; i < after.size(); ++i) {
        if (m_overlay && m_columns[i] == after[i])
            continue;
        if (m_overlay)
            dirty += ColumnArea(m_columns[i]);
        dirty += ColumnArea(after[i]);
    }
    m_overlay = overlay;
    m_columns = after;
    const std::optional<RulerOverlay> before = std::exchange(m_heard, overlay);
    AnnounceHeard(before);
    // Painted within the call: the caller is already on the UI thread, and an update request
    // would be an event the program posts to itself on every pass while playing, waking its
    // own loop once more each time for the same few columns.
    if (!dirty.isEmpty())
        repaint(dirty);
}

void RulerWidget::AnnounceHeard(const std::optional<RulerOverlay>& before)
{
    if (!QAccessible::isActive())
        return;
    // The value is announced as the caption changes, once a second while playing, not on each
    // status pass; the description (the position and the marks) when any of them changes.
    const QString position = m_heard ? m_heard->PositionText : QString();
    if (!before || before->PositionText != position) {
        QAccessibleValueChangeEvent changed(this, m_heard ? m_heard->Position / 1000.0 : 0.0);
        QAccessible::updateAccessibility(&changed);
    }
    const bool described = !before || !m_heard || before->PositionText != position
        || before->StartMarkText != m_heard->StartMarkText || before->EndMarkText != m_heard->EndMarkText;
    if (described) {
        QAccessibleEvent changedText(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changedText);
    }
}

void RulerWidget::AskToPlayFrom(double ms)
{
    if (m_discLength <= 0)
        return;
    const double t = std::clamp(ms, 0.0, double(m_discLength));
    Q_EMIT RulerPressed(1, 0, FullRulerWidth * t / m_discLength);
}

std::array<int, 3> RulerWidget::OverlayColumnsOf(const RulerOverlay& overlay) const
{
    const RulerRenderer renderer(QRectF(InnerRect()), font());
    return {renderer.ColumnOf(overlay.PositionX, overlay.Left, overlay.Width),
            renderer.ColumnOf(overlay.StartMarkX, overlay.Left, overlay.Width),
            renderer.ColumnOf(overlay.EndMarkX, overlay.Left, overlay.Width)};
}

QRegion RulerWidget::ColumnArea(int column) const
{
    // A column outside the view is not drawn; one pixel either side covers rounding.
    const QRect inner = InnerRect();
    if (column < -1 || column > inner.width())
        return {};
    return QRegion(QRect(inner.left() + column - 1, inner.top(), 3, inner.height())) & inner;
}

QRegion RulerWidget::OverlayColumns() const
{
    QRegion region;
    if (m_overlay) {
        for (int column : m_columns)
            region += ColumnArea(column);
    }
    return region;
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
