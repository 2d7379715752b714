// The edit list as a label-track file and back, on the three-track disc (track 1 at 2000 ms,
// track 2 at 185000, track 3 at 412500, 600000 long): label times count from track 1.

#include "support/PlayerFixture.h"

#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "editlist/Labels.h"
#include "player/LabelFiles.h"
#include "player/Lifecycle.h"
#include "player/Popup.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// The file is closed when this returns, so an import started afterwards finds its whole contents.
// A failing QVERIFY here returns to the test, which goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile w(path);
    QVERIFY(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w.write(bytes);
}

// Expected entries are built with MakeEntry, so the tables below do not repeat the stored layout.
// Times are plain Latin-1 text; the caption is a QString because some cases need Unicode.
QString E(const char* start, const char* end, bool looped, const QString& caption)
{
    return MakeEntry(QString::fromLatin1(start), QString::fromLatin1(end), looped, caption);
}
} // namespace

class TestLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportWritesSecondsFromTrackOne_data();
    void exportWritesSecondsFromTrackOne();
    void exportIgnoresTheLocale();
    void importMakesStoredEntries_data();
    void importMakesStoredEntries();
    void importRefusesAFileWithAMalformedLine_data();
    void importRefusesAFileWithAMalformedLine();
    void importSkipsAndCountsWhatWouldNotBeAnEntry_data();
    void importSkipsAndCountsWhatWouldNotBeAnEntry();
    void errorQuotesAFewWordsOfALongField();
    void importCutsLongLabelTexts();
    void importWithNoDiscSkipsEverything();
    void exportThenImportGivesTheSameEntries();
    void sixtySecondsReadBackAsTheSameEntry();
    void storeReplacesEntriesWithTheSameTimes();
    void importNeverReplacesAnEntry();
    void addAbsentMergesInOneStep();
    void importOfAMalformedFileLeavesTheListAlone();
    void exportReplacesTheFileWhole();
    void popupEnablesTheLabelCommandsWithADisc();
    void windowExportAndImport();
    void windowImportOfADiscThatWentStoresNothing();
    void closingDuringAnImportOffersItsEntries();
    void windowRefusesWhatCannotBeDoneSafely();
};

void TestLabels::exportWritesSecondsFromTrackOne_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty list") << QStringList() << QByteArray();
    // A label time is the track's start plus the time within the track, less the 2000 ms at which
    // track 1 starts: 185000 + 5500 - 2000 = 188500 ms.
    QTest::newRow("across a track boundary")
        << QStringList{E("[01] 00:10.0", "[02] 00:05.5", false, u"intro"_s)}
        << QByteArray("10.000000\t188.500000\tintro\n");
    QTest::newRow("looped: the flag does not travel")
        << QStringList{E("[02] 01:00.0", "[02] 01:02.0", true, u"chorus"_s)}
        << QByteArray("243.000000\t245.000000\tchorus\n");
    // The last tenths of the disc: 3:07.4 is 187400 ms, and 412500 + 187400 - 2000 = 597900. The
    // end of the disc is therefore 598 s in label time.
    QTest::newRow("several tracks, list order kept")
        << QStringList{E("[01] 00:00.0", "[01] 00:00.1", false, u"a"_s),
                       E("[03] 03:07.4", "[03] 03:07.5", false, u"z"_s)}
        << QByteArray("0.000000\t0.100000\ta\n597.900000\t598.000000\tz\n");
    // The second tab is written even with nothing after it, so the line keeps its three fields.
    QTest::newRow("empty caption") << QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, {})}
                                   << QByteArray("1.000000\t2.000000\t\n");
    // A tab separates the fields of a line, so one inside a caption is written as a space. Such a
    // caption does not come back unchanged from an import.
    QTest::newRow("tab in a caption becomes a space")
        << QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, u"bar\t12"_s)}
        << QByteArray("1.000000\t2.000000\tbar 12\n");
    QTest::newRow("Unicode and trailing spaces kept")
        << QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, u"café ♪ 日本  "_s)}
        << QString(u"1.000000\t2.000000\tcafé ♪ 日本  \n"_s).toUtf8();
}

