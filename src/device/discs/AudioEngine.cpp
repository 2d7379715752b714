#include "device/discs/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
constexpr qint64 RingFrames = CdSampleRate * 3 / 2; // decoded ahead of the listener
constexpr qint64 ChunkFrames = 4 * FramesPerSector;  // one read of the reader thread
constexpr int SinkBufferMs = 100;                    // small, so a seek is heard at once
constexpr int WakeAfterEmptyReadMs = 2;              // the reader's first chunk takes less
constexpr int ReaderExitWaitMs = 300;                // then a read that is stuck is left behind
} // namespace

// The reader thread and its ring. The UI thread moves the read position (Restart) and takes
// samples (Take); the reader decodes outside the lock, and a stretch decoded for a position
// that has since been abandoned is thrown away, so a slow read never holds up the UI thread.
//
// The ring and its lock live in a block the thread shares: a read that never returns (a hung
// network or FUSE mount) cannot be joined, so closing waits for the thread a short while only
// and then leaves it behind. Should its read ever return, it finds the quit flag in the block it
// still owns, drops the disc and ends; otherwise the process's exit ends it.
class ReadAhead {
public:
    ReadAhead() : m_s(std::make_shared<Shared>())
    {
        std::thread([s = m_s] { Run(*s); }).detach();
    }

    ~ReadAhead()
    {
        std::unique_lock lock(m_s->Mutex);
        m_s->Quit = true;
        m_s->Disc.reset();
        m_s->Wake.notify_all();
        if (!m_s->Wake.wait_for(lock, std::chrono::milliseconds(ReaderExitWaitMs),
                                [this] { return m_s->Exited; }))
            Warn(u"a read of the disc has not returned; not waiting for it"_s);
    }

    void Restart(std::shared_ptr<DiscSource> disc, DiscFrame at)
    {
        {
            std::lock_guard lock(m_s->Mutex);
            m_s->Disc = std::move(disc);
            m_s->End = m_s->Disc ? m_s->Disc->Layout().End : 0;
            m_s->Head = m_s->Next = at;
            m_s->Count = 0;
            ++m_s->Generation;
        }
        m_s->Wake.notify_all();
    }

    // Takes up to frames from the head; first receives the head's frame.
    qint64 Take(qint16* out, qint64 frames, DiscFrame& first)
    {
        Shared& s = *m_s;
        std::lock_guard lock(s.Mutex);
        first = s.Head;
        const qint64 n = std::min(frames, s.Count);
        const qint64 start = s.Head % RingFrames;
        const qint64 part = std::min(n, RingFrames - start);
        std::copy_n(s.Ring.data() + 2 * start, 2 * part, out);
        std::copy_n(s.Ring.data(), 2 * (n - part), out + 2 * part);
        s.Head += n;
        s.Count -= n;
        if (n > 0)
            s.Wake.notify_all();
        return n;
    }

    DiscFrame Head() const
    {
        std::lock_guard lock(m_s->Mutex);
        return m_s->Head;
    }

    bool Exhausted() const
    {
        std::lock_guard lock(m_s->Mutex);
        return m_s->Count == 0 && m_s->Head >= m_s->End;
    }

private:
    struct Shared {
        std::mutex Mutex;
        std::condition_variable Wake; // the reader's work, and its exit
        std::vector<qint16> Ring = std::vector<qint16>(size_t(RingFrames * CdChannels));
        std::shared_ptr<DiscSource> Disc;
        DiscFrame End = 0;
        DiscFrame Head = 0; // frame of the oldest sample in the ring
        qint64 Count = 0;   // frames in the ring
        DiscFrame Next = 0; // next frame to decode = Head + Count
        quint64 Generation = 0;
        bool Quit = false;
        bool Exited = false;
    };

