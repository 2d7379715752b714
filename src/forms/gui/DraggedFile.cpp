#include "forms/gui/DraggedFile.h"

#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tw {

std::optional<QString> DraggedLocalFile(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    // A file of this machine only. Qt makes "file://server/a.cue" the local "//server/a.cue" and
    // "file://localhost/a.cue" the local "//localhost/a.cue": both are other files than the URL
    // names, and the second is the very file named. A relative file: URL names nothing here.
    const QUrl& url = urls.first();
    if (!url.host().isEmpty() && url.host() != u"localhost"_s)
        return std::nullopt;
    // Decoded as UTF-8 by hand: QUrl's own decoding makes a noncharacter in a name (U+FFFF)
    // three replacement characters, another name.
    const QString path = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A NUL ("%00") would cut the name short where the file is opened.
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

} // namespace tw