void TestLabels::exportWritesSecondsFromTrackOne()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, file);
    QCOMPARE(LabelsFromEntries(ThreeTracks(), entries), file);
}

void TestLabels::exportIgnoresTheLocale()
{
    // A decimal comma in the user's locale must not reach the file.
    const QLocale before;
    // Both locales are switched, since Qt's locale-aware formatting follows the QLocale default
    // and the C library's follows LC_NUMERIC.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Where this locale is not installed, setlocale changes nothing and the Qt default alone is
    // German.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QByteArray file = LabelsFromEntries(ThreeTracks(), {E("[01] 00:10.5", "[01] 00:12.0", false, u"x"_s)});
    // Both are put back before the comparison: a failing QCOMPARE returns at once, and the tests
    // after this one would then run in German.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
    QCOMPARE(file, QByteArray("10.500000\t12.000000\tx\n"));
}

void TestLabels::importMakesStoredEntries_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("outside");

    QTest::newRow("empty file") << QByteArray() << QStringList() << 0;
    QTest::newRow("region across a track boundary")
        << QByteArray("10.000000\t188.500000\tintro\n")
        << QStringList{E("[01] 00:10.0", "[02] 00:05.5", false, u"intro"_s)} << 0;
    // Each time goes to its nearest tenth separately: 1.04 becomes 1.0 and 2.06 becomes 2.1.
    QTest::newRow("times rounded to tenths")
        << QByteArray("1.04\t2.06\tx\n") << QStringList{E("[01] 00:01.0", "[01] 00:02.1", false, u"x"_s)} << 0;
    // The next label is looked up by time, while the entries keep the file's order. A at 5 runs to
    // B at 20 although B comes first in the file. B has no later label and stops where track 1
    // ends, at 185000 - 2000 = 183000 ms, or 03:03.0.
    QTest::newRow("points run to the next label, in time order")
        << QByteArray("20\t20\tB\n5\t5\tA\n")
        << QStringList{E("[01] 00:20.0", "[01] 03:03.0", false, u"B"_s), // to the end of track 1
                       E("[01] 00:05.0", "[01] 00:20.0", false, u"A"_s)}
        << 0;
    // 183 s is both the end of track 1 and the start of track 2. The start is shown as the end of
    // track 1, yet the point runs to the end of track 2, at 412500 - 185000 = 227500 ms, or
    // 03:47.5. Stopping at the end of track 1 would give an entry with no length.
    QTest::newRow("point on a track's start runs through that track")
        << QByteArray("183\t183\ttwo\n")
        << QStringList{E("[01] 03:03.0", "[02] 03:47.5", false, u"two"_s)} << 0;
    // 500 s is 502000 ms on the disc, and 502000 - 412500 = 89500 ms into track 3, or 01:29.5. The
    // track ends with the disc, at 600000 - 412500 = 187500 ms.
    QTest::newRow("point on the last track runs to the disc's end")
        << QByteArray("500\t500\tC\n") << QStringList{E("[03] 01:29.5", "[03] 03:07.5", false, u"C"_s)} << 0;
    QTest::newRow("point followed by a region")
        << QByteArray("5\t5\tA\n7.5\t9\tR\n")
        << QStringList{E("[01] 00:05.0", "[01] 00:07.5", false, u"A"_s),
                       E("[01] 00:07.5", "[01] 00:09.0", false, u"R"_s)}
        << 0;
    // The literal is split after the byte-order mark because a hex escape takes in as many hex
    // digits as follow it, here the "10" of the first time.
    QTest::newRow("CR LF and a byte-order mark")
        << QByteArray("\xEF\xBB\xBF" "10\t12\tx\r\n11\t13\ty\r\n")
        << QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s),
                       E("[01] 00:11.0", "[01] 00:13.0", false, u"y"_s)}
        << 0;
    // Three ways to be outside: starting past the end, starting before track 1, and starting
    // exactly at the end, 598 s. The label from -1 to 2 is skipped whole and not cut to begin at
    // 0.
    QTest::newRow("labels outside the disc skipped and counted")
        << QByteArray("700\t710\tlate\n-1\t2\tearly\n598\t598\tat the end\n10\t12\tok\n")
        << QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"ok"_s)} << 3;
    // Only the start decides whether a label is on the disc; the end is limited to 598 s. The
    // start is 592000 - 412500 = 179500 ms into track 3, or 02:59.5.
    QTest::newRow("a region running past the end is cut there")
        << QByteArray("590\t650\tend\n") << QStringList{E("[03] 02:59.5", "[03] 03:07.5", false, u"end"_s)} << 0;
    // A line that begins with a backslash belongs to the label before it. It is passed over
    // without being counted as a skipped label.
    QTest::newRow("frequency lines and blank lines")
        << QByteArray("10\t12\tx\n\\\t100.000000\t2000.000000\n\n")
        << QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s)} << 0;
    // The text may be left out altogether. Only the first two tabs separate fields; a later one is
    // part of the text and stays in the caption.
    QTest::newRow("no text, and a text holding tabs")
        << QByteArray("1\t2\n3\t4\ta\tb\n")
        << QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, {}), E("[01] 00:03.0", "[01] 00:04.0", false, u"a\tb"_s)}
        << 0;
    // A comma is read as a decimal point, whatever the locale, though the export writes points.
    QTest::newRow("decimal comma")
        << QByteArray("10,5\t12,2\tx\n") << QStringList{E("[01] 00:10.5", "[01] 00:12.2", false, u"x"_s)} << 0;
    // U+2028 is a line separator. An entry is one line of text, so it may not stay in the caption.
    QTest::newRow("line break in a text becomes a space")
        << QString(u"1\t2\tone\u2028two\n"_s).toUtf8()
        << QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, u"one two"_s)} << 0;
    // The two CRs in a row make an empty line, which is passed over, and the last line counts
    // without a line end.
    QTest::newRow("a lone CR ends a line")
        << QByteArray("10\t12\tx\r11\t13\ty\r\r20\t21\tz")
        << QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s),
                       E("[01] 00:11.0", "[01] 00:13.0", false, u"y"_s),
                       E("[01] 00:20.0", "[01] 00:21.0", false, u"z"_s)}
        << 0;
}

