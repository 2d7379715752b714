#pragma once
// Reading the disc in the drive: its length, its tracks and the identifier under which its
// edit list is kept; and changing it for another.

#include "types/Result.h"

#include <QString>

namespace tw {

struct Player;

// Resets the disc state and, if a disc is in the drive, reads its table of contents, draws the
// ruler, sets the marks to the whole disc and loads the disc's edit list.
void ReadTOC(Player& p);

// Puts the disc the user chose (dropped on the window, handed over by another start) in place of
// the one in the drive. The disc in the drive leaves only for one that opens, and its list is
// offered for saving before it goes, while the window still shows it; a disc that cannot be
// opened leaves the playing disc, its position and its list as they were, and the failure says
// why.
Result<> ChangeDisc(Player& p, const QString& source);

} // namespace tw
