#pragma once
// What stands at a path, in the words a message uses, and whether the program may read it or put
// a file of its own there: only a regular file (or a link to one) is read or replaced, so that a
// device, a FIFO or a folder named by mistake is never opened, emptied or shadowed.

#include "types/Result.h"

#include <QString>

#include <optional>
#include <sys/types.h>

namespace tw {

// What a file that is not a regular one is, for a message: "a folder", "a FIFO (named pipe)" ...
QString KindOfFile(mode_t mode);

// "it is a FIFO (named pipe), not a regular file"
QString NotRegularText(mode_t mode);

// Why stat() found nothing to follow at path, error being its errno: a link to nothing or the
// system's reason; nothing when there is simply no file of that name.
std::optional<Failure> WhyNothingThere(const QString& path, int error);

// Whether path names a regular file (a link to one counts) or nothing yet, so that a new file
// may be made under that name. A dangling link is refused: the file would appear elsewhere.
Result<> RegularFileOrNewName(const QString& path);

} // namespace tw