void TestLabels::importMakesStoredEntries()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    QFETCH(int, outside);
    const Result<LabelsRead> result = EntriesFromLabels(ThreeTracks(), file);
    // The reason is compared first, so that a failure prints it. The check after it must pass
    // before the result is dereferenced.
    QCOMPARE(result.Why(), QString());
    QVERIFY(result);
    const LabelsRead& read = *result;
    QCOMPARE(read.Entries, entries);
    QCOMPARE(read.Outside, outside);
    // The last two counts are zero for the whole table; the rows that raise them have a table of
    // their own.
    QCOMPARE(read.TooShort, 0);
    QCOMPARE(read.Repeated, 0);
}

void TestLabels::importSkipsAndCountsWhatWouldNotBeAnEntry_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("tooShort");
    QTest::addColumn<int>("repeated");

    // A would run to B at 5.04, but both round to 5.0, so nothing is left of A. B has no later
    // label and runs to the end of track 1.
    QTest::newRow("a point that runs to a label in the same tenth")
        << QByteArray("5\t5\tA\n5.04\t5.04\tB\n")
        << QStringList{E("[01] 00:05.0", "[01] 03:03.0", false, u"B"_s)} << 1 << 0;
    QTest::newRow("a region within a tenth")
        << QByteArray("1.01\t1.04\tx\n2\t3\ty\n")
        << QStringList{E("[01] 00:02.0", "[01] 00:03.0", false, u"y"_s)} << 1 << 0;
    // The point lies in track 1, which ends at 183 s. 182.98 rounds to 183.0 as well, so start and
    // end fall together.
    QTest::newRow("a point just before a track's start")
        << QByteArray("182.98\t182.98\tedge\n") << QStringList() << 1 << 0;
    // Repeats are judged on rounded times: 10.02 and 11.98 become 10.0 and 12.0. The two later
    // labels are counted, and their texts are lost.
    QTest::newRow("the same times twice: the first label wins")
        << QByteArray("10\t12\tfirst\n10.02\t11.98\tsecond\n10\t12\tthird\n")
        << QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"first"_s)} << 0 << 2;
}

