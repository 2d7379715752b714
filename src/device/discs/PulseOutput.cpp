// The sound output on libpulse, the client library of the session's sound server (PulseAudio,
// or PipeWire's server for its clients). One playback stream serves from the first Play to the
// end of the program: a jump flushes it and a pause corks it, so neither waits for a new stream.
// The stream is filled from its write callback on libpulse's own thread, straight from the
// engine's ring; with a target length of about a second and a minimum request of a quarter of
// one, the server asks four times a second and the UI thread does nothing on the sound path.
//
// What the listener hears is taken from the server's own account of the stream, each timing
// report as it comes (HeardEstimate.h). The last sample of the disc is known heard from the
// server too: once the ring is drained the stream is drained, and the server's answer, plus the
// sink's latency then, is the end.
//
// A volume the program was given is the stream's from its connection on, so its first sample is
// heard at that volume, and changes go to the server as the stream's own (sink input) volume;
// without one the server decides, as for any stream. The connection itself is PulseLink's.

#include "device/discs/AudioOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QElapsedTimer>

#include "device/discs/HeardEstimate.h"
#include "device/discs/PulseLink.h"

namespace tw {

namespace {

constexpr qint64 FrameBytes = 2 * CdChannels;
constexpr qint64 TargetFrames = CdSampleRate;      // queued in the server: about a second
constexpr qint64 RequestFrames = CdSampleRate / 4; // the server asks for this much at a time
// After a flush the server waits for this much before it plays again: less than the reader's
// first read after a jump, so the first write after a jump starts the sound.
constexpr qint64 PrebufFrames = FramesPerSector;

void Unref(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

// The same on every channel; the server's scale is already the ear's (cubic), so the value goes
// over as it is.
const pa_cvolume& Levels(double volume)
{
    thread_local pa_cvolume levels;
    pa_cvolume_set(&levels, CdChannels,
                   pa_volume_t(std::lround(std::clamp(volume, 0.0, 1.0) * double(PA_VOLUME_NORM))));
    return levels;
}

pa_buffer_attr StreamBuffer()
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(TargetFrames * FrameBytes);
    attr.prebuf = uint32_t(PrebufFrames * FrameBytes);
    attr.minreq = uint32_t(RequestFrames * FrameBytes);
    attr.fragsize = uint32_t(-1);
    return attr;
}

class PulseOutput final : public AudioOutput {
public:
    PulseOutput(SampleFeed& feed, std::optional<double> volume);
    ~PulseOutput() override;

    // Starts connecting to the server on libpulse's thread; see PulseLink::Open.
    Result<> Open();

    void Begin(DiscFrame) override;
    void Halt() override;
    qint64 HeardFrames() const override;
    bool Idle() const override;
    bool Lost() const override { return m_link.Lost(); }
    QString WhyNeverPlayed() const override { return m_link.WhyNeverPlayed(); }
    bool Silent() const override { return false; }
    void SetVolume(double volume) override;
    void Detach() override;

private:
    // --- on libpulse's thread, with the lock held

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
    void CreateStream();
    // The context or the stream failed: lost while it played, or never open.
    void Down();
    // Writes what the server asked for, as far as the ring holds it. When the ring runs short
    // (a jump emptied it) the engine's reader wakes this thread as soon as it has added more.
    void Fill();

