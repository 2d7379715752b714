/*
 * Keeps a small list of discs on disk, each with its source, title and performer. Reading turns
 * the file's bytes into a ProfileDocument and that into a hash by disc id. Saving locks the
 * folder, reads the file afresh, sets three values and replaces the file only when one differed.
 * Nothing is kept in memory between calls.
 */
#include "settings/DiscPlaces.h"

#include "files/FolderLock.h"
#include "files/ReadFile.h"
#include "files/ReplaceFile.h"
#include "settings/ProfileFormat.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

const QString SourceKey = u"Source"_s;
const QString TitleKey = u"Title"_s;
const QString PerformerKey = u"Performer"_s;

// The file as it stands, or an empty document when it cannot be read: what it held was only
// ever a memory of discs seen.
ProfileDocument ReadDocument(const QString& path)
{
    const Result<QByteArray> bytes = ReadRegularFile(path, MaxDiscPlacesFileSize);
    return bytes ? ProfileDocument::Parse(*bytes) : ProfileDocument();
}

} // namespace

QString LocateDiscPlacesFile()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return QDir(dataHome).filePath(u"tonewell/discs.ini"_s);
}

QHash<QString, DiscPlace> DiscPlacesOf(const ProfileDocument& doc)
{
    QHash<QString, DiscPlace> places;
    for (const QString& section : doc.SectionNames()) {
        DiscPlace place;
        place.Source = doc.Value(section, SourceKey).value_or(QString());
        if (place.Source.isEmpty())
            continue;
        place.Title = doc.Value(section, TitleKey).value_or(QString());
        place.Performer = doc.Value(section, PerformerKey).value_or(QString());
        // Upper case gives one spelling to ids the document matches without regard to case:
        // section [ab12] is found under AB12, and a look-up in the hash must use that form.
        places.insert(section.toUpper(), place);
    }
    return places;
}

QHash<QString, DiscPlace> ReadDiscPlaces(const QString& path)
{
    return DiscPlacesOf(ReadDocument(path));
}

Result<> RememberDiscPlace(const QString& path, const QString& discId, const DiscPlace& place)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure(u"Cannot save %1: cannot make the folder %2"_s.arg(path, folder));
    // Two windows read discs at once only rarely, but neither should drop the other's disc.
    FolderLock lock;
    // Locked before the read below, so that reading, changing and replacing form one step; a disc
    // saved by another window in between would otherwise be lost.
    if (const Result<> locked = lock.Acquire(folder, 2000); !locked)
        return Failure(u"Cannot save %1: %2"_s.arg(path, locked.Why()));

    ProfileDocument doc = ReadDocument(path);
    bool changed = false;
    // With |= all three calls run; a short-circuiting || would skip title and performer once the
    // source had changed.
    changed |= doc.SetValue(discId, SourceKey, place.Source);
    changed |= doc.SetValue(discId, TitleKey, place.Title);
    changed |= doc.SetValue(discId, PerformerKey, place.Performer);
    if (!changed)
        return {};
    if (const Result<> replaced = ReplaceFile(path, doc.Serialise()); !replaced)
        return Failure(u"Cannot save %1: %2"_s.arg(path, replaced.Why()));
    return {};
}

} // namespace tw
