#pragma once
// Every disc's passages, and playing one of another disc: remembering where each disc was
// found when it is read, the popup menu's "All Passages…", and the disc change that a passage
// of another disc asks for, taken up once that disc is read.

#include <QString>

namespace tw {

struct Passage;
struct Player;

// The disc just read: its source and the title it gave are remembered under its id, so that
// its passages can be played from the list later. A failure to write is said on standard error
// only; the disc plays on.
void RememberWhereDiscIs(Player& p);

// "All Passages…": the window of every stored passage of every disc; the one the user picks
// is played as OpenPassage does.
void ChoosePassage(Player& p);

// Plays passage. On the disc in the window it plays at once. Another disc is looked up where it
// was last found: when it is not there the user is told which disc is missing; otherwise the
// change to it is asked for (S.DiscAsked, with its save question for the list in the window)
// and the passage waits in S.PendingPassage for the disc to be read.
void OpenPassage(Player& p, const Passage& passage);

// The disc just read takes up the passage waiting for it: selected in the list and played as the
// list's Play plays it. Another disc than the one asked for is told, and nothing plays.
void TakeUpPendingPassage(Player& p);

// The change to the passage's disc did not bring it (the drive stayed empty, the disc could not
// be read): the user is told which disc, and why, when the device said; the passage is dropped.
void PendingPassageFailed(Player& p, const QString& why);

// "“Title” (disc 927C0B2F3)", or "the disc 927C0B2F3" when the title is not known.
QString DiscNameText(const Passage& passage);

} // namespace tw
