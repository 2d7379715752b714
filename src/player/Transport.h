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

// MouseDown of the transport strip Buttons and of the strip MoreButtons.
void ButtonsMouseDown(Player& p, int button, int shift, double x, double width);
void MoreButtonsMouseDown(Player& p, int button, int shift, double x, double width);

void PlayFromCurrent(Player& p);
void PlayFrom(Player& p, double t);
void PausePlayback(Player& p);
void EnterTrackDigit(Player& p, int digit);

// The help document: tonewell.html beside the program, or ../share/tonewell/ when installed.
QString HelpDocumentPath(const QString& programDir);

} // namespace tw
