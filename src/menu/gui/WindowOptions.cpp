#include "menu/gui/WindowOptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace tw {

void ApplyStayOnTop(QWidget* window, bool onTop)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* native = window->windowHandle()) {
        // The window system changes the stacking of the window as it stands: same window, same
        // place, nothing hidden or shown again.
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
        return;
    }
    window->setWindowFlags(flags);
}

void PlaceOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tw
