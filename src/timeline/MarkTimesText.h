#pragma once
// The two marks as one text, "[02] 01:23.4 - [02] 01:31.0": the form the mark label shows, and
// the reader for that text when the user types it. Pure: they read the track table only.

#include "types/Result.h"
#include "types/TrackTable.h"

#include <QString>

namespace tw {

// The shortest passage the marks enclose: they stay a tenth apart, however they are placed.
inline constexpr TimeMs MinPassageMs = 100;

struct MarkTimes {
    TimeMs Start = 0;
    TimeMs End = 0;
};

// The mark label's text: both times in tenths, as the edit list writes them.
QString MarkTimesText(const TrackTable& toc, TimeMs start, TimeMs end);

// The marks a typed text names, or why it names none, in one line for the user. The text holds
// two times of the label's form in order, start then end. Spaces may stand anywhere between the
// parts, the minutes and track need no leading zero, the seconds may have any decimals (".4",
// ".45", none) and are rounded to the tenth, half up, as the label rounds them, and the dash
// between the times may be any dash or left out. Refused: a track the disc does not have, a
// time before its track's start or past its track's end, and an end that is not at least a
// tenth after the start. A time the label shows for a track's very end reads as that end.
Result<MarkTimes> ReadMarkTimes(const TrackTable& toc, QStringView text);

} // namespace tw
