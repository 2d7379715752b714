// Edit-list entries and time texts as a hand-edited settings file may hold them: any text, on a
// few track tables (no disc, one track, three tracks, 99 tracks, a table left behind by a longer
// disc). Reading never fails, never reads outside the text or the table, and every time read is
// a finite number; a time written by TimeTextTenths reads back to within a twentieth of a second.

#include "editlist/Entry.h"
#include "timeline/TimeText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QString>

using namespace tw;

namespace {

TrackTable Table(int kind)
{
    TrackTable toc;
    switch (kind) {
    case 0: // no disc
        break;
    case 1:
        toc.TrackCount = 1;
        toc.SetTrackStart(1, 2000);
        toc.DiscLength = 180000;
        toc.SetTrackStart(2, toc.DiscLength);
        break;
    case 2:
        toc.TrackCount = 3;
        toc.SetTrackStart(1, 2000);
        toc.SetTrackStart(2, 185000);
        toc.SetTrackStart(3, 412500);
        toc.DiscLength = 600000;
        toc.SetTrackStart(4, toc.DiscLength);
        break;
    case 3: // the most a disc holds, and the longest
        toc.TrackCount = TrackTable::MaxTracks;
        for (int i = 1; i <= TrackTable::MaxTracks; ++i)
            toc.SetTrackStart(i, 2000 + (i - 1) * 48000);
        toc.DiscLength = 2000 + 99 * 48000;
        toc.SetTrackStart(100, toc.DiscLength);
        break;
    default: // two tracks now, 99 starts left behind by a longer disc
        toc = Table(3);
        toc.TrackCount = 2;
        toc.DiscLength = 100000;
        toc.SetTrackStart(3, toc.DiscLength);
        break;
    }
    return toc;
}

[[noreturn]] void Fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "entry fuzz: %s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const TrackTable toc = Table(in.ConsumeIntegralInRange(0, 4));
    const TimeMs t = in.ConsumeIntegral<TimeMs>();
    // Text as the settings file gives it (UTF-8, invalid sequences as U+FFFD) or as raw UTF-16,
    // lone surrogates and all.
    const bool utf16 = in.ConsumeBool();
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString text = utf16
        ? QString(reinterpret_cast<const QChar*>(rest.data()), qsizetype(rest.size() / 2))
        : QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    const QStringView start = EntryStartText(text);
    const QStringView end = EntryEndText(text);
    // A time text is 12 columns, or the wide form of a long track: "[tt]", a sign, at most
    // eight digits of minutes and ":ss.t".
    constexpr qsizetype WidestTime = 4 + 1 + 8 + 5;
    if (start.size() > WidestTime || end.size() > WidestTime
        || EntryTimes(text).size() > 2 * WidestTime + 3)
        Fail("a column is wider than the layout", text);
    const QString caption = EntryCaption(text);
    if (caption.size() > text.size())
        Fail("the caption is longer than the entry", text);
    const bool looped = EntryIsLooped(text);

    for (QStringView field : {start, end, QStringView(text)}) {
        const double ms = TimeFromText(toc, field);
        if (!std::isfinite(ms))
            Fail("a time read is not finite", field.toString());
        // The result comes from this disc's table: a track start (at most the disc's length)
        // plus or minus what the columns can hold: eight digits of minutes and 9999.999 seconds.
        if (std::fabs(ms) > double(toc.DiscLength) + 99999999.0 * 60000.0 + 9999999.0)
            Fail("a time read lies far outside the disc", field.toString());
    }

    // A rebuilt entry keeps its parts.
    const QString rebuilt = MakeEntry(start.toString().leftJustified(12, u' '),
                                      end.toString().leftJustified(12, u' '), looped, caption);
    if (EntryIsLooped(rebuilt) != looped || EntryCaption(rebuilt) != caption)
        Fail("an entry made from its parts reads back differently", text);

    // Times on the disc read back from their text to within the tenth shown.
    if (toc.TrackCount > 0 && t >= toc.TrackStart(1) && t <= toc.DiscLength) {
        const QString shown = TimeTextTenths(toc, t);
        const double back = TimeFromText(toc, shown);
        if (std::fabs(back - double(t)) > 50.0)
            Fail("a time does not read back from its own text", shown);
    }
    return 0;
}
