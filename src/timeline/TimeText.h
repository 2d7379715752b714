#pragma once
// The one place where time values become text and text becomes time values again.
// All functions are pure: they read the track table and change nothing.

#include "types/TrackTable.h"

#include <QString>

namespace tw {

// "[tt] mm:ss": the track and the time into it, seconds rounded on their own (no carry).
QString TimeText(const TrackTable& toc, TimeMs t);
// "[tt] mm:ss.t": the same with tenths; 12 characters for every time on an audio disc.
QString TimeTextTenths(const TrackTable& toc, TimeMs t);
// "hh:mm:ss.t" counted from 0; hours take as many digits as they need.
QString ClockText(qint64 ms);
// The inverse of TimeTextTenths, read by fixed columns; never fails and never reads outside
// the track table. The result may carry a fraction of a millisecond.
double TimeFromText(const TrackTable& toc, QStringView text);
// How many characters the time text at the start of text takes: 12 for every text of the usual
// width (and for any text not made by TimeTextTenths), more for the wide form that a track of
// 1000 minutes or more needs ("[01]1160:04.9"), which holds a digit where the others hold ':'.
qsizetype TimeTextLength(QStringView text);

// The whole disc spans 0 .. 10000 ruler units in every view.
inline double RulerUnitOf(const TrackTable& toc, double t) { return 10000.0 * t / toc.DiscLength; }
inline double TimeOfRulerUnit(const TrackTable& toc, double u) { return toc.DiscLength * u / 10000.0; }

} // namespace tw