    SampleFeed& m_feed;
    PulseLink m_link;
    pa_stream* m_stream = nullptr;
    // Under the main loop's lock:
    bool m_ready = false;     // the stream is connected
    bool m_active = false;    // between Begin and Halt
    bool m_triggered = false; // the end of the disc was handed over
    qint64 m_written = 0;     // frames written since Begin
    mutable HeardEstimate m_heard; // each answer to HeardFrames starts from the one before
    QElapsedTimer m_clock;           // the clock of m_heard
    pa_operation* m_drain = nullptr; // the drain asked for at the end of the disc
    std::optional<double> m_volume; // the stream's volume; none: the server's choice
    std::optional<double> m_connectedVolume; // the one it was connected with
};

PulseOutput::PulseOutput(SampleFeed& feed, std::optional<double> volume)
    : m_feed(feed),
      m_link({[this] { CreateStream(); }, [this] { Fill(); }, [this] { Down(); }}),
      m_volume(volume)
{
    m_clock.start();
}

PulseOutput::~PulseOutput()
{
    Detach();
    if (!m_link.Loop())
        return;
    PulseLocked lock(m_link.Loop());
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
        CancelDrain();
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    m_link.Unhook();
}

Result<> PulseOutput::Open()
{
    if (const Result<> opened = m_link.Open(); !opened)
        return opened;
    m_feed.WakeOutputWith(m_link.WakeFd());
    return {};
}

void PulseOutput::Begin(DiscFrame)
{
    PulseLocked lock(m_link.Loop());
    m_active = true;
    m_written = 0;
    m_triggered = false;
    m_heard.Begin(m_clock.nsecsElapsed());
    NewStretch();
    if (m_ready) {
        Unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        Fill();
    }
}

void PulseOutput::Halt()
{
    PulseLocked lock(m_link.Loop());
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
    PulseLocked lock(m_link.Loop());
    if (!m_active || !m_ready)
        return m_heard.Heard();
    return m_heard.HeardAt(m_clock.nsecsElapsed(), m_written);
}

bool PulseOutput::Idle() const
{
    const qint64 heard = HeardFrames();
    PulseLocked lock(m_link.Loop());
    return heard >= m_written;
}

void PulseOutput::SetVolume(double volume)
{
    PulseLocked lock(m_link.Loop());
    m_volume = volume;
    if (m_ready)
        Unref(pa_context_set_sink_input_volume(m_link.Context(), pa_stream_get_index(m_stream), &Levels(volume),
                                               nullptr, nullptr));
}

void PulseOutput::Detach()
{
    if (m_link.WakeFd() >= 0)
        m_feed.StopWaking(m_link.WakeFd());
    if (!m_link.Loop())
        return;
    PulseLocked lock(m_link.Loop());
    m_active = false;
}

void PulseOutput::StreamChanged(pa_stream* stream, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        out.m_ready = true;
        out.m_link.StreamUp();
        // A volume set while the stream was connecting goes over now.
        if (out.m_volume && out.m_volume != out.m_connectedVolume)
            Unref(pa_context_set_sink_input_volume(out.m_link.Context(), pa_stream_get_index(stream),
                                                   &Levels(*out.m_volume), nullptr, nullptr));
        if (out.m_active) {
            Unref(pa_stream_cork(stream, 0, nullptr, nullptr));
            out.Fill();
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        out.m_link.Fail(pa_context_errno(out.m_link.Context()));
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
    // libpulse keeps the write index up to date with the writes the report has not seen yet.
    const HeardEstimate::Timing timing{t->write_index / FrameBytes, t->read_index / FrameBytes,
                                       qint64(t->sink_usec), qint64(t->transport_usec)};
    out.m_heard.Report(out.m_clock.nsecsElapsed(), timing, out.m_written);
}

void PulseOutput::StreamDrained(pa_stream*, int success, void* self)
{
    auto& out = *static_cast<PulseOutput*>(self);
    Unref(std::exchange(out.m_drain, nullptr));
    if (success && out.m_active)
        out.m_heard.Drained(out.m_clock.nsecsElapsed());
}

void PulseOutput::NewStretch()
{
    CancelDrain();
    m_heard.Forget();
}

void PulseOutput::CancelDrain()
{
    if (m_drain) {
        pa_operation_cancel(m_drain);
        Unref(std::exchange(m_drain, nullptr));
    }
}

void PulseOutput::CreateStream()
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, CdSampleRate, CdChannels};
    pa_context* context = m_link.Context();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(context, "CD audio", &format, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream) {
        m_link.Fail(pa_context_errno(context));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseOutput::StreamChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::Requested, this);
    pa_stream_set_latency_update_callback(m_stream, &PulseOutput::TimingReported, this);
    const pa_buffer_attr attr = StreamBuffer();
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE);
    // A volume set before the stream was ready was kept for this.
    const pa_cvolume* volume = m_volume ? &Levels(*m_volume) : nullptr;
    m_connectedVolume = m_volume;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, volume, nullptr) < 0)
        m_link.Fail(pa_context_errno(context));
}

void PulseOutput::Down()
{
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
    const qint64 ahead = 2 * TargetFrames + m_heard.PlayedSinceBegin(m_clock.nsecsElapsed()) - m_written;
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