    static void Run(Shared& s)
    {
        std::vector<qint16> chunk(size_t(ChunkFrames * CdChannels));
        const DiscSource* warnedFor = nullptr; // one message per disc
        std::unique_lock lock(s.Mutex);
        for (;;) {
            s.Wake.wait(lock, [&s] { return s.Quit || (s.Disc && s.Next < s.End && s.Count < RingFrames); });
            if (s.Quit)
                break;
            std::shared_ptr<DiscSource> disc = s.Disc;
            const quint64 generation = s.Generation;
            const DiscFrame at = s.Next;
            const qint64 want = std::min({ChunkFrames, RingFrames - s.Count, s.End - at});
            lock.unlock();
            qint64 got = disc->Read(at, chunk.data(), want);
            if (got <= 0) {
                // An unreadable stretch plays as silence, and play goes on past it.
                if (warnedFor != disc.get()) {
                    const QString why = disc->ReadError();
                    Warn(u"the disc cannot be read at %1 ms%2; playing silence there"_s.arg(
                        QString::number(MsOfFrame(at)), why.isEmpty() ? QString() : u" ("_s + why + u')'));
                }
                warnedFor = disc.get();
                std::fill(chunk.begin(), chunk.end(), qint16(0));
                got = want;
            }
            // The disc is let go outside the lock: its last owner may be this thread, and
            // closing its files may take a while.
            disc.reset();
            lock.lock();
            if (generation != s.Generation)
                continue;
            for (qint64 i = 0; i < got; ++i) {
                const qint64 slot = (s.Head + s.Count + i) % RingFrames;
                s.Ring[size_t(2 * slot)] = chunk[size_t(2 * i)];
                s.Ring[size_t(2 * slot + 1)] = chunk[size_t(2 * i + 1)];
            }
            s.Count += got;
            s.Next += got;
        }
        s.Exited = true;
        s.Wake.notify_all();
    }

    std::shared_ptr<Shared> m_s;
};

// Where the samples go. Started once per stretch of play; reports how much of it has been
// heard.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Frames heard since the output started.
    virtual qint64 HeardFrames() = 0;
    // True when the output has stopped on its own (the sound server went away).
    virtual bool Lost() const = 0;
    // True when everything given to it has been played.
    virtual bool Idle() const = 0;
    // True for the silent clock.
    virtual bool Silent() const = 0;
    // Stops taking samples from the engine: the output is on its way out (see Retire).
    virtual void Detach() = 0;
};

namespace {

// The default sound device, pulling from the ring. processedUSecs() of Qt's PulseAudio sink is
// the server's read position less its latency: close to what is heard now.
class SinkOutput : public QIODevice, public AudioOutput {
public:
    explicit SinkOutput(AudioEngine& engine) : m_engine(engine) { }
    ~SinkOutput() override
    {
        if (m_sink)
            m_sink->stop();
    }

    bool Start(const QAudioDevice& device, QString& why)
    {
        QAudioFormat format;
        format.setSampleRate(CdSampleRate);
        format.setChannelCount(CdChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            why = u"the sound output does not take 44100 Hz stereo"_s;
            return false;
        }
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(format.bytesForDuration(SinkBufferMs * 1000));
        open(QIODevice::ReadOnly);
        m_sink->start(this);
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            why = u"the sound output cannot be opened"_s;
            return false;
        }
        return true;
    }

    qint64 HeardFrames() override
    {
        const qint64 heard = m_sink->processedUSecs() * CdSampleRate / 1000000;
        return std::clamp<qint64>(heard, 0, m_delivered);
    }
    bool Lost() const override
    {
        return m_sink->error() == QAudio::FatalError || m_sink->error() == QAudio::OpenError
            || m_sink->state() == QAudio::StoppedState;
    }
    bool Idle() const override { return m_sink->state() == QAudio::IdleState; }
    bool Silent() const override { return false; }
    void Detach() override { m_detached = true; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_detached)
            return 0;
        const qint64 frames = m_engine.Pull(reinterpret_cast<qint16*>(data), maxSize / 4);
        m_delivered += frames;
        // The sink stops asking after an empty read and waits for readyRead: right after a
        // seek the reader has not caught up yet, and without the wake-up the stream would
        // stand silent for a second or more. It is woken again as soon as samples may be there.
        if (frames == 0 && !m_wakePending && !m_engine.Drained()) {
            m_wakePending = true;
            QTimer::singleShot(WakeAfterEmptyReadMs, this, [this] {
                m_wakePending = false;
                Q_EMIT readyRead();
            });
        }
        return frames * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioEngine& m_engine;
    std::unique_ptr<QAudioSink> m_sink;
    qint64 m_delivered = 0;
    bool m_wakePending = false;
    bool m_detached = false;
};

