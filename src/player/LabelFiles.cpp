#include "player/LabelFiles.h"

#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "files/FileKind.h"
#include "files/ReadFile.h"
#include "files/ReplaceFile.h"
#include "player/ExportName.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "settings/SettingsFile.h"

#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace tw {

Result<> ExportLabels(const Player& p, const QString& path)
{
    return WriteLabelFile(path, LabelsFromEntries(p.S.Toc, p.EDL.Items().ToList()));
}

namespace {

QString Counted(qsizetype n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

// Why the list in the window may not go to or come from a label file: the settings file cannot
// be read, so the list shown is not the disc's list, and nothing imported could be saved.
Result<> SettingsProblem(Player& p)
{
    return p.Settings.Readable();
}

} // namespace

struct LabelImportJob {
    QString Path;
    QString DiscId;
    TrackTable Toc;
    QThread* Thread = nullptr;
    bool Finished = false; // stored or dropped
    // Written by the thread, read once it has finished: the file's labels as entries, or why
    // the file could not be read or has a malformed line.
    Result<LabelsRead> Read = LabelsRead{};
};

Result<> WriteLabelFile(const QString& path, const QByteArray& bytes)
{
    // A device or a FIFO is not replaced with a regular file of the same name.
    if (Result<> target = RegularFileOrNewName(path); !target)
        return target;
    return ReplaceFile(path, bytes);
}

Result<QByteArray> ReadLabelFile(const QString& path)
{
    return ReadRegularFile(path, MaxLabelFileSize);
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

Result<LabelsImported> ImportLabels(Player& p, const QByteArray& file)
{
    if (p.S.Toc.TrackCount == 0)
        return Failure(u"there is no disc"_s);
    const Result<LabelsRead> read = EntriesFromLabels(p.S.Toc, file);
    if (!read)
        return read.Fault();
    const LabelsImported outcome = AddLabelsToList(p.EDL, *read);
    if (outcome.Added > 0)
        p.S.EDLChanged = true;
    return outcome;
}

void ExportEditList(Player& p)
{
    if (p.S.Toc.TrackCount == 0)
        return;
    const QString path = p.Window.AskFileToSave(u"Export Edit List"_s, SuggestedExportPath(p, u".txt"_s, false));
    if (path.isEmpty())
        return;
    Result<> exported = SettingsProblem(p);
    if (exported)
        exported = ExportLabels(p, path);
    if (!exported)
        p.Window.ShowError(u"CD Player"_s,
                           u"The Edit List could not be exported to %1: %2"_s.arg(path, exported.Why()));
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

    QString why = job->Read.Why();
    // The disc went or was changed for another while the file was read: its list is gone.
    if (why.isEmpty() && (p.S.Toc.TrackCount == 0 || p.S.DiscId != job->DiscId || p.S.Toc.DiscLength != job->Toc.DiscLength))
        why = u"the disc was changed while the file was read"_s;
    if (!why.isEmpty()) {
        if (!quietly)
            p.Window.ShowError(u"CD Player"_s, u"Nothing was imported from %1: %2"_s.arg(job->Path, why));
        return;
    }
    const LabelsImported imported = AddLabelsToList(p.EDL, *job->Read);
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
    if (const Result<> readable = SettingsProblem(p); !readable) {
        p.Window.ShowError(u"CD Player"_s, u"Nothing was imported from %1: %2"_s.arg(path, readable.Why()));
        return;
    }

    auto job = std::make_shared<LabelImportJob>();
    job->Path = path;
    job->DiscId = p.S.DiscId;
    job->Toc = p.S.Toc;
    // The thread reads only what it was given and writes only its job.
    job->Thread = QThread::create([job] {
        const Result<QByteArray> bytes = ReadLabelFile(job->Path);
        if (!bytes) {
            job->Read = bytes.Fault();
            return;
        }
        job->Read = EntriesFromLabels(job->Toc, *bytes);
        // Sorted here, so that storing them is one merge on the window's thread.
        if (job->Read)
            job->Read->Entries = EditList::SortedEntries(std::move(job->Read->Entries));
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
