#include "device/discs/DiscDrive.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <QDir>

#include "device/DriveRules.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

// A disc being read on the worker (a drive can take seconds). The worker only ever touches this,
// and only while the drive still waits for it.
struct PendingDisc {
    std::mutex Mutex;
    bool Done = false;
    std::optional<OpenedDisc> Opened;
};

// A tray moving on the worker, and the drive's answer.
struct TrayMove {
    bool Opens = true;
    std::mutex Mutex;
    std::condition_variable Answered;
    bool Done = false;
    bool Moved = false;
    QString Why;

    bool WaitFor(int ms)
    {
        std::unique_lock lock(Mutex);
        return Answered.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done; });
    }
    bool Finished()
    {
        std::lock_guard lock(Mutex);
        return Done;
    }
};

// The drive's one thread for what blocks on a physical drive: reading the disc in it and moving
// its tray, one job after another in the order given, so a tray has stopped moving before the
// disc behind it is read.
class DriveWorker {
public:
    DriveWorker() : m_thread([this] { Run(); }) { }

    // The job under way is waited for; those not yet begun are dropped.
    ~DriveWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
            m_jobs.clear();
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it holds goes before the lock is taken again
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    std::thread m_thread; // last: it starts once the rest is ready
};

namespace {

constexpr DiscFrame PrevGraceFrames = DiscFrame(PrevGraceMs) * CdSampleRate / 1000;

} // namespace

DiscDrive::DiscDrive(AudioEngine::OutputChoice output, QObject* parent)
    : DiscDrive(output, DriveAccess{}, parent)
{
}

DiscDrive::DiscDrive(AudioEngine::OutputChoice output, DriveAccess access, QObject* parent)
    : CdDevice(parent), m_access(std::move(access)), m_engine(std::make_unique<AudioEngine>(output))
{
}

DiscDrive::~DiscDrive() = default;

DriveWorker& DiscDrive::Worker()
{
    // Only a physical drive needs one; an image never starts it.
    if (!m_worker)
        m_worker = std::make_unique<DriveWorker>();
    return *m_worker;
}

bool DiscDrive::LoadDisc(const QString& path)
{
    TakeOut();
    m_discPath = path;
    m_drivePath = m_access.IsDrive(path);
    if (m_drivePath) {
        ReadInBackground(path, 0, false);
        return true;
    }
    OpenedDisc opened = OpenDisc(path);
    if (!opened) {
        m_noDiscReason = opened.Why();
        Warn(m_noDiscReason);
        return false;
    }
    Install(opened.Take());
    return true;
}

void DiscDrive::InsertDisc(std::unique_ptr<DiscSource> disc)
{
    TakeOut();
    m_discPath.clear();
    m_drivePath = false;
    Install(std::move(disc));
}

Result<> DiscDrive::ChangeDisc(const QString& source, const std::function<void()>& leaving)
{
    // A file opens quickly (headers only), so it is opened before the disc in the drive goes:
    // one that cannot be opened changes nothing, and the one who asked is told why. A drive is
    // read on a worker thread once the disc is out.
    const bool drivePath = m_access.IsDrive(source);
    std::optional<OpenedDisc> opened;
    if (!drivePath) {
        opened = OpenDisc(source);
        if (!*opened) {
            Warn(opened->Why());
            return opened->Fault();
        }
    }
    if (leaving)
        leaving();
    TakeOut();
    m_discPath = source;
    m_drivePath = drivePath;
    if (m_drivePath) {
        ReadInBackground(source, ChangeGapMs, false);
        return {};
    }
    m_incoming = std::make_shared<PendingDisc>();
    m_incoming->Done = true;
    m_incoming->Opened = std::move(opened);
    m_incomingClock.start();
    m_incomingGapMs = ChangeGapMs;
    m_incomingQuiet = false;
    return {};
}

void DiscDrive::NoteWhereTheDiscLeft()
{
    if (DiscIn())
        m_leftAt = MsOfFrame(m_engine->Position());
}

void DiscDrive::TakeOut()
{
    NoteWhereTheDiscLeft();
    m_engine->SetDisc(nullptr, 0);
    m_disc.reset();
    m_incoming.reset();
    m_trayMove.reset();
    m_doorOpen = false;
    m_paused = false;
    m_noDiscReason.clear();
}