// No sound device: the disc plays on the wall clock, and the ring is emptied as if heard.
class ClockOutput : public AudioOutput {
public:
    ClockOutput(AudioEngine& engine, DiscFrame start) : m_engine(engine), m_start(start)
    {
        m_clock.start();
        m_drain.setInterval(20);
        QObject::connect(&m_drain, &QTimer::timeout, &m_drain, [this] { HeardFrames(); });
        m_drain.start();
    }

    qint64 HeardFrames() override
    {
        const qint64 heard = m_clock.nsecsElapsed() * CdSampleRate / 1000000000;
        m_engine.PullUpTo(m_start + heard);
        return heard;
    }
    bool Lost() const override { return false; }
    bool Idle() const override { return m_engine.Drained(); }
    bool Silent() const override { return true; }
    void Detach() override { m_drain.stop(); }

private:
    AudioEngine& m_engine;
    DiscFrame m_start;
    QElapsedTimer m_clock;
    QTimer m_drain;
};

} // namespace

AudioEngine::AudioEngine(OutputChoice choice, QObject* parent)
    : QObject(parent), m_choice(choice), m_reader(std::make_unique<ReadAhead>())
{
}

AudioEngine::~AudioEngine()
{
    // Closing an output runs a nested event loop, in which a pending Reap or OpenDevice may
    // fire: with m_reaping set they leave the outputs alone, and each output is taken off the
    // list before it is closed, so none is closed twice.
    m_playing = false;
    m_reaping = true;
    if (m_output)
        m_retired.push_back(std::move(m_output));
    while (!m_retired.empty()) {
        std::unique_ptr<AudioOutput> output = std::move(m_retired.back());
        m_retired.pop_back();
        output->Detach();
        output.reset();
    }
    m_reader.reset();
}

void AudioEngine::SetDisc(std::shared_ptr<DiscSource> disc, DiscFrame at)
{
    StopOutput();
    m_disc = std::move(disc);
    m_position = m_disc ? at : 0;
    m_reader->Restart(m_disc, m_position);
}

void AudioEngine::MoveTo(DiscFrame at)
{
    StopOutput();
    if (!m_disc)
        return;
    m_position = std::clamp<DiscFrame>(at, 0, m_disc->Layout().End);
    m_reader->Restart(m_disc, m_position);
}

bool AudioEngine::Play()
{
    if (!m_disc)
        return false;
    if (m_playing) {
        // Playing on the clock because the sound output went away: Play is how the user asks
        // for the sound again (after the sound server is back), from what is heard now.
        if (m_choice == OutputChoice::DefaultDevice && m_output && m_output->Silent()) {
            const DiscFrame now = Position();
            StopOutput();
            m_position = now;
        } else {
            return true;
        }
    }
    if (m_position >= m_disc->Layout().End)
        return false;
    if (m_reader->Head() != m_position)
        m_reader->Restart(m_disc, m_position);
    StartOutput();
    m_playing = true;
    return true;
}

void AudioEngine::Halt()
{
    if (!m_playing)
        return;
    MoveTo(Position());
}

DiscFrame AudioEngine::Position() const
{
    if (!m_playing || !m_output || !m_disc)
        return m_position;
    return std::min(m_position + m_output->HeardFrames(), m_disc->Layout().End);
}

