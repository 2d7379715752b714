#include "forms/gui/DraggedFile.h"

#include <QMimeData>
#include <QUrl>

namespace tw {

std::optional<QString> DraggedLocalFile(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first().toLocalFile();
}

} // namespace tw
