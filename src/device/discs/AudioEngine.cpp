#include "device/discs/AudioEngine.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include "device/discs/AudioOutput.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
constexpr qint64 RingFrames = CdSampleRate * 3 / 2; // decoded ahead of the listener
constexpr qint64 ChunkFrames = 4 * FramesPerSector;  // one read of the reader thread
constexpr int ReaderExitWaitMs = 300;                // then a read that is stuck is left behind
} // namespace

// The reader thread and its ring. The UI thread moves the read position (Restart); an output
// takes samples (Take) on its own thread; the reader decodes outside the lock, and a stretch
// decoded for a position that has since been abandoned is thrown away, so a slow read never
// holds up anyone else. The reader sleeps until a whole chunk fits, so a take of a quarter of a
// second wakes it once, and it then reads until the ring is full again.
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
        m_s->WakeFd = -1;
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
        const qint64 roomBefore = RingFrames - s.Count;
        s.Head += n;
        s.Count -= n;
        if (n < frames)
            s.Hungry = true;
        // The reader sleeps while less than its next read fits: wake it when this take makes
        // room for one, not on every take.
        const qint64 need = s.Needed();
        if (n > 0 && roomBefore < need && roomBefore + n >= need)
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

    void SetWakeFd(int fd)
    {
        std::lock_guard lock(m_s->Mutex);
        m_s->WakeFd = fd;
    }

    void ClearWakeFd(int fd)
    {
        std::lock_guard lock(m_s->Mutex);
        if (m_s->WakeFd == fd)
            m_s->WakeFd = -1;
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
        bool Hungry = false; // a take came up short since the reader last added samples
        int WakeFd = -1;     // the output's event counter, written when a hungry ring grows
        bool Quit = false;
        bool Exited = false;

        // The room the reader's next read needs: a whole chunk, or what is left of the disc.
        qint64 Needed() const { return std::max<qint64>(1, std::min(ChunkFrames, End - Next)); }
        bool HasWork() const { return Disc && Next < End && RingFrames - Count >= Needed(); }
    };

    static void Run(Shared& s)
    {
        std::vector<qint16> chunk(size_t(ChunkFrames * CdChannels));
        const DiscSource* warnedFor = nullptr; // one message per disc
        std::unique_lock lock(s.Mutex);
        for (;;) {
            s.Wake.wait(lock, [&s] { return s.Quit || s.HasWork(); });
            if (s.Quit)
                break;
            std::shared_ptr<DiscSource> disc = s.Disc;
            const quint64 generation = s.Generation;
            const DiscFrame at = s.Next;
            const qint64 want = s.Needed();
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
            const qint64 tail = (s.Head + s.Count) % RingFrames;
            const qint64 part = std::min(got, RingFrames - tail);
            std::copy_n(chunk.data(), 2 * part, s.Ring.data() + 2 * tail);
            std::copy_n(chunk.data() + 2 * part, 2 * (got - part), s.Ring.data());
            s.Count += got;
            s.Next += got;
            if (s.Hungry && s.WakeFd >= 0) {
                s.Hungry = false;
                eventfd_write(s.WakeFd, 1);
            }
        }
        s.Exited = true;
        s.Wake.notify_all();
    }

    std::shared_ptr<Shared> m_s;
};

namespace {

// No sound device: the disc plays on the wall clock, and the ring is emptied as if heard.
class ClockOutput : public AudioOutput {
public:
    explicit ClockOutput(AudioEngine& engine) : m_engine(engine)
    {
        m_drain.setInterval(20);
        QObject::connect(&m_drain, &QTimer::timeout, &m_drain, [this] { HeardFrames(); });
    }

    void Begin(DiscFrame from) override
    {
        m_start = from;
        m_clock.start();
        m_drain.start();
    }
    void Halt() override { m_drain.stop(); }
    qint64 HeardFrames() override
    {
        if (!m_clock.isValid())
            return 0;
        const qint64 heard = m_clock.nsecsElapsed() * CdSampleRate / 1000000000;
        m_engine.PullUpTo(m_start + heard);
        return heard;
    }
    bool Lost() const override { return false; }
    bool Idle() override { return m_engine.Drained(); }
    bool Silent() const override { return true; }
    void Detach() override { m_drain.stop(); }

private:
    AudioEngine& m_engine;
    DiscFrame m_start = 0;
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
    // A pending Reap or OpenDevice that fired while an output closes leaves the outputs alone
    // (m_reaping), and each output is taken off the list before it is closed, so none is
    // closed twice.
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
    if (!m_disc)
        ReleaseOutput();
    m_reader->Restart(m_disc, m_position);
}

void AudioEngine::ReleaseOutput()
{
    StopOutput();
    Retire(std::move(m_output));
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
    m_playing = true;
    StartOutput();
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
        return false; // the sound output is about to be opened (see StartOutput)
    if (now >= end || (m_reader->Exhausted() && m_output->Idle())) {
        MoveTo(end);
        return true;
    }
    if (m_output->Lost()) {
        // The sound server went away, or never answered: play on silently from what was
        // heard; the next Play tries the sound output again.
        const QString why = m_output->Failure();
        if (why.isEmpty())
            Warn(u"the sound output was lost; playing on silently"_s);
        else if (!m_toldSilent)
            Warn(why + u"; the disc plays silently"_s);
        m_toldSilent = !why.isEmpty();
        Retire(std::move(m_output));
        m_position = now;
        m_reader->Restart(m_disc, now);
        m_output = std::make_unique<ClockOutput>(*this);
        m_output->Begin(now);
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

void AudioEngine::WakeOutputWith(int fd)
{
    m_reader->SetWakeFd(fd);
}

void AudioEngine::StopWaking(int fd)
{
    m_reader->ClearWakeFd(fd);
}

void AudioEngine::StartOutput()
{
    // The sound output stays open from one stretch of play to the next: a jump or a pause
    // halts it and the next Play begins it again, with no new stream. The silent clock is kept
    // only where it was asked for; standing in for a lost sound output, it gives way at Play.
    const bool wanted = m_output && !m_output->Lost()
        && m_output->Silent() == (m_choice == OutputChoice::SilentClock);
    if (wanted) {
        m_output->Begin(m_position);
        return;
    }
    Retire(std::move(m_output));
    if (m_choice == OutputChoice::SilentClock) {
        m_output = std::make_unique<ClockOutput>(*this);
        m_output->Begin(m_position);
        return;
    }
    // A new sound output is made from the event loop, once for a burst of seeks (a run of
    // clicks or a held hot key while the server is away would otherwise start a connection per
    // seek), and never while an old one is closing; until then the engine plays with no
    // output, standing at m_position.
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
    QString why;
    m_output = MakePulseOutput(*this, why);
    if (m_output) {
        // It connects in the background; Poll falls back to the clock if it never does.
        m_output->Begin(m_position);
        return;
    }
    if (!m_toldSilent)
        Warn(why + u"; the disc plays silently"_s);
    m_toldSilent = true;
    m_output = std::make_unique<ClockOutput>(*this);
    m_output->Begin(m_position);
}

void AudioEngine::StopOutput()
{
    if (m_playing && m_output)
        m_position = Position();
    m_playing = false;
    if (!m_output)
        return;
    if (!m_output->Silent() && !m_output->Lost())
        m_output->Halt(); // kept for the next Play
    else
        Retire(std::move(m_output));
}

// An output is never destroyed in the middle of an engine operation, whose caller may be one of
// its own callbacks or a handler that runs while another output closes: it is detached (it
// takes no more samples) and destroyed from the event loop, when the engine is whole again and
// any call into it is safe.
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
