/*
 * Filters wheel events from the watched strips, adds up their movement and signals whole notches,
 * consuming each event.
 */
#include "forms/gui/StripWheel.h"

#include <QWheelEvent>
#include <QWidget>

namespace tw {

StripWheel::StripWheel(std::initializer_list<QWidget*> strips, QObject* parent) : QObject(parent)
{
    for (QWidget* strip : strips)
        strip->installEventFilter(this);
}

bool StripWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // A notch is 120.
    m_rest += static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Division drops towards zero, so both directions work alike: -150 gives -1 and leaves -30.
    const int notches = m_rest / 120;
    m_rest -= notches * 120;
    if (notches != 0)
        Q_EMIT Raised(WheelTurn{notches});
    return true;
}

} // namespace tw
