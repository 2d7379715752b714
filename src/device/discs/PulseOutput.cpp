// The sound output on libpulse, the client library of the session's sound server (PulseAudio,
// or PipeWire's server for its clients). One playback stream serves from the first Play to the
// end of the program: a jump flushes it and a pause corks it, so neither waits for a new stream.
// The stream is filled from its write callback on libpulse's own thread, straight from the
// engine's ring; with a target length of about a second and a minimum request of a quarter of
// one, the server asks four times a second and the UI thread does nothing on the sound path.
//
// What the listener hears is taken from the server's own account of the stream, each timing
// report as it comes: how far the sink has read into what this stretch wrote, less what the sink
// still holds before it is heard, carried on from the report at the stream's rate; the middle of
// the last few reports, and never more than the time since the stretch began. Each stretch (from
// a Begin) counts from where its first sample went into the stream, so nothing of an earlier
// stretch (the sink's read position taken back by a cork, a flush) carries over into it. The last sample of the disc is known heard from the server too:
// once the ring is drained the stream is drained, and the server's answer, plus the sink's
// latency then, is the end.
//
// A volume the program was given is the stream's from its connection on, so its first sample is
// heard at that volume, and changes go to the server as the stream's own (sink input) volume;
// without one the server decides, as for any stream.

#include "device/discs/AudioOutput.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

constexpr qint64 FrameBytes = 2 * CdChannels;
constexpr qint64 TargetFrames = CdSampleRate;      // queued in the server: about a second
constexpr qint64 RequestFrames = CdSampleRate / 4; // the server asks for this much at a time
// After a flush the server waits for this much before it plays again: less than the reader's
// first read after a jump, so the first write after a jump starts the sound.
constexpr qint64 PrebufFrames = FramesPerSector;
constexpr int OpenTimeoutMs = 3000; // a server that has not answered by then is taken as gone
// After the server says the stream is drained, its last sample is heard once the sink has played
// what it held then; a sink that reports more than this is not waited for any longer.
constexpr qint64 LastSampleWaitUs = 400000;
// The timing reports of a stretch weighed against each other: they come every few tens of ms
// after a jump, every second or so in steady play.
constexpr size_t ReportsKept = 5;

qint64 FramesOfUs(qint64 us)
{
    return us * CdSampleRate / 1000000;
}

