// The three text forms of a time and the parser of the form with tenths, on the three-track
// table most examples use, plus the texts a user or another disc may hand the parser.

#include "timeline/TimeText.h"

#include "PlayerFixture.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tw;

class TimeTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trackRelativeForms_data();
    void trackRelativeForms();
    void negativeRelativeTimeKeepsTheColumns_data();
    void negativeRelativeTimeKeepsTheColumns();
    void longTrackKeepsTheColumns();
    void wideTimesReadBackWhole_data();
    void wideTimesReadBackWhole();
    void noDiscCountsFromTrackOne();
    void clockText_data();
    void clockText();
    void timeFromText_data();
    void timeFromText();
    void timeFromTextNeverReadsStaleEntries();
    void tenthsTextParsesBackWithin50ms();
    void rulerUnits();
    void roundTimeTakesAHalfToTheEvenNeighbour_data();
    void roundTimeTakesAHalfToTheEvenNeighbour();
};

void TimeTextTest::trackRelativeForms_data()
{
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("tenthsForm");

    QTest::newRow("start of track 1") << 2000 << u"[01] 00:00"_s << u"[01] 00:00.0"_s;
    QTest::newRow("into track 1") << 100000 << u"[01] 01:38"_s << u"[01] 01:38.0"_s;
    QTest::newRow("start of track 2 is end of track 1") << 185000 << u"[01] 03:03"_s
                                                        << u"[01] 03:03.0"_s;
    QTest::newRow("just after start of track 2") << 185001 << u"[02] 00:00"_s << u"[02] 00:00.0"_s;
    QTest::newRow("tenths round half up") << 197350 << u"[02] 00:12"_s << u"[02] 00:12.4"_s;
    QTest::newRow("just below the half") << 244449 << u"[02] 00:59"_s << u"[02] 00:59.4"_s;
    QTest::newRow("seconds 60 without carry") << 244500 << u"[02] 00:60"_s << u"[02] 00:59.5"_s;
    QTest::newRow("tenths 60.0 without carry") << 244960 << u"[02] 00:60"_s << u"[02] 00:60.0"_s;
    QTest::newRow("past the end belongs to the last track") << 700000 << u"[03] 04:48"_s
                                                            << u"[03] 04:47.5"_s;
    QTest::newRow("end of the disc") << 600000 << u"[03] 03:08"_s << u"[03] 03:07.5"_s;
}

void TimeTextTest::trackRelativeForms()
{
    QFETCH(int, t);
    QFETCH(QString, shortForm);
    QFETCH(QString, tenthsForm);
    const TrackTable toc = ThreeTracks();
    QCOMPARE(TimeText(toc, t), shortForm);
    QCOMPARE(TimeTextTenths(toc, t), tenthsForm);
}

// A drive may report a position in the pause before track 1. The sign takes the blank's
// column, so the text still has 10 / 12 characters and parses back with its sign.
void TimeTextTest::negativeRelativeTimeKeepsTheColumns_data()
{
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("tenthsForm");
    QTest::addColumn<double>("parsed");

    QTest::newRow("1.5 s before track 1") << 500 << u"[01]-00:02"_s << u"[01]-00:01.5"_s << 500.0;
    QTest::newRow("1 ms before") << 1999 << u"[01]-00:00"_s << u"[01]-00:00.0"_s << 2000.0;
    QTest::newRow("disc start") << 0 << u"[01]-00:02"_s << u"[01]-00:02.0"_s << 0.0;
    QTest::newRow("far before a late track 1") << -70000 << u"[01]-01:12"_s << u"[01]-01:12.0"_s
                                               << -70000.0;
    QTest::newRow("lowest time value") << int(std::numeric_limits<TimeMs>::min())
                                       << QString() << QString() << 0.0;
}

