#include "app/LabelCommands.h"

#include "app/CommandLine.h"
#include "device/CdDevice.h"
#include "device/ReadTable.h"
#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "editlist/StoredList.h"
#include "player/LabelFiles.h"
#include "settings/SettingsFile.h"
#include "types/DiscId.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

QString Counted(qsizetype n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

CommandOutcome Failed(const QString& why)
{
    return {1, {}, u"tonewell: "_s + why + u'\n'};
}

// Opens the device and waits for its disc; the table, or why there is none.
std::optional<DeviceTable> WaitForDisc(CdDevice& cd, const QString& disc, int waitMs, QString& why)
{
    QDeadlineTimer deadline(waitMs);
    cd.SetUpdateInterval(100);
    while (cd.Mode() == ModeNotOpen || cd.Mode() == ModeOpen) {
        if (cd.Mode() == ModeNotOpen)
            cd.Command(DeviceCommand::Open);
        if (const std::optional<Failure> reason = cd.NoDiscReason()) {
            why = reason->About(disc).Why();
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            why = cd.Mode() == ModeNotOpen ? u"the CD device did not open"_s : u"there is no disc in "_s + disc;
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    const std::optional<DeviceTable> table = ReadDeviceTable(cd);
    if (!table)
        why = disc + u" holds no audio tracks the program can play"_s;
    return table;
}

} // namespace

CommandOutcome RunLabelCommand(const Arguments& arguments, CdDevice& cd, SettingsFile& settings, int discWaitMs)
{
    const QString& path = arguments.LabelsFile;
    const bool exporting = arguments.Ask == Arguments::Request::ExportLabels;

    // A file that will not do is said before the disc is waited for.
    QByteArray labels;
    if (exporting) {
        // Not even --force makes a device or a FIFO a file of labels.
        if (const QString why = LabelFileTargetProblem(path); !why.isEmpty())
            return Failed(path + u": "_s + why);
        if (QFileInfo::exists(path) && !arguments.Force)
            return Failed(path + u" exists; add --force to replace it"_s);
    } else if (const QString why = ReadLabelFile(path, labels); !why.isEmpty()) {
        return Failed(path + u": "_s + why);
    }

    QString why;
    std::optional<DeviceTable> table;
    try {
        table = WaitForDisc(cd, arguments.Disc, discWaitMs, why);
    } catch (const DeviceError& e) {
        why = arguments.Disc + u": "_s + QString::fromUtf8(e.what());
    }
    if (!table)
        return Failed(why);
    const TrackTable toc = TrackTableOf(*table);
    const QString discId = DiscIdOf(table->Length, TrackSum(table->Starts));

    // A settings file that cannot be read shows every list empty: an export would write an
    // empty file (over the user's, with --force) and an import could not be saved.
    if (const QString unreadable = settings.ReadError(); !unreadable.isEmpty())
        return Failed(unreadable + (exporting ? u"; nothing was written"_s : u"; nothing was added"_s));

    if (exporting) {
        const QStringList entries = ReadStoredList(settings, discId);
        if (const QString failed = WriteLabelFile(path, LabelsFromEntries(toc, entries)); !failed.isEmpty())
            return Failed(path + u": "_s + failed);
        return {0, Counted(entries.size(), u"entry"_s, u"entries"_s) + u" written to "_s + path + u'\n', {}};
    }

    const LabelsRead read = EntriesFromLabels(toc, labels);
    if (read.ErrorLine != 0)
        return Failed(path + u": "_s + LabelsErrorText(read.ErrorLine, read.Error) + u"; nothing was added"_s);
    LabelsImported imported;
    const bool saved = settings.Update([&] {
        // What is on disk now, under the lock: entries stored since are kept, never replaced.
        EditList list;
        for (const QString& entry : ReadStoredList(settings, discId))
            list.Add(entry);
        imported = AddLabelsToList(list, read);
        if (imported.Added > 0)
            WriteStoredList(settings, discId, list.Items());
    });
    if (!saved)
        return Failed(settings.LastError() + u"; nothing was added"_s);
    return {0, ImportedCountsText(imported) + u'\n', {}};
}

} // namespace tw
