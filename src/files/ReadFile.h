#pragma once
// The one way the program reads a whole file: a settings file, a label file, a cue sheet or a
// table of contents. Only a regular file (or a link to one) of at most maxBytes is read, so a
// device, a FIFO or a runaway file named by mistake can neither hang nor exhaust the program:
// what stat() shows not to be a regular file is never opened (opening a device can do things of
// its own), and the opening itself never waits (a FIFO put there in between would otherwise
// wait for a writer forever).

#include "types/Result.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace tw {

// The bytes of the file at path. A missing file is "there is no such file"; a link to nothing
// says where it points; a larger file is "it is larger than N MiB".
Result<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);

// As ReadRegularFile, for a caller that has just stat()ed path and keeps what it saw (to notice
// a change later): seen is not asked again before the file is opened, and the opened file is
// checked again, as the path may have been replaced in between.
Result<QByteArray> ReadRegularFile(const QString& path, const struct stat& seen, qint64 maxBytes);

// "it is larger than 16 MiB"
QString LargerThanText(qint64 maxBytes);

} // namespace tw
