#pragma once
// A press on the ruler: the left button plays from the time under the pointer, the right
// button sets the end mark there and plays the two seconds before it. And the ruler's keys,
// which play from a time as the left button does.

namespace tw {

struct Player;

inline constexpr double PreviewLeadIn = 2000;

// button: 1 left, 2 right, 4 middle; x in ruler units.
void RulerMouseDown(Player& p, int button, int shift, double x);

// Play from ms after the position (negative: before it), kept within the disc; from the first
// track's start; from the last track's start. Without a disc they do nothing.
void SeekBy(Player& p, int ms);
void SeekToDiscStart(Player& p);
void SeekToLastTrack(Player& p);

} // namespace tw