void TestLabels::importSkipsAndCountsWhatWouldNotBeAnEntry()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    QFETCH(int, tooShort);
    QFETCH(int, repeated);
    const Result<LabelsRead> result = EntriesFromLabels(ThreeTracks(), file);
    QVERIFY2(result, qPrintable(result.Why()));
    const LabelsRead& read = *result;
    QCOMPARE(read.Entries, entries);
    QCOMPARE(read.TooShort, tooShort);
    QCOMPARE(read.Repeated, repeated);
    QCOMPARE(read.Outside, 0);
}

void TestLabels::importRefusesAFileWithAMalformedLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");

    QTest::newRow("letters for a time") << QByteArray("10\t12\tok\nabc\t12\tbad\n") << 2;
    QTest::newRow("no end time") << QByteArray("10\n") << 1;
    QTest::newRow("end before start") << QByteArray("1\t2\ta\r\n\r\n12\t10\tx\r\n") << 3;
    // Common number parsers, Qt's among them, accept "nan" and "inf", so these two rows check that
    // a time must also be finite.
    QTest::newRow("not a number") << QByteArray("nan\t1\tx\n") << 1;
    QTest::newRow("infinite") << QByteArray("1\tinf\tx\n") << 1;
    // With no label before it, a backslash line has nothing to belong to and is an error, unlike
    // in the import table above.
    QTest::newRow("frequency line first") << QByteArray("\\\t100\t200\n1\t2\tx\n") << 1;
    // A label that is merely skipped does not end the reading: the line after it is still checked,
    // and a number with both comma and point is refused.
    QTest::newRow("after a label outside the disc") << QByteArray("900\t901\tx\n1\t2,5.5\ty\n") << 2;
}

void TestLabels::importRefusesAFileWithAMalformedLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    const Result<LabelsRead> read = EntriesFromLabels(ThreeTracks(), file);
    QVERIFY(!read); // all or nothing: no entries and no counts come with the failure
    const QString where = u"line %1: "_s.arg(line);
    QVERIFY2(read.Why().startsWith(where), qPrintable(read.Why()));
    // Something must follow the line number, so that the user also learns what is wrong.
    QVERIFY(read.Why().size() > where.size());
}

void TestLabels::errorQuotesAFewWordsOfALongField()
{
    // A 15-MB line of digits and letters: the message says what is wrong in one short line.
    const QByteArray field = QByteArray(15 * 1024 * 1024, '7') + "x";
    const Result<LabelsRead> read = EntriesFromLabels(ThreeTracks(), "1\t2\tok\n" + field + "\t20\tlong\n");
    // The quote is cut to MaxQuotedLength characters and ends in an ellipsis. The message stays
    // short however long the field is, and the x that spoils the number never shows.
    QCOMPARE(read.Why(), u"line 2: "_s + u"\"%1\u2026\" is not a time in seconds"_s.arg(QString(MaxQuotedLength, u'7')));

    // A field that fits is quoted whole.
    QCOMPARE(EntriesFromLabels(ThreeTracks(), "1\tten\tx\n").Why(), u"line 1: "_s + u"\"ten\" is not a time in seconds"_s);
}

void TestLabels::importCutsLongLabelTexts()
{
    const QString text(300, u'x');
    const Result<LabelsRead> read = EntriesFromLabels(ThreeTracks(), "1\t2\t" + text.toUtf8() + "\n");
    QVERIFY2(read, qPrintable(read.Why()));
    QCOMPARE(read->Entries.size(), 1);
    // A text over the limit is no error: the entry is made with the first MaxCaptionLength()
    // characters.
    QCOMPARE(EntryCaption(read->Entries[0]), QString(MaxCaptionLength(), u'x'));
}

void TestLabels::importWithNoDiscSkipsEverything()
{
    // An empty track table has no room for a label, so the region and the point both count as
    // outside, and the reading still succeeds.
    const Result<LabelsRead> read = EntriesFromLabels(TrackTable{}, "1\t2\tx\n3\t3\ty\n");
    QVERIFY2(read, qPrintable(read.Why()));
    QVERIFY(read->Entries.isEmpty());
    QCOMPARE(read->Outside, 2);
}

