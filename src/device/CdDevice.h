#pragma once
// The CD-audio device as the player sees it: a handful of properties, eight commands, a mode
// and a status event every UpdateInterval milliseconds on the UI thread.
// One back end per file implements it (drives and images, CUE sheets, the demo disc, the
// simulator used by the tests). Every call is made on the UI thread and returns at once, but for
// the tray of a physical drive: Eject there waits for the tray to move (see DiscDrive).

#include "types/DiscMetadata.h"
#include "types/Loudness.h"
#include "types/Result.h"
#include "types/TrackTable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QTimer;

namespace tw {

// The device's mode; the numbers are the drive's own.
enum DeviceMode : int {
    ModeNotOpen = 524,
    ModeStopped = 525,
    ModePlaying = 526,
    ModePaused = 529,
    ModeOpen = 530, // door open or no disc
};

enum class DeviceCommand { Open, Close, Play, Seek, Pause, Prev, Next, Eject };

// Thrown by a back end when it cannot carry out what it was asked (a command the drive refuses,
// a value it cannot read); what it was asked has then not happened. Callers that must go on (the
// status pass) catch it per step; nothing else in the program reads device errors. what() is
// the reason's text.
class DeviceError : public std::runtime_error {
public:
    explicit DeviceError(Failure reason);
    const Failure& Reason() const { return m_reason; }

private:
    Failure m_reason;
};

class CdDevice : public QObject {
    Q_OBJECT
public:
    explicit CdDevice(QObject* parent = nullptr);
    ~CdDevice() override;

    // Carries out a command; it has taken effect when this returns. Seek moves to To, Play
    // plays on from the current position with no end position, Prev/Next move between tracks,
    // Eject opens (or on an open tray closes) the door. Throws DeviceError when the device
    // refuses it; nothing has changed then. Seek, Prev and Next raise PositionJumped.
    void Command(DeviceCommand command);

    // Current mode; a paused or stopped device is never ModePlaying.
    virtual DeviceMode Mode() const = 0;
    // Current position in ms: during play the sample the listener hears now; with the door
    // open, where the disc was when it opened.
    virtual TimeMs Position() const = 0;
    // Target of the next Seek, in ms; it serves that one command only.
    virtual void SetTo(double ms) = 0;
    // Length of the disc in ms, greater than 0 while a disc is in.
    virtual TimeMs Length() const = 0;
    // Number of audio tracks of the disc.
    virtual int Tracks() const = 0;
    // Selects the track that TrackPosition reports (1 .. Tracks).
    virtual void SetTrack(int track) = 0;
    // Start of the selected track, in ms, same scale as Position.
    virtual TimeMs TrackPosition() const = 0;

    // 0 stops the status events; any other value raises StatusUpdate every that many ms.
    void SetUpdateInterval(int ms);
    int UpdateInterval() const { return m_updateInterval; }

    // The status events rest while nothing they would bring can change: the status pass asks
    // for it once its next run could only show what it shows now. A back end whose state moves
    // by itself (ChangesByItself) goes on looking, as often as it says (RestingLookMs), and
    // raises the next event only once what it reports differs from what it reported when it
    // came to rest. Any command, a new interval and WakeStatusUpdates bring them back at the
    // interval, the first an interval after the wake.
    void RestStatusUpdates();
    void WakeStatusUpdates();
    bool StatusUpdatesResting() const { return m_resting; }

    // Puts the disc named by source (a drive or an image file) in place of the one in the
    // drive. A file is opened first: when it cannot be, the failure says why and the disc in
    // the drive stays as it was. Otherwise leaving runs while the old disc is still in, then it
    // goes: the next status pass finds the drive without a disc, a later one the new disc. A
    // back end that cannot change discs refuses every one.
    virtual Result<> ChangeDisc(const QString& source, const std::function<void()>& leaving = {});

    // While the drive holds no disc because the one it was given could not be read: why, in one
    // line for the user. None while a disc is in, or while the drive is merely empty.
    virtual std::optional<Failure> NoDiscReason() const { return std::nullopt; }

