#pragma once
// A press on the ruler: the left button plays from the time under the pointer, the right
// button sets the end mark there and plays the two seconds before it.

namespace tw {

struct Player;

inline constexpr double PreviewLeadIn = 2000;

// button: 1 left, 2 right, 4 middle; x in ruler units.
void RulerMouseDown(Player& p, int button, int shift, double x);

} // namespace tw