void TimeTextTest::negativeRelativeTimeKeepsTheColumns()
{
    QFETCH(int, t);
    QFETCH(QString, shortForm);
    QFETCH(QString, tenthsForm);
    QFETCH(double, parsed);
    const TrackTable toc = ThreeTracks();
    if (shortForm.isEmpty()) {
        // Hundreds of hours before the disc: no drive reports it, but the text must still be
        // made without overflow and name track 1 with a sign.
        QVERIFY(TimeText(toc, t).startsWith(u"[01]-"_s));
        QVERIFY(TimeTextTenths(toc, t).startsWith(u"[01]-"_s));
        return;
    }
    QCOMPARE(TimeText(toc, t), shortForm);
    QCOMPARE(TimeTextTenths(toc, t), tenthsForm);
    QCOMPARE(TimeFromText(toc, tenthsForm), parsed);
}

// A CUE sheet may hold a file longer than 100 minutes as one track: in the edit list's form the
// hundreds of the minutes take the blank's column, so the seconds stay in columns 9 to 12. The
// caption has no columns to keep and keeps its blank after the track.
void TimeTextTest::longTrackKeepsTheColumns()
{
    const TrackTable toc = MakeToc({2000}, 2000 + 2000 * 60000);
    const TimeMs t = 2000 + 123 * 60000 + 45600;
    QCOMPARE(TimeText(toc, t), u"[01] 123:46"_s);
    QCOMPARE(TimeText(toc, 2000 + 605 * 60000 + 9000), u"[01] 605:09"_s);
    QCOMPARE(TimeText(toc, 2000 + 1160 * 60000 + 4900), u"[01] 1160:05"_s);
    QCOMPARE(TimeText(toc, 2000 + 99 * 60000 + 59000), u"[01] 99:59"_s);
    QCOMPARE(TimeTextTenths(toc, t), u"[01]123:45.6"_s);
    QCOMPARE(TimeFromText(toc, u"[01]123:45.6"), double(t));
    QCOMPARE(TimeTextTenths(toc, 2000 + 99 * 60000 + 59999), u"[01] 99:60.0"_s);
    QCOMPARE(TimeTextTenths(toc, 2000 + 100 * 60000), u"[01]100:00.0"_s);
}

// A track of 1000 minutes or more (an audiobook as one file) needs more columns. Those texts
// must read back whole, while every 12-column text keeps its old reading: the reader tells the
// wide ones by the digit in column 8.
void TimeTextTest::wideTimesReadBackWhole_data()
{
    QTest::addColumn<int>("t");        // INT_MIN: only parse "text"
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("parsed");
    QTest::addColumn<int>("length");   // TimeTextLength of the text followed by more

    constexpr int Start = 2000;
    constexpr int Min = 60000;
    const int none = std::numeric_limits<int>::min();
    QTest::newRow("999 minutes keep 12 columns") << Start + 999 * Min + 59900 << u"[01]999:59.9"_s
                                                 << double(Start + 999 * Min + 59900) << 12;
    QTest::newRow("1000 minutes") << Start + 1000 * Min << u"[01]1000:00.0"_s
                                  << double(Start + 1000 * Min) << 13;
    QTest::newRow("1160 minutes") << Start + 1160 * Min + 4900 << u"[01]1160:04.9"_s
                                  << double(Start + 1160 * Min + 4900) << 13;
    QTest::newRow("20 hours") << Start + 1200 * Min << u"[01]1200:00.0"_s
                              << double(Start + 1200 * Min) << 13;
    QTest::newRow("seconds at 60 without carry") << Start + 1199 * Min + 59960
                                                 << u"[01]1199:60.0"_s << double(Start + 1200 * Min) << 13;
    QTest::newRow("the longest disc") << Start + 12000 * Min - 100 << u"[01]11999:59.9"_s
                                      << double(Start + 12000 * Min - 100) << 14;
    QTest::newRow("100 minutes before track 1") << Start - 100 * Min << u"[01]-100:00.0"_s
                                                << double(Start - 100 * Min) << 13;
    // Texts that are not the wide form keep the fixed columns.
    QTest::newRow("digits without seconds") << none << u"[01]1160"_s << double(Start + 116 * Min) << 12;
    QTest::newRow("no tenths") << none << u"[01]1160:04 L"_s << double(Start + 116 * Min) << 12;
    QTest::newRow("blank column 5") << none << u"[01] 1160:04.9"_s << double(Start + 11 * Min)
                                    << 12;
    QTest::newRow("absurd minutes") << none << u"[01]1234567890:00.0"_s
                                    << double(Start + 123 * Min + 5678000) << 12;
}

