#pragma once
// The two marks of the passage being worked on. These are the only operations that change
// them; each also rewrites the mark label with both marks.

namespace tw {

struct Player;

void SetStartMark(Player& p, double t);
void SetEndMark(Player& p, double t);

} // namespace tw
