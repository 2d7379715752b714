#pragma once
// Which drags the main window takes: those whose first item is a file of this machine.

#include <optional>

#include <QString>

class QMimeData;

namespace tw {

// The local file a drag carries first (an absolute path); none when its first item is no
// file: URL of this machine (another host's, a relative one, one with a NUL in its name).
std::optional<QString> DraggedLocalFile(const QMimeData* data);

} // namespace tw
