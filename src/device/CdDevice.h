#pragma once
// The CD-audio device as the player sees it: a handful of properties, eight command words,
// mode numbers and a status event every UpdateInterval milliseconds on the UI thread.
// One back end per file implements it (drives and images, CUE sheets, the demo disc, the
// simulator used by the tests). Every call is made on the UI thread and returns at once, but for
// the tray of a physical drive: Eject there waits for the tray to move (see DiscDrive).

#include "types/DiscMetadata.h"
#include "types/TrackTable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>

class QTimer;

namespace tw {

// The device's mode numbers.
enum DeviceMode : int {
    ModeNotOpen = 524,
    ModeStopped = 525,
    ModePlaying = 526,
    ModePaused = 529,
    ModeOpen = 530, // door open or no disc
};

enum class DeviceCommand { Open, Close, Play, Seek, Pause, Prev, Next, Eject };

// Parses a command word ("Open", "Close", "Play", "Seek", "Pause", "Prev", "Next", "Eject").
// Returns false for any other word.
bool ParseCommandWord(QStringView word, DeviceCommand& command);
// The word of a command, as ParseCommandWord reads it.
QStringView CommandWord(DeviceCommand command);

// Thrown by a back end when it cannot carry out what it was asked (a command the drive refuses,
// a value it cannot read); what it was asked has then not happened. Callers that must go on (the
// status pass) catch it per step; nothing else in the program reads device errors.
class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CdDevice : public QObject {
    Q_OBJECT
public:
    explicit CdDevice(QObject* parent = nullptr);
    ~CdDevice() override;

    // Writes a command word; the command has taken effect when this returns. An unknown word
    // does nothing.
    void Command(QStringView word);
    // The command itself: Seek moves to To, Play plays on from the current position with no end
    // position, Prev/Next move between tracks, Eject opens (or on an open tray closes) the door.
    // Throws DeviceError when the device refuses it; nothing has changed then.
    virtual void Execute(DeviceCommand command) = 0;

    // Current mode (DeviceMode); a paused or stopped device is never ModePlaying.
    virtual int Mode() const = 0;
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

    // Puts the disc named by source (a drive or an image file) in place of the one in the
    // drive. A file is opened first: when it cannot be, false is returned with LastError saying
    // why, and the disc in the drive stays as it was. Otherwise leaving runs while the old disc
    // is still in, then it goes: the next status pass finds the drive without a disc, a later
    // one the new disc.
    virtual bool ChangeDisc(const QString& source, const std::function<void()>& leaving = {})
    {
        Q_UNUSED(source);
        Q_UNUSED(leaving);
        return false;
    }

    // A one-line description of why the last Open left no disc (empty if none), for the user.
    virtual QString LastError() const { return {}; }

    // What the disc in the drive says of itself (CD-Text, a sheet's titles, file tags); empty
    // while there is no disc or it says nothing. Fixed while the disc stays in.
    virtual DiscMetadata Metadata() const { return {}; }

    // Beyond the device's own properties: how fast it plays and how loud. Speed is in percent of
    // normal (SpeedMin .. SpeedMax), the pitch kept; disc time stays disc time (Position, Seek
    // and the track starts are in ms of the disc at any speed). Volume is 0 .. 1 on the sound
    // server's perceptual scale (1 = unchanged). A back end that cannot do a value refuses it
    // (false) and keeps what it had; these defaults play at normal speed and full volume only.
    static constexpr int SpeedMin = 50;
    static constexpr int SpeedMax = 200;
    virtual bool SetSpeed(int percent) { return percent == 100; }
    virtual int Speed() const { return 100; }
    virtual bool SetVolume(double volume) { return volume == 1.0; }
    virtual double Volume() const { return 1.0; }

Q_SIGNALS:
    // The periodic status event; always on the UI thread.
    void StatusUpdate();
    // Raised after a Seek, Prev or Next command: the position moved other than by playing.
    void PositionJumped();

protected:
    // Starts or stops the timer behind StatusUpdate. The simulator overrides it so that tests
    // raise the events themselves.
    virtual void ScheduleStatusUpdates(int intervalMs);
    // Called on every tick of that timer, just before StatusUpdate: a back end that works in the
    // background takes in here what happened since the last tick (a disc that arrived, the end
    // of the disc), so that everything read during the status pass agrees.
    virtual void Settle() { }

private:
    QTimer* m_timer = nullptr;
    int m_updateInterval = 0;
};

} // namespace tw