void TimeTextTest::wideTimesReadBackWhole()
{
    QFETCH(int, t);
    QFETCH(QString, text);
    QFETCH(double, parsed);
    QFETCH(int, length);
    const TrackTable toc = MakeToc({2000}, 2000 + 12000 * 60000);
    if (t != std::numeric_limits<int>::min())
        QCOMPARE(TimeTextTenths(toc, t), text);
    QCOMPARE(TimeFromText(toc, text), parsed);
    QCOMPARE(TimeTextLength(QString(text + u" - [01] 00:00.0"_s)), qsizetype(length));
}

void TimeTextTest::noDiscCountsFromTrackOne()
{
    TrackTable toc; // TrackCount 0: every time belongs to track 1
    toc.SetTrackStart(1, 1000);
    QCOMPARE(TimeText(toc, 61000), u"[01] 01:00"_s);
    QCOMPARE(TimeTextTenths(toc, 5000000), u"[01] 83:19.0"_s);
}

void TimeTextTest::clockText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << u"00:00:00.0"_s;
    QTest::newRow("track 1 start") << qint64(2000) << u"00:00:02.0"_s;
    QTest::newRow("length of track 1") << qint64(183000) << u"00:03:03.0"_s;
    QTest::newRow("disc length") << qint64(600000) << u"00:10:00.0"_s;
    QTest::newRow("hours minutes seconds tenths") << qint64(3723450) << u"01:02:03.5"_s;
    QTest::newRow("seconds 60 without carry") << qint64(59960) << u"00:00:60.0"_s;
    QTest::newRow("just below the half") << qint64(59949) << u"00:00:59.9"_s;
    QTest::newRow("ten hours") << qint64(36000000) << u"10:00:00.0"_s;
    QTest::newRow("hours take more digits") << qint64(360000000) << u"100:00:00.0"_s;
    QTest::newRow("negative is signed") << qint64(-2500) << u"-00:00:02.5"_s;
}

void TimeTextTest::clockText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(ClockText(ms), text);
}

void TimeTextTest::timeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ms");

    QTest::newRow("tenths exactly") << u"[02] 00:12.4"_s << 197400.0;
    QTest::newRow("end of track 1 is start of track 2") << u"[01] 03:03.0"_s << 185000.0;
    QTest::newRow("60.0 is the next minute") << u"[02] 00:60.0"_s << 245000.0;
    QTest::newRow("past the end") << u"[03] 04:47.5"_s << 700000.0;
    QTest::newRow("one past the last track is the disc end") << u"[04] 00:00.0"_s << 600000.0;
    QTest::newRow("columns after 12 are not read") << u"[02] 00:12.4 - [03] 01:00.0"_s
                                                   << 197400.0;
    QTest::newRow("columns 1 4 8 are not read") << u"x02yz00?12.4"_s << 197400.0;
    QTest::newRow("milliseconds in the seconds field") << u"[02] 00:.123"_s << 185123.0;
    QTest::newRow("hundredths") << u"[02] 00:1.25"_s << 186250.0;
    QTest::newRow("blanks are skipped") << u"[ 2] 0 :1 .5"_s << 186500.0;
    QTest::newRow("short text, no seconds") << u"[02] 01"_s << 245000.0;
    QTest::newRow("short text, half the seconds") << u"[02] 00:1"_s << 186000.0;
    QTest::newRow("second point ends the number") << u"[02] 00:1.2."_s << 186200.0;
    QTest::newRow("letters end the number") << u"[0x] 1a:2b.c"_s << 2000.0 + 60000 + 2000;
    QTest::newRow("largest fields") << u"[03] 99:99.9"_s << 412500.0 + 99 * 60000 + 99900;
    // The track field may name no track of this disc: clamped into 1 .. TrackCount + 1.
    QTest::newRow("empty text") << QString() << 2000.0;
    QTest::newRow("track 0 is track 1") << u"[00] 00:10.0"_s << 12000.0;
    QTest::newRow("track far past the end is the disc end") << u"[99] 00:10.0"_s << 610000.0;
    QTest::newRow("a sign in the track field") << u"[-1] 00:10.0"_s << 12000.0;
    QTest::newRow("other scripts' digits are not digits")
        << u"[\u0660\u0662] 00:10.0"_s << 12000.0;
    QTest::newRow("plain words") << u"hello, world"_s << 2000.0;
}

