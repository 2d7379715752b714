#pragma once
// A passage of a disc written to a WAV or FLAC file through libsndfile: the disc's own 16-bit
// stereo samples bit for bit, or stretched to a speed and a pitch as the player plays them.
// The file appears whole or not at all: it is written beside its final name and renamed over
// it once complete, so a cancel, a failure or a crash leaves the old file (or none) untouched.

#include "device/PassageOrder.h"
#include "device/discs/DiscSource.h"

namespace tw {

// Frames [from, to) of disc written to path as type, stretched when speed or pitch is not
// normal (the file then lasts (to - from) × 100 / speed frames). progress.Total is set first,
// Done follows each chunk, and Cancel is looked at between chunks. path must name a regular
// file (a link to one writes its target) or nothing yet.
Result<PassageWritten> WritePassage(DiscSource& disc, DiscFrame from, DiscFrame to, const QString& path,
                                    AudioFileType type, PassageProgress& progress, int speed = 100,
                                    int pitch = 0);

// The PassageWriterFn the program runs: opens order.Disc again (the demo disc when it is empty),
// checks that it is still the disc the times belong to, and writes the passage.
Result<PassageWritten> WritePassageAudio(const PassageOrder& order, PassageProgress& progress);

// Frames read from the disc at a time: a tenth of a second or so between looks at Cancel.
inline constexpr qint64 PassageChunkFrames = 8192;

} // namespace tw
