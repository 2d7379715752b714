#pragma once
// The main window without a mouse: every key press reported before the focused control gets
// it, Space for PAUSE wherever it is not the focused control's own, Enter for the window's
// default button (Play or Store) except in the edit of the mark times, the Tab order through
// the controls, and the caption box's focus. It watches the whole application, so a key is seen before whichever control has the
// focus.

#include <QObject>

#include "forms/gui/WindowControls.h"
#include "player/Bindings.h"
#include "player/UserEvent.h"
#include "player/WindowPort.h"

class QKeyEvent;

namespace tw {

class KeyboardNavigation : public QObject {
    Q_OBJECT
public:
    // The keys go to the controls of window, which owns this; the Tab order is set here.
    KeyboardNavigation(QWidget* window, const WindowControls& controls);
    ~KeyboardNavigation() override;

    DefaultButton Default() const { return m_default; }
    void SetDefault(DefaultButton button);

Q_SIGNALS:
    // A KeyPress for every key press, seen before the focused control gets it, and a
    // CaptionBoxFocus for each real change of the caption box's focus.
    void Raised(const tw::UserEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key press on its way to receiver, a widget of the window: true when it has been taken
    // here and the control is not to get it.
    bool PreviewKey(QWidget* receiver, QKeyEvent* event);
    // The control of the key table's (player/Bindings.h) that focused is, if any.
    FocusedControl FocusedControlOf(const QWidget* focused) const;

    QWidget* m_window;
    WindowControls m_controls;
    DefaultButton m_default = DefaultButton::Play;
};

} // namespace tw
