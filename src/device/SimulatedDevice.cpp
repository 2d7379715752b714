/*
 * Acts as a CD drive held in memory, whose clock moves by calls to Advance instead of a timer.
 * Execute carries out the commands, and Seek takes its target from an earlier SetTo. Whether the
 * device is open and whether its door is open are kept apart, and m_mode is brought into line as
 * either changes. ChangeDisc opens the door at once and leaves the new disc waiting until Advance
 * has counted down the gap and InsertDisc puts it in.
 */
#include "device/SimulatedDevice.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
QString CommandName(DeviceCommand c)
{
    switch (c) {
    case DeviceCommand::Open: return u"Open"_s;
    case DeviceCommand::Close: return u"Close"_s;
    case DeviceCommand::Play: return u"Play"_s;
    case DeviceCommand::Seek: return u"Seek"_s;
    case DeviceCommand::Pause: return u"Pause"_s;
    case DeviceCommand::Prev: return u"Prev"_s;
    case DeviceCommand::Next: return u"Next"_s;
    case DeviceCommand::Eject: return u"Eject"_s;
    }
    return {};
}
} // namespace

SimulatedDevice::SimulatedDevice(QObject* parent) : CdDevice(parent) { }

SimulatedDevice::~SimulatedDevice() = default;

void SimulatedDevice::InsertDisc(const SimulatedDisc& disc)
{
    m_disc = disc;
    m_doorOpen = false;
    m_position = FirstTrackStart();
    // A disc may go in before the device is opened; the mode then waits for the Open command to
    // set it.
    if (m_open)
        m_mode = ModeStopped;
}

void SimulatedDevice::OpenDoor()
{
    m_doorOpen = true;
    if (m_open)
        m_mode = ModeOpen;
}

void SimulatedDevice::CloseDoor()
{
    m_doorOpen = false;
    if (m_open) {
        m_mode = HasDisc() ? ModeStopped : ModeOpen;
        m_position = FirstTrackStart();
    }
}

TimeMs SimulatedDevice::FirstTrackStart() const
{
    return (m_disc && !m_disc->TrackStarts.isEmpty()) ? m_disc->TrackStarts.first() : 0;
}

// Counts on while the next track has already begun: with starts 0, 5000 and 9000, a time of 5000
// gives 2 and 4999 gives 1.
int SimulatedDevice::TrackAt(TimeMs t) const
{
    if (!m_disc)
        return 1;
    int n = 1;
    const auto& starts = m_disc->TrackStarts;
    while (n < starts.size() && starts[n] <= t)
        ++n;
    return n;
}

void SimulatedDevice::Advance(TimeMs ms)
{
    if (m_incoming) {
        m_incomingIn -= ms;
        if (m_incomingIn <= 0) {
            // Copied first, because the reset destroys the disc that InsertDisc would otherwise be
            // reading. Time left over after the arrival is not played.
            const SimulatedDisc disc = *m_incoming;
            m_incoming.reset();
            InsertDisc(disc);
        }
        return;
    }
    if (m_mode != ModePlaying || !HasDisc())
        return;
    // Summed in 64 bits, so a large step is cut to the disc's length before it is narrowed to
    // TimeMs.
    m_position = std::min<qint64>(qint64(m_position) + ms, m_disc->Length);
    if (m_position >= m_disc->Length)
        m_mode = ModeStopped;
}

bool SimulatedDevice::ChangeDisc(const QString& source, const std::function<void()>& leaving)
{
    const auto file = m_files.constFind(source);
    if (file == m_files.constEnd()) {
        m_lastError = u"%1: no such file or drive"_s.arg(source);
        return false;
    }
    m_lastError.clear();
    // Called once the source is known to exist and while the old disc is still in with the door as
    // it was; an unknown source never gets here.
    if (leaving)
        leaving();
    OpenDoor();
    m_incoming = *file;
    m_incomingIn = ChangeGapMs;
    return true;
}

void SimulatedDevice::ScheduleStatusUpdates(int intervalMs)
{
    // No timer: the tests raise each status event themselves.
    Q_UNUSED(intervalMs);
}

