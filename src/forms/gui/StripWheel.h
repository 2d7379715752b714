#pragma once
// The mouse wheel over the picture strips, which sets the volume: whole notches, with the parts
// of one a fine-grained wheel or touchpad sends added up across both strips. The strips
// themselves never see the wheel.

#include <initializer_list>

#include <QObject>

#include "player/UserEvent.h"

class QWidget;

namespace tw {

class StripWheel : public QObject {
    Q_OBJECT
public:
    // Watches the wheel over each of strips; owned by parent.
    StripWheel(std::initializer_list<QWidget*> strips, QObject* parent);

Q_SIGNALS:
    // A WheelTurn of whole notches.
    void Raised(const tw::UserEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_rest = 0; // wheel movement short of a notch
};

} // namespace tw
