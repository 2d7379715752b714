#include "player/PassageAudio.h"

#include "device/CdDevice.h"
#include "device/PassageOrder.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "files/FileKind.h"
#include "player/ExportName.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "timeline/MarkTimesText.h"
#include "timeline/TimeText.h"

#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace tw {

// One export: the order the writer got, what it shares with the window while it works, and
// what it returned. The thread writes Outcome only; the window reads it once the thread is done.
struct PassageExportJob {
    PassageOrder Order;
    PassageProgress Progress;
    QThread* Thread = nullptr;
    std::unique_ptr<QTimer> Ticker;
    bool Ended = false;
    Result<PassageWritten> Outcome = PassageWritten{};
};

namespace {

const QString Title = u"Export Passage Audio"_s;

void Refuse(Player& p, const QString& path, const QString& why)
{
    p.Window.ShowError(u"CD Player"_s, u"The passage could not be exported to %1: %2"_s.arg(path, why));
}

// "80 %, 2 semitones higher": how the player plays now, for the question.
QString RateText(int speed, int pitch)
{
    QString text = QString::number(speed) + u" %"_s;
    if (pitch != 0)
        text += u", %1 semitone%2 %3"_s.arg(std::abs(pitch)).arg(std::abs(pitch) == 1 ? u""_s : u"s"_s,
                                                              pitch > 0 ? u"higher"_s : u"lower"_s);
    return text;
}

// Takes down what the export set up and tells the user how it ended, on the window's thread.
void EndJob(Player& p, const std::shared_ptr<PassageExportJob>& job, bool quietly)
{
    if (job->Ended)
        return;
    job->Ended = true;
    job->Ticker.reset();
    job->Thread->wait();
    delete job->Thread;
    job->Thread = nullptr;
    if (p.S.PassageExport == job)
        p.S.PassageExport.reset();
    p.Window.CloseProgress();
    if (!quietly && !job->Outcome)
        Refuse(p, job->Order.File, job->Outcome.Why());
}

} // namespace

PassageTimes PassageToExport(const Player& p)
{
    const int selected = p.EDL.SelectedIndex();
    if (p.S.Expanded && selected >= 0) {
        const QString entry = p.EDL.Text(selected);
        return {RoundTime(TimeFromText(p.S.Toc, EntryStartText(entry))),
                RoundTime(TimeFromText(p.S.Toc, EntryEndText(entry)))};
    }
    return {p.S.StartMark, p.S.EndMark};
}

void ExportPassageAudio(Player& p)
{
    if (p.S.Toc.TrackCount == 0 || PassageExportRunning(p))
        return;
    const PassageTimes passage = PassageToExport(p);
    const QString path = p.Window.AskFileToSave(Title, SuggestedExportPath(p, u".flac"_s, true));
    if (path.isEmpty())
        return;
    // The disc may have gone while the dialog was up.
    if (p.S.Toc.TrackCount == 0 || PassageExportRunning(p))
        return;
    if (const Result<AudioFileType> type = AudioFileTypeOf(path); !type)
        return Refuse(p, path, type.Why());
    if (const Result<> target = RegularFileOrNewName(path); !target)
        return Refuse(p, path, target.Why());
    if (!p.S.WritePassage)
        return Refuse(p, path, u"this program cannot write audio files"_s);

    PassageOrder order{.Disc = p.CD.DiscPath(), .File = path, .From = passage.From, .To = passage.To,
                       .DiscLength = p.S.Toc.DiscLength};
    // At another speed or pitch the user may want the file to sound as the player does now.
    const int speed = p.CD.Speed();
    const int pitch = p.CD.Pitch();
    if ((speed != 100 || pitch != 0)
        && p.Window.AskYesNo(Title, u"Write the passage as it plays now (%1)? No writes the disc's own sound."_s.arg(
                                        RateText(speed, pitch)))) {
        order.Speed = speed;
        order.Pitch = pitch;
    }

    auto job = std::make_shared<PassageExportJob>();
    job->Order = std::move(order);
    // The thread reads only its order and writes only its outcome and progress.
    job->Thread = QThread::create([job, write = p.S.WritePassage] {
        job->Outcome = write(job->Order, job->Progress);
    });
    QObject::connect(job->Thread, &QThread::finished, &p.EDL, [&p, job] { EndJob(p, job, false); });
    job->Ticker = std::make_unique<QTimer>();
    QObject::connect(job->Ticker.get(), &QTimer::timeout, &p.EDL, [&p, job] {
        const qint64 total = job->Progress.Total.load();
        if (total > 0)
            p.Window.SetProgress(int(job->Progress.Done.load() * 1000 / total));
    });
    p.S.PassageExport = job;
    p.Window.OpenProgress(Title, u"Writing %1 \u2026"_s.arg(MarkTimesText(p.S.Toc, job->Order.From, job->Order.To)),
                          [job] { job->Progress.Cancel.store(true); });
    job->Ticker->start(PassageProgressMs);
    job->Thread->start();
}

bool PassageExportRunning(const Player& p)
{
    return p.S.PassageExport != nullptr;
}

void EndPassageExport(Player& p)
{
    if (const std::shared_ptr<PassageExportJob> job = p.S.PassageExport) {
        job->Progress.Cancel.store(true);
        EndJob(p, job, true);
    }
}

} // namespace tw
