#pragma once
// The two picture strips and the playback operations the strips, the keyboard, the status
// pass and the ruler share.

#include "types/TrackTable.h"

#include <QString>

namespace tw {

struct Player;

inline constexpr int TransportCells = 7; // PLAY JUMP LOOP PAUSE SKIP-back SKIP-forward EJECT
inline constexpr int MoreCells = 3;      // HELP ZOOM EDIT

// The cell under a press at x on a strip width wide, or -1 outside the cells.
int CellAt(int cells, double x, double width);

// MouseDown of the transport strip Buttons and of the strip MoreButtons. A transport cell runs
// its operation below (LOOP is StartLooping, player/Looping.h).
void ButtonsMouseDown(Player& p, int button, int shift, double x, double width);
void MoreButtonsMouseDown(Player& p, int button, int shift, double x, double width);

// The transport strip's operations, one per cell, left to right. A desktop media controller
// calls the same ones, so that its requests follow the buttons' rules.
// PLAY: plays on from where the disc stands, to the disc's end; from track 1 at the disc's end.
void PlayFromCurrent(Player& p);
// JUMP: plays from 3 s back per button code (1 left, 2 right, 4 middle), the start mark there.
void JumpBack(Player& p, int button);
// PAUSE: pauses while playing, the end mark at the pause point; plays on otherwise.
void PauseOrResume(Player& p);
// SKIP back and forward: the device's Prev and Next, the marks around the rest of the disc.
void SkipBack(Player& p);
void SkipForward(Player& p);
// EJECT: opens the door, or closes an open one.
void Eject(Player& p);

// Plays from t (at least the start of track 1) to the disc's end: the marks around it, no loop.
void PlayFrom(Player& p, double t);
// Moves the disc to t and plays on from there; marks, loop and caption are the caller's.
void SeekAndPlay(Player& p, double t);
void PausePlayback(Player& p);
// Pauses and leaves the end mark where it is (a mark the user placed by a nudge).
void PauseAtPlacedEnd(Player& p);
// Stops at the start of track (the desktop's Stop, which has no button): the
// drive stands stopped there, the marks from there to the disc's end, no loop.
void StopAtTrackStart(Player& p, int track);
void EnterTrackDigit(Player& p, int digit);

// The help document: tonewell.html beside the program, or ../share/tonewell/ when installed.
QString HelpDocumentPath(const QString& programDir);

} // namespace tw