void DiscDrive::Install(std::shared_ptr<DiscSource> disc)
{
    m_disc = std::move(disc);
    m_doorOpen = false;
    m_paused = false;
    m_noDiscReason.clear();
    m_engine->SetDisc(m_disc, FirstTrackStart());
}

void DiscDrive::ReadInBackground(const QString& path, int gapMs, bool quiet)
{
    auto pending = std::make_shared<PendingDisc>();
    m_incoming = pending;
    m_incomingClock.start();
    m_incomingGapMs = gapMs;
    m_incomingQuiet = quiet;
    Worker().Post([wanted = std::weak_ptr<PendingDisc>(pending), path, read = m_access.ReadDisc] {
        // A disc the drive no longer waits for (taken out, the tray opened) is not read.
        if (wanted.expired())
            return;
        OpenedDisc opened = read(path);
        if (const auto waiting = wanted.lock()) {
            std::lock_guard lock(waiting->Mutex);
            waiting->Opened = std::move(opened);
            waiting->Done = true;
        }
    });
}

void DiscDrive::Settle()
{
    // A tray that answered after Eject stopped waiting for it.
    if (m_trayMove && m_trayMove->Finished()) {
        const std::shared_ptr<TrayMove> move = std::exchange(m_trayMove, nullptr);
        if (move->Moved)
            TrayMoved(move->Opens);
        else
            Warn(move->Why);
    }
    if (m_incoming && m_incomingClock.elapsed() >= m_incomingGapMs) {
        std::unique_lock lock(m_incoming->Mutex);
        if (m_incoming->Done) {
            OpenedDisc opened = *std::move(m_incoming->Opened);
            lock.unlock();
            m_incoming.reset();
            if (opened) {
                Install(opened.Take());
            } else {
                if (!m_incomingQuiet || m_noDiscReason != opened.Why()) {
                    m_noDiscReason = opened.Why();
                    if (!m_incomingQuiet)
                        Warn(m_noDiscReason);
                }
                m_retryClock.start();
            }
        }
    }
    // A drive without a disc is looked at again now and then, so a disc put in is found.
    if (m_drivePath && !m_disc && !m_incoming && !m_doorOpen && !m_trayMove
        && (!m_retryClock.isValid() || m_retryClock.elapsed() >= EmptyDriveRetryMs))
        ReadInBackground(m_discPath, 0, true);
    if (m_engine->Poll())
        m_paused = false;
}

DiscFrame DiscDrive::FirstTrackStart() const
{
    return m_disc ? m_disc->Layout().TrackStarts.value(0, 0) : 0;
}

void DiscDrive::Execute(DeviceCommand command)
{
    Settle();
    const CommandNeed need = NeedOf(command);
    if (need != CommandNeed::Nothing && !m_open)
        return;
    if (need == CommandNeed::DiscIn && !DiscIn())
        return;

    switch (command) {
    case DeviceCommand::Open:
        if (!m_open) {
            m_open = true;
            m_paused = false;
            m_engine->MoveTo(FirstTrackStart());
        }
        break;
    case DeviceCommand::Close:
        m_open = false;
        m_paused = false;
        m_engine->MoveTo(FirstTrackStart());
        break;
    case DeviceCommand::Eject:
        Eject();
        break;
    case DeviceCommand::Seek:
        // A seek leaves the drive standing at the target, as a drive does; Play follows it.
        m_engine->MoveTo(SeekTarget(FrameOfMs(m_to), FirstTrackStart(), m_disc->Layout().End));
        m_paused = false;
        break;
    case DeviceCommand::Play:
        if (m_engine->Play())
            m_paused = false;
        break;
    case DeviceCommand::Pause:
        if (m_engine->Playing()) {
            m_engine->Halt();
            m_paused = true;
        }
        break;
    case DeviceCommand::Prev:
        MoveToTrack(PrevTarget(m_disc->Layout().TrackStarts, m_engine->Position(), PrevGraceFrames));
        break;
    case DeviceCommand::Next:
        if (const auto next = NextTarget(m_disc->Layout().TrackStarts, m_engine->Position()))
            MoveToTrack(*next);
        break; // nothing after the last track: play goes on
    }
}

void DiscDrive::MoveToTrack(DiscFrame start)
{
    const bool playing = m_engine->Playing();
    m_engine->MoveTo(start);
    if (playing)
        m_engine->Play();
}

