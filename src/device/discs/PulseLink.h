#pragma once
// The program's connection to the session's sound server through libpulse: libpulse's own thread
// (its threaded main loop), the context on it, and an event counter the engine's reader writes to
// so that thread wakes when the ring has samples again. It says whether the server can still be
// used, and why it never could; the stream on it is the output's (PulseOutput.cpp).

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QString>

#include "types/Result.h"

struct pa_context;
struct pa_io_event;
struct pa_threaded_mainloop;

namespace tw {

class PulseLink {
public:
    // Called on libpulse's thread with the main loop's lock held: the context is ready (make the
    // stream now); the event counter was written to; the context or the stream failed.
    struct Hooks {
        std::function<void()> Ready;
        std::function<void()> Woken;
        std::function<void()> Down;
    };

    explicit PulseLink(Hooks hooks);
    // Call Unhook first, with the lock held, once what lives on the context has gone.
    ~PulseLink();
    PulseLink(const PulseLink&) = delete;
    PulseLink& operator=(const PulseLink&) = delete;

    // Starts connecting on libpulse's thread. Fails when not even that can be done (no main
    // loop, no server address).
    Result<> Open();
    // No hook is called any more.
    void Unhook();

    pa_threaded_mainloop* Loop() const { return m_loop; }
    pa_context* Context() const { return m_context; }
    int WakeFd() const { return m_wakeFd; }

    // With the lock held: the stream is up, so a later failure is the server going away.
    void StreamUp() { m_state = Ready; }
    // With the lock held: the context or the stream failed with error. Calls Down once.
    void Fail(int error);
    // The server cannot be used any more: it went away, or never answered.
    bool Lost() const;
    // Why a lost server never played; empty for one lost while it played. Takes the lock.
    QString WhyNeverPlayed() const;

private:
    enum State { Connecting, Ready, Failed, Gone };

    static void ContextChanged(pa_context* context, void* self);

    Hooks m_hooks;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    int m_wakeFd = -1;
    QElapsedTimer m_opened;
    std::atomic<int> m_state{Connecting};
    QString m_why; // under the lock
};

// The main loop's lock, for calls from other threads than libpulse's; its callbacks run with it
// held.
class PulseLocked {
public:
    explicit PulseLocked(pa_threaded_mainloop* loop);
    ~PulseLocked();
    PulseLocked(const PulseLocked&) = delete;
    PulseLocked& operator=(const PulseLocked&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace tw
