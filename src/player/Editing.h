#pragma once
// Store, Delete and Clear: the list buttons that change the edit list. None of them moves
// the marks or writes the settings file.

namespace tw {

struct Player;

// butStore: the marks, the loop state and the caption box as one entry, replacing any entry
// with the same times; the new entry is selected and the caption box emptied.
void StoreEntry(Player& p);
// butDelete: removes the selected entry and selects the one that took its place.
void DeleteEntry(Player& p);
// butClear: empties the list, without a question.
void ClearEntries(Player& p);

} // namespace tw