void DiscDrive::Eject()
{
    if (m_drivePath) {
        MoveTray();
        return;
    }
    // An image has no tray: the door opens and shuts on the same disc, which is back at the
    // start of track 1.
    if (!m_doorOpen)
        NoteWhereTheDiscLeft();
    m_doorOpen = !m_doorOpen;
    m_paused = false;
    m_engine->MoveTo(FirstTrackStart());
    if (m_doorOpen)
        m_engine->ReleaseOutput();
}

void DiscDrive::MoveTray()
{
    const QString shown = QDir::toNativeSeparators(m_discPath);
    if (m_trayMove)
        throw DeviceError(Failure(u"the tray has not answered yet"_s).About(shown));
    auto move = std::make_shared<TrayMove>();
    move->Opens = !m_doorOpen;
    Worker().Post([move, path = m_discPath, tray = move->Opens ? m_access.OpenTray : m_access.CloseTray] {
        const Result<> moved = tray(path);
        {
            std::lock_guard lock(move->Mutex);
            move->Moved = moved.Ok();
            move->Why = moved.Why();
            move->Done = true;
        }
        move->Answered.notify_all();
    });
    // The command has taken effect when it returns: the door is reported open only once the
    // tray is out, and a tray that stays put is a failure, not a door open for good.
    if (!move->WaitFor(m_access.TrayAnswerMs)) {
        m_trayMove = move;
        throw DeviceError(Failure(u"the tray does not answer"_s).About(shown));
    }
    if (!move->Moved)
        throw DeviceError(Failure(move->Why));
    TrayMoved(move->Opens);
}

void DiscDrive::TrayMoved(bool opened)
{
    m_paused = false;
    if (opened)
        NoteWhereTheDiscLeft();
    m_doorOpen = opened;
    if (opened) {
        m_engine->SetDisc(nullptr, 0);
        m_disc.reset();
        m_incoming.reset();
    } else {
        // Whatever disc is in the tray now; it is read after the tray has closed.
        ReadInBackground(m_discPath, 0, true);
    }
}

bool DiscDrive::SetSpeed(int percent)
{
    if (percent < SpeedMin || percent > SpeedMax)
        return false;
    m_engine->SetSpeed(percent);
    return true;
}

bool DiscDrive::SetVolume(double volume)
{
    if (!(volume >= 0.0 && volume <= 1.0))
        return false;
    // Full volume before any other was asked for is the server's own choice, as it always was.
    if (volume == 1.0 && !m_engine->Volume())
        return true;
    m_engine->SetVolume(volume);
    return true;
}

DeviceMode DiscDrive::Mode() const
{
    if (!m_open)
        return ModeNotOpen;
    if (!DiscIn())
        return ModeOpen;
    if (m_engine->Playing())
        return ModePlaying;
    return m_paused ? ModePaused : ModeStopped;
}

TimeMs DiscDrive::Position() const
{
    return DiscIn() ? MsOfFrame(m_engine->Position()) : m_leftAt;
}

std::optional<Failure> DiscDrive::NoDiscReason() const
{
    // What the last reading of a disc left standing; a disc that is in has no such reason.
    if (DiscIn() || m_noDiscReason.isEmpty())
        return std::nullopt;
    return Failure(m_noDiscReason);
}

DiscMetadata DiscDrive::Metadata() const
{
    return DiscIn() ? m_disc->Metadata() : DiscMetadata{};
}

TimeMs DiscDrive::Length() const
{
    return DiscIn() ? MsOfFrame(m_disc->Layout().End) : 0;
}

int DiscDrive::Tracks() const
{
    return DiscIn() ? int(m_disc->Layout().TrackStarts.size()) : 0;
}

TimeMs DiscDrive::TrackPosition() const
{
    if (!DiscIn())
        return 0;
    return MsOfFrame(m_disc->Layout().TrackStarts.value(m_track - 1, 0));
}

std::unique_ptr<CdDevice> CreateCdDevice(const QString& discArgument, QObject* parent)
{
    auto drive = std::make_unique<DiscDrive>(AudioEngine::OutputChoice::DefaultDevice, parent);
    QString path = discArgument;
    if (path.isEmpty())
        path = DefaultDrivePath();
    if (path.isEmpty())
        drive->InsertDisc(MakeDemoDisc());
    else
        drive->LoadDisc(path);
    return drive;
}

} // namespace tw
