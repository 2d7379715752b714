#include "player/LabelFiles.h"

#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "player/Player.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tw {

QString ExportLabels(const Player& p, const QString& path)
{
    const QByteArray bytes = LabelsFromEntries(p.S.Toc, p.EDL.Items());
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

} // namespace tw
