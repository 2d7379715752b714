#include "timeline/MarkTimesText.h"

#include "timeline/TimeText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// One time: "[tt]", a sign for a time before its track's start, the minutes, ':' and the seconds
// with their decimals; blanks between any two parts. The sign and the dash between the two
// times are any of the dashes a keyboard or a pasted text brings (hyphen, en and em dash, minus).
// Digits are ASCII only: others are no number the disc's times are written in.
constexpr QStringView Dash = u"[-\\x{2010}-\\x{2015}\\x{2212}]";
constexpr QStringView Example = u"such as [01] 01:23.4 - [01] 01:31.0";

QString OneTime()
{
    return u"\\[\\s*([0-9]{1,3})\\s*\\]\\s*(%1?)\\s*([0-9]{1,9})\\s*:\\s*([0-9]{1,2})(?:\\s*\\.\\s*([0-9]*))?"_s.arg(Dash);
}

// One time alone; its groups are the track, the sign, the minutes, the seconds and the decimals.
const QRegularExpression& TimePattern()
{
    static const QRegularExpression pattern(u"^\\s*"_s + OneTime() + u"\\s*$"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Two times with a dash or nothing between them: group 1 is the first time, group 7 the second
// (each time's own five groups follow its group).
const QRegularExpression& PairPattern()
{
    static const QRegularExpression pattern(u"^\\s*(%1)\\s*(?:%2\\s*)?(%1)\\s*$"_s.arg(OneTime(), Dash),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The time one typed text names on this disc, to the tenth within its track.
Result<TimeMs> ReadOneTime(const TrackTable& toc, QStringView typed)
{
    const QString shown = typed.trimmed().toString();
    const QRegularExpressionMatch m = TimePattern().match(typed);
    if (!m.hasMatch())
        return Failure(u"%1 does not read as a time %2."_s.arg(shown, Example));

    const int track = m.capturedView(1).toInt();
    if (track < 1 || track > toc.TrackCount) {
        const QString tracks = toc.TrackCount == 1 ? u"only track 1"_s
                                                   : u"only tracks 1 to %1"_s.arg(toc.TrackCount);
        return Failure(u"%1: the disc has no track %2, %3."_s.arg(shown).arg(track).arg(tracks));
    }

    // Tenths within the minute, rounded half up from the hundredths, as the label rounds: the
    // label may show "60.0" for a time just short of the next minute, and that reads back.
    const QStringView decimals = m.capturedView(5);
    const int tenth = decimals.size() > 0 ? decimals[0].unicode() - u'0' : 0;
    const int hundredth = decimals.size() > 1 ? decimals[1].unicode() - u'0' : 0;
    const qint64 tenths = m.capturedView(4).toInt() * 10 + tenth + (hundredth >= 5 ? 1 : 0);
    if (tenths > 600)
        return Failure(u"%1: the seconds run from 00 to 59.9."_s.arg(shown));
    const qint64 within = m.capturedView(3).toLongLong() * 60000 + tenths * 100;

    if (!m.capturedView(2).isEmpty() && within > 0)
        return Failure(u"%1 is before track %2 starts."_s.arg(shown).arg(track));

    // The label shows a track's very end rounded to the tenth, up to half a tenth either side
    // of it; that text reads as the end itself, so that the label's text sets what it shows.
    const qint64 start = toc.TrackStart(track);
    const qint64 length = qint64(toc.TrackStart(track + 1)) - start;
    const qint64 endShown = (length + 50) / 100 * 100;
    if (within > endShown) {
        const QString end = TimeTextTenths(toc, toc.TrackStart(track + 1));
        if (track == toc.TrackCount)
            return Failure(u"%1 is past the end of the disc, which ends at %2."_s.arg(shown, end));
        return Failure(u"%1 is past the end of track %2, which ends at %3."_s.arg(shown).arg(track).arg(end));
    }
    return TimeMs(start + (within == endShown ? length : within));
}

} // namespace

QString MarkTimesText(const TrackTable& toc, TimeMs start, TimeMs end)
{
    return TimeTextTenths(toc, start) + u" - "_s + TimeTextTenths(toc, end);
}

Result<MarkTimes> ReadMarkTimes(const TrackTable& toc, QStringView text)
{
    if (toc.TrackCount == 0)
        return Failure(u"There is no disc to set the marks on."_s);
    const QRegularExpressionMatch pair = PairPattern().match(text);
    if (!pair.hasMatch()) {
        if (TimePattern().match(text).hasMatch())
            return Failure(u"Only one time was typed: type the start and the end, %1."_s.arg(Example));
        return Failure(u"The text does not read as two times: type the start and the end, %1."_s.arg(Example));
    }
    Result<TimeMs> start = ReadOneTime(toc, pair.capturedView(1));
    if (!start)
        return start.Fault();
    Result<TimeMs> end = ReadOneTime(toc, pair.capturedView(7));
    if (!end)
        return end.Fault();

    // The times as typed: the label's own text for a time may name another track.
    const QString startText = pair.capturedView(1).trimmed().toString();
    const QString endText = pair.capturedView(7).trimmed().toString();
    if (*end <= *start)
        return Failure(u"The end, %1, is not after the start, %2."_s.arg(endText, startText));
    if (*end - *start < MinPassageMs)
        return Failure(u"The end, %1, is less than a tenth of a second after the start, %2."_s.arg(
            endText, startText));
    return MarkTimes{*start, *end};
}

} // namespace tw
