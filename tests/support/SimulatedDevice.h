#pragma once
// A CD device in memory: a disc described by its track starts and length, a clock that the
// caller advances, a door, and switches for the faults a real drive shows. The tests drive the
// whole program through it and raise its status events themselves.

#include "device/CdDevice.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>
#include <set>

namespace tw {

struct SimulatedDisc {
    QList<TimeMs> TrackStarts; // absolute starts, ascending
    TimeMs Length = 0;         // end of the last track
};

class SimulatedDevice : public CdDevice {
    Q_OBJECT
public:
    explicit SimulatedDevice(QObject* parent = nullptr);
    ~SimulatedDevice() override;

    // --- the disc and the door
    void InsertDisc(const SimulatedDisc& disc); // closes the door with this disc inside
    // What the disc in the drive says of itself; kept until set again.
    void SetDiscMetadata(const DiscMetadata& metadata) { m_metadata = metadata; }
    // The drive or image file the disc in the drive is said to come from; kept until set again.
    void SetDiscPath(const QString& path) { m_discPath = path; }
    void OpenDoor();                            // as if the user pressed the drive's button
    void CloseDoor();
    bool DoorOpen() const { return m_doorOpen; }
    // A disc ChangeDisc can open under name; any other name cannot be opened.
    void AddDiscFile(const QString& name, const SimulatedDisc& disc) { m_files[name] = disc; }
    // How long a changed disc is away before the new one is in.
    static constexpr TimeMs ChangeGapMs = 250;

    // --- the clock
    // Moves time on by ms: a playing device advances its position and stops at the disc's end.
    void Advance(TimeMs ms);
    // Raises one status event, as the timer would.
    void RaiseStatusUpdate() { Q_EMIT StatusUpdate(); }

    // --- faults
    // Number of Open commands that leave the device not open (mode 524) before one succeeds;
    // -1 = never opens.
    void SetOpenAttemptsNeeded(int n) { m_openAttemptsNeeded = n; }
    // Every use of these commands throws DeviceError until cleared.
    void SetCommandFails(DeviceCommand command, bool fails);
    // Reading Position throws DeviceError while set.
    void SetPositionFails(bool fails) { m_positionFails = fails; }
    // Reading TrackPosition throws DeviceError while set (a table of contents that cannot be read).
    void SetTrackPositionFails(bool fails) { m_trackPositionFails = fails; }
    // The position jumps to t, as a drive that skips would report.
    void JumpPositionTo(TimeMs t) { m_position = t; }

    // --- what the program did: "To 2000", "Seek", "Play", ... in order
    QStringList Log;

    // CdDevice
    DeviceMode Mode() const override;
    TimeMs Position() const override;
    void SetTo(double ms) override;
    TimeMs Length() const override;
    int Tracks() const override;
    void SetTrack(int track) override;
    TimeMs TrackPosition() const override;
    // A name AddDiscFile gave opens; any other is refused with "<name>: no such file or drive".
    Result<> ChangeDisc(const QString& source, const std::function<void()>& leaving = {}) override;
    DiscMetadata Metadata() const override { return HasDisc() ? m_metadata : DiscMetadata{}; }
    QString DiscPath() const override { return HasDisc() ? m_discPath : QString(); }
    // Any speed and pitch in range and any volume in 0 .. 1; Advance then moves a playing disc
    // on by ms * speed / 100 of disc time, whatever the pitch.
    bool SetSpeed(int percent) override;
    int Speed() const override { return m_speed; }
    bool SetPitch(int semitones) override;
    int Pitch() const override { return m_pitch; }
    bool SetVolume(double volume) override;
    double Volume() const override { return m_volume; }
    // The loudness is what SetLoudness last gave while it is wanted, nothing otherwise; a
    // request to measure the whole disc is logged as "MeasureWholeDisc".
    void SetLoudnessWanted(bool wanted) override { m_loudnessWanted = wanted; }
    DiscLoudness Loudness() const override { return m_loudnessWanted && HasDisc() ? m_loudness : DiscLoudness{}; }
    bool MeasureWholeDisc() override;
    bool LoudnessWanted() const { return m_loudnessWanted; }
    void SetLoudness(const DiscLoudness& loudness) { m_loudness = loudness; }

protected:
    void Execute(DeviceCommand command) override;
    void ScheduleStatusUpdates(int intervalMs) override;

private:
    bool HasDisc() const { return m_disc.has_value() && !m_doorOpen; }
    TimeMs FirstTrackStart() const;

    std::optional<SimulatedDisc> m_disc;
    DiscMetadata m_metadata;
    QString m_discPath;
    bool m_open = false;
    bool m_doorOpen = false;
    DeviceMode m_mode = ModeNotOpen;
    TimeMs m_position = 0;
    double m_to = 0;
    int m_track = 1;
    int m_openAttemptsNeeded = 0;
    bool m_positionFails = false;
    bool m_trackPositionFails = false;
    std::set<DeviceCommand> m_failing;
    QMap<QString, SimulatedDisc> m_files;
    std::optional<SimulatedDisc> m_incoming; // put in once ChangeGapMs have passed
    TimeMs m_incomingIn = 0;
    int m_speed = 100;
    int m_pitch = 0;
    qint64 m_speedRemainder = 0; // disc time below a ms carried over between Advance calls, in ms/100
    double m_volume = 1.0;
    bool m_loudnessWanted = false;
    DiscLoudness m_loudness;
};

} // namespace tw
