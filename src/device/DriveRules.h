#pragma once
// The rules every CD drive of the program follows, whatever the disc is made of: what a command
// needs before it acts, and where Seek, Prev and Next land. The simulated device and the real
// drive both ask these functions, so the two cannot come to disagree.
//
// Positions are whole numbers in the caller's own unit (milliseconds for the simulator, sample
// frames for the real drive); starts are the absolute starts of the audio tracks in that unit,
// ascending.

#include "device/CdDevice.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace tw {

// Prev within this much of the start of a track goes to the track before.
inline constexpr TimeMs PrevGraceMs = 3000;

// What a command needs before it does anything. A command whose need is not met does nothing;
// that is no failure.
enum class CommandNeed {
    Nothing,    // Open, Close
    OpenDevice, // Eject
    DiscIn,     // Seek, Play, Pause, Prev, Next: an open device with its door shut on a disc
};
CommandNeed NeedOf(DeviceCommand command);

// The track (1 .. starts.size()) that holds at. A position at a track's start belongs to that
// track; one before the first start to track 1.
template <typename Pos>
int DriveTrackAt(const QList<Pos>& starts, Pos at);

// Where Prev goes from now: the start of the track that holds now, or the start of the track
// before when now lies less than grace after that start. now itself when there are no tracks.
template <typename Pos>
Pos PrevTarget(const QList<Pos>& starts, Pos now, Pos grace);

// Where Next goes from now: the start of the track after the one that holds now; none on the
// last track, where the drive stays (and plays on) where it is.
template <typename Pos>
std::optional<Pos> NextTarget(const QList<Pos>& starts, Pos now);

// Where a Seek to target lands: target, moved into [first, end] (the start of track 1 and the end
// of the disc).
template <typename Pos>
Pos SeekTarget(Pos target, Pos first, Pos end);

// The simulator counts in TimeMs, the real drive in sample frames.
extern template int DriveTrackAt<qint32>(const QList<qint32>&, qint32);
extern template int DriveTrackAt<qint64>(const QList<qint64>&, qint64);
extern template qint32 PrevTarget<qint32>(const QList<qint32>&, qint32, qint32);
extern template qint64 PrevTarget<qint64>(const QList<qint64>&, qint64, qint64);
extern template std::optional<qint32> NextTarget<qint32>(const QList<qint32>&, qint32);
extern template std::optional<qint64> NextTarget<qint64>(const QList<qint64>&, qint64);
extern template qint32 SeekTarget<qint32>(qint32, qint32, qint32);
extern template qint64 SeekTarget<qint64>(qint64, qint64, qint64);

} // namespace tw
