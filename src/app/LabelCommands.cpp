#include "app/LabelCommands.h"

#include "app/CommandLine.h"
#include "device/CdDevice.h"
#include "device/ReadTable.h"
#include "editlist/EditList.h"
#include "editlist/Labels.h"
#include "editlist/StoredList.h"
#include "files/FileKind.h"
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

CommandOutcome Failed(const Failure& failure)
{
    return {1, {}, CommandLineMessage(failure.Why())};
}

// Opens the device and waits for its disc; the table, or why there is none.
Result<DeviceTable> WaitForDiscTable(CdDevice& cd, const QString& disc, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    cd.SetUpdateInterval(100);
    while (cd.Mode() == ModeNotOpen || cd.Mode() == ModeOpen) {
        if (cd.Mode() == ModeNotOpen)
            cd.Command(DeviceCommand::Open);
        if (const std::optional<Failure> reason = cd.NoDiscReason())
            return reason->About(disc);
        if (deadline.hasExpired())
            return Failure(cd.Mode() == ModeNotOpen ? u"the CD device did not open"_s : u"there is no disc in "_s + disc);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    std::optional<DeviceTable> table = ReadDeviceTable(cd);
    if (!table)
        return Failure(disc + u" holds no audio tracks the program can play"_s);
    return std::move(*table);
}

} // namespace

Result<DeviceTable> WaitForDisc(CdDevice& cd, const QString& disc, int waitMs)
{
    try {
        return WaitForDiscTable(cd, disc, waitMs);
    } catch (const DeviceError& e) {
        return Failure(QString::fromUtf8(e.what())).About(disc);
    }
}

CommandOutcome RunLabelCommand(const Arguments& arguments, CdDevice& cd, SettingsFile& settings, int discWaitMs)
{
    const QString& path = arguments.LabelsFile;
    const bool exporting = arguments.Ask == Arguments::Request::ExportLabels;

    // A file that will not do is said before the disc is waited for.
    QByteArray labels;
    if (exporting) {
        // Not even --force makes a device or a FIFO a file of labels.
        if (const Result<> target = RegularFileOrNewName(path); !target)
            return Failed(target.Fault().About(path));
        if (QFileInfo::exists(path) && !arguments.Force)
            return Failed(Failure(path + u" exists; add --force to replace it"_s));
    } else if (Result<QByteArray> read = ReadLabelFile(path); !read) {
        return Failed(read.Fault().About(path));
    } else {
        labels = read.Take();
    }

    const Result<DeviceTable> table = WaitForDisc(cd, arguments.Disc, discWaitMs);
    if (!table)
        return Failed(table.Fault());
    const TrackTable toc = TrackTableOf(*table);
    const QString discId = DiscIdOf(table->Length, TrackSum(table->Starts));

    // A settings file that cannot be read shows every list empty: an export would write an
    // empty file (over the user's, with --force) and an import could not be saved.
    if (const Result<> readable = settings.Readable(); !readable)
        return Failed(Failure(readable.Why() + (exporting ? u"; nothing was written"_s : u"; nothing was added"_s)));

    if (exporting) {
        const QStringList entries = ReadStoredList(settings, discId).ToList();
        if (const Result<> written = WriteLabelFile(path, LabelsFromEntries(toc, entries)); !written)
            return Failed(written.Fault().About(path));
        return {0, Counted(entries.size(), u"entry"_s, u"entries"_s) + u" written to "_s + path + u'\n', {}};
    }

    const Result<LabelsRead> read = EntriesFromLabels(toc, labels);
    if (!read)
        return Failed(Failure(read.Why() + u"; nothing was added"_s).About(path));
    LabelsImported imported;
    const Result<> saved = settings.Update([&] {
        // What is on disk now, under the lock: entries stored since are kept, never replaced.
        EditList list;
        for (const QString& entry : ReadStoredList(settings, discId))
            list.Add(entry);
        imported = AddLabelsToList(list, *read);
        if (imported.Added > 0)
            WriteStoredList(settings, discId, list.Items());
    });
    if (!saved)
        return Failed(Failure(saved.Why() + u"; nothing was added"_s));
    return {0, ImportedCountsText(imported) + u'\n', {}};
}

} // namespace tw
