#pragma once
// The two marks of the passage being worked on. These are the only operations that change
// them; each setter also rewrites the mark label with both marks.

namespace tw {

struct Player;

void SetStartMark(Player& p, double t);
void SetEndMark(Player& p, double t);
// Both marks back to the start, as the table of contents is read again; the label is left to
// the caller, who has the text it should show next.
void ClearMarks(Player& p);

} // namespace tw
