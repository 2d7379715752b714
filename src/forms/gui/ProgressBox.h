#pragma once
// The box that shows how far long work has come (an export of a passage), with a Cancel button.
// It stays out of the way: it shows only once the work has lasted a moment, and it is no modal
// box, so the window plays on and answers meanwhile.

#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace tw {

class ProgressBox {
public:
    explicit ProgressBox(QWidget* owner) : m_owner(owner) { }
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;
    ~ProgressBox();

    // A box replaces any other still up; cancelled runs once, when the user cancels.
    void Open(const QString& title, const QString& text, std::function<void()> cancelled);
    void Set(int permille);
    void Close();

    // How long work runs before the box shows.
    static constexpr int ShowAfterMs = 400;

private:
    QWidget* m_owner;
    QPointer<QProgressDialog> m_box;
};

} // namespace tw