    // What the disc in the drive says of itself (CD-Text, a sheet's titles, file tags); empty
    // while there is no disc or it says nothing. Fixed while the disc stays in.
    virtual DiscMetadata Metadata() const { return {}; }

    // The drive or image file the disc in the drive was opened from, so that it can be opened
    // again beside the drive (an export reads it on a thread of its own); empty while there is
    // no disc, and for a disc that no path names (the demo disc).
    virtual QString DiscPath() const { return {}; }

    // Beyond the device's own properties: how fast it plays, how high and how loud. Speed is in
    // percent of normal (SpeedMin .. SpeedMax), the pitch kept; pitch is in semitones up or
    // down (PitchMin .. PitchMax), the speed kept; disc time stays disc time (Position, Seek and
    // the track starts are in ms of the disc at any speed and pitch). Volume is 0 .. 1 on the
    // sound server's perceptual scale (1 = unchanged). A back end that cannot do a value refuses
    // it (false) and keeps what it had; these defaults play at normal speed and pitch and full
    // volume only.
    static constexpr int SpeedMin = 50;
    static constexpr int SpeedMax = 200;
    static constexpr int PitchMin = -12;
    static constexpr int PitchMax = 12;
    virtual bool SetSpeed(int percent) { return percent == 100; }
    virtual int Speed() const { return 100; }
    virtual bool SetPitch(int semitones) { return semitones == 0; }
    virtual int Pitch() const { return 0; }
    virtual bool SetVolume(double volume) { return volume == 1.0; }
    virtual double Volume() const { return 1.0; }

    // Beyond the device's own properties: the disc's loudness for the ruler (types/Loudness.h).
    // Nothing is measured until it is wanted. Then an image or a rip is measured in the
    // background, at low priority, and kept for next time; a drive measures what it plays, and
    // the whole disc only when MeasureWholeDisc asks it to (true when such a read has begun).
    // Loudness returns what is known so far, at once, from the UI thread. These defaults
    // measure nothing.
    virtual void SetLoudnessWanted(bool wanted) { Q_UNUSED(wanted); }
    virtual DiscLoudness Loudness() const { return {}; }
    virtual bool MeasureWholeDisc() { return false; }

Q_SIGNALS:
    // The periodic status event; always on the UI thread.
    void StatusUpdate();
    // Raised after a Seek, Prev or Next command: the position moved other than by playing.
    void PositionJumped();

protected:
    // The command itself, as Command describes it; the back end's part.
    virtual void Execute(DeviceCommand command) = 0;
    // Starts or stops the timer behind StatusUpdate. The simulator overrides it so that tests
    // raise the events themselves.
    virtual void ScheduleStatusUpdates(int intervalMs);
    // Called on every tick of that timer, just before StatusUpdate: a back end that works in the
    // background takes in here what happened since the last tick (a disc that arrived, the end
    // of the disc), so that everything read during the status pass agrees.
    virtual void Settle() { }
    // Whether what the device reports can change with no call made to it (play moves on, a
    // drive's door or disc, a disc on its way in): the status events never rest while it can.
    // A back end that does not say is taken to change by itself.
    virtual bool ChangesByItself() const { return true; }
    // While resting on such a back end: the ms until its next look could find anything new,
    // or 0 for the interval. Looks never come faster than the interval.
    virtual int RestingLookMs() const { return 0; }

private:
    // What a status pass reads of the device, to tell whether it could show anything new.
    struct Glance {
        DeviceMode Mode = ModeNotOpen;
        TimeMs Position = 0;
        TimeMs Length = 0;
        int Tracks = 0;
        QString Path;
        QString NoDisc;
        quint64 Loudness = 0;
        bool operator==(const Glance&) const = default;
    };
    Glance Look() const;
    void Tick();
    void TimeTicks(int intervalMs);
    int RestingInterval() const; // how often a resting look comes

    QTimer* m_timer = nullptr;
    Glance m_restedOn; // while resting on a device that changes by itself
    int m_updateInterval = 0;
    int m_ticking = 0; // the interval the ticks come at now, 0 for none
    bool m_resting = false;
};

} // namespace tw
