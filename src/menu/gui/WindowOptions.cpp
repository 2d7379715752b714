#include "menu/gui/WindowOptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

namespace tw {

void ApplyStayOnTop(QWidget* window, bool onTop)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag re-creates the native window, hidden; put it back where it was.
    const bool visible = window->isVisible();
    const QPoint framePos = window->pos();
    const QSize clientSize = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->resize(clientSize);
    window->move(framePos);
    if (visible)
        window->show();
}

void PlaceOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tw