void TestLabels::exportThenImportGivesTheSameEntries()
{
    // The entries sit on edges where a conversion could slip: the first tenth of the disc, a
    // passage across a track boundary, an end that must come back as [02] 03:47.5 and not as the
    // start of track 3, and the end of the disc.
    const QStringList entries{E("[01] 00:00.0", "[01] 00:00.1", false, u"first"_s),
                              E("[01] 02:59.9", "[02] 00:00.2", false, u"über the edge"_s),
                              E("[02] 03:47.4", "[02] 03:47.5", false, {}), // the end on track 3's start
                              E("[03] 00:00.1", "[03] 03:07.5", false, u"to the end  "_s)};
    const QByteArray file = LabelsFromEntries(ThreeTracks(), entries);
    const Result<LabelsRead> read = EntriesFromLabels(ThreeTracks(), file);
    QVERIFY2(read, qPrintable(read.Why()));
    QCOMPARE(read->Entries, entries);
    // Exporting what was read gives the same bytes, so repeated round trips do not drift.
    QCOMPARE(LabelsFromEntries(ThreeTracks(), read->Entries), file);
}

void TestLabels::sixtySecondsReadBackAsTheSameEntry()
{
    // Seconds are shown without a carry: these times were exported as 60 s and 180 s, which
    // read back as "[01] 01:00.0" and "[01] 03:00.0" (other entries), and an import into the
    // list holding them added each passage a second time.
    const QStringList entries{E("[01] 00:60.0", "[01] 02:60.0", false, u"a"_s),
                              E("[01] 02:59.9", "[01] 02:60.0", false, u"b"_s)};
    // A time shown with 60.0 seconds is written one millisecond short of the full minute: 00:60.0
    // becomes 59.999 and 02:60.0 becomes 179.999. Read back, 59.999 rounds to 60.0 within minute
    // 0, whereas 60.000 would belong to minute 1.
    const QByteArray file = LabelsFromEntries(ThreeTracks(), entries);
    const Result<LabelsRead> read = EntriesFromLabels(ThreeTracks(), file);
    QVERIFY2(read, qPrintable(read.Why()));
    QCOMPARE(read->Entries, entries);
    EditList list;
    for (const QString& e : entries)
        list.Add(e);
    // Entries are matched by their times, so nothing is added when both come back as they were.
    QCOMPARE(list.AddAbsent(read->Entries), 0);
    // Within the tenth the entries show, and no more than a millisecond off.
    QCOMPARE(file, QByteArray("59.999000\t179.999000\ta\n179.900000\t179.999000\tb\n"));
}

void TestLabels::storeReplacesEntriesWithTheSameTimes()
{
    EditList list;
    list.Add(E("[01] 00:01.0", "[01] 00:02.0", true, u"old"_s));
    list.Add(E("[01] 00:01.0", "[01] 00:03.0", false, u"other"_s));
    // Store replaces the entry whose start and end both match, whatever its loop flag and caption,
    // and returns the entry's row. The entry with the same start but another end stays.
    const int at = list.Store(E("[01] 00:01.0", "[01] 00:02.0", false, u"new"_s));
    QCOMPARE(list.Items().ToList(), (QStringList{E("[01] 00:01.0", "[01] 00:02.0", false, u"new"_s),
                                        E("[01] 00:01.0", "[01] 00:03.0", false, u"other"_s)}));
    QCOMPARE(at, 0);
}

