#include "player/ExportName.h"

#include "device/CdDevice.h"
#include "files/SafeFileName.h"
#include "player/Player.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// How many numbered names a fresh suggestion tries before it settles for the last one; the
// dialog still asks before anything is replaced.
constexpr int MaxNumberedNames = 999;

} // namespace

QString DriveExportFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return music;
    return QDir::homePath();
}

QString SuggestedExportPath(const Player& p, const QString& ending, bool fresh)
{
    // A drive is a device node and the demo disc has no path: only a regular file is an image
    // with a folder and a name of its own.
    const QString discPath = p.CD.DiscPath();
    const QFileInfo disc(discPath);
    const bool image = !discPath.isEmpty() && disc.isFile();

    QString name = SafeFileName(p.S.Meta.Title);
    if (name.isEmpty() && image)
        name = SafeFileName(disc.completeBaseName());
    if (name.isEmpty())
        return p.S.DiscId + ending;

    const QDir folder(image ? disc.absolutePath() : DriveExportFolder());
    QString path = folder.filePath(name + ending);
    for (int n = 2; fresh && n <= MaxNumberedNames && QFileInfo::exists(path); ++n)
        path = folder.filePath(u"%1 %2%3"_s.arg(name).arg(n).arg(ending));
    return path;
}

} // namespace tw
