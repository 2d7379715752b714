#include "editlist/Labels.h"

#include "editlist/Entry.h"
#include "timeline/TimeText.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QSet>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

QString Seconds(const TrackTable& toc, double ms)
{
    // QString::number formats in the C locale whatever the user's locale is.
    return QString::number((ms - toc.TrackStart(1)) / 1000.0, 'f', 6);
}

// The time a label gets for an entry's time text. Seconds are shown without a carry, so
// "[01] 01:60.0" reads as the time that is written "[01] 02:00.0"; a label there would come
// back as that other text, a second entry of the same passage next to the first. Such a text
// gets the millisecond before, the last one it is written for.
double LabelTime(const TrackTable& toc, QStringView text)
{
    const double t = TimeFromText(toc, text);
    if (TimeTextTenths(toc, RoundTime(t)) != text && TimeTextTenths(toc, RoundTime(t - 1)) == text)
        return t - 1;
    return t;
}

// A time field: a decimal number of seconds. A decimal comma (files written under such a
// locale) is read as the point.
std::optional<double> ReadSeconds(QStringView text)
{
    QString field = text.trimmed().toString();
    if (!field.contains(u'.'))
        field.replace(u',', u'.');
    bool ok = false;
    const double s = field.toDouble(&ok); // C locale
    if (!ok || !std::isfinite(s))
        return std::nullopt;
    return s;
}

struct Label {
    int Line;
    double Start; // disc ms
    double End;   // disc ms
    QString Text;
};

// The end of the track that t lies in: a point exactly on a track's start belongs to that
// track here, so a point label there runs through the track it marks.
double EndOfTrackAt(const TrackTable& toc, double t)
{
    for (int i = 1; i <= toc.TrackCount; ++i) {
        if (t < toc.TrackStart(i + 1))
            return toc.TrackStart(i + 1);
    }
    return toc.DiscLength;
}

// A field as an error message quotes it: a few words of it, however long the line is.
QString Quoted(QStringView field)
{
    if (field.size() <= MaxQuotedLength)
        return u'"' + field.toString() + u'"';
    qsizetype cut = MaxQuotedLength;
    if (field[cut - 1].isHighSurrogate())
        --cut;
    return u'"' + field.left(cut).toString() + u"\u2026\""_s;
}

} // namespace

QByteArray LabelsFromEntries(const TrackTable& toc, const QStringList& entries)
{
    QString out;
    for (const QString& entry : entries) {
        const double start = LabelTime(toc, EntryStartText(entry));
        const double end = LabelTime(toc, EntryEndText(entry));
        QString text = EntryCaption(entry);
        text.replace(u'\t', u' ');
        out += Seconds(toc, start) + u'\t' + Seconds(toc, end) + u'\t' + text + u'\n';
    }
    return out.toUtf8();
}

Result<LabelsRead> EntriesFromLabels(const TrackTable& toc, const QByteArray& file)
{
    LabelsRead result;
    QByteArrayView bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString text = QString::fromUtf8(bytes);

    const auto fail = [](int line, const QString& why) {
        return Failure(u"line %1: %2"_s.arg(line).arg(why));
    };

    std::vector<Label> labels;
    const double origin = toc.TrackStart(1);
    int number = 0;
    for (qsizetype from = 0; from < text.size();) {
        // A line ends in LF, CR LF or a lone CR (files of old Mac programs).
        qsizetype to = from;
        while (to < text.size() && text[to] != u'\n' && text[to] != u'\r')
            ++to;
        const QStringView line = QStringView(text).sliced(from, to - from);
        from = to + (to + 1 < text.size() && text[to] == u'\r' && text[to + 1] == u'\n' ? 2 : 1);
        ++number;
        if (line.trimmed().isEmpty())
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields[0] == u"\\"_s) {
            // The frequency range of the label above it: nothing the list keeps.
            if (labels.empty() && result.Outside == 0)
                return fail(number, u"a frequency line before any label"_s);
            continue;
        }
        if (fields.size() < 2)
            return fail(number, u"a label needs a start and an end time, separated by a tab"_s);
        const std::optional<double> start = ReadSeconds(fields[0]);
        const std::optional<double> end = ReadSeconds(fields[1]);
        if (!start)
            return fail(number, u"%1 is not a time in seconds"_s.arg(Quoted(fields[0])));
        if (!end)
            return fail(number, u"%1 is not a time in seconds"_s.arg(Quoted(fields[1])));
        if (*end < *start)
            return fail(number, u"the label ends before it starts"_s);
        // The text is the rest of the line, tabs and all; no more of it than an entry can keep
        // is looked at (finding where to cut a long text is not free).
        const QStringView caption = fields.size() > 2 ? line.sliced(fields[2].data() - line.data())
                                                      : QStringView();

        const double discStart = origin + *start * 1000.0;
        const double discEnd = origin + *end * 1000.0;
        if (toc.TrackCount == 0 || discStart < origin || discStart >= toc.DiscLength) {
            ++result.Outside;
            continue;
        }
        labels.push_back({number, discStart, std::min<double>(discEnd, toc.DiscLength),
                          caption.left(4 * MaxCaptionLength()).toString()});
    }

    // A point label runs to the next later label of the file, whatever the file's order.
    std::vector<double> starts;
    starts.reserve(labels.size());
    for (const Label& l : labels)
        starts.push_back(l.Start);
    std::sort(starts.begin(), starts.end());

    QSet<QString> times;
    times.reserve(qsizetype(labels.size()));
    for (const Label& l : labels) {
        double end = l.End;
        if (l.End == l.Start) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), l.Start);
            end = next != starts.end() ? *next : EndOfTrackAt(toc, l.Start);
        }
        const QString startText = TimeTextTenths(toc, RoundTime(l.Start));
        const QString endText = TimeTextTenths(toc, RoundTime(end));
        // Read back as the list reads it: the tenths the entry would play.
        if (TimeFromText(toc, endText) <= TimeFromText(toc, startText)) {
            ++result.TooShort;
            continue;
        }
        const QString entry = MakeStoredEntry(startText, endText, false, l.Text);
        const QString entryTimes = EntryTimes(entry).toString();
        if (times.contains(entryTimes)) {
            ++result.Repeated;
            continue;
        }
        times.insert(entryTimes);
        result.Entries.append(entry);
    }
    return result;
}

} // namespace tw
