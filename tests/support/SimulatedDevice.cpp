/*
 * Simulates a CD drive as a small state machine over an optional disc, a door, a mode and a
 * position. Execute takes the commands: it logs each one, applies the configured faults, drops
 * what the drive can't do in its present state, then changes mode and position. Playback and a
 * pending disc change move only when Advance is called, so nothing happens between calls. SetTo
 * and SetTrack merely store a value that a later Seek or TrackPosition reads.
 */
#include "SimulatedDevice.h"

#include "device/DriveRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// A Seek target in whole ms, cut towards zero as a drive takes it; NaN is 0.
qint64 WholeMs(double ms)
{
    // NaN has to go first: clamp would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(ms))
        return 0;
    constexpr double limit = double(std::numeric_limits<TimeMs>::max());
    return qint64(std::clamp(ms, -limit, limit));
}

// What the log calls a command.
QString LogWord(DeviceCommand command)
{
    switch (command) {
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

// Works before Open too: the disc and position are set, but the mode stays as it is until Open
// picks one. The position is taken from the new disc, so m_disc must be assigned first.
void SimulatedDevice::InsertDisc(const SimulatedDisc& disc)
{
    m_disc = disc;
    m_doorOpen = false;
    m_position = FirstTrackStart();
    if (m_open)
        m_mode = ModeStopped;
}

// The disc stays in m_disc and only HasDisc turns false, so CloseDoor brings the same disc back.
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
        // With no disc inside, the mode remains ModeOpen even though the door is shut.
        m_mode = HasDisc() ? ModeStopped : ModeOpen;
        m_position = FirstTrackStart();
    }
}

TimeMs SimulatedDevice::FirstTrackStart() const
{
    return (m_disc && !m_disc->TrackStarts.isEmpty()) ? m_disc->TrackStarts.first() : 0;
}

void SimulatedDevice::Advance(TimeMs ms)
{
    // A pending change uses up the whole step: with 250 ms to go, Advance(300) puts the disc in
    // and the other 50 ms are dropped.
    if (m_incoming) {
        m_incomingIn -= ms;
        if (m_incomingIn <= 0) {
            // Copied out because the reset destroys the stored disc.
            const SimulatedDisc disc = *m_incoming;
            m_incoming.reset();
            InsertDisc(disc);
        }
        return;
    }
    if (m_mode != ModePlaying || !HasDisc())
        return;
    // The remainder keeps short steps exact. At speed 75, Advance(10) gives 750 hundredths: 7 ms
    // and 50 carried; the next gives 800: 8 ms and 0 carried, 15 ms in all.
    const qint64 hundredths = qint64(ms) * m_speed + m_speedRemainder;
    m_speedRemainder = hundredths % 100;
    m_position = std::min<qint64>(qint64(m_position) + hundredths / 100, m_disc->Length);
    if (m_position >= m_disc->Length)
        m_mode = ModeStopped;
}

bool SimulatedDevice::SetSpeed(int percent)
{
    if (percent < SpeedMin || percent > SpeedMax)
        return false;
    m_speed = percent;
    Log << u"Speed %1"_s.arg(percent);
    return true;
}

bool SimulatedDevice::SetPitch(int semitones)
{
    if (semitones < PitchMin || semitones > PitchMax)
        return false;
    m_pitch = semitones;
    Log << u"Pitch %1"_s.arg(semitones);
    return true;
}

bool SimulatedDevice::SetVolume(double volume)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(volume >= 0.0 && volume <= 1.0))
        return false;
    m_volume = volume;
    return true;
}

bool SimulatedDevice::MeasureWholeDisc()
{
    if (!HasDisc() || !m_loudness.WholeDiscOnRequest)
        return false;
    Log << QStringLiteral("MeasureWholeDisc");
    return true;
}

Result<> SimulatedDevice::ChangeDisc(const QString& source, const std::function<void()>& leaving)
{
    const auto file = m_files.constFind(source);
    // An unknown name returns before leaving is called, and the present disc stays in.
    if (file == m_files.constEnd())
        return Failure(u"no such file or drive"_s).About(source);
    // Runs while the old disc is still readable; after OpenDoor, HasDisc is false until Advance
    // has used up the gap.
    if (leaving)
        leaving();
    OpenDoor();
    m_incoming = *file;
    m_incomingIn = ChangeGapMs;
    return {};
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
    const QString word = LogWord(command);
    // Logged before the checks, so commands that fail or are ignored show up in Log too.
    Log.append(word);
    if (m_failing.count(command))
        throw DeviceError(Failure(u"simulated failure of "_s + word));

    // Seek, Play, Prev and Next dereference m_disc unchecked below, so they rely on NeedOf
    // answering DiscIn for them.
    const CommandNeed need = NeedOf(command);
    if (need != CommandNeed::Nothing && !m_open)
        return;
    if (need == CommandNeed::DiscIn && !HasDisc())
        return;

    switch (command) {
    case DeviceCommand::Open:
        if (m_open)
            return;
        if (m_openAttemptsNeeded < 0)
            return;
        // With 2 set, two Opens return with the mode unchanged and the third opens the device.
        if (m_openAttemptsNeeded > 0) {
            --m_openAttemptsNeeded;
            return;
        }
        m_open = true;
        m_mode = HasDisc() ? ModeStopped : ModeOpen;
        m_position = FirstTrackStart();
        break;
    case DeviceCommand::Close:
        m_open = false;
        m_mode = ModeNotOpen;
        break;
    case DeviceCommand::Eject:
        if (m_doorOpen)
            CloseDoor();
        else
            OpenDoor();
        break;
    case DeviceCommand::Seek:
        m_position = TimeMs(SeekTarget<qint64>(WholeMs(m_to), FirstTrackStart(), m_disc->Length));
        if (m_mode == ModePlaying || m_mode == ModePaused)
            m_mode = ModeStopped; // a seek leaves the device standing at the target
        break;
    case DeviceCommand::Play:
        // At the end of the disc Play does nothing; the position has to move back first.
        if (m_position < m_disc->Length)
            m_mode = ModePlaying;
        break;
    case DeviceCommand::Pause:
        if (m_mode == ModePlaying)
            m_mode = ModePaused;
        break;
    // Prev and Next leave the mode alone, so a playing disc plays on from the new position.
    case DeviceCommand::Prev:
        m_position = PrevTarget(m_disc->TrackStarts, m_position, PrevGraceMs);
        break;
    case DeviceCommand::Next:
        // Without a next target the position stays where it is.
        m_position = NextTarget(m_disc->TrackStarts, m_position).value_or(m_position);
        break;
    }
}

DeviceMode SimulatedDevice::Mode() const
{
    return m_mode;
}

TimeMs SimulatedDevice::Position() const
{
    if (m_positionFails)
        throw DeviceError(Failure(u"simulated failure reading the position"_s));
    return m_position;
}

void SimulatedDevice::SetTo(double ms)
{
    m_to = ms;
    // Twelve digits keep long targets readable: 1234567 is logged in full, where the default six
    // would give 1.23457e+06.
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
        throw DeviceError(Failure(u"simulated failure reading the table of contents"_s));
    if (!HasDisc())
        return 0;
    // m_track counts from 1 and is stored unchecked; a number outside the disc's tracks, such as
    // 0, yields 0.
    return m_disc->TrackStarts.value(m_track - 1, 0);
}

} // namespace tw
