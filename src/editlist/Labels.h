#pragma once
// The edit list as a label-track text file, the exchange format audio editors read and write:
// one label a line, "start<TAB>end<TAB>text", times in seconds; a point label has start = end.
// Times in the file count from the start of track 1, so they line up with a rip of the whole
// disc as one file. Both directions are pure: they read the track table and change nothing.

#include "types/Result.h"
#include "types/TrackTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tw {

// The entries as a label file: each entry's start and end (seconds from the start of track 1,
// six decimals and a dot in every locale) and its caption. A tab in a caption would end the
// label's text for a reader, so it is written as a space. The loop flag has no place in the
// format and does not travel. LF line ends, UTF-8, no byte-order mark. A time shown with 60.0
// seconds ("[01] 01:60.0", seconds have no carry) is written a millisecond early, so that the
// file reads back as the same entries rather than as "[01] 02:00.0".
QByteArray LabelsFromEntries(const TrackTable& toc, const QStringList& entries);

struct LabelsRead {
    // In file order, each as Store makes it (times in tenths, one-line caption), no two with the
    // same times: of labels that give the same times the first one wins.
    QStringList Entries;
    int Repeated = 0;  // labels whose times an earlier label of the file already gave
    int Outside = 0;   // labels that start outside the disc
    int TooShort = 0;  // labels whose entry would end where it starts, once rounded to tenths
};

// A label file as entries of the disc. A region label becomes an entry from its start to its
// end (an end past the disc's end is cut there); a point label runs to the next later label's
// time, or to the end of the track it lies in. A label that starts before track 1 or at or past
// the disc's end is skipped, and so is one that rounds to an entry of no length. One malformed
// line and nothing is read: the failure names the first such line and what is wrong with it
// ("line 3: the label ends before it starts"). Lines end in LF, CR LF or a lone CR; accepts a UTF-8 byte-order mark,
// blank lines, and the frequency lines ("\<TAB>low<TAB>high") that follow a label with a
// frequency range. An error quotes at most MaxQuotedLength characters of a field.
inline constexpr int MaxQuotedLength = 80;
Result<LabelsRead> EntriesFromLabels(const TrackTable& toc, const QByteArray& file);

} // namespace tw
