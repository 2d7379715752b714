#include "device/discs/DiscDrive.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

// A disc being read on a worker thread (a drive can take seconds); the worker only ever touches
// this, so the drive may be gone before it finishes.
struct PendingDisc {
    std::mutex Mutex;
    bool Done = false;
    OpenedDisc Result;
};

namespace {

constexpr DiscFrame PrevGraceFrames = 3 * CdSampleRate;

} // namespace

DiscDrive::DiscDrive(AudioEngine::OutputChoice output, QObject* parent)
    : CdDevice(parent), m_engine(std::make_unique<AudioEngine>(output))
{
}

DiscDrive::~DiscDrive() = default;

bool DiscDrive::LoadDisc(const QString& path)
{
    TakeOut();
    m_discPath = path;
    m_drivePath = IsDeviceNode(path);
    if (m_drivePath) {
        OpenInBackground(path, 0, false);
        return true;
    }
    OpenedDisc opened = OpenDisc(path);
    if (!opened.Source) {
        m_lastError = opened.Error;
        Warn(m_lastError);
        return false;
    }
    Install(std::move(opened.Source));
    return true;
}

void DiscDrive::InsertDisc(std::unique_ptr<DiscSource> disc)
{
    TakeOut();
    m_discPath.clear();
    m_drivePath = false;
    Install(std::move(disc));
}

bool DiscDrive::ChangeDisc(const QString& source, const std::function<void()>& leaving)
{
    // A file opens quickly (headers only), so it is opened before the disc in the drive goes:
    // one that cannot be opened changes nothing, and the one who asked is told why. A drive is
    // read on a worker thread once the disc is out.
    const bool drivePath = IsDeviceNode(source);
    OpenedDisc opened;
    if (!drivePath) {
        opened = OpenDisc(source);
        if (!opened.Source) {
            m_lastError = opened.Error;
            Warn(m_lastError);
            return false;
        }
    }
    if (leaving)
        leaving();
    TakeOut();
    m_discPath = source;
    m_drivePath = drivePath;
    if (drivePath) {
        OpenInBackground(source, ChangeGapMs, false);
        return true;
    }
    m_incoming = std::make_shared<PendingDisc>();
    m_incoming->Done = true;
    m_incoming->Result = std::move(opened);
    m_incomingClock.start();
    m_incomingGapMs = ChangeGapMs;
    m_incomingQuiet = false;
    return true;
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
    m_doorOpen = false;
    m_paused = false;
    m_lastError.clear();
}

void DiscDrive::Install(std::shared_ptr<DiscSource> disc)
{
    m_disc = std::move(disc);
    m_doorOpen = false;
    m_paused = false;
    m_lastError.clear();
    m_engine->SetDisc(m_disc, FirstTrackStart());
}

void DiscDrive::OpenInBackground(const QString& path, int gapMs, bool quiet)
{
    auto pending = std::make_shared<PendingDisc>();
    m_incoming = pending;
    m_incomingClock.start();
    m_incomingGapMs = gapMs;
    m_incomingQuiet = quiet;
    std::thread([pending, path] {
        OpenedDisc opened = OpenDisc(path);
        std::lock_guard lock(pending->Mutex);
        pending->Result = std::move(opened);
        pending->Done = true;
    }).detach();
}

void DiscDrive::Settle() const
{
    // The accessors are const to the caller, but reading the drive is what moves it on.
    const_cast<DiscDrive*>(this)->SettleNow();
}

