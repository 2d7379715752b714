#include "menu/Clipboard.h"

#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
const QString LineEnd = u"\r\n"_s;
} // namespace

QString TocText(const TrackTable& toc)
{
    QString text = u"  \tStart   \tEnd     \tLength  "_s + LineEnd;
    for (int i = 1; i <= toc.TrackCount; ++i) {
        const TimeMs start = toc.TrackStart(i);
        const TimeMs end = toc.TrackStart(i + 1);
        text += u"%1\t"_s.arg(i, 2, 10, QLatin1Char('0')) + ClockText(start) + u"\t"_s
            + ClockText(end) + u"\t"_s + ClockText(qint64(end) - qint64(start)) + LineEnd;
    }
    // With no disc known the table holds no tracks and its end entry is whatever an earlier
    // disc left there; the total is then the length of no disc, 00:00:00.0.
    const qint64 totalMs = toc.TrackCount > 0 ? qint64(toc.TrackStart(toc.TrackCount + 1)) : 0;
    text += u"  \t        \t        \t"_s + ClockText(totalMs) + LineEnd;
    return text;
}

QString EditListText(const QStringList& entries)
{
    // "Stop" stands in column 16, above the end time of every entry.
    QString text = u"Start          Stop"_s + LineEnd;
    for (const QString& entry : entries)
        text += entry + LineEnd;
    return text;
}

} // namespace tw
