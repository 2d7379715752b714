#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw {

namespace {

constexpr int Caught[] = {SIGTERM, SIGHUP, SIGINT};
// [0] is written by the handler, [1] read on the UI thread.
int g_pipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal)
{
    // Only what is safe in a handler: one byte, never blocking. A full pipe already holds a
    // signal for the UI thread, which is all it needs.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) { }

EndSignals::~EndSignals()
{
    Uninstall();
}

bool EndSignals::Install()
{
    if (m_installed)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : Caught) {
        // One that whoever started the program chose to ignore (nohup, a shell's background
        // job) stays ignored.
        struct sigaction before {};
        if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
    m_installed = true;
    return true;
}

void EndSignals::Uninstall()
{
    if (!m_installed)
        return;
    for (const int s : Caught) {
        struct sigaction now {};
        if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == OnEndSignal)
            std::signal(s, SIG_DFL);
    }
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    m_installed = false;
}

void EndSignals::Drain()
{
    int first = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(g_pipe[1], bytes, sizeof bytes);
        if (n <= 0)
            break;
        if (first == 0)
            first = bytes[0];
    }
    if (first == 0 || m_received)
        return;
    m_received = true;
    Q_EMIT Received(first);
}

void EndSignals::Finish(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // Should the process still be here, it ends with the status a shell gives that signal.
    std::_Exit(128 + signal);
}

} // namespace tw