bool AudioEngine::Poll()
{
    if (!m_playing || !m_disc)
        return false;
    const DiscFrame end = m_disc->Layout().End;
    const DiscFrame now = Position();
    if (!m_output)
        return false; // the sound device is about to be opened (see StartOutput)
    if (now >= end || (m_reader->Exhausted() && m_output->Idle())) {
        MoveTo(end);
        return true;
    }
    if (m_output->Lost()) {
        // The sound server went away: play on silently from what was heard; the next Play
        // tries the sound output again.
        Warn(u"the sound output was lost; playing on silently"_s);
        Retire(std::move(m_output));
        m_position = now;
        m_reader->Restart(m_disc, now);
        m_output = std::make_unique<ClockOutput>(*this, now);
    }
    return false;
}

qint64 AudioEngine::Pull(qint16* out, qint64 frames)
{
    DiscFrame first = 0;
    const qint64 n = m_reader->Take(out, frames, first);
    if (n > 0 && m_tap)
        m_tap(first, out, n);
    return n;
}

void AudioEngine::PullUpTo(DiscFrame frame)
{
    qint16 scratch[2 * 1024];
    for (;;) {
        const DiscFrame head = m_reader->Head();
        if (head >= frame)
            return;
        if (Pull(scratch, std::min<qint64>(1024, frame - head)) == 0) {
            // The reader is behind the clock. A little is caught up on the next pull; when it
            // falls far behind it starts again where the clock is.
            if (m_disc && !m_reader->Exhausted() && frame - head > CdSampleRate / 2)
                m_reader->Restart(m_disc, std::min(frame, m_disc->Layout().End));
            return;
        }
    }
}

bool AudioEngine::Drained() const
{
    return m_reader->Exhausted();
}

void AudioEngine::StartOutput()
{
    Retire(std::move(m_output));
    if (m_choice == OutputChoice::SilentClock) {
        m_output = std::make_unique<ClockOutput>(*this, m_position);
        return;
    }
    // Opening the sound device waits on the sound server, and closing one runs an event loop.
    // A burst of seeks (a run of clicks, a held hot key) would open one per seek and close each
    // inside the closing of the one before, faster than the server keeps up. So the device is
    // opened from the event loop, once for the burst, and never while an old one is closing;
    // until then the engine plays with no output, standing at m_position.
    if (!m_openPending) {
        m_openPending = true;
        QTimer::singleShot(0, this, [this] {
            m_openPending = false;
            OpenDevice();
        });
    }
}

void AudioEngine::OpenDevice()
{
    if (!m_playing || m_output || m_reaping)
        return; // stopped since; already open; or Reap opens it when it is done
    if (!m_retired.empty()) {
        Reap(); // ends by opening the device
        return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QString why = u"there is no sound output device"_s;
    if (!device.isNull()) {
        auto sink = std::make_unique<SinkOutput>(*this);
        if (sink->Start(device, why)) {
            m_output = std::move(sink);
            m_toldSilent = false;
            return;
        }
    }
    if (!m_toldSilent)
        Warn(why + u"; the disc plays silently"_s);
    m_toldSilent = true;
    m_output = std::make_unique<ClockOutput>(*this, m_position);
}

void AudioEngine::StopOutput()
{
    if (m_playing && m_output)
        m_position = Position();
    m_playing = false;
    Retire(std::move(m_output));
}

// Closing a sound output can run a nested event loop (QAudioSink's teardown does), in which
// clicks, keys, timers and D-Bus calls reach the engine. So an output is never destroyed in the
// middle of an engine operation: it is detached (it takes no more samples) and destroyed from the
// event loop, when the engine is whole again and any call into it is safe.
void AudioEngine::Retire(std::unique_ptr<AudioOutput> output)
{
    if (!output)
        return;
    output->Detach();
    m_retired.push_back(std::move(output));
    if (!m_reapPending) {
        m_reapPending = true;
        QTimer::singleShot(0, this, [this] {
            m_reapPending = false;
            Reap();
        });
    }
}

void AudioEngine::Reap()
{
    // An output retired by a call from inside a nested loop of this one is taken by this loop.
    if (m_reaping)
        return;
    m_reaping = true;
    while (!m_retired.empty()) {
        std::unique_ptr<AudioOutput> output = std::move(m_retired.back());
        m_retired.pop_back();
        output.reset();
    }
    m_reaping = false;
    OpenDevice();
}

} // namespace tw
