/*
 * Pushes and pops the application's override cursor only when the busy flag changes.
 */
#include "forms/gui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tw {

BusyCursor::~BusyCursor()
{
    if (m_busy)
        QGuiApplication::restoreOverrideCursor();
}

void BusyCursor::Set(bool busy)
{
    // Qt stacks override cursors, so a second push would outlast the single restore.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace tw