void TestLabels::importNeverReplacesAnEntry()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString mine = E("[01] 00:10.0", "[01] 00:12.0", true, u"mine"_s);
    f.player->EDL.Add(mine);
    // Cleared after the test's own Add, so that the flag checked below can only have been set by
    // the import.
    f.player->S.EDLChanged = false;

    const Result<LabelsImported> imported = ImportLabels(
        *f.player, "10\t12\ttheirs\n20\t21\tnew\n20\t21\tagain\n900\t901\tlate\n30\t30.01\tshort\n");
    QCOMPARE(imported.Why(), QString());
    const LabelsImported& got = *imported;
    QCOMPARE(got.Added, 1);
    // Two kinds of label end up in this count: 10-12, whose times "mine" already has, and the
    // second 20-21, which repeats a label of the same file. 30 to 30.01 falls within one tenth and
    // counts as too short.
    QCOMPARE(got.AlreadyListed, 2);
    QCOMPARE(got.Outside, 1);
    QCOMPARE(got.TooShort, 1);
    QCOMPARE(ImportedCountsText(got),
             u"1 entry added; labels skipped: 2 already in the list, 1 outside the disc, 1 too short"_s);
    QVERIFY(f.player->S.EDLChanged);
    QCOMPARE(f.player->EDL.Items().ToList(), (QStringList{mine, E("[01] 00:20.0", "[01] 00:21.0", false, u"new"_s)}));

    // Nothing new: the list is not changed.
    f.player->S.EDLChanged = false;
    QCOMPARE(ImportLabels(*f.player, "10\t12\tagain\n")->Added, 0);
    QVERIFY(!f.player->S.EDLChanged);
}

void TestLabels::addAbsentMergesInOneStep()
{
    EditList list;
    for (const char* start : {"[01] 00:30.0", "[01] 00:10.0", "[02] 00:01.0"})
        list.Add(E(start, "[02] 00:05.0", false, u"kept"_s));
    list.Select(1); // [01] 00:30.0
    const QString selected = list.Text(1);
    // The spies are created after the list is filled and a row selected, so they record only what
    // AddAbsent emits.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy selection(&list, &EditList::SelectionChanged);

    // The incoming entries are out of order, and the second has the times of a listed entry but
    // another caption and loop flag. Three of the four are therefore new.
    const QStringList incoming{E("[02] 00:00.0", "[02] 00:05.0", false, u"b"_s),
                               E("[01] 00:30.0", "[02] 00:05.0", true, u"same times"_s),
                               E("[01] 00:00.0", "[02] 00:05.0", false, u"a"_s),
                               E("[01] 00:20.0", "[02] 00:05.0", false, u"c"_s)};
    QCOMPARE(list.AddAbsent(incoming), 3);

    // The order Add gives, one at a time; the entry with the same times stays as it was.
    EditList oneByOne;
    // Adding the merged entries one by one to an empty list puts each in its sorted place. Equal
    // lists show that the merge sorted them the same way.
    for (const QString& item : list.Items())
        oneByOne.Add(item);
    QCOMPARE(list.Items().ToList(), oneByOne.Items().ToList());
    QCOMPARE(list.Count(), 6);
    QVERIFY(list.Items().ToList().contains(selected));
    QVERIFY(!list.Items().ToList().contains(incoming[1]));
    // One step for the view, and the selection follows its entry.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserts.size(), 0);
    // Entries at 00:00.0 and 00:20.0 now stand before the selected one, which moves from row 1 to
    // row 3. The selection has to move with it and announce the new row once.
    QCOMPARE(list.Text(list.SelectedIndex()), selected);
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection[0][0].toInt(), list.SelectedIndex());

    // With nothing to add the model is not reset again, so the count stays at one.
    QCOMPARE(list.AddAbsent(incoming), 0);
    QCOMPARE(resets.size(), 1);
}

void TestLabels::importOfAMalformedFileLeavesTheListAlone()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.player->EDL.Add(E("[01] 00:10.0", "[01] 00:12.0", false, u"mine"_s));
    f.player->S.EDLChanged = false;

    // The first line is good, yet it is not added: the whole text must be read without error
    // before the list is touched.
    const Result<LabelsImported> got = ImportLabels(*f.player, "1\t2\tfine\n3\tfour\tbad\n");
    QVERIFY(!got); // nothing added, and no counts
    QVERIFY(got.Why().startsWith(u"line 2: "_s));
    QVERIFY(!f.player->S.EDLChanged);
    QCOMPARE(f.player->EDL.Count(), 1);
}

