#pragma once
// The line edit that opens over the mark label for typing both marks' times. It reports what
// the user does with it (Enter with its text, or leaving it) and closes itself when left; the
// core decides whether the typed times stand, and closes it once they are set.

#include <QLineEdit>
#include <QPointer>

namespace tw {

class MarkTimesEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MarkTimesEdit(QWidget* window);

    bool IsOpen() const { return m_open; }
    // Shows the edit at cover (the label's place) holding text, all of it selected, with the
    // focus; where the focus was comes back when the edit closes by Enter or Escape.
    void Open(const QRect& cover, const QFont& font, const QString& text);
    void Close();

Q_SIGNALS:
    void Entered(const QString& text);
    // Escape, or the focus moved to another control of the window.
    void Left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Leave();

    bool m_open = false;
    QPointer<QWidget> m_focusBefore;
};

} // namespace tw
