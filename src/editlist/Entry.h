#pragma once
// The layout of an edit-list entry, one line of text read back by position alone:
//   columns 1-12 start text, 13-15 " - ", 16-27 end text, then the loop flag " L  " (looped,
//   4 characters) or "     " (5 characters), then the caption as typed.
// A time on a track of 1000 minutes or more is written wider ("[01]1160:04.9"); the reader
// recognises such a time text by its shape and finds " - ", the end text, the flag and the
// caption after it, so an entry of a long recording plays back the passage it was stored with.
// Every entry whose times fit 12 columns is laid out and read exactly as above.
// Texts that do not follow the layout (a hand-edited settings file) are read without failing:
// missing columns read as empty.

#include <QString>

namespace tw {

inline constexpr int EntryTimesLength = 27; // start text, " - ", end text, both 12 wide

// The settings key of the i-th entry of a disc's stored list: "000" .. "999", then "1000", ...
QString EntryKey(int i);

// The loop flag for the current loop state.
QString LoopFlag(bool looping);
// start + " - " + end + flag + caption.
QString MakeEntry(const QString& startText, const QString& endText, bool looping,
                  const QString& caption);

QStringView EntryStartText(QStringView entry); // columns 1-12 (wider for a wide time)
QStringView EntryEndText(QStringView entry);   // columns 16-27 (further right after a wide start)
QStringView EntryTimes(QStringView entry);     // start, " - ", end: what Store compares
bool EntryIsLooped(QStringView entry);         // the second column after the end text is "L"
// Everything after the flag: the last length - 31 (looped) or length - 32 characters of an
// entry of the usual width; empty for a shorter text.
QString EntryCaption(QStringView entry);

// The longest caption the caption box takes, so that an entry stays within the 254 characters a
// settings read returns and nothing typed is cut at the next load.
int MaxCaptionLength();

// A caption is one line: every line break (CR, LF, vertical tab, form feed, NEL, the Unicode
// line and paragraph separators) becomes a space, one for one, as the settings file would
// write it; the caption box and Store both apply it, so the entry in the list is the entry that
// reloads.
QString OneLineCaption(QString text);
// The last place at or before pos where text may be cut without splitting a character or a
// cluster of characters shown as one (an emoji with its modifiers, a letter with its accents).
qsizetype CaptionCutBefore(const QString& text, qsizetype pos);
// Store's entry: the times, the flag and the caption made one line and cut, on a character
// boundary, to what still fits one settings value with these times.
QString MakeStoredEntry(const QString& startText, const QString& endText, bool looping,
                        const QString& typedCaption);

} // namespace tw