void TestLabels::exportReplacesTheFileWhole()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.player->EDL.Add(E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s));
    const QString path = f.dir.filePath(u"labels.txt"_s);
    {
        // The old file is far longer than the 22 bytes that replace it, so any remainder of it
        // would show in the comparison. The inner block closes it before the export.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
    }
    QCOMPARE(ExportLabels(*f.player, path).Why(), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("10.000000\t12.000000\tx\n"));

    // A missing folder is reported and not created.
    QVERIFY(!ExportLabels(*f.player, f.dir.filePath(u"no such folder/labels.txt"_s)).Why().isEmpty());
}

void TestLabels::popupEnablesTheLabelCommandsWithADisc()
{
    PlayerFixture f;
    f.device.Command(DeviceCommand::Open);
    // The player learns that the disc is gone only when it runs a pass, so this must come before
    // the popup is asked for.
    f.Pass(); // no disc
    WindowMouseUp(*f.player, 2, 0, 3000, 300);
    f.OpenWith(ThreeTrackDisc());
    WindowMouseUp(*f.player, 2, 0, 3000, 300);
    // The popup opens in both cases; the disc decides only whether its label commands are enabled.
    QCOMPARE(f.window.labelCommandsEnabled, (QList<bool>{false, true}));
    QCOMPARE(f.window.popups.size(), 2);
}

void TestLabels::windowExportAndImport()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.player->EDL.Add(E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s));
    const QString path = f.dir.filePath(u"out.txt"_s);

    // Cancelled: nothing written, nothing said.
    ExportEditList(*f.player);
    QVERIFY(!QFile::exists(path));
    // The dialog was shown, with the disc's id as the suggested file name, before the user
    // cancelled.
    QCOMPARE(f.window.fileDialogs, QStringList{u"save|Export Edit List|%1.txt"_s.arg(f.player->S.DiscId)});

    // From here on the simulated save dialog answers with this path.
    f.window.fileToSave = path;
    ExportEditList(*f.player);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("10.000000\t12.000000\tx\n"));
    QVERIFY(f.window.errors.isEmpty());

    f.window.fileToSave = f.dir.filePath(u"no such folder/out.txt"_s);
    ExportEditList(*f.player);
    QCOMPARE(f.window.errors.size(), 1);

    // Import: the labels go in once they are read; what was skipped is counted to the user.
    const QString in = f.dir.filePath(u"in.txt"_s);
    // One label of each kind: a new one, one past the end of the disc, and one with the times of
    // the listed entry, whose caption must stay.
    WriteFile(in, "20\t21\tnew\n900\t901\tlate\n10\t12\tnot mine\n");
    f.player->S.EDLChanged = false;
    f.window.fileToOpen = in;
    ImportEditList(*f.player);
    // The file is read on a thread of its own; the list changes only once it is done.
    QVERIFY(LabelImportRunning(*f.player));
    QCOMPARE(f.player->EDL.Count(), 1);
    QCOMPARE(f.window.busyCalls, QList<bool>{true});
    // QTRY_VERIFY processes events while it waits, which gives the import the chance to finish.
    // The list and the message may be checked only after this.
    QTRY_VERIFY(!LabelImportRunning(*f.player));
    QCOMPARE(f.window.busyCalls, (QList<bool>{true, false}));
    QCOMPARE(f.player->EDL.Items().ToList(), (QStringList{E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s),
                                                 E("[01] 00:20.0", "[01] 00:21.0", false, u"new"_s)}));
    QVERIFY(f.player->S.EDLChanged);
    QCOMPARE(f.window.messages,
             QStringList{u"CD Player|Imported from %1: 1 entry added; labels skipped: 1 already in the "
                         u"list, 1 outside the disc, 0 too short."_s.arg(in)});

    // A malformed file: the line is named and nothing goes in.
    WriteFile(in, "30\t31\tfine\nthirty\t33\tbad\n");
    ImportEditList(*f.player);
    QTRY_VERIFY(!LabelImportRunning(*f.player));
    QCOMPARE(f.player->EDL.Count(), 2);
    // The first error is the failed export above, so the import's own is the second.
    QCOMPARE(f.window.errors.size(), 2);
    QVERIFY2(f.window.errors[1].contains(u"line 2: \"thirty\" is not a time"_s), qPrintable(f.window.errors[1]));
}