void Unref(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

class PulseOutput final : public AudioOutput {
public:
    PulseOutput(SampleFeed& feed, std::optional<double> volume);
    ~PulseOutput() override;

    // Starts connecting to the server on libpulse's thread. Fails when not even that can be
    // done (no main loop, no server address).
    Result<> Open();

    void Begin(DiscFrame) override;
    void Halt() override;
    qint64 HeardFrames() const override;
    bool Idle() const override;
    bool Lost() const override;
    QString WhyNeverPlayed() const override;
    bool Silent() const override { return false; }
    void SetVolume(double volume) override;
    void Detach() override;

private:
    enum State { Connecting, Ready, Failed, Gone };

    // The main loop's lock, for the UI thread's calls; libpulse's callbacks run with it held.
    class Locked {
    public:
        explicit Locked(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
        ~Locked() { pa_threaded_mainloop_unlock(m_loop); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

    // The same on every channel; the server's scale is already the ear's (cubic), so the
    // value goes over as it is.
    static const pa_cvolume& Volume(double volume);

    // --- on libpulse's thread, with the lock held

    static void ContextChanged(pa_context* context, void* self);
    static void StreamChanged(pa_stream* stream, void* self);
    static void Requested(pa_stream*, size_t, void* self) { static_cast<PulseOutput*>(self)->Fill(); }

    // A timing report: where this stretch stands in what the sink has read and played.
    static void TimingReported(pa_stream* stream, void* self);

    // The server has played out everything written (or the drain was given up: a flush, a
    // cork). Only the drain asked for by this stretch counts.
    static void StreamDrained(pa_stream*, int success, void* self);

    // --- with the lock held, on either thread

    // A stretch begins or ends: no report or drain of the last one counts for the next.
    void NewStretch();
    void CancelDrain();
    // The reader has added samples to a ring that ran short.
    static void Woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self);
    void CreateStream();
    // The context or the stream failed: lost while it played, or never open.
    void Down(int error);

    // Writes what the server asked for, as far as the ring holds it. When the ring runs short
    // (a jump emptied it) the engine's reader wakes this thread as soon as it has added more.
    void Fill();

    SampleFeed& m_feed;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    int m_wakeFd = -1;
    QElapsedTimer m_opened;
    std::atomic<int> m_state{Connecting};
    // Under the main loop's lock:
    bool m_ready = false;     // the stream is connected
    bool m_active = false;    // between Begin and Halt
    bool m_triggered = false; // the end of the disc was handed over
    qint64 m_written = 0;     // frames written since Begin
    // Frames heard since Begin, as last worked out: what the listener hears never goes back, so
    // each answer to HeardFrames starts from the one before.
    mutable qint64 m_heard = 0;
    struct Report {
        qint64 AtNs;  // on m_clock
        qint64 Heard; // frames of this stretch the listener had heard then (negative: not yet)
    };
    std::deque<Report> m_reports; // this stretch's last reports
    QElapsedTimer m_clock;
    qint64 m_begunNs = 0;          // when the stretch began, on m_clock
    qint64 m_lastSampleWaitUs = 0; // the sink's latency at the last report
    pa_operation* m_drain = nullptr; // the drain asked for at the end of the disc
    QElapsedTimer m_drainedAt;       // when the server said all was played
    std::optional<double> m_volume; // the stream's volume; none: the server's choice
    std::optional<double> m_connectedVolume; // the one it was connected with
    QString m_why;
};

PulseOutput::PulseOutput(SampleFeed& feed, std::optional<double> volume) : m_feed(feed), m_volume(volume)
{
    m_opened.start();
    m_clock.start();
}

PulseOutput::~PulseOutput()
{
    Detach();
    if (m_loop) {
        pa_threaded_mainloop_lock(m_loop);
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
            CancelDrain();
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_wakeEvent)
            pa_threaded_mainloop_get_api(m_loop)->io_free(m_wakeEvent);
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

Result<> PulseOutput::Open()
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
    pa_context_set_state_callback(m_context, &PulseOutput::ContextChanged, this);
    // The reader wakes this thread through the event counter when the ring, empty after a
    // jump, has samples again; see Fill.
    m_wakeEvent = api->io_new(api, m_wakeFd, PA_IO_EVENT_INPUT, &PulseOutput::Woken, this);
    // Never start a server of our own: the session has one, or the disc plays silently.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Failure(u"the sound server cannot be reached (%1)"_s.arg(
            QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return Failure(u"the sound output cannot be set up"_s);
    m_feed.WakeOutputWith(m_wakeFd);
    return {};
}

void PulseOutput::Begin(DiscFrame)
{
    Locked lock(m_loop);
    m_active = true;
    m_written = 0;
    m_heard = 0;
    m_triggered = false;
    m_begunNs = m_clock.nsecsElapsed();
    NewStretch();
    if (m_ready) {
        Unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        Fill();
    }
}

void PulseOutput::Halt()
{
    Locked lock(m_loop);
    if (!m_active)
        return;
    m_active = false;
    NewStretch();
    if (m_ready) {
        // Corking makes the server take back what the sink already mixed of the stream;
        // the flush then drops all that is queued, so the sound stops now.
        Unref(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        Unref(pa_stream_flush(m_stream, nullptr, nullptr));
    }
}

qint64 PulseOutput::HeardFrames() const
{
    Locked lock(m_loop);
    if (!m_active || !m_ready)
        return m_heard;
    if (m_drainedAt.isValid()) {
        if (m_drainedAt.nsecsElapsed() / 1000 >= std::min(m_lastSampleWaitUs, LastSampleWaitUs))
            m_heard = m_written;
    } else if (!m_reports.empty()) {
        // Each report, carried on at the stream's rate to now, says where the listener is.
        // A sink may report its latency and its read position a block apart now and then
        // (a null sink does), too little or too much by a block: the middle of the last few
        // reports is taken.
        const qint64 now = m_clock.nsecsElapsed();
        std::array<qint64, ReportsKept> said{};
        size_t n = 0;
        for (const Report& r : m_reports)
            said[n++] = r.Heard + FramesOfUs((now - r.AtNs) / 1000);
        std::sort(said.begin(), said.begin() + n);
        // And no more can have been heard of the stretch than has been played since it began.
        const qint64 heard = std::min(said[(n - 1) / 2], FramesOfUs((now - m_begunNs) / 1000));
        m_heard = std::clamp(heard, m_heard, m_written);
    }
    return m_heard;
}

bool PulseOutput::Idle() const
{
    const qint64 heard = HeardFrames();
    Locked lock(m_loop);
    return heard >= m_written;
}

bool PulseOutput::Lost() const
{
    const int state = m_state.load();
    return state == Failed || state == Gone
        || (state == Connecting && m_opened.elapsed() > OpenTimeoutMs);
}

QString PulseOutput::WhyNeverPlayed() const
{
    if (m_state.load() == Gone)
        return {};
    if (m_state.load() == Connecting)
        return u"the sound server does not answer"_s;
    Locked lock(m_loop);
    return m_why;
}

void PulseOutput::SetVolume(double volume)
{
    Locked lock(m_loop);
    m_volume = volume;
    if (m_ready)
        Unref(pa_context_set_sink_input_volume(m_context, pa_stream_get_index(m_stream), &Volume(volume),
                                               nullptr, nullptr));
}

void PulseOutput::Detach()
{
    if (m_wakeFd >= 0)
        m_feed.StopWaking(m_wakeFd);
    if (!m_loop)
        return;
    Locked lock(m_loop);
    m_active = false;
}

const pa_cvolume& PulseOutput::Volume(double volume)
{
    thread_local pa_cvolume levels;
    pa_cvolume_set(&levels, CdChannels,
                   pa_volume_t(std::lround(std::clamp(volume, 0.0, 1.0) * double(PA_VOLUME_NORM))));
    return levels;
}

void PulseOutput::ContextChanged(pa_context* context, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        out.CreateStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        out.Down(pa_context_errno(context));
        break;
    default:
        break;
    }
}

void PulseOutput::StreamChanged(pa_stream* stream, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        out.m_ready = true;
        out.m_state = Ready;
        // A volume set while the stream was connecting goes over now.
        if (out.m_volume && out.m_volume != out.m_connectedVolume)
            Unref(pa_context_set_sink_input_volume(out.m_context, pa_stream_get_index(stream),
                                                   &Volume(*out.m_volume), nullptr, nullptr));
        if (out.m_active) {
            Unref(pa_stream_cork(stream, 0, nullptr, nullptr));
            out.Fill();
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        out.Down(pa_context_errno(out.m_context));
        break;
    default:
        break;
    }
}

void PulseOutput::TimingReported(pa_stream* stream, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    const pa_timing_info* t = pa_stream_get_timing_info(stream);
    if (!out.m_active || !t || t->write_index_corrupt || t->read_index_corrupt)
        return;
    // Everything written since Begin lies just before the write index (libpulse keeps the
    // index up to date with the writes the report has not seen yet).
    const qint64 start = t->write_index / FrameBytes - out.m_written;
    const qint64 read = t->read_index / FrameBytes - start;
    // The report was current about half its way back here; the sink still holds sink_usec
    // of what it has read before the listener hears it.
    const qint64 heard = read - FramesOfUs(qint64(t->sink_usec)) + FramesOfUs(qint64(t->transport_usec) / 2);
    const qint64 at = out.m_clock.nsecsElapsed();
    out.m_reports.push_back({at, std::min(heard, std::clamp<qint64>(read, 0, out.m_written))});
    if (out.m_reports.size() > ReportsKept)
        out.m_reports.pop_front();
    out.m_lastSampleWaitUs = qint64(t->sink_usec);
}

void PulseOutput::StreamDrained(pa_stream*, int success, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    Unref(std::exchange(out.m_drain, nullptr));
    if (success && out.m_active)
        out.m_drainedAt.start();
}

void PulseOutput::NewStretch()
{
    CancelDrain();
    m_reports.clear();
    m_drainedAt.invalidate();
}

void PulseOutput::CancelDrain()
{
    if (m_drain) {
        pa_operation_cancel(m_drain);
        Unref(std::exchange(m_drain, nullptr));
    }
}

void PulseOutput::Woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
{
    eventfd_t count = 0;
    eventfd_read(fd, &count);
    static_cast<PulseOutput*>(self)->Fill();
}

void PulseOutput::CreateStream()
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, CdSampleRate, CdChannels};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(m_context, "CD audio", &format, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream) {
        Down(pa_context_errno(m_context));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseOutput::StreamChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::Requested, this);
    pa_stream_set_latency_update_callback(m_stream, &PulseOutput::TimingReported, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(TargetFrames * FrameBytes);
    attr.prebuf = uint32_t(PrebufFrames * FrameBytes);
    attr.minreq = uint32_t(RequestFrames * FrameBytes);
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE);
    // A volume set before the stream was ready was kept for this.
    const pa_cvolume* volume = m_volume ? &Volume(*m_volume) : nullptr;
    m_connectedVolume = m_volume;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, volume, nullptr) < 0)
        Down(pa_context_errno(m_context));
}

