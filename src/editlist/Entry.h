#pragma once
// The layout of an edit-list entry, one line of text read back by position alone:
//   columns 1-12 start text, 13-15 " - ", 16-27 end text, then the loop flag " L  " (looped,
//   4 characters) or "     " (5 characters), then the caption as typed.
// Texts that do not follow the layout (a hand-edited settings file) are read without failing:
// missing columns read as empty.

#include <QString>

namespace tw {

inline constexpr int EntryTimesLength = 27; // start text, " - ", end text

// The loop flag for the current loop state.
QString LoopFlag(bool looping);
// start + " - " + end + flag + caption.
QString MakeEntry(const QString& startText, const QString& endText, bool looping,
                  const QString& caption);

QStringView EntryStartText(QStringView entry); // columns 1-12
QStringView EntryEndText(QStringView entry);   // columns 16-27
QStringView EntryTimes(QStringView entry);     // columns 1-27, what Store compares
bool EntryIsLooped(QStringView entry);         // column 29 is "L"
// The last length - 31 (looped) or length - 32 characters; empty for a shorter text.
QString EntryCaption(QStringView entry);

// The longest caption the caption box takes, so that an entry stays within the 254 characters a
// settings read returns and nothing typed is cut at the next load.
int MaxCaptionLength();

} // namespace tw
