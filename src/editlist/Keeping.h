#pragma once
// Keeping each disc's edit list in the settings file, in a section named by the disc's id
// with keys "000", "001", ...; loading it when the disc is read and offering to save it when
// the disc leaves and when the window closes.

#include <QString>

namespace tw {

struct Player;

// "000" .. "999", then "1000", ...
QString EntryKey(int i);

// Fills the list from the section of the disc just read; stops at the first missing key or a
// value of one character or fewer.
void LoadEDL(Player& p);
// Asks "Save Edit List?" / "Save changes to Edit List?" when the list was changed; Yes rewrites
// the disc's section. A save that cannot be written is reported and the list stays changed.
void AskSaveEDL(Player& p);
// The disc has gone and its list has been offered for saving: empties the list so that no
// later prompt can write it, or entries made without a disc, over that disc's saved list.
void EmptyEditListOnDiscLoss(Player& p);

} // namespace tw
