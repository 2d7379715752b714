#include "player/LabelFiles.h"

#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "player/Player.h"
#include "player/WindowPort.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tw {

QString ExportLabels(const Player& p, const QString& path)
{
    return WriteLabelFile(path, LabelsFromEntries(p.S.Toc, p.EDL.Items()));
}

QString WriteLabelFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString ReadLabelFile(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return u"there is no such file"_s;
    if (!info.isFile())
        return u"it is not a regular file"_s;
    if (info.size() > MaxLabelFileSize)
        return u"it is larger than %1 MiB"_s.arg(MaxLabelFileSize / (1024 * 1024));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    bytes = file.read(MaxLabelFileSize + 1);
    if (bytes.size() > MaxLabelFileSize)
        return u"it is larger than %1 MiB"_s.arg(MaxLabelFileSize / (1024 * 1024));
    return {};
}

QString LabelsErrorText(int line, const QString& error)
{
    return u"line %1: %2"_s.arg(line).arg(error);
}

LabelsImported ImportLabels(Player& p, const QByteArray& file)
{
    LabelsImported outcome;
    if (p.S.Toc.TrackCount == 0) {
        outcome.Error = u"there is no disc"_s;
        return outcome;
    }
    const LabelsRead read = EntriesFromLabels(p.S.Toc, file);
    if (read.ErrorLine != 0) {
        outcome.Error = LabelsErrorText(read.ErrorLine, read.Error);
        return outcome;
    }
    for (const QString& entry : read.Entries)
        p.EDL.Store(entry);
    outcome.Added = int(read.Entries.size());
    outcome.Skipped = read.Skipped;
    if (outcome.Added > 0)
        p.S.EDLChanged = true;
    return outcome;
}

void ExportEditList(Player& p)
{
    if (p.S.Toc.TrackCount == 0)
        return;
    const QString path = p.Window.AskFileToSave(u"Export Edit List"_s, p.S.DiscId + u".txt"_s);
    if (path.isEmpty())
        return;
    if (const QString why = ExportLabels(p, path); !why.isEmpty())
        p.Window.ShowError(u"CD Player"_s, u"The Edit List could not be exported to %1: %2"_s.arg(path, why));
}

void ImportEditList(Player& p)
{
    if (p.S.Toc.TrackCount == 0)
        return;
    const QString path = p.Window.AskFileToOpen(u"Import Edit List"_s);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString why = ReadLabelFile(path, bytes);
    LabelsImported imported;
    if (why.isEmpty()) {
        imported = ImportLabels(p, bytes);
        why = imported.Error;
    }
    if (!why.isEmpty()) {
        p.Window.ShowError(u"CD Player"_s,
                           u"Nothing was imported from %1: %2"_s.arg(path, why));
        return;
    }
    if (imported.Skipped > 0)
        p.Window.ShowMessage(u"CD Player"_s,
                             u"%1 of the labels in %2 lie outside the disc and were skipped."_s
                                 .arg(imported.Skipped).arg(path));
}

} // namespace tw
