#include "forms/gui/KeyboardNavigation.h"

#include "player/Bindings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "forms/gui/ButtonStrip.h"
#include "forms/gui/EditListView.h"
#include "forms/gui/MarkLabel.h"
#include "input/KeyCodes.h"
#include "timeline/gui/RulerWidget.h"

namespace tw {

KeyboardNavigation::KeyboardNavigation(QWidget* window, const WindowControls& controls)
    : QObject(window), m_window(window), m_controls(controls)
{
    // The strips come after the ruler, left to right as they stand; the design's order goes on
    // from there.
    const WindowControls& c = controls;
    const std::initializer_list<QWidget*> order{c.moreButtons, c.buttons, c.captionBox, c.list,
                                                c.butStore,    c.butPlay, c.butDelete,  c.butClear};
    QWidget* previous = c.ruler;
    for (QWidget* next : order) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    qApp->installEventFilter(this);
}

KeyboardNavigation::~KeyboardNavigation()
{
    qApp->removeEventFilter(this);
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window)
            return PreviewKey(widget, static_cast<QKeyEvent*>(event));
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == m_controls.captionBox) {
            // Switching to another window or opening the popup menu moves no focus inside
            // this window; only a real change of the focus is reported.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Q_EMIT Raised(CaptionBoxFocus{event->type() == QEvent::FocusIn});
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardNavigation::SetDefault(DefaultButton button)
{
    m_default = button;
    m_controls.butPlay->setDefault(button == DefaultButton::Play);
    m_controls.butStore->setDefault(button == DefaultButton::Store);
}

FocusedControl KeyboardNavigation::FocusedControlOf(const QWidget* focused) const
{
    if (focused == m_controls.ruler)
        return FocusedControl::Ruler;
    if (focused == m_controls.buttons && m_controls.buttons->CurrentCell() == ButtonStrip::JumpCell)
        return FocusedControl::JumpCell;
    return FocusedControl::Other;
}

bool KeyboardNavigation::PreviewKey(QWidget* receiver, QKeyEvent* event)
{
    // A key that the focused control passes on is delivered again to its parents; only the
    // first delivery, to the focused control (or to the window when nothing has the focus),
    // counts as the key press.
    QWidget* focused = QApplication::focusWidget();
    if (receiver != focused && !(focused == nullptr && receiver == m_window))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int code = VirtualKeyCode(event->key(), modifiers);
    const FocusedControl place = FocusedControlOf(focused);
    Q_EMIT Raised(KeyPress{code, ShiftState(modifiers), place});
    if (KeyTakenFromFocus(code, ShiftState(modifiers), place))
        return true;

    // Space plays and pauses, as in any player, wherever it is not the focused control's own:
    // the caption box and the edit of the mark times type it, a push button and a strip cell
    // are pressed by it.
    const bool typing = focused == m_controls.captionBox || focused == m_controls.markLabel->Edit();
    if (event->key() == Qt::Key_Space && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))
        && !typing && !qobject_cast<QAbstractButton*>(focused) && !qobject_cast<ButtonStrip*>(focused)) {
        if (!event->isAutoRepeat())
            m_controls.buttons->PressCell(ButtonStrip::PauseCell, ShiftState(modifiers));
        return true;
    }

    // Enter belongs to the window's default button; QPushButton only honours that in dialogs.
    // The edit of the mark times takes it itself: it sets the typed marks.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        || focused == m_controls.markLabel->Edit())
        return false;
    QPushButton* button = m_default == DefaultButton::Store ? m_controls.butStore : m_controls.butPlay;
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace tw
