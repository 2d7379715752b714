#pragma once
// Placing the marks to the tenth by ear: each nudge moves one mark by a tenth of a second and
// plays what changed, so the user hears where the mark now stands. Moving the start mark plays
// from it; moving the end mark plays the two seconds before it. Either play ends at the end mark
// as any passage does (a pause, or the loop again), and that pause leaves the nudged end mark
// where the user put it.

#include "types/TrackTable.h"

namespace tw {

struct Player;

inline constexpr TimeMs NudgeStepMs = 100;
// How much before the end mark a nudge of it plays from.
inline constexpr TimeMs EndNudgeLeadMs = 2000;

// steps tenths later (negative: earlier). The start stays at or after track 1's start and at
// least a tenth before the end mark; the end stays at least a tenth after the start and at or
// before the disc's end. Nothing happens without a disc.
void NudgeStartMark(Player& p, int steps);
void NudgeEndMark(Player& p, int steps);

} // namespace tw
