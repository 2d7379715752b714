// A label file from an audio editor, as any bytes, imported onto a few track tables (no disc,
// one track, three tracks, 99 tracks, a 20-hour track, a table left behind by a longer disc).
// The reader never fails badly: it reads the file, or refuses it naming a line of the file and
// quoting no more than a few words. What it reads are entries as Store makes them: unique times,
// each starting no earlier than track 1 and ending after it starts, within the disc (to the
// tenth an entry shows). Those entries exported as labels and imported again are the same
// entries, in the same order (the loop flag has no place in the format, and a tab in a caption
// is written as a space).

#include "editlist/Entry.h"
#include "editlist/Labels.h"
#include "timeline/TimeText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include <QSet>
#include <QString>

using namespace Qt::StringLiterals;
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
        toc.SetTrackStart(3, 412533);
        toc.DiscLength = 600000;
        toc.SetTrackStart(4, toc.DiscLength);
        break;
    case 3: // the most tracks a disc holds
        toc.TrackCount = TrackTable::MaxTracks;
        for (int i = 1; i <= TrackTable::MaxTracks; ++i)
            toc.SetTrackStart(i, 2000 + (i - 1) * 48000);
        toc.DiscLength = 2000 + 99 * 48000;
        toc.SetTrackStart(100, toc.DiscLength);
        break;
    case 4: // one track of 20 hours: its times past 1000 minutes take the wide form
        toc.TrackCount = 1;
        toc.SetTrackStart(1, 2000);
        toc.DiscLength = 2000 + 20 * 3600 * 1000;
        toc.SetTrackStart(2, toc.DiscLength);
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

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "labels fuzz: %s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

int LineCount(const QByteArray& file)
{
    // As the reader counts: LF, CR LF and a lone CR each end a line.
    int lines = 1;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// What reading a file must give: a refusal naming one of its lines, or entries within the disc.
LabelsRead CheckedRead(const TrackTable& toc, const QByteArray& file, bool* refused)
{
    const Result<LabelsRead> read = EntriesFromLabels(toc, file);
    *refused = !read;
    if (!read) {
        const QString why = read.Why();
        const qsizetype colon = why.indexOf(u": "_s);
        bool ok = false;
        const int line = why.startsWith(u"line "_s) && colon > 5 ? why.mid(5, colon - 5).toInt(&ok) : 0;
        if (!ok || line < 1 || line > LineCount(file))
            Fail("a refusal names no line of the file", why);
        // The reason, and at most two fields quoted in it (each cut with an ellipsis).
        if (why.size() > 100 + 2 * (MaxQuotedLength + 3))
            Fail("a refusal quotes more than a few words", why.left(300));
        return {};
    }
    const LabelsRead& got = *read;
    if (got.Entries.size() + got.Repeated + got.Outside + got.TooShort > LineCount(file))
        Fail("more labels counted than the file has lines");
    if (toc.TrackCount == 0 && !got.Entries.isEmpty())
        Fail("entries read onto no disc");
    QSet<QString> times;
    for (const QString& entry : got.Entries) {
        const double start = TimeFromText(toc, EntryStartText(entry));
        const double end = TimeFromText(toc, EntryEndText(entry));
        // An entry shows tenths of its track's time: its end may round up to 50 ms past the
        // disc's end when the last track does not start on a tenth.
        if (start < toc.TrackStart(1) || end <= start || end > toc.DiscLength + 50)
            Fail("an entry outside the disc or of no length", entry);
        if (EntryIsLooped(entry))
            Fail("an imported entry is looped", entry);
        if (entry.contains(u'\n') || entry.contains(u'\r'))
            Fail("an entry holds a line break", entry);
        const QString t = EntryTimes(entry).toString();
        if (times.contains(t))
            Fail("two entries with the same times", entry);
        times.insert(t);
    }
    return got;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const TrackTable toc = Table(in.ConsumeIntegralInRange(0, 5));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), qsizetype(rest.size()));

    bool refused = false;
    const LabelsRead first = CheckedRead(toc, file, &refused);
    if (refused || first.Entries.isEmpty())
        return 0;

    const QByteArray exported = LabelsFromEntries(toc, first.Entries);
    const LabelsRead again = CheckedRead(toc, exported, &refused);
    if (refused)
        Fail("an exported file is refused", EntriesFromLabels(toc, exported).Why());
    if (again.Repeated != 0 || again.Outside != 0 || again.TooShort != 0)
        Fail("an exported file reads back with labels skipped", QString::fromUtf8(exported));
    if (again.Entries.size() != first.Entries.size())
        Fail("an exported file reads back with another number of entries", QString::fromUtf8(exported));
    for (qsizetype i = 0; i < first.Entries.size(); ++i) {
        QString expected = first.Entries[i];
        expected.replace(u'\t', u' ');
        if (again.Entries[i] != expected)
            Fail("an entry reads back differently",
                 u"\"%1\" became \"%2\""_s.arg(first.Entries[i], again.Entries[i]));
    }
    return 0;
}
