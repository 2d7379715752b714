#pragma once
// The popup menu's two clipboard copies, the table of contents and the edit list.

namespace tw {

struct Player;

// mnuTOC and mnuEDL: the hourglass, the text placed as the clipboard's only content.
void CopyTOC(Player& p);
void CopyEDL(Player& p);

} // namespace tw