void SimulatedDevice::SetCommandFails(DeviceCommand command, bool fails)
{
    if (fails)
        m_failing.insert(command);
    else
        m_failing.erase(command);
}

void SimulatedDevice::Execute(DeviceCommand command)
{
    // Logged before the failure check, so a command that throws still appears in Log, though it
    // changes nothing else.
    Log.append(CommandName(command));
    if (m_failing.count(command))
        throw DeviceError("simulated failure of " + CommandName(command).toStdString());

    switch (command) {
    case DeviceCommand::Open:
        if (m_open)
            return;
        // A negative count never opens. A count of 2 makes two Open commands do nothing and the
        // third succeed, without an exception, so callers must look at the mode.
        if (m_openAttemptsNeeded < 0)
            return;
        if (m_openAttemptsNeeded > 0) {
            --m_openAttemptsNeeded;
            return;
        }
        m_open = true;
        m_mode = HasDisc() ? ModeStopped : ModeOpen;
        m_position = FirstTrackStart();
        return;
    case DeviceCommand::Close:
        m_open = false;
        m_mode = ModeNotOpen;
        return;
    default:
        break;
    }
    if (!m_open)
        return;

    // Handled before the disc check, since an empty drive must still be able to open and shut its
    // door.
    if (command == DeviceCommand::Eject) {
        if (m_doorOpen)
            CloseDoor();
        else
            OpenDoor();
        return;
    }
    if (!HasDisc())
        return;

    const auto& starts = m_disc->TrackStarts;
    switch (command) {
    case DeviceCommand::Seek:
        // Clamped while still a double, so a target far outside the disc is brought into range
        // before the conversion to TimeMs.
        m_position = TimeMs(std::clamp<double>(m_to, FirstTrackStart(), m_disc->Length));
        if (m_mode == ModePlaying || m_mode == ModePaused)
            m_mode = ModeStopped; // a seek leaves the device standing at the target
        break;
    case DeviceCommand::Play:
        if (m_position < m_disc->Length)
            m_mode = ModePlaying;
        break;
    case DeviceCommand::Pause:
        if (m_mode == ModePlaying)
            m_mode = ModePaused;
        break;
    case DeviceCommand::Prev: {
        const int n = TrackAt(m_position);
        const TimeMs start = starts.value(n - 1, FirstTrackStart());
        // With starts 0 and 60000, Prev at 62000 goes to 0, but at 63000 it goes to 60000. Track 1
        // has none before it and returns to its own start. The mode is left alone, so a playing
        // disc plays on.
        if (m_position - start < 3000 && n > 1)
            m_position = starts[n - 2];
        else
            m_position = start;
        break;
    }
    case DeviceCommand::Next: {
        const int n = TrackAt(m_position);
        // n counts from 1, so starts[n] is the track after; on the last track n equals the size
        // and the position stays.
        if (n < starts.size())
            m_position = starts[n];
        break;
    }
    default:
        break;
    }
}

int SimulatedDevice::Mode() const
{
    return m_mode;
}

TimeMs SimulatedDevice::Position() const
{
    if (m_positionFails)
        throw DeviceError("simulated failure reading the position");
    return m_position;
}

void SimulatedDevice::SetTo(double ms)
{
    m_to = ms;
    // Twelve digits keep a time such as 1234567 written out in full; the default of six would log
    // it as 1.23457e+06.
    Log.append(u"To "_s + QString::number(ms, 'g', 12));
}

TimeMs SimulatedDevice::Length() const
{
    return HasDisc() ? m_disc->Length : 0;
}

int SimulatedDevice::Tracks() const
{
    return HasDisc() ? int(m_disc->TrackStarts.size()) : 0;
}

void SimulatedDevice::SetTrack(int track)
{
    m_track = track;
}

TimeMs SimulatedDevice::TrackPosition() const
{
    if (m_trackPositionFails)
        throw DeviceError("simulated failure reading the table of contents");
    if (!HasDisc())
        return 0;
    // SetTrack takes any number unchecked; one outside the table gives 0 here instead of reading
    // past the list.
    return m_disc->TrackStarts.value(m_track - 1, 0);
}

} // namespace tw
