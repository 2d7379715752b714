#pragma once
// Reading the disc in the drive: its length, its tracks and the identifier under which its
// edit list is kept.

#include "device/TrackTable.h"

#include <QList>
#include <QString>

namespace tw {

struct Player;

// The fold of the track starts: 0, then for each start s, s + (sum mod 100000), in 32-bit
// arithmetic.
qint32 TrackSum(const QList<TimeMs>& trackStarts);
// Uppercase hexadecimal of the length followed by that of the track sum, no leading zeros.
QString DiscIdOf(TimeMs discLength, qint32 trackSum);

// Resets the disc state and, if a disc is in the drive, reads its table of contents, draws the
// ruler, sets the marks to the whole disc and loads the disc's edit list.
void ReadTOC(Player& p);

} // namespace tw
