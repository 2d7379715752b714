#pragma once
// A disc's title (or any text a user did not type as a path) made fit to be one file name in a
// folder: nothing that would put the file elsewhere, hide it or break the name, and nothing else
// changed, so a title in any script reads as it did.

#include <QString>

namespace tw {

// The longest name SafeFileName gives, in UTF-8 bytes: a file system takes 255 in one name, and
// this leaves room for an ending and for the number a dialog may add.
inline constexpr int MaxSafeNameBytes = 200;

// text with '/' made '-', each control character (NUL, tab, line breaks, DEL ...) and each line
// or paragraph separator made a space, the ends trimmed and leading dots dropped (no hidden
// file, no "." or ".."), then cut to at most maxBytes UTF-8 bytes at a boundary between two
// characters as a reader sees them (an accent stays on its letter). Empty when nothing is left.
QString SafeFileName(QStringView text, int maxBytes = MaxSafeNameBytes);

} // namespace tw
