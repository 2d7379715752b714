#include "device/discs/DiscDrive.h"

#include <optional>
#include <utility>

#include "device/DriveRules.h"
#include "device/discs/DriveWorker.h"
#include "types/Warn.h"

namespace tw {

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

DiscDrive::~DiscDrive()
{
    m_meter.StopWholeDisc();
}

DriveWorker& DiscDrive::Worker()
{
    // Only a physical drive needs one; an image never starts it.
    if (!m_worker)
        m_worker = std::make_unique<DriveWorker>();
    return *m_worker;
}

bool DiscDrive::LoadDisc(const QString& path)
{
    WakeStatusUpdates();
    TakeOut();
    m_discPath = path;
    m_drivePath = m_access.IsDrive(path);
    if (m_drivePath) {
        ReadInBackground(path, 0, false);
        return true;
    }
    OpenedDisc opened = OpenDisc(path);
    if (!opened) {
        m_bay.SetReason(opened.Why());
        Warn(opened.Why());
        return false;
    }
    Install(opened.Take());
    return true;
}

void DiscDrive::InsertDisc(std::unique_ptr<DiscSource> disc)
{
    WakeStatusUpdates();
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
    WakeStatusUpdates(); // the disc goes, and the new one arrives on a status event
    TakeOut();
    m_discPath = source;
    m_drivePath = drivePath;
    if (m_drivePath) {
        ReadInBackground(source, ChangeGapMs, false);
        return {};
    }
    m_incoming.Hold(*std::move(opened), ChangeGapMs);
    return {};
}

void DiscDrive::NoteWhereTheDiscLeft()
{
    if (DiscIn())
        m_bay.SetLeftAt(MsOfFrame(m_engine->Position()));
}

void DiscDrive::TakeOut()
{
    NoteWhereTheDiscLeft();
    m_engine->SetDisc(nullptr, 0);
    m_bay.Remove();
    MeterDisc();
    m_bay.SetDoorOpen(false);
    m_bay.SetReason({});
    m_incoming.Drop();
    m_tray.Forget();
    m_paused = false;
}

void DiscDrive::Install(std::shared_ptr<DiscSource> disc)
{
    m_bay.Put(std::move(disc));
    m_paused = false;
    MeterDisc(); // before the reader starts on the disc, so that it feeds the meter from the first read
    m_engine->SetDisc(m_bay.Disc(), FirstTrackStart());
}

void DiscDrive::MeterDisc()
{
    m_meter.SetDisc(m_bay.Disc().get(), m_discPath, m_drivePath);
    m_engine->SetLoudnessTap(m_meter.Tap());
}

void DiscDrive::SetLoudnessWanted(bool wanted)
{
    WakeStatusUpdates();
    m_meter.SetWanted(wanted);
    m_engine->SetLoudnessTap(m_meter.Tap());
}

bool DiscDrive::MeasureWholeDisc()
{
    // The drive's head serves play first: the whole disc is read only while it stands.
    if (!m_drivePath || !DiscIn() || m_engine->Playing())
        return false;
    WakeStatusUpdates();
    return m_meter.MeasureWholeDisc(Worker(), m_access.ReadDisc);
}

void DiscDrive::ReadInBackground(const QString& path, int gapMs, bool quiet)
{
    m_incoming.Read(path, m_access.ReadDisc, Worker(), gapMs, quiet);
}

void DiscDrive::Settle()
{
    // A tray that answered after Eject stopped waiting for it.
    if (const std::optional<bool> opened = m_tray.TakeAnswer())
        TrayMoved(*opened);
    if (m_incoming.Arrived()) {
        IncomingDisc::Arrival arrival = m_incoming.TakeArrival();
        if (arrival.Opened) {
            Install(arrival.Opened.Take());
        } else if (!arrival.Quiet || m_bay.Reason() != arrival.Opened.Why()) {
            m_bay.SetReason(arrival.Opened.Why());
            if (!arrival.Quiet)
                Warn(m_bay.Reason());
        }
    }
    // A drive without a disc is looked at again now and then, so a disc put in is found.
    if (m_drivePath && !m_bay.Disc() && !m_incoming.Waiting() && !m_bay.DoorOpen() && !m_tray.Moving()
        && m_incoming.TimeToLookAgain())
        ReadInBackground(m_discPath, 0, true);
    if (m_engine->Poll())
        m_paused = false;
    m_meter.Settle(m_drivePath ? &Worker() : nullptr);
}

bool DiscDrive::ChangesByItself() const
{
    return m_drivePath || UnderWay();
}

bool DiscDrive::UnderWay() const
{
    return m_engine->Playing() || m_incoming.Waiting() || m_tray.Moving() || m_meter.Measuring();
}

int DiscDrive::RestingLookMs() const
{
    if (UnderWay())
        return 0;
    // With nothing under way, only the look for a disc in an empty drive can bring news; a drive
    // with its disc in, or its door open, is still looked at as often.
    if (m_drivePath && !m_bay.Disc() && !m_bay.DoorOpen())
        return m_incoming.MsToLookAgain();
    return IncomingDisc::RetryMs;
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
        m_engine->MoveTo(SeekTarget(FrameOfMs(m_to), FirstTrackStart(), m_bay.Disc()->Layout().End));
        m_paused = false;
        break;
    case DeviceCommand::Play:
        m_meter.StopWholeDisc();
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
        m_engine->JumpTo(PrevTarget(m_bay.Disc()->Layout().TrackStarts, m_engine->Position(), PrevGraceFrames));
        break;
    case DeviceCommand::Next:
        if (const auto next = NextTarget(m_bay.Disc()->Layout().TrackStarts, m_engine->Position()))
            m_engine->JumpTo(*next);
        break; // nothing after the last track: play goes on
    }
}

void DiscDrive::Eject()
{
    if (m_drivePath) {
        const bool opens = !m_bay.DoorOpen();
        m_meter.StopWholeDisc(); // the tray's job is not to wait behind it
        m_tray.Move(opens, m_discPath, m_access, Worker());
        TrayMoved(opens);
        return;
    }
    // An image has no tray: the door opens and shuts on the same disc, which is back at the
    // start of track 1.
    if (!m_bay.DoorOpen())
        NoteWhereTheDiscLeft();
    m_bay.SetDoorOpen(!m_bay.DoorOpen());
    m_paused = false;
    m_engine->MoveTo(FirstTrackStart());
    if (m_bay.DoorOpen())
        m_engine->ReleaseOutput();
}

void DiscDrive::TrayMoved(bool opened)
{
    m_paused = false;
    if (opened)
        NoteWhereTheDiscLeft();
    m_bay.SetDoorOpen(opened);
    if (opened) {
        m_engine->SetDisc(nullptr, 0);
        m_bay.Remove();
        MeterDisc();
        m_incoming.Drop();
    } else {
        // Whatever disc is in the tray now; it is read after the tray has closed.
        ReadInBackground(m_discPath, 0, true);
    }
}

// Each shows in the caption and the desktop's properties.
bool DiscDrive::SetSpeed(int percent)
{
    WakeStatusUpdates();
    return m_engine->SetSpeed(percent);
}

bool DiscDrive::SetPitch(int semitones)
{
    WakeStatusUpdates();
    return m_engine->SetPitch(semitones);
}

bool DiscDrive::SetVolume(double volume)
{
    WakeStatusUpdates();
    return m_engine->SetVolume(volume);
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
    return DiscIn() ? MsOfFrame(m_engine->Position()) : m_bay.LeftAt();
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
