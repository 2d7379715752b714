#pragma once
// The popup menu's "Export Passage Audio…": the marked passage, or the entry selected in the
// open edit list, written as a WAV or FLAC file on a thread of its own while a progress box
// that the user can cancel keeps the window answering.

#include "types/TrackTable.h"

namespace tw {

struct Player;

// The passage the export writes: the entry selected in the edit list while the list is open,
// else the marks.
struct PassageTimes {
    TimeMs From = 0;
    TimeMs To = 0;
};
PassageTimes PassageToExport(const Player& p);

// Asks for a file (its ending says WAV or FLAC; the dialog starts at a new name beside the
// disc, player/ExportName.h), and, when the player plays at another speed or pitch, whether the
// file is to sound as it plays now; then starts the writer. A name with
// another ending, or one that is not a regular file, is refused with a message and nothing is
// written. One export runs at a time; no disc, nothing.
void ExportPassageAudio(Player& p);
// Whether an export started by ExportPassageAudio has not ended yet.
bool PassageExportRunning(const Player& p);
// The window is closing: a running export is cancelled and waited for, and leaves no file.
void EndPassageExport(Player& p);

// How often the progress box is brought up to date while the writer works.
inline constexpr int PassageProgressMs = 100;

} // namespace tw
