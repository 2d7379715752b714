#include "forms/gui/YesNoBox.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace tw {

YesNoBox::YesNoBox(const QString& title, const QString& question, QWidget* parent)
    : QMessageBox(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent)
{
    setDefaultButton(QMessageBox::Yes);
    // No close box where the window manager honours the hint; where it does not, its close is
    // refused below.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void YesNoBox::keyPressEvent(QKeyEvent* event)
{
    // A message box takes Escape for its No; here it is no answer at all.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void YesNoBox::closeEvent(QCloseEvent* event)
{
    // The window manager's close (its close box, Alt+F4) comes as a spontaneous close; the
    // program's own close (the application quitting) is let through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QMessageBox::closeEvent(event);
}

} // namespace tw
