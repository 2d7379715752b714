#pragma once
// Keeping each disc's edit list in the settings file, in a section named by the disc's id
// with keys "000", "001", ...; loading it when the disc is read and offering to save it when
// the disc leaves and when the window closes.

#include <QString>

#include <functional>

namespace tw {

struct Player;

enum class SaveAnswer {
    NotAsked, // the list is unchanged, or belongs to no disc
    No,
    Yes,
};

// Fills the list from the section of the disc just read; stops at the first missing key or a
// value of one character or fewer. A list of this disc whose save failed earlier, waiting in
// the recovery dir, is loaded instead, as a changed list.
void LoadEDL(Player& p);
// The settings file was changed by someone else (another window, an import from the command
// line, a hand edit): entries stored for the list's disc since it was loaded or last looked at
// join the list at once, as a save would add them. Nothing in the list goes, and whether the
// list counts as changed stays as it was. Returns how many entries joined.
int TakeEntriesStoredElsewhere(Player& p);
// Asks "Save Edit List?" / "Save changes to Edit List?" when the list was changed; Yes rewrites
// the disc's section, keeping entries stored there by others since the list was loaded. A save
// that cannot be written is reported, the list stays changed and is copied to the recovery dir,
// and false is returned.
bool AskSaveEDL(Player& p);
// AskSaveEDL in two steps, for a caller that writes more to the settings file once the user has
// answered: the question alone (No forgets the recovery file, as AskSaveEDL does), then, after a
// Yes, the save, with alongside (calls of WriteSetting) in the same replacement of the file.
// When the list cannot be written, alongside is still written in a replacement of its own, then
// the failure is reported as AskSaveEDL reports it.
SaveAnswer AskToSaveEDL(Player& p);
bool SaveEDL(Player& p, const std::function<void()>& alongside = {});
// The disc has gone: its list is offered for saving, then emptied, so that no later prompt can
// write it, or entries made without a disc, over that disc's saved list. A list whose save
// failed is kept instead, and offered again before another disc's list replaces it.
void DiscLeft(Player& p);
// The program is being ended from outside (a signal, the end of the desktop session): a changed
// list goes to its disc's recovery file, as after a failed save, so that the next time the disc
// is read it comes back unsaved and the save question offers it. Nothing is asked and the
// settings file is not written. True when a list was kept.
bool KeepUnsavedList(Player& p);

} // namespace tw
