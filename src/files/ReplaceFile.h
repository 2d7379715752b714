#pragma once
// The one way the program writes a file: the whole of it, at once. The bytes go to a new file in
// the same folder, which is flushed to disk and then renamed over the old one, so at every moment
// the file is either the old one or the new one, whole, also across a crash, a kill or a full
// disk. The new file keeps the old one's mode, owner and group where this process may give
// them (a save by root keeps a user's file the user's).

#include "types/Result.h"

#include <QByteArray>
#include <QString>

namespace tw {

// The file a replace of path writes: the target of a symlink (the link stays a link), else path
// itself, made absolute.
QString ReplacedFile(const QString& path);

// Replaces the file path names (see ReplacedFile) with bytes. The reason of a failure is the
// system's words, or names the folder that refuses new files; the old file is then untouched and
// no new file is left behind.
Result<> ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace tw
