#pragma once
// Playing entries and looping: the end of a marked passage pauses playback or, while looping,
// seeks back to the start mark.

#include "types/TrackTable.h"

#include <QString>

namespace tw {

struct Player;

// The loop command (the LOOP button): the passage from the start mark to the current position.
void StartLooping(Player& p);
// One application per status pass, with the position the pass read.
void ApplyEndOfPassage(Player& p, TimeMs position);
// Loops the track being played, or the one the position is in while paused or stopped: the
// marks at its start and at its end (the next track's start, the disc's end for the last).
void LoopTrack(Player& p);
// Loops the whole disc: the marks at the start of track 1 and at the disc's end.
void LoopDisc(Player& p);
// Ends the loop and plays on: the marks stay, so the passage then ends at the end mark as one
// that is not looped does (in the wait before a repeat it has ended: it stays paused there).
// Nothing while no loop runs.
void EndLoop(Player& p);
// Plays the selected entry of the edit list (butPlay, a double click, Enter, a hot key).
void PlaySelectedEntry(Player& p);
// Plays an entry's text as Play plays the selected entry: its marks, its loop, from its start.
void PlayEntry(Player& p, const QString& entry);

} // namespace tw
