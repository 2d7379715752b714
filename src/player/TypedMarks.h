#pragma once
// Both marks typed as times: a double click on the mark label, in the expanded window, opens an
// edit over it with the label's text; Enter sets the marks from what was typed, and a text that
// names no passage on this disc is refused with a message that says why, the edit left open to
// correct it. While the edit is open the keys the caption box types, it types too.

#include <QString>

namespace tw {

struct Player;

// Opens the edit over the mark label; only in the expanded window and with a disc.
void OpenMarkTimesEdit(Player& p);
// Sets both marks from text ("[02] 01:23.4 - [02] 01:31.0") and closes the edit; a text that
// does not read, lies outside the disc or ends before a tenth after it starts changes nothing.
void EnterTypedMarks(Player& p, const QString& text);
// The edit was left without setting the marks (Escape, or the focus went elsewhere).
void MarkTimesEditLeft(Player& p);

} // namespace tw
