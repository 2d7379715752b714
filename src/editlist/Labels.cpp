#include "editlist/Labels.h"

#include "editlist/Entry.h"
#include "timeline/TimeText.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

QString Seconds(const TrackTable& toc, double ms)
{
    // QString::number formats in the C locale whatever the user's locale is.
    return QString::number((ms - toc.TrackStart(1)) / 1000.0, 'f', 6);
}

// A time field: a decimal number of seconds. A decimal comma (files written under such a
// locale) is read as the point.
std::optional<double> ReadSeconds(QString field)
{
    field = field.trimmed();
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

} // namespace

QByteArray LabelsFromEntries(const TrackTable& toc, const QStringList& entries)
{
    QString out;
    for (const QString& entry : entries) {
        const double start = TimeFromText(toc, EntryStartText(entry));
        const double end = TimeFromText(toc, EntryEndText(entry));
        QString text = EntryCaption(entry);
        text.replace(u'\t', u' ');
        out += Seconds(toc, start) + u'\t' + Seconds(toc, end) + u'\t' + text + u'\n';
    }
    return out.toUtf8();
}

LabelsRead EntriesFromLabels(const TrackTable& toc, const QByteArray& file)
{
    LabelsRead result;
    QByteArray bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(u'\n');

    const auto fail = [&result](int line, const QString& why) {
        result = LabelsRead{};
        result.ErrorLine = line;
        result.Error = why;
        return result;
    };

    std::vector<Label> labels;
    const double origin = toc.TrackStart(1);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int number = i + 1;
        const QStringList fields = line.split(u'\t');
        if (fields[0] == u"\\"_s) {
            // The frequency range of the label above it: nothing the list keeps.
            if (labels.empty() && result.Skipped == 0)
                return fail(number, u"a frequency line before any label"_s);
            continue;
        }
        if (fields.size() < 2)
            return fail(number, u"a label needs a start and an end time, separated by a tab"_s);
        const std::optional<double> start = ReadSeconds(fields[0]);
        const std::optional<double> end = ReadSeconds(fields[1]);
        if (!start)
            return fail(number, u"\"%1\" is not a time in seconds"_s.arg(fields[0]));
        if (!end)
            return fail(number, u"\"%1\" is not a time in seconds"_s.arg(fields[1]));
        if (*end < *start)
            return fail(number, u"the label ends before it starts"_s);
        // The text is the rest of the line, tabs and all.
        const QString caption = fields.size() > 2 ? QStringList(fields.mid(2)).join(u'\t') : QString();

        const double discStart = origin + *start * 1000.0;
        const double discEnd = origin + *end * 1000.0;
        if (toc.TrackCount == 0 || discStart < origin || discStart >= toc.DiscLength) {
            ++result.Skipped;
            continue;
        }
        labels.push_back({number, discStart, std::min<double>(discEnd, toc.DiscLength), caption});
    }

    // A point label runs to the next later label of the file, whatever the file's order.
    std::vector<double> starts;
    for (const Label& l : labels)
        starts.push_back(l.Start);
    std::sort(starts.begin(), starts.end());

    for (const Label& l : labels) {
        double end = l.End;
        if (l.End == l.Start) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), l.Start);
            end = next != starts.end() ? *next : EndOfTrackAt(toc, l.Start);
        }
        result.Entries.append(MakeStoredEntry(TimeTextTenths(toc, RoundTime(l.Start)),
                                              TimeTextTenths(toc, RoundTime(end)), false, l.Text));
    }
    return result;
}

} // namespace tw
