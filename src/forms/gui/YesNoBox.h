#pragma once
// The question that only Yes or No answers: Escape and the window manager's close box leave it
// up, as the save question must not be answered by a key that means "never mind".

#include <QMessageBox>

namespace tw {

class YesNoBox : public QMessageBox {
public:
    YesNoBox(const QString& title, const QString& question, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tw