void TestLabels::windowImportOfADiscThatWentStoresNothing()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.window.fileToOpen = f.dir.filePath(u"in.txt"_s);
    WriteFile(f.window.fileToOpen, "20\t21\tnew\n");
    ImportEditList(*f.player);
    // The door opens after the import was started but before its result is taken. The labels were
    // meant for the disc that has just gone.
    f.device.OpenDoor();
    f.Pass(2);
    // Makes sure the player has noticed the loss before the import is allowed to finish.
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    QTRY_VERIFY(!LabelImportRunning(*f.player));
    QCOMPARE(f.player->EDL.Count(), 0);
    QCOMPARE(f.window.errors.size(), 1);
    QVERIFY2(f.window.errors[0].contains(u"the disc was changed while the file was read"_s),
             qPrintable(f.window.errors[0]));
}

void TestLabels::closingDuringAnImportOffersItsEntries()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.window.fileToOpen = f.dir.filePath(u"in.txt"_s);
    WriteFile(f.window.fileToOpen, "20\t21\tnew\n");
    ImportEditList(*f.player);
    // There is no waiting loop here: Shutdown itself must see the import through before it asks
    // about saving, or the new entry would miss both the question and the settings file.
    Shutdown(*f.player); // the save question is answered Yes
    QVERIFY(!LabelImportRunning(*f.player));
    QCOMPARE(f.window.questions.size(), 1);
    QVERIFY2(f.SettingsText().contains(u"000=[01] 00:20.0 - [01] 00:21.0     new"_s), qPrintable(f.SettingsText()));
    // The counts shown after an ordinary import are left out while the program is closing.
    QVERIFY(f.window.messages.isEmpty());
}

void TestLabels::windowRefusesWhatCannotBeDoneSafely()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.player->EDL.Add(E("[01] 00:10.0", "[01] 00:12.0", false, u"x"_s));

    // A FIFO chosen in the dialog stays a FIFO.
    const QString fifo = f.dir.filePath(u"pipe"_s);
    // The FIFO has no reader, so an export that simply opened it for writing could block the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    f.window.fileToSave = fifo;
    ExportEditList(*f.player);
    QCOMPARE(f.window.errors.size(), 1);
    QVERIFY2(f.window.errors[0].contains(u"a FIFO (named pipe), not a regular file"_s), qPrintable(f.window.errors[0]));
    QVERIFY(!QFileInfo(fifo).isFile());

    // A settings file the program does not read: the list shown is not the disc's, and an
    // import could not be saved.
    const QString settings = f.dir.filePath(u"tonewell.ini"_s);
    WriteFile(settings, "[Window]\nX=1\n");
    // One byte over the limit, filled up with zeros. The disc was opened before this file existed,
    // so the commands must notice the problem when they are called.
    QCOMPARE(::truncate(QFile::encodeName(settings).constData(), SettingsFile::MaxFileSize + 1), 0);
    f.window.fileToSave = f.dir.filePath(u"out.txt"_s);
    ExportEditList(*f.player);
    QVERIFY(!QFile::exists(f.window.fileToSave));
    f.window.fileToOpen = f.dir.filePath(u"in.txt"_s);
    WriteFile(f.window.fileToOpen, "20\t21\tnew\n");
    ImportEditList(*f.player);
    // Checked straight after the call, without waiting: the import is refused before any reading
    // starts.
    QVERIFY(!LabelImportRunning(*f.player));
    QCOMPARE(f.player->EDL.Count(), 1);
    QCOMPARE(f.window.errors.size(), 3);
    // The first error belongs to the FIFO; the two after it, from the export and the import, must
    // both name the settings file and the reason.
    for (const QString& error : f.window.errors.mid(1))
        QVERIFY2(error.contains(u"the settings file \"%1\" cannot be read: it is larger than 16 MiB"_s.arg(settings)),
                 qPrintable(error));
}

// A QCoreApplication is enough, because the window in these tests is a simulated one that records
// its calls.
QTEST_GUILESS_MAIN(TestLabels)
#include "tst_labels.moc"
