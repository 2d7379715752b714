#pragma once
// The identifier under which a disc's edit list is kept: its length and a fold of its track
// starts, so the same pressing finds its list again in any drive.

#include "types/TrackTable.h"

#include <QList>
#include <QString>

namespace tw {

// The fold of the track starts: 0, then for each start s, s + (sum mod 100000), in 32-bit
// arithmetic.
qint32 TrackSum(const QList<TimeMs>& trackStarts);
// Uppercase hexadecimal of the length followed by that of the track sum, no leading zeros.
QString DiscIdOf(TimeMs discLength, qint32 trackSum);

} // namespace tw