void PulseOutput::Down(int error)
{
    if (m_state == Failed || m_state == Gone)
        return;
    if (m_state == Ready) {
        m_state = Gone;
    } else {
        m_why = u"the sound server cannot be reached (%1)"_s.arg(QString::fromUtf8(pa_strerror(error)));
        m_state = Failed;
    }
    m_ready = false;
    m_active = false;
    NewStretch();
}

void PulseOutput::Fill()
{
    if (!m_active || !m_ready)
        return;
    size_t room = pa_stream_writable_size(m_stream);
    if (room == size_t(-1))
        return;
    // Never more than twice the target ahead of the time since the stretch began (a sink that
    // renders ahead takes more than the target before the listener hears it): after a run of
    // corks and flushes on a sink that renders far ahead, the server has been seen to ask
    // for the rest of the disc within half a second, and its drain would then be taken for
    // the end of the disc.
    const qint64 ahead = 2 * TargetFrames + FramesOfUs((m_clock.nsecsElapsed() - m_begunNs) / 1000) - m_written;
    room = std::min(room, size_t(std::max<qint64>(0, ahead) * FrameBytes));
    while (room >= size_t(FrameBytes)) {
        void* data = nullptr;
        size_t bytes = room;
        if (pa_stream_begin_write(m_stream, &data, &bytes) < 0 || !data)
            return;
        bytes = std::min(bytes, room);
        const qint64 frames = m_feed.Pull(static_cast<qint16*>(data), qint64(bytes) / FrameBytes);
        if (frames == 0) {
            pa_stream_cancel_write(m_stream);
            break;
        }
        pa_stream_write(m_stream, data, size_t(frames * FrameBytes), nullptr, 0, PA_SEEK_RELATIVE);
        m_written += frames;
        room -= size_t(frames * FrameBytes);
        if (size_t(frames * FrameBytes) < bytes)
            break;
    }
    // The end of the disc has been handed over: near the end less than the server waits
    // for may be all there is, and the server says when it has played it all.
    if (!m_triggered && m_feed.Drained()) {
        m_triggered = true;
        Unref(pa_stream_trigger(m_stream, nullptr, nullptr));
        m_drain = pa_stream_drain(m_stream, &PulseOutput::StreamDrained, this);
    }
}


} // namespace

Result<std::unique_ptr<AudioOutput>> MakePulseOutput(SampleFeed& feed, std::optional<double> volume)
{
    auto output = std::make_unique<PulseOutput>(feed, volume);
    if (const Result<> opened = output->Open(); !opened)
        return opened.Fault();
    return std::unique_ptr<AudioOutput>(std::move(output));
}

} // namespace tw
