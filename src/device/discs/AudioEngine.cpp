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
#include "device/discs/TimeStretch.h"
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
// At a speed other than 100 % the reader also stretches what it decodes (TimeStretch), so the
// ring holds what is to be heard, and the outputs play it as they play a disc at normal speed.
// The ring is counted in frames of output from where the reader was started (Origin): output
// frame k carries disc frame Origin + k * speed / 100. At 100 % that is the disc frame itself
// and the samples go from the disc to the ring untouched.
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

    // Decodes from frame at, played at speed percent; the ring's head is output frame first.
    void Restart(std::shared_ptr<DiscSource> disc, DiscFrame at, int speed, qint64 first = 0)
    {
        {
            std::lock_guard lock(m_s->Mutex);
            m_s->Disc = std::move(disc);
            m_s->End = m_s->Disc ? m_s->Disc->Layout().End : 0;
            m_s->Origin = m_s->Next = at;
            m_s->Speed = speed;
            m_s->Base = m_s->Head = first;
            m_s->Count = 0;
            m_s->Finished = false;
            ++m_s->Generation;
        }
        m_s->Wake.notify_all();
    }

    // Starts again at output frame index (the clock has run ahead of the reader), where the
    // disc time of that frame is.
    void SkipTo(qint64 index)
    {
        std::shared_ptr<DiscSource> disc;
        DiscFrame at = 0;
        int speed = 100;
        {
            std::lock_guard lock(m_s->Mutex);
            disc = m_s->Disc;
            at = std::min(m_s->DiscFrameOf(index), m_s->End);
            speed = m_s->Speed;
        }
        Restart(std::move(disc), at, speed, index);
    }

    // Takes up to frames from the head; first receives the disc frame the head carries.
    qint64 Take(qint16* out, qint64 frames, DiscFrame& first)
    {
        Shared& s = *m_s;
        std::lock_guard lock(s.Mutex);
        first = s.DiscFrameOf(s.Head);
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
        // The reader sleeps while less than its next write fits: wake it when this take makes
        // room for one, not on every take.
        if (n > 0 && roomBefore < s.Want && roomBefore + n >= s.Want)
            s.Wake.notify_all();
        return n;
    }

    // True when the ring starts at disc frame at for speed, nothing taken since.
    bool StandsAt(DiscFrame at, int speed) const
    {
        std::lock_guard lock(m_s->Mutex);
        const Shared& s = *m_s;
        return s.Speed == speed && s.DiscFrameOf(s.Head) == at && (speed == 100 || s.Head == s.Base);
    }

    // The output frame at the head of the ring.
    qint64 HeadIndex() const
    {
        std::lock_guard lock(m_s->Mutex);
        return m_s->Head;
    }

    bool Exhausted() const
    {
        std::lock_guard lock(m_s->Mutex);
        return m_s->Count == 0 && m_s->Finished;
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
        DiscFrame Origin = 0; // the disc frame output frame Base carries
        int Speed = 100;
        qint64 Base = 0;    // the output frame the reader was started at
        qint64 Head = 0;    // output frame of the oldest sample in the ring
        qint64 Count = 0;   // frames in the ring
        DiscFrame Next = 0; // next disc frame to decode
        bool Finished = false; // everything up to the end of the disc is in the ring
        qint64 Want = 1;       // the room the reader waits for
        quint64 Generation = 0;
        bool Hungry = false; // a take came up short since the reader last added samples
        int WakeFd = -1;     // the output's event counter, written when a hungry ring grows
        bool Quit = false;
        bool Exited = false;

        DiscFrame DiscFrameOf(qint64 index) const
        {
            return Speed == 100 ? Origin + (index - Base) : Origin + (index - Base) * Speed / 100;
        }
        // The room the reader's next read needs at 100 %: a whole chunk, or what is left.
        qint64 Needed() const { return std::max<qint64>(1, std::min(ChunkFrames, End - Next)); }
        // Appends frames to the ring, which has room for them.
        void Append(const qint16* samples, qint64 frames)
        {
            const qint64 tail = (Head + Count) % RingFrames;
            const qint64 part = std::min(frames, RingFrames - tail);
            std::copy_n(samples, 2 * part, Ring.data() + 2 * tail);
            std::copy_n(samples + 2 * part, 2 * (frames - part), Ring.data());
            Count += frames;
        }
        void WakeOutput()
        {
            if (Hungry && WakeFd >= 0) {
                Hungry = false;
                eventfd_write(WakeFd, 1);
            }
        }
    };

    // What the reader thread keeps of the stretch it is making: the stretcher, the generation
    // it was set up for, and output that did not fit in the ring yet.
    struct Stretching {
        TimeStretch Stretcher;
        quint64 Generation = 0;
        bool Ready = false;
        std::vector<qint16> Pending;
        qint64 PendingFrames() const { return qint64(Pending.size()) / CdChannels; }
    };

    // Reads up to want frames at at into chunk; an unreadable stretch is silence (play goes on
    // past it), told once per disc.
    static qint64 ReadChunk(DiscSource& disc, DiscFrame at, qint64 want, std::vector<qint16>& chunk,
                            const DiscSource*& warnedFor)
    {
        qint64 got = disc.Read(at, chunk.data(), want);
        if (got <= 0) {
            if (warnedFor != &disc) {
                const QString why = disc.ReadError();
                Warn(u"the disc cannot be read at %1 ms%2; playing silence there"_s.arg(
                    QString::number(MsOfFrame(at)), why.isEmpty() ? QString() : u" ("_s + why + u')'));
            }
            warnedFor = &disc;
            std::fill(chunk.begin(), chunk.end(), qint16(0));
            got = want;
        }
        return got;
    }

    static void Run(Shared& s)
    {
        std::vector<qint16> chunk(size_t(ChunkFrames * CdChannels));
        Stretching stretch;
        const DiscSource* warnedFor = nullptr; // one message per disc
        std::unique_lock lock(s.Mutex);
        for (;;) {
            // What there is to do: at 100 % a read when a whole one fits; otherwise set up the
            // stretcher for a new start, put what it made into the ring as soon as all of it
            // fits, or read and stretch the next chunk.
            auto work = [&s, &stretch] {
                if (!s.Disc || s.Finished)
                    return false;
                if (s.Speed == 100) {
                    s.Want = s.Needed();
                    return s.Next < s.End && RingFrames - s.Count >= s.Want;
                }
                if (!stretch.Ready || stretch.Generation != s.Generation)
                    return true;
                s.Want = std::min(stretch.PendingFrames(), RingFrames);
                return RingFrames - s.Count >= s.Want;
            };
            s.Wake.wait(lock, [&] { return s.Quit || work(); });
            if (s.Quit)
                break;
            if (s.Speed == 100) {
                std::shared_ptr<DiscSource> disc = s.Disc;
                const quint64 generation = s.Generation;
                const DiscFrame at = s.Next;
                const qint64 want = s.Needed();
                lock.unlock();
                const qint64 got = ReadChunk(*disc, at, want, chunk, warnedFor);
                // The disc is let go outside the lock: its last owner may be this thread, and
                // closing its files may take a while.
                disc.reset();
                lock.lock();
                if (generation != s.Generation)
                    continue;
                s.Append(chunk.data(), got);
                s.Next += got;
                s.Finished = s.Next >= s.End;
                s.WakeOutput();
                continue;
            }
            if (!stretch.Ready || stretch.Generation != s.Generation) {
                // A new start: the stretcher begins empty, fed from its lead before the start
                // so that its output keeps to disc time from the first frame.
                stretch.Generation = s.Generation;
                stretch.Ready = true;
                stretch.Pending.clear();
                stretch.Stretcher.Reset(s.Speed);
                s.Next = std::clamp<DiscFrame>(s.Origin - stretch.Stretcher.Lead(), 0, s.End);
                continue;
            }
            if (stretch.PendingFrames() > 0) {
                s.Append(stretch.Pending.data(), stretch.PendingFrames());
                stretch.Pending.clear();
                s.Finished = s.Next >= s.End;
                s.WakeOutput();
                continue;
            }
            std::shared_ptr<DiscSource> disc = s.Disc;
            const quint64 generation = s.Generation;
            const DiscFrame at = s.Next;
            const qint64 want = std::min(ChunkFrames, s.End - s.Next);
            lock.unlock();
            qint64 got = 0;
            if (want > 0) {
                // The lead may begin before the first track: the silence of a disc's lead-in.
                const DiscFrame first = disc->Layout().TrackStarts.value(0, 0);
                if (at < first) {
                    got = std::min(want, first - at);
                    std::fill_n(chunk.begin(), 2 * got, qint16(0));
                } else {
                    got = ReadChunk(*disc, at, want, chunk, warnedFor);
                }
                stretch.Stretcher.Put(chunk.data(), got);
            }
            if (at + got >= disc->Layout().End)
                stretch.Stretcher.Finish();
            stretch.Stretcher.Take(stretch.Pending);
            disc.reset();
            lock.lock();
            if (generation != s.Generation)
                continue; // set up again on the next turn
            s.Next += got;
            if (stretch.PendingFrames() == 0 && s.Next >= s.End)
                s.Finished = true;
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

    void Begin(DiscFrame) override
    {
        m_start = m_engine.OutputFrame();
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
    qint64 m_start = 0; // the ring's output frame at Begin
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
    m_reader->Restart(m_disc, m_position, m_speed);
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
    m_reader->Restart(m_disc, m_position, m_speed);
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
    if (!m_reader->StandsAt(m_position, m_speed))
        m_reader->Restart(m_disc, m_position, m_speed);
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
    // What the output has played is output time; at another speed than 100 % each of its
    // frames carries speed / 100 of a disc frame (the reader keeps the stretch to that line).
    const qint64 heard = m_output->HeardFrames();
    const DiscFrame played = m_speed == 100 ? heard : heard * m_speed / 100;
    return std::min(m_position + played, m_disc->Layout().End);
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
        m_reader->Restart(m_disc, now, m_speed);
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

void AudioEngine::PullUpTo(qint64 frame)
{
    qint16 scratch[2 * 1024];
    for (;;) {
        const qint64 head = m_reader->HeadIndex();
        if (head >= frame)
            return;
        if (Pull(scratch, std::min<qint64>(1024, frame - head)) == 0) {
            // The reader is behind the clock. A little is caught up on the next pull; when it
            // falls far behind it starts again where the clock is.
            if (m_disc && !m_reader->Exhausted() && frame - head > CdSampleRate / 2)
                m_reader->SkipTo(frame);
            return;
        }
    }
}

qint64 AudioEngine::OutputFrame() const
{
    return m_reader->HeadIndex();
}

void AudioEngine::SetSpeed(int percent)
{
    if (percent == m_speed)
        return;
    // The ring and what the output holds were made for the old speed: play on from what is
    // heard now, as after a jump.
    const bool playing = m_playing;
    StopOutput();
    m_speed = percent;
    if (!m_disc)
        return;
    m_reader->Restart(m_disc, m_position, m_speed);
    if (playing)
        Play();
}

void AudioEngine::SetVolume(double volume)
{
    m_volume = volume;
    if (m_output)
        m_output->SetVolume(volume);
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
    m_output = MakePulseOutput(*this, m_volume, why);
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
