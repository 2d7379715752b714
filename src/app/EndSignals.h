#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) as an event of the UI thread.
// The handler only writes the signal's number into a pipe; a notifier on the other end raises
// Received from the event loop (a modal box's loop included), where the program keeps what must
// not be lost and then ends as the signal asked (Finish).

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tw {

class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

    // Installs the handlers; false (the defaults stay) when the pipe cannot be made. A signal
    // ignored when the program started (nohup) stays ignored. One instance at a time.
    bool Install();
    // Puts the default handlers back.
    void Uninstall();

    // Ends the process the way the signal would have: its default action, so that whoever
    // started the program sees it ended by that signal.
    [[noreturn]] static void Finish(int signal);

Q_SIGNALS:
    // Once, for the first signal; later ones while the program is ending are only drained.
    void Received(int signal);

private:
    void Drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_received = false;
    bool m_installed = false;
};

} // namespace tw
