// The entry layout read back by position: the caption and the loop flag of well-formed and
// hand-edited texts.

#include "editlist/Entry.h"
#include "settings/SettingsFile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// These tests use the entry functions alone, with no player or disc. Most of them build an entry
// from its parts and take it apart again, because the text in the list is all that is kept of an
// entry: whatever cannot be read back from it is lost.
class TestEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void makeEntryLaysOutColumns_data();
    void makeEntryLaysOutColumns();
    void entryCaptionReadsByPosition_data();
    void entryCaptionReadsByPosition();
    void longestCaptionFitsOneSettingsValue();
    void wideTimesKeepTheEntryReadable_data();
    void wideTimesKeepTheEntryReadable();
    void storedCaptionIsOneLineCutBetweenCharacters_data();
    void storedCaptionIsOneLineCutBetweenCharacters();
};

void TestEntry::makeEntryLaysOutColumns_data()
{
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    // The L is the character at index 28, after the times and one blank. The looped caption begins
    // at index 31, the other at 32.
    QTest::newRow("looped") << true << u"Solo"_s << u"[02] 01:15.3 - [02] 02:00.0 L  Solo"_s;
    QTest::newRow("not looped") << false << u"Solo"_s << u"[02] 01:15.3 - [02] 02:00.0     Solo"_s;
    QTest::newRow("looped, empty caption") << true << QString() << u"[02] 01:15.3 - [02] 02:00.0 L  "_s;
    QTest::newRow("not looped, empty caption") << false << QString()
                                               << u"[02] 01:15.3 - [02] 02:00.0     "_s;
}

void TestEntry::makeEntryLaysOutColumns()
{
    QFETCH(bool, looping);
    QFETCH(QString, caption);
    QFETCH(QString, expected);

    const QString entry = MakeEntry(u"[02] 01:15.3"_s, u"[02] 02:00.0"_s, looping, caption);
    QCOMPARE(entry, expected);
    // The parts are read from the finished text only, so these checks tie the readers to the
    // layout that MakeEntry writes. A change to one needs the same change in the other.
    QCOMPARE(EntryStartText(entry), u"[02] 01:15.3");
    QCOMPARE(EntryEndText(entry), u"[02] 02:00.0");
    QCOMPARE(EntryTimes(entry), u"[02] 01:15.3 - [02] 02:00.0");
    QCOMPARE(EntryIsLooped(entry), looping);
    QCOMPARE(EntryCaption(entry), caption);
}

void TestEntry::entryCaptionReadsByPosition_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("looped");
    QTest::addColumn<QString>("caption");

    // Seven blanks follow the times. Five are layout, so two are left for the caption.
    QTest::newRow("leading spaces kept") << u"[01] 00:00.0 - [01] 00:10.0       two"_s << false
                                         << u"  two"_s;
    QTest::newRow("looped caption starts a column earlier")
        << u"[01] 00:00.0 - [01] 00:10.0 L  F3"_s << true << u"F3"_s;
    // This L stands at index 32, where the caption starts, and not at 28, where the flag is looked
    // for.
    QTest::newRow("caption that begins with L is not a flag")
        << u"[01] 00:00.0 - [01] 00:10.0     Lx"_s << false << u"Lx"_s;
    // Hand-edited settings files: shorter texts read without failing.
    QTest::newRow("empty") << QString() << false << QString();
    // The text ends at 27 characters, before the place of the flag: not looped, no caption.
    QTest::newRow("times only") << u"[01] 00:00.0 - [01] 00:10.0"_s << false << QString();
    // 29 characters: the L is the last of them and still counts, while the caption would begin
    // past the end and reads as empty.
    QTest::newRow("flag cut short") << u"[01] 00:00.0 - [01] 00:10.0 L"_s << true << QString();
}

void TestEntry::entryCaptionReadsByPosition()
{
    QFETCH(QString, entry);
    QFETCH(bool, looped);
    QFETCH(QString, caption);

    QCOMPARE(EntryIsLooped(entry), looped);
    QCOMPARE(EntryCaption(entry), caption);
}

void TestEntry::longestCaptionFitsOneSettingsValue()
{
    const QString caption(MaxCaptionLength(), u'x');
    // The limit is one number for both layouts, so it must hold for the one that needs more room.
    for (bool looping : {false, true}) {
        const QString entry = MakeEntry(u"[01] 00:00.0"_s, u"[01] 00:10.0"_s, looping, caption);
        QVERIFY(entry.size() <= SettingsFile::MaxValueLength);
        QCOMPARE(EntryCaption(entry), caption);
    }
    // Not looped is the longer layout: one more character would no longer fit.
    QCOMPARE(32 + MaxCaptionLength(), SettingsFile::MaxValueLength);
}