void DiscDrive::SettleNow()
{
    if (m_incoming && m_incomingClock.elapsed() >= m_incomingGapMs) {
        std::unique_lock lock(m_incoming->Mutex);
        if (m_incoming->Done) {
            OpenedDisc opened = std::move(m_incoming->Result);
            lock.unlock();
            m_incoming.reset();
            if (opened.Source) {
                Install(std::move(opened.Source));
            } else {
                if (!m_incomingQuiet || m_lastError != opened.Error) {
                    m_lastError = opened.Error;
                    if (!m_incomingQuiet)
                        Warn(m_lastError);
                }
                m_retryClock.start();
            }
        }
    }
    // A drive without a disc is looked at again now and then, so a disc put in is found.
    if (m_drivePath && !m_disc && !m_incoming && !m_doorOpen
        && (!m_retryClock.isValid() || m_retryClock.elapsed() >= EmptyDriveRetryMs))
        OpenInBackground(m_discPath, 0, true);
    if (m_engine->Poll())
        m_paused = false;
}

DiscFrame DiscDrive::FirstTrackStart() const
{
    return m_disc ? m_disc->Layout().TrackStarts.value(0, 0) : 0;
}

int DiscDrive::TrackAt(DiscFrame f) const
{
    const auto& starts = m_disc->Layout().TrackStarts;
    int n = 1;
    while (n < starts.size() && starts[n] <= f)
        ++n;
    return n;
}

void DiscDrive::Execute(DeviceCommand command)
{
    SettleNow();
    switch (command) {
    case DeviceCommand::Open:
        if (!m_open) {
            m_open = true;
            m_paused = false;
            m_engine->MoveTo(FirstTrackStart());
        }
        return;
    case DeviceCommand::Close:
        m_open = false;
        m_paused = false;
        m_engine->MoveTo(FirstTrackStart());
        return;
    default:
        break;
    }
    if (!m_open)
        return;

    if (command == DeviceCommand::Eject) {
        m_paused = false;
        if (m_doorOpen) {
            m_doorOpen = false;
            if (m_drivePath) {
                const QString path = m_discPath;
                std::thread([path] {
                    QString why;
                    CloseDriveTray(path, why);
                }).detach();
                OpenInBackground(path, 0, true); // read whatever disc is in now
            } else {
                m_engine->MoveTo(FirstTrackStart());
            }
        } else {
            NoteWhereTheDiscLeft();
            m_doorOpen = true;
            m_engine->MoveTo(FirstTrackStart());
            if (m_drivePath) {
                m_engine->SetDisc(nullptr, 0);
                m_disc.reset();
                m_incoming.reset();
                const QString path = m_discPath;
                std::thread([path] {
                    QString why;
                    if (!EjectDriveTray(path, why))
                        Warn(why);
                }).detach();
            }
        }
        return;
    }
    if (!DiscIn())
        return;

    const DiscLayout& layout = m_disc->Layout();
    switch (command) {
    case DeviceCommand::Seek:
        // A seek leaves the drive standing at the target, as a drive does; Play follows it.
        m_engine->MoveTo(std::clamp(FrameOfMs(m_to), FirstTrackStart(), layout.End));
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
    case DeviceCommand::Next: {
        const DiscFrame now = m_engine->Position();
        const int n = TrackAt(now);
        const auto& starts = layout.TrackStarts;
        DiscFrame target = now;
        if (command == DeviceCommand::Prev) {
            const DiscFrame start = starts[n - 1];
            target = (now - start < PrevGraceFrames && n > 1) ? starts[n - 2] : start;
        } else if (n < starts.size()) {
            target = starts[n];
        } else {
            break; // nothing after the last track
        }
        const bool playing = m_engine->Playing();
        m_engine->MoveTo(target);
        if (playing)
            m_engine->Play();
        break;
    }
    default:
        break;
    }
}

int DiscDrive::Mode() const
{
    Settle();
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
    Settle();
    return DiscIn() ? MsOfFrame(m_engine->Position()) : m_leftAt;
}

TimeMs DiscDrive::Length() const
{
    Settle();
    return DiscIn() ? MsOfFrame(m_disc->Layout().End) : 0;
}

int DiscDrive::Tracks() const
{
    Settle();
    return DiscIn() ? int(m_disc->Layout().TrackStarts.size()) : 0;
}

TimeMs DiscDrive::TrackPosition() const
{
    Settle();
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
