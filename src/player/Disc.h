#pragma once
// Reading the disc in the drive: its length, its tracks and the identifier under which its
// edit list is kept.

namespace tw {

struct Player;

// Resets the disc state and, if a disc is in the drive, reads its table of contents, draws the
// ruler, sets the marks to the whole disc and loads the disc's edit list.
void ReadTOC(Player& p);

} // namespace tw