// Entries of a long track: either time may be wide, and the separator, the flag and the caption
// follow it. The entry written by the 12-column times of a 1000-minute end (as stored before the
// wide form was read) is one of these and reads back whole.
void TestEntry::wideTimesKeepTheEntryReadable_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    QTest::newRow("wide end") << u"[01] 00:00.0"_s << u"[01]1160:04.9"_s;
    // The entry functions split text and do no arithmetic, so seconds of 60.0 must come back as
    // they were written.
    QTest::newRow("wide start and end") << u"[01]1000:00.0"_s << u"[01]1199:60.0"_s;
    // Each time is 14 characters long. The times together take 31, and a caption without the loop
    // begins at 36 instead of 32.
    QTest::newRow("widest") << u"[01]11999:59.9"_s << u"[01]11999:59.9"_s;
    QTest::newRow("wide start, usual end of the next track") << u"[01]1100:00.0"_s
                                                             << u"[02] 00:10.0"_s;
    // The minus sign takes a column as a digit does, which makes this start 13 characters long.
    QTest::newRow("negative wide start") << u"[01]-100:00.0"_s << u"[01] 00:00.0"_s;
}

void TestEntry::wideTimesKeepTheEntryReadable()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    for (bool looping : {false, true}) {
        // The captions imitate parts of an entry: one ends in a lone L, one holds a separator and
        // a wide time. A reader that searched from the end of the text would take them for the
        // real ones.
        for (const QString& caption : {QString(), u"Chapter 12 L"_s, u" - [01]1000:00.0"_s}) {
            const QString entry = MakeEntry(start, end, looping, caption);
            QCOMPARE(EntryStartText(entry), start);
            QCOMPARE(EntryEndText(entry), end);
            QCOMPARE(EntryTimes(entry), QString(start + u" - "_s + end));
            QCOMPARE(EntryIsLooped(entry), looping);
            QCOMPARE(EntryCaption(entry), caption);
        }
    }
}

// What Store puts in the list is exactly what a save and a load give back: one line, and cut,
// if at all, where a character (or what shows as one) ends.
void TestEntry::storedCaptionIsOneLineCutBetweenCharacters_data()
{
    // The end time is a column because its width decides how much room the caption has.
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");

    const QString usual = u"[01] 00:10.0"_s;
    // One less than the 222 characters that fit after times of the usual width, so each row can
    // place its last character right at the limit.
    const QString x221(221, u'x');
    const QString thumb = u"\U0001F44D"_s;               // two UTF-16 units
    const QString thumbDark = thumb + u"\U0001F3FF"_s;   // emoji with skin tone: one cluster
    QTest::newRow("line feed") << usual << u"one\ntwo"_s << u"one two"_s;
    QTest::newRow("CR LF, one space each, as a save writes") << usual << u"a\r\nb"_s << u"a  b"_s;
    QTest::newRow("other line separators") << usual << u"a\u2028b\u2029c\u0085d\u000Be\u000Cf"_s
                                           << u"a b c d e f"_s;
    QTest::newRow("tab stays") << usual << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("fits exactly") << usual << QString(x221 + u'y') << QString(x221 + u'y');
    // 221 + 2 = 223 units. A cut at 222 would leave half a surrogate pair, so the emoji is
    // dropped.
    QTest::newRow("emoji across the limit goes whole") << usual << QString(x221 + thumb) << x221;
    // 220 + 2 fills the 222 exactly, and only the z is cut.
    QTest::newRow("emoji within the limit stays") << usual << QString(QString(220, u'x') + thumb + u'z')
                                                  << QString(QString(220, u'x') + thumb);
    // 220 + 4 units. Cutting at 222 would leave valid text but a different emoji, so the whole
    // cluster goes.
    QTest::newRow("skin tone not cut from its emoji") << usual << QString(QString(220, u'x') + thumbDark)
                                                      << QString(220, u'x');
    // A cut at 222 would keep the e and lose its accent, so both are dropped.
    QTest::newRow("accent not cut from its letter") << usual << QString(x221 + u"e\u0301"_s) << x221;
    // An end of 13 characters leaves room for 221, and the y that fitted above is cut.
    QTest::newRow("wide end leaves one less") << u"[01]1160:04.9"_s << QString(x221 + u'y') << x221;
}

void TestEntry::storedCaptionIsOneLineCutBetweenCharacters()
{
    QFETCH(QString, end);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    // The expected caption is the same with and without the loop, although the looped layout has a
    // column to spare. Storing a passage again with the other loop state therefore never shortens
    // its caption.
    for (bool looping : {false, true}) {
        // MakeStoredEntry cleans and cuts the caption first. MakeEntry, used in the other tests,
        // takes the caption as it is given.
        const QString entry = MakeStoredEntry(u"[01] 00:00.0"_s, end, looping, typed);
        QCOMPARE(EntryCaption(entry), caption);
        QCOMPARE(EntryEndText(entry), end);
        QVERIFY(entry.size() <= SettingsFile::MaxValueLength);
    }
}

QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
