#include "timeline/TimeText.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The track-relative forms share this layout:
//   "[tt] mm:ss"    "[tt] mm:ss.t"   the usual case
//   "[tt]-mm:ss"    "[tt]-mm:ss.t"   a time before the start of its track (only before track 1:
//                                    a drive may report a position in the lead-in pause)
//   "[tt] mmm:ss"   "[tt]mmm:ss.t"   100 to 999 minutes into a track (a long file of a CUE sheet)
// In the tenths form, column 5, a blank in the usual case, carries the sign or the hundreds of
// the minutes, so the seconds stay in columns 9 to 12 and the edit-list columns hold. The short
// form is the caption's, which keeps no columns: its long minutes follow the blank.
//
// A track of 1000 minutes or more (an audiobook kept as one file) and a negative time of 100
// minutes or more take one column for each further digit of the minutes: "[01]1160:04.9". These
// wide texts hold a digit in column 8, where every 12-column text holds its ':', and that is how
// the reader (and the edit-list entry that holds one) tells them apart. The minutes are bounded:
// no disc is opened that is longer than MaxDiscHours.
struct RelativeParts {
    int Track = 1;
    bool Negative = false;
    qint64 Minutes = 0;
    qint64 RestMs = 0; // 0 .. 59999 within the minute
};

RelativeParts SplitRelative(const TrackTable& toc, TimeMs t)
{
    RelativeParts parts;
    parts.Track = TrackOf(toc, t);
    // 64-bit: a position far before a late first track must not overflow.
    qint64 rel = qint64(t) - qint64(toc.TrackStart(parts.Track));
    parts.Negative = rel < 0;
    if (parts.Negative)
        rel = -rel;
    parts.Minutes = rel / 60000;
    parts.RestMs = rel - 60000 * parts.Minutes;
    return parts;
}

// The texts are built in place, digit by digit: the caption's is made five times a second.
void AppendTwoDigits(QString& text, qint64 n)
{
    if (n >= 0 && n < 100) {
        text += QChar(u'0' + int(n / 10));
        text += QChar(u'0' + int(n % 10));
    } else {
        text += QString::number(n);
    }
}

// Column 5's blank gives way to the hundreds of the minutes only in the fixed-column texts; the
// caption has no columns to keep, so there a long track keeps its blank: "[01] 605:09".
enum class Columns { Fixed, Free };

void AppendTrackAndMinutes(QString& text, const RelativeParts& parts, Columns columns)
{
    text += u'[';
    AppendTwoDigits(text, parts.Track);
    text += u']';
    if (parts.Negative) {
        text += u'-';
        AppendTwoDigits(text, parts.Minutes);
    } else if (parts.Minutes >= 100 && columns == Columns::Fixed) {
        text += QString::number(parts.Minutes);
    } else {
        text += u' ';
        AppendTwoDigits(text, parts.Minutes);
    }
}

// ":ss.t" from tenths of a second within the minute (0 .. 600: no carry, "60.0").
void AppendSecondsAndTenth(QString& text, qint64 tenths)
{
    text += u':';
    AppendTwoDigits(text, tenths / 10);
    text += u'.';
    text += QChar(u'0' + int(tenths % 10));
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A fixed-column field read as a decimal number: blanks anywhere are skipped, reading stops at
// the first character that cannot continue the number, and a field with no digits (or past the
// end of the text) reads 0. With allowFraction the field may hold one decimal point; the result
// is then thousandths, computed from the digits so that "12.4" gives exactly 12400. Only ASCII
// digits count: other scripts' digits are just characters that stop the number.
qint64 ReadField(QStringView text, qsizetype first, qsizetype count, bool allowFraction)
{
    qint64 whole = 0;
    qint64 thousandths = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (qsizetype i = first; i < first + count && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ')
            continue;
        if (IsAsciiDigit(c)) {
            const int digit = c.unicode() - u'0';
            if (!inFraction) {
                whole = whole * 10 + digit;
            } else if (fractionDigits < 3) {
                thousandths = thousandths * 10 + digit;
                ++fractionDigits;
            }
            // Digits below a millisecond cannot fit the four columns of the seconds; should a
            // longer field ever be read they are dropped, not rounded.
            continue;
        }
        if (allowFraction && !inFraction && c == u'.') {
            inFraction = true;
            continue;
        }
        break;
    }
    if (!allowFraction)
        return whole;
    for (; fractionDigits < 3; ++fractionDigits)
        thousandths *= 10;
    return whole * 1000 + thousandths;
}

} // namespace

