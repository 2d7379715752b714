#pragma once
// Playing entries and looping: the end of a marked passage pauses playback or, while looping,
// seeks back to the start mark.

#include "types/TrackTable.h"

namespace tw {

struct Player;

// The loop command (the LOOP button): the passage from the start mark to the current position.
void StartLooping(Player& p);
// One application per status pass, with the position the pass read.
void ApplyEndOfPassage(Player& p, TimeMs position);
// Plays the selected entry of the edit list (butPlay, a double click, Enter, a hot key).
void PlaySelectedEntry(Player& p);

} // namespace tw
