#pragma once
// A passage of a disc written to an audio file: what the player and the command line ask for,
// and what the writer reports back while it works. The writer itself is a disc back end's
// (device/discs/PassageWriter.h); the player and the command line reach it through
// PassageWriterFn, so that they need no audio library and tests can put a fake in its place.

#include "types/Result.h"
#include "types/TrackTable.h"

#include <QString>

#include <atomic>
#include <functional>

namespace tw {

// The kinds of file a passage is written as, told by the file name's ending.
enum class AudioFileType { Wav, Flac };

// .wav or .flac, in any letter case; anything else is refused with the endings that do.
Result<AudioFileType> AudioFileTypeOf(const QString& path);

struct PassageOrder {
    QString Disc;          // the drive or image to open again; empty for the demo disc
    QString File;          // where the passage goes, replaced whole and at once
    TimeMs From = 0;       // disc time, the first frame at or after it is the first written
    TimeMs To = 0;         // disc time, the first frame at or after it is the first not written
    TimeMs DiscLength = 0; // the disc the times belong to; 0 when anything opened will do
    int Speed = 100;       // percent; 100 with Pitch 0 writes the disc's own samples
    int Pitch = 0;         // semitones
};

// Shared by the writer's thread and whoever waits for it: Done and Total count frames of the
// file; Cancel is the waiter's wish, taken at the next chunk.
struct PassageProgress {
    std::atomic<qint64> Done{0};
    std::atomic<qint64> Total{0};
    std::atomic<bool> Cancel{false};
};

struct PassageWritten {
    bool Cancelled = false; // nothing was left behind: neither the file nor a part of it
    qint64 Frames = 0;      // frames in the file
};

// Opens the disc, writes the passage and reports as it goes. Blocks; called on a thread of its
// own. A failure leaves the file that was there (or none) as it was.
using PassageWriterFn = std::function<Result<PassageWritten>(const PassageOrder&, PassageProgress&)>;

} // namespace tw
