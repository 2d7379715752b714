#pragma once
// Which drags the main window takes: those whose first item is a local file.

#include <optional>

#include <QString>

class QMimeData;

namespace tw {

// The local file a drag carries first; none when its first item is no local file.
std::optional<QString> DraggedLocalFile(const QMimeData* data);

} // namespace tw
