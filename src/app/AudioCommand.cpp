#include "app/AudioCommand.h"

#include "app/CommandLine.h"
#include "device/CdDevice.h"
#include "files/FileKind.h"
#include "timeline/MarkTimesText.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

CommandOutcome Failed(const Failure& failure)
{
    return {1, {}, CommandLineMessage(failure.Why())};
}

// The mark reader speaks in sentences, for a message box; a command's message goes on after
// "tonewell: ", so a sentence's capital goes ("the end, [01] 00:01.0, is not after ..."). A
// capital before another capital is kept: it begins a name, not a sentence.
Failure AsLine(const Failure& failure)
{
    QString why = failure.Why();
    if (why.size() > 1 && why[0].isUpper() && why[1].isLower())
        why[0] = why[0].toLower();
    return Failure(why);
}

} // namespace

CommandOutcome RunAudioCommand(const Arguments& arguments, CdDevice& cd, const PassageWriterFn& write, int discWaitMs)
{
    const QString& path = arguments.AudioFile;
    // A file that will not do is said before the disc is waited for.
    if (const Result<AudioFileType> type = AudioFileTypeOf(path); !type)
        return Failed(type.Fault().About(path));
    if (const Result<> target = RegularFileOrNewName(path); !target)
        return Failed(target.Fault().About(path));

    const Result<DeviceTable> table = WaitForDisc(cd, arguments.Disc, discWaitMs);
    if (!table)
        return Failed(table.Fault());
    const TrackTable toc = TrackTableOf(*table);
    const Result<MarkTimes> times = ReadMarkTimes(toc, QString(arguments.From + u" - "_s + arguments.To));
    if (!times)
        return Failed(AsLine(times.Fault()));

    // The device names the file it opened; one that cannot is asked to open what was given.
    const QString disc = cd.DiscPath().isEmpty() ? DiscFromArgument(arguments.Disc) : cd.DiscPath();
    PassageOrder order{.Disc = disc, .File = path, .From = times->Start, .To = times->End,
                       .DiscLength = toc.DiscLength};
    PassageProgress progress;
    const Result<PassageWritten> written = write(order, progress);
    if (!written)
        return Failed(written.Fault());
    return {0,
            u"%1 (%2 frames) written to %3\n"_s.arg(MarkTimesText(toc, times->Start, times->End))
                .arg(written->Frames)
                .arg(path),
            {}};
}

} // namespace tw
