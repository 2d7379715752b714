#include "forms/gui/MarkTimesEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace tw {

MarkTimesEdit::MarkTimesEdit(QWidget* window) : QLineEdit(window)
{
    setObjectName(u"EDLTimesEdit"_s);
    setAccessibleName(u"Mark times"_s);
    setAccessibleDescription(
        u"The start and end marks as track and time, such as [02] 01:23.4 - [02] 01:31.0. "
        "Enter sets them, Escape leaves them as they were."_s);
    // Two of the longest time texts and more than enough room for stray blanks.
    setMaxLength(80);
    setTextMargins(0, 0, 0, 0);
    hide();
}

void MarkTimesEdit::Open(const QRect& cover, const QFont& font, const QString& text)
{
    if (!m_open) {
        QWidget* focused = QApplication::focusWidget();
        m_focusBefore = focused != this ? focused : nullptr;
    }
    m_open = true;
    setGeometry(cover);
    setFont(font);
    setText(text);
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void MarkTimesEdit::Close()
{
    if (!m_open)
        return;
    // Closed first, so that the focus leaving as it hides is no longer the user's leaving.
    m_open = false;
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus && m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void MarkTimesEdit::Leave()
{
    if (!m_open)
        return;
    Close();
    Q_EMIT Left();
}

void MarkTimesEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT Entered(text());
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Leave();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MarkTimesEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message box about the typed text, the popup menu or another window taking the keys
    // leaves the edit open: the focus comes back to it with what was typed.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        Leave();
}

} // namespace tw
