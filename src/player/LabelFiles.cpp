#include "player/LabelFiles.h"

#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace tw {

QString ExportLabels(const Player& p, const QString& path)
{
    return WriteLabelFile(path, LabelsFromEntries(p.S.Toc, p.EDL.Items()));
}

namespace {

// Why path is no file to read or replace: empty for a regular file (a link to one counts), and
// for a new name when missingIsNew.
QString NotARegularFile(const QString& path, bool missingIsNew)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? QString() : u"it is %1, not a regular file"_s.arg(KindOfFile(info.st_mode));
    const int error = errno;
    if (error != ENOENT)
        return qt_error_string(error);
    struct stat link {};
    if (::lstat(name.constData(), &link) == 0)
        return u"it is a link to %1, which does not exist"_s.arg(QFileInfo(path).symLinkTarget());
    return missingIsNew ? QString() : u"there is no such file"_s;
}

QString Counted(qsizetype n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

// Why the list in the window may not go to or come from a label file: the settings file cannot
// be read, so the list shown is not the disc's list, and nothing imported could be saved.
QString SettingsProblem(Player& p)
{
    return p.Settings.ReadError();
}

} // namespace

struct LabelImportJob {
    QString Path;
    QString DiscId;
    TrackTable Toc;
    QThread* Thread = nullptr;
    bool Finished = false; // stored or dropped
    // Written by the thread, read once it has finished.
    QString Error;
    LabelsRead Read;
};

QString LabelFileTargetProblem(const QString& path)
{
    return NotARegularFile(path, true);
}

QString WriteLabelFile(const QString& path, const QByteArray& bytes)
{
    // A device or a FIFO is not replaced with a regular file of the same name.
    if (const QString why = NotARegularFile(path, true); !why.isEmpty())
        return why;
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
    if (const QString why = NotARegularFile(path, false); !why.isEmpty())
        return why;
    const QFileInfo info(path);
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

LabelsImported AddLabelsToList(EditList& list, const LabelsRead& read)
{
    LabelsImported outcome;
    outcome.Added = list.AddAbsent(read.Entries);
    outcome.AlreadyListed = read.Repeated + int(read.Entries.size()) - outcome.Added;
    outcome.Outside = read.Outside;
    outcome.TooShort = read.TooShort;
    return outcome;
}

QString ImportedCountsText(const LabelsImported& imported)
{
    return Counted(imported.Added, u"entry"_s, u"entries"_s) + u" added; labels skipped: "_s
        + QString::number(imported.AlreadyListed) + u" already in the list, "_s
        + QString::number(imported.Outside) + u" outside the disc, "_s
        + QString::number(imported.TooShort) + u" too short"_s;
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
    outcome = AddLabelsToList(p.EDL, read);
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
    QString why = SettingsProblem(p);
    if (why.isEmpty())
        why = ExportLabels(p, path);
    if (!why.isEmpty())
        p.Window.ShowError(u"CD Player"_s, u"The Edit List could not be exported to %1: %2"_s.arg(path, why));
}

namespace {

// Stores what the thread made, on the window's thread, in one step.
void StoreImport(Player& p, const std::shared_ptr<LabelImportJob>& job, bool quietly)
{
    if (job->Finished)
        return;
    job->Finished = true;
    // Called from the thread's own finished() or from shutdown: either way it has ended, or is
    // about to, and nothing else refers to it.
    job->Thread->wait();
    delete job->Thread;
    job->Thread = nullptr;
    if (p.S.LabelImport == job)
        p.S.LabelImport.reset();
    p.Window.SetBusyCursor(false);

    QString why = job->Error;
    if (why.isEmpty() && job->Read.ErrorLine != 0)
        why = LabelsErrorText(job->Read.ErrorLine, job->Read.Error);
    // The disc went or was changed for another while the file was read: its list is gone.
    if (why.isEmpty() && (p.S.Toc.TrackCount == 0 || p.S.DiscId != job->DiscId || p.S.Toc.DiscLength != job->Toc.DiscLength))
        why = u"the disc was changed while the file was read"_s;
    if (!why.isEmpty()) {
        if (!quietly)
            p.Window.ShowError(u"CD Player"_s, u"Nothing was imported from %1: %2"_s.arg(job->Path, why));
        return;
    }
    const LabelsImported imported = AddLabelsToList(p.EDL, job->Read);
    if (imported.Added > 0)
        p.S.EDLChanged = true;
    // Every label in the list shows for itself; a note (a box that would take the keys of a user
    // typing on) only when some were left out.
    const bool skipped = imported.AlreadyListed + imported.Outside + imported.TooShort > 0;
    if (!quietly && (skipped || imported.Added == 0))
        p.Window.ShowMessage(u"CD Player"_s,
                             u"Imported from %1: %2."_s.arg(job->Path, ImportedCountsText(imported)));
}

} // namespace

void ImportEditList(Player& p)
{
    if (p.S.Toc.TrackCount == 0 || LabelImportRunning(p))
        return;
    const QString path = p.Window.AskFileToOpen(u"Import Edit List"_s);
    if (path.isEmpty())
        return;
    // The disc may have gone while the dialog was up.
    if (p.S.Toc.TrackCount == 0 || LabelImportRunning(p))
        return;
    if (const QString why = SettingsProblem(p); !why.isEmpty()) {
        p.Window.ShowError(u"CD Player"_s, u"Nothing was imported from %1: %2"_s.arg(path, why));
        return;
    }

    auto job = std::make_shared<LabelImportJob>();
    job->Path = path;
    job->DiscId = p.S.DiscId;
    job->Toc = p.S.Toc;
    // The thread reads only what it was given and writes only its job.
    job->Thread = QThread::create([job] {
        QByteArray bytes;
        job->Error = ReadLabelFile(job->Path, bytes);
        if (!job->Error.isEmpty())
            return;
        job->Read = EntriesFromLabels(job->Toc, bytes);
        // Sorted here, so that storing them is one merge on the window's thread.
        job->Read.Entries = EditList::SortedEntries(std::move(job->Read.Entries));
    });
    QObject::connect(job->Thread, &QThread::finished, &p.EDL, [&p, job] { StoreImport(p, job, false); });
    p.S.LabelImport = job;
    p.Window.SetBusyCursor(true);
    job->Thread->start();
}

bool LabelImportRunning(const Player& p)
{
    return p.S.LabelImport != nullptr;
}

void FinishLabelImport(Player& p)
{
    if (const std::shared_ptr<LabelImportJob> job = p.S.LabelImport)
        StoreImport(p, job, true);
}

} // namespace tw
