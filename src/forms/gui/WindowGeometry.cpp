#include "forms/gui/WindowGeometry.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "forms/gui/DesignUnits.h"
#include "timeline/Layout.h"

namespace tw {

namespace {

// The window's heights are those of its outer frame, as stored; the client area is the outer
// height less the frame the window manager reports. A frame thinner than this allowance (the
// title bar and borders the layout was drawn with), or none at all (offscreen, or before the
// window manager has decorated the window), would show the edit-list area below the etched
// rule of the compact layout; the allowance is taken instead, so compact always ends at the
// rule and expanded always shows the whole edit-list area.
constexpr int FrameAllowanceTwips = CompactHeight - 1020;

} // namespace

WindowGeometry::WindowGeometry(QWidget* window) : QObject(window), m_window(window)
{
    // How long the window manager's answers to an undone maximise are let pass.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(250);
    connect(m_settle, &QTimer::timeout, this, &WindowGeometry::PutBackNormalGeometry);
}

QMargins WindowGeometry::FrameMargins() const
{
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

int WindowGeometry::VerticalFrameTwips() const
{
    const QMargins frame = FrameMargins();
    const int reported = (frame.top() + frame.bottom()) * TwipsPerPixel;
    return std::max(reported, FrameAllowanceTwips);
}

QRect WindowGeometry::OuterTwips() const
{
    const QRect outer = m_window->frameGeometry();
    return {outer.x() * TwipsPerPixel, outer.y() * TwipsPerPixel, outer.width() * TwipsPerPixel,
            m_window->height() * TwipsPerPixel + VerticalFrameTwips()};
}

QRect WindowGeometry::WindowRect() const
{
    if (Unsettled() && m_normalTwips)
        return *m_normalTwips;
    return OuterTwips();
}

bool WindowGeometry::IsStretched() const
{
    return m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

bool WindowGeometry::Unsettled() const
{
    return IsStretched() || m_settle->isActive();
}

void WindowGeometry::PutBackNormalGeometry()
{
    if (IsStretched())
        return; // still held maximised: the next state change tries again
    if (m_normalTwips)
        SetWindowRect(*m_normalTwips);
    Q_EMIT NormalPutBack();
}

void WindowGeometry::NoteNormalGeometry()
{
    if (m_window->isVisible() && !Unsettled() && !m_window->isMinimized())
        m_normalTwips = OuterTwips();
}

void WindowGeometry::SetWindowRect(const QRect& twips)
{
    m_requestedTwips = twips;
    ApplyWindowRect(twips);
}

void WindowGeometry::SetWindowSize(const QSize& twips)
{
    // While the frame is still unknown the stored position is the one to keep; after that, the
    // window is wherever it now stands (the user may have moved it).
    const QRect frame = m_window->frameGeometry();
    const QPoint at = m_requestedTwips && FrameMargins() != m_frameUsed
        ? m_requestedTwips->topLeft()
        : QPoint(frame.x() * TwipsPerPixel, frame.y() * TwipsPerPixel);
    m_requestedTwips = QRect(at, twips);
    m_frameUsed = FrameMargins();
    ResizeClient(ClientSizeFor(twips));
}

void WindowGeometry::ResizeClient(const QSize& client)
{
    const int frameWidthPx = m_frameUsed.left() + m_frameUsed.right();
    const QSize minimum(std::max(1, Px(MinimumWidth) - frameWidthPx), client.height());
    const QSize maximum(QWIDGETSIZE_MAX, client.height());
    if (m_window->minimumSize() != minimum)
        m_window->setMinimumSize(minimum);
    if (m_window->maximumSize() != maximum)
        m_window->setMaximumSize(maximum);
    if (m_window->size() != client)
        m_window->resize(client);
}

QSize WindowGeometry::ClientSizeFor(const QSize& twips) const
{
    const int frameWidthPx = m_frameUsed.left() + m_frameUsed.right();
    return {std::max(1, Px(twips.width()) - frameWidthPx),
            std::max(1, Px(twips.height() - VerticalFrameTwips()))};
}

void WindowGeometry::ApplyWindowRect(const QRect& twips)
{
    m_frameUsed = FrameMargins();
    const QSize client = ClientSizeFor(twips.size());
    // move() places the outer frame of a window, resize() sizes its client area.
    m_window->move(Px(twips.x()), Px(twips.y()));
    ResizeClient(client);
}

QSize WindowGeometry::ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() * TwipsPerPixel : QSize();
}

bool WindowGeometry::AcceptResize()
{
    // A forced maximise is being undone (UndoStretch): its sizes are nothing to lay out for.
    if (Unsettled()) {
        if (m_settle->isActive())
            m_settle->start();
        return false;
    }
    ReapplyWhenFrameChanged();
    return true;
}

void WindowGeometry::Moved()
{
    if (Unsettled()) {
        if (m_settle->isActive())
            m_settle->start();
        return;
    }
    ReapplyWhenFrameChanged();
    // Once the frame is known, the window is where the user put it: a frame that changes later
    // (a maximise undone) re-applies the rectangle here, not where start-up put the window.
    if (m_requestedTwips && FrameMargins() == m_frameUsed)
        m_requestedTwips->moveTopLeft(OuterTwips().topLeft());
    NoteNormalGeometry();
}

// The window manager reports its frame only once it has decorated the window; the requested
// rectangle is then applied again with the frame now known.
void WindowGeometry::ReapplyWhenFrameChanged()
{
    if (m_requestedTwips && FrameMargins() != m_frameUsed)
        ApplyWindowRect(*m_requestedTwips);
}

bool WindowGeometry::UndoStretch()
{
    // The window offers no maximise; a window manager that maximises it all the same would
    // fight the fixed heights, so the window goes back to its normal state and to the place
    // and size it had. The window manager's own answers (the maximised size, then its idea of
    // the restored one) arrive after that, in no fixed order: they are let pass until they
    // stop, and the rectangle is then put back once.
    if (!IsStretched())
        return false;
    m_settle->start();
    m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    return true;
}

} // namespace tw
