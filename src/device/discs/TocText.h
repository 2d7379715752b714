#pragma once
// The CD-Text of a cdrdao TOC file. libcdio's own reader of these files takes a field only up to
// its first quote or "//", keeps the escapes as written, refuses the whole image for a line of
// more than 511 bytes or for the binary packs (SIZE_INFO, TOC_INFO1) that a TOC read from a
// disc holds, and takes every byte as Latin-1. So the CD_TEXT blocks are read here, and libcdio
// reads the table of contents from a copy without them: the tracks are the same either way.

#include <QByteArray>
#include <QList>
#include <QString>

#include "types/DiscMetadata.h"

namespace tw {

// The longest text field kept, in UTF-16 code units: longer ones are cut at the last character
// boundary within it. CD-Text's own packs hold little more for a title.
inline constexpr qsizetype MaxCdTextLength = 160;
// text trimmed and, when longer than MaxCdTextLength, cut so that no character (a base with its
// combining marks, or a surrogate pair) is split.
QString CutCdTextField(const QString& text);

struct TocText {
    DiscMetadata Disc;       // Tracks left empty
    QList<TrackText> Tracks; // one per TRACK statement, data tracks included; may be shorter
};

// Reads the CD_TEXT blocks of a TOC file's bytes in its first language: strings as cdrdao writes
// them (\" and \\ escaped, other bytes as three octal digits \ooo, or UTF-8 as it is), in the
// block's character code (ISO-8859-1 unless its ENCODING_ word or the first byte of SIZE_INFO
// names another). When layout is given, it receives the file with every CD_TEXT block left out
// (its line breaks kept, so libcdio's line numbers still hold).
TocText ReadTocText(const QByteArray& toc, QByteArray* layout = nullptr);

} // namespace tw
