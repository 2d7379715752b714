#pragma once
// The main window's place and size in twips, as the core stores and asks for them: the frame
// the window manager draws around the client area, the client size worked out from an outer
// rectangle, and the normal rectangle kept while a window manager forces a maximise the window
// does not offer. The window passes its move, resize and state-change events here.

#include <optional>

#include <QMargins>
#include <QObject>
#include <QRect>

class QTimer;
class QWidget;

namespace tw {

class WindowGeometry : public QObject {
    Q_OBJECT
public:
    // Keeps the geometry of window, which owns it.
    explicit WindowGeometry(QWidget* window);

    // The outer rectangle in twips; while a forced maximise lasts, the normal one before it.
    QRect WindowRect() const;
    void SetWindowRect(const QRect& twips);
    // Sizes the window, keeping its place (the stored one while the frame is still unknown).
    void SetWindowSize(const QSize& twips);
    // The primary screen's size in twips; empty without a screen.
    static QSize ScreenSize();

    // The window's resizeEvent: false while a forced maximise is being undone, whose sizes are
    // nothing to lay out for. Otherwise the requested rectangle is applied again if the frame
    // has changed, and the window lays out and then calls NoteNormalGeometry.
    bool AcceptResize();
    // The window's moveEvent.
    void Moved();
    // The window's state change: true when the window was found maximised or full screen and is
    // being put back to normal, so the change is nothing more to the window.
    bool UndoStretch();
    // Keeps the current outer rectangle as the normal one, if the window is settled and shown.
    void NoteNormalGeometry();

Q_SIGNALS:
    // The normal rectangle has been put back after a forced maximise.
    void NormalPutBack();

private:
    QMargins FrameMargins() const;
    void ApplyWindowRect(const QRect& twips);
    QSize ClientSizeFor(const QSize& twips) const;
    // Sizes the client area and fixes its height there: the user changes only the width, and no
    // window manager offers maximise for a window that cannot grow in height.
    void ResizeClient(const QSize& client);
    QRect OuterTwips() const;
    // Maximised or full screen: a state the window does not offer, forced by a window manager.
    bool IsStretched() const;
    // Stretched, or the window manager's answers to an undone maximise still coming in.
    bool Unsettled() const;
    void PutBackNormalGeometry();
    // The frame's top and bottom in twips: as reported, but never less than the layout's allowance.
    int VerticalFrameTwips() const;
    void ReapplyWhenFrameChanged();

    QWidget* m_window;
    // The outer rectangle last asked for, and the frame it was worked out with: a window
    // manager reports its frame only once the window is decorated, and the rectangle is then
    // worked out again so the stored outer size does not grow by the frame on every run.
    std::optional<QRect> m_requestedTwips;
    QMargins m_frameUsed;
    // The outer rectangle last seen in the normal state: what a forced maximise is undone to,
    // and what the window reports while one lasts, so that none is ever laid out or stored.
    std::optional<QRect> m_normalTwips;
    QTimer* m_settle = nullptr;
};

} // namespace tw