void TimeTextTest::timeFromText()
{
    QFETCH(QString, text);
    QFETCH(double, ms);
    QCOMPARE(TimeFromText(ThreeTracks(), text), ms);
}

// A longer disc read before leaves its track starts in the table past TrackCount + 1; a text
// naming such a track must read this disc's end, not the old disc's track.
void TimeTextTest::timeFromTextNeverReadsStaleEntries()
{
    TrackTable toc = MakeToc({2000, 50000, 90000, 130000, 170000, 210000}, 250000);
    toc.TrackCount = 2;
    toc.DiscLength = 120000;
    toc.SetTrackStart(3, 120000);
    QCOMPARE(TimeFromText(toc, u"[05] 00:00.0"), 120000.0);
    QCOMPARE(TimeFromText(toc, u"[03] 00:01.0"), 121000.0);
}

void TimeTextTest::tenthsTextParsesBackWithin50ms()
{
    const TrackTable toc = ThreeTracks();
    int worst = 0;
    for (TimeMs t = 0; t <= 620000; t += 37) {
        const QString text = TimeTextTenths(toc, t);
        QCOMPARE(text.size(), 12);
        const double back = TimeFromText(toc, text);
        const int diff = int(std::abs(back - t));
        if (diff > 50)
            QFAIL(qPrintable(u"%1 -> %2 -> %3"_s.arg(t).arg(text).arg(back)));
        worst = std::max(worst, diff);
    }
    QCOMPARE(worst, 50); // rounding a half up reaches exactly 50 ms, and no more
}

void TimeTextTest::rulerUnits()
{
    const TrackTable toc = ThreeTracks();
    QCOMPARE(RulerUnitOf(toc, 0), 0.0);
    QCOMPARE(RulerUnitOf(toc, 185000), 10000.0 * 185000 / 600000);
    QCOMPARE(RulerUnitOf(toc, 600000), 10000.0);
    QCOMPARE(TimeOfRulerUnit(toc, 5000), 300000.0);
}

void TimeTextTest::roundTimeTakesAHalfToTheEvenNeighbour_data()
{
    // How a mark set from the ruler, at a fraction of a millisecond, becomes a time value.
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("rounded");
    const double inf = std::numeric_limits<double>::infinity();
    const TimeMs most = std::numeric_limits<TimeMs>::max();
    QTest::newRow("0.5 to 0") << 0.5 << 0;
    QTest::newRow("1.5 to 2") << 1.5 << 2;
    QTest::newRow("2.5 to 2") << 2.5 << 2;
    QTest::newRow("74074.5 to 74074") << 74074.5 << 74074;
    QTest::newRow("74075.5 to 74076") << 74075.5 << 74076;
    QTest::newRow("-0.5 to 0") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("-2.5 to -2") << -2.5 << -2;
    QTest::newRow("just below a half") << 2.4999 << 2;
    QTest::newRow("just above a half") << 2.5001 << 3;
    QTest::newRow("past the largest time") << 1e12 << most;
    QTest::newRow("infinity") << inf << most;
    QTest::newRow("minus infinity") << -inf << std::numeric_limits<TimeMs>::min();
    QTest::newRow("NaN") << std::nan("") << 0;
}

void TimeTextTest::roundTimeTakesAHalfToTheEvenNeighbour()
{
    QFETCH(double, ms);
    QFETCH(int, rounded);
    QCOMPARE(RoundTime(ms), rounded);
}

QTEST_APPLESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