QString TimeText(const TrackTable& toc, TimeMs t)
{
    const RelativeParts parts = SplitRelative(toc, t);
    // Seconds are rounded on their own, a half up, with no carry into the minutes: "00:60".
    const qint64 seconds = (parts.RestMs + 500) / 1000;
    QString text;
    text.reserve(16);
    AppendTrackAndMinutes(text, parts, Columns::Free);
    text += u':';
    AppendTwoDigits(text, seconds);
    return text;
}

QString TimeTextTenths(const TrackTable& toc, TimeMs t)
{
    const RelativeParts parts = SplitRelative(toc, t);
    const qint64 tenths = (parts.RestMs + 50) / 100; // 0 .. 600, no carry: "60.0"
    QString text;
    text.reserve(16);
    AppendTrackAndMinutes(text, parts, Columns::Fixed);
    AppendSecondsAndTenth(text, tenths);
    return text;
}

QString ClockText(qint64 ms)
{
    // Lengths and absolute times are never negative; should one be, it is written with a sign
    // rather than as nonsense digits.
    if (ms < 0)
        return u'-' + ClockText(-ms);
    const qint64 hours = ms / 3600000;
    const qint64 rest = ms - 3600000 * hours;
    const qint64 minutes = rest / 60000;
    const qint64 tenths = (rest - 60000 * minutes + 50) / 100;
    QString text;
    text.reserve(12);
    AppendTwoDigits(text, hours);
    text += u':';
    AppendTwoDigits(text, minutes);
    AppendSecondsAndTenth(text, tenths);
    return text;
}

namespace {

// The wide form: "[tt]", an optional '-', the minutes, then ":ss.t". Returns the length of such
// a text at the start of text when it is wider than 12 columns, else 0. The minutes' digits are
// bounded so that a hand-edited run of digits cannot overflow the sum.
qsizetype WideTimeTextLength(QStringView text)
{
    constexpr qsizetype MaxMinuteDigits = 8;
    if (text.size() < 13 || text[0] != u'[' || text[3] != u']')
        return 0;
    qsizetype i = 4;
    const bool negative = text[i] == u'-';
    if (negative)
        ++i;
    const qsizetype firstDigit = i;
    while (i < text.size() && IsAsciiDigit(text[i]) && i - firstDigit < MaxMinuteDigits + 1)
        ++i;
    const qsizetype digits = i - firstDigit;
    if (digits < (negative ? 3 : 4) || digits > MaxMinuteDigits)
        return 0;
    if (i + 5 > text.size() || text[i] != u':' || !IsAsciiDigit(text[i + 1])
        || !IsAsciiDigit(text[i + 2]) || text[i + 3] != u'.' || !IsAsciiDigit(text[i + 4]))
        return 0;
    return i + 5;
}

} // namespace

qsizetype TimeTextLength(QStringView text)
{
    const qsizetype wide = WideTimeTextLength(text);
    return wide > 0 ? wide : 12;
}

// Columns (1-based): track 2-3, minutes 6-7, seconds 9-12. Column 5 is read only for the two
// forms TimeTextTenths writes there: '-' for a time before its track's start, a digit for the
// hundreds of the minutes. Every text the usual form makes has a blank there. A wide text (see
// above) is read by its own shape instead: all of its minutes, then the four columns of seconds.
//
// The edit list is kept as text in the settings file, which a user may edit or carry to another
// disc, so the track field may name no track of this disc. It is clamped into 1 .. TrackCount + 1:
// a track of 0 reads as track 1, one past the end as the end of the disc (TrackStart(TrackCount +
// 1) is DiscLength). The result is then always a number built from this disc's table, never from
// entries past TrackCount + 1 that a previous, longer disc left behind.
double TimeFromText(const TrackTable& toc, QStringView text)
{
    int track = int(ReadField(text, 1, 2, false));
    if (track < 1)
        track = 1;
    if (track > toc.TrackCount + 1)
        track = toc.TrackCount + 1;

    const QChar column5 = text.size() > 4 ? text[4] : QChar(u' ');
    const bool negative = column5 == u'-';
    qint64 minutes = 0;
    qint64 thousandths = 0;
    if (const qsizetype wide = WideTimeTextLength(text); wide > 0) {
        const qsizetype first = negative ? 5 : 4;
        minutes = ReadField(text, first, wide - 5 - first, false);
        thousandths = ReadField(text, wide - 4, 4, true);
    } else {
        minutes = IsAsciiDigit(column5) ? ReadField(text, 4, 3, false) : ReadField(text, 5, 2, false);
        thousandths = ReadField(text, 8, 4, true);
    }

    // Whole milliseconds, summed in integers: exact, and far inside the range of a double.
    const qint64 within = 60000 * minutes + thousandths;
    return double(qint64(toc.TrackStart(track)) + (negative ? -within : within));
}

} // namespace tw
