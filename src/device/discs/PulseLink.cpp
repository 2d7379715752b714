/*
 * Connects to the sound server and turns what libpulse reports into one state and calls to the
 * hooks. Open makes the event counter, the loop and the context, then starts the loop's thread;
 * from then on ContextChanged and the wake event run there with the loop's lock held. Fail records
 * the first failure and calls Down, and Lost and WhyNeverPlayed answer from that state. The
 * destructor unhooks first, then stops the thread and frees the loop.
 */
#include "device/discs/PulseLink.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr int OpenTimeoutMs = 3000; // a server that has not answered by then is taken as gone

} // namespace

PulseLocked::PulseLocked(pa_threaded_mainloop* loop) : m_loop(loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseLocked::~PulseLocked()
{
    pa_threaded_mainloop_unlock(m_loop);
}

PulseLink::PulseLink(Hooks hooks) : m_hooks(std::move(hooks))
{
    m_opened.start();
}

PulseLink::~PulseLink()
{
    if (m_loop) {
        pa_threaded_mainloop_lock(m_loop);
        Unhook();
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        // Stopping waits for the loop's thread to end, and that thread needs the lock to get
        // there, so the lock is given up first. The event counter is closed last, when nothing
        // polls it any more.
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

Result<> PulseLink::Open()
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_loop = pa_threaded_mainloop_new();
    if (m_wakeFd < 0 || !m_loop)
        return Failure(u"the sound output cannot be set up"_s);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "ToneWell");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "io.github.tonewell.ToneWell");
    m_context = pa_context_new_with_proplist(api, "ToneWell", props);
    pa_proplist_free(props);
    if (!m_context)
        return Failure(u"the sound output cannot be set up"_s);
    // The callback and the wake event are set up before the loop's thread starts, so this needs no
    // lock and no change of state is missed.
    pa_context_set_state_callback(m_context, &PulseLink::ContextChanged, this);
    // The reader wakes this thread through the event counter when the ring, empty after a
    // jump, has samples again.
    m_wakeEvent = api->io_new(api, m_wakeFd, PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
            eventfd_t count = 0;
            // Reading sets the counter back to zero; otherwise the descriptor would stay readable
            // and the loop would call this again and again. Three writes before this runs give one
            // Woken.
            eventfd_read(fd, &count);
            static_cast<PulseLink*>(self)->m_hooks.Woken();
        },
        this);
    // Never start a server of our own: the session has one, or the disc plays silently.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Failure(u"the sound server cannot be reached (%1)"_s.arg(
            QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return Failure(u"the sound output cannot be set up"_s);
    return {};
}

void PulseLink::Unhook()
{
    if (m_context)
        pa_context_set_state_callback(m_context, nullptr, nullptr);
    if (m_wakeEvent)
        pa_threaded_mainloop_get_api(m_loop)->io_free(std::exchange(m_wakeEvent, nullptr));
}

void PulseLink::ContextChanged(pa_context* context, void* self)
{
    auto& link = *static_cast<PulseLink*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        link.m_hooks.Ready();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        link.Fail(pa_context_errno(context));
        break;
    default:
        break;
    }
}

void PulseLink::Fail(int error)
{
    // The context and the stream can both report the same loss; only the first report counts, so
    // Down runs once.
    if (m_state == Failed || m_state == Gone)
        return;
    if (m_state == Ready) {
        m_state = Gone;
    } else {
        m_why = u"the sound server cannot be reached (%1)"_s.arg(QString::fromUtf8(pa_strerror(error)));
        m_state = Failed;
    }
    m_hooks.Down();
}

bool PulseLink::Lost() const
{
    const int state = m_state.load();
    return state == Failed || state == Gone
        || (state == Connecting && m_opened.elapsed() > OpenTimeoutMs);
}

QString PulseLink::WhyNeverPlayed() const
{
    if (m_state.load() == Gone)
        return {};
    if (m_state.load() == Connecting)
        return u"the sound server does not answer"_s;
    // Fail writes the text on libpulse's thread, so it is read under the lock.
    PulseLocked lock(m_loop);
    return m_why;
}

} // namespace tw
