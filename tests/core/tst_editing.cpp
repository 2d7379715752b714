// Store, Delete and Clear on a player with the three-track disc in the drive.

#include "support/PlayerFixture.h"

#include "editlist/Entry.h"
#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/Looping.h"
#include "player/Marks.h"
#include "timeline/TimeText.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// Times on the three-track disc and their texts: track 1 starts at 2000, track 2 at 185000.
constexpr TimeMs At0115_3 = 2000 + 75300;     // "[01] 01:15.3"
// Track times start again at each track. This one is 305000 ms into the disc but reads 2:00.0,
// because 185000 ms of it lie before track 2.
constexpr TimeMs At0200_0 = 185000 + 120000;  // "[02] 02:00.0"
constexpr TimeMs At0010_0 = 2000 + 10000;     // "[01] 00:10.0"
constexpr TimeMs At0020_0 = 2000 + 20000;     // "[01] 00:20.0"

// The marks stay in the player until the next call, so a test that stores a second passage has to
// call this again first. A second Store without it meets the same times and replaces the entry.
void SetMarks(PlayerFixture& f, TimeMs start, TimeMs end)
{
    SetStartMark(*f.player, start);
    SetEndMark(*f.player, end);
}

// StoreEntry takes no arguments: it reads the loop flag from the player's state and the caption
// from the window's box. It also empties the box, so the caption is put in again for each call,
// while the flag would stay as it was last set.
void Store(PlayerFixture& f, bool looping, const QString& caption)
{
    f.player->S.Looping = looping;
    f.window.captionBox = caption;
    StoreEntry(*f.player);
}
} // namespace

// Each test builds its own PlayerFixture, so list, marks, device log and settings file start fresh
// for every data row. The tests act through the player's functions and then read the results from
// the list, the player's state, the fake window and the device log.
class TestEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storeMakesEntryFromMarksLoopStateAndCaption_data();
    void storeMakesEntryFromMarksLoopStateAndCaption();
    void storeReplacesEntryWithSameTimes_data();
    void storeReplacesEntryWithSameTimes();
    void storeTakesSortedPlaceAndSelectsIt();
    void storeLeavesMarksAndLoopState();
    void storeCutsCaptionThatWouldNotSurviveLoading();
    void longRecordingEntryPlaysBackItsPassage_data();
    void longRecordingEntryPlaysBackItsPassage();
    void storedCaptionIsWhatReloads();
    void deleteSelectsEntryThatTookThePlace_data();
    void deleteSelectsEntryThatTookThePlace();
    void clearEmptiesListAndMarksItChanged_data();
    void clearEmptiesListAndMarksItChanged();
};

void TestEditing::storeMakesEntryFromMarksLoopStateAndCaption_data()
{
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    // The times take 27 columns (12 + 3 + 12). A looped entry adds a blank, the L and two blanks,
    // so its caption starts after 31 characters. Without the loop five blanks follow, and the
    // caption starts after 32.
    QTest::newRow("looped") << true << u"Solo"_s << u"[01] 01:15.3 - [02] 02:00.0 L  Solo"_s;
    QTest::newRow("not looped") << false << u"Solo"_s << u"[01] 01:15.3 - [02] 02:00.0     Solo"_s;
    // The trailing blanks belong to the layout: 27 + 4 = 31 characters with no caption behind
    // them. Trimming an entry would break this row and the next.
    QTest::newRow("looped, empty caption: 31 characters")
        << true << QString() << u"[01] 01:15.3 - [02] 02:00.0 L  "_s;
    QTest::newRow("not looped, empty caption: 32 characters")
        << false << QString() << u"[01] 01:15.3 - [02] 02:00.0     "_s;
    // Eight blanks stand before "intro": five of the layout and three of the caption. Reading the
    // caption back must give the three and no more.
    QTest::newRow("leading spaces kept") << false << u"   intro"_s
                                         << u"[01] 01:15.3 - [02] 02:00.0        intro"_s;
}

void TestEditing::storeMakesEntryFromMarksLoopStateAndCaption()
{
    QFETCH(bool, looping);
    QFETCH(QString, caption);
    QFETCH(QString, expected);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetMarks(f, At0115_3, At0200_0);
    // The flag has to be down after opening the disc, or the check at the end would not show that
    // it was Store that raised it.
    QVERIFY(!f.player->S.EDLChanged);

    Store(f, looping, caption);

    QCOMPARE(f.edl.Items().ToList(), QStringList{expected});
    QCOMPARE(EntryCaption(f.edl.Text(0)), caption);
    QCOMPARE(EntryIsLooped(f.edl.Text(0)), looping);
    QCOMPARE(f.edl.SelectedIndex(), 0);
    QCOMPARE(f.window.captionBox, QString());
    QVERIFY(f.player->S.EDLChanged);
}

void TestEditing::storeReplacesEntryWithSameTimes_data()
{
    QTest::addColumn<bool>("firstLooping");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<bool>("secondLooping");
    QTest::addColumn<QString>("secondCaption");

    // Only the flag differs here, so the row shows that the times alone decide which entry is
    // replaced.
    QTest::newRow("looped, then not") << true << u"a"_s << false << u"a"_s;
    QTest::newRow("not looped, then looped") << false << u"a"_s << true << u"a"_s;
    QTest::newRow("other caption") << false << u"first"_s << false << u"second"_s;
    QTest::newRow("same everything") << true << u"x"_s << true << u"x"_s;
    QTest::newRow("empty caption, then a caption") << false << QString() << true << u"F3"_s;
}

void TestEditing::storeReplacesEntryWithSameTimes()
{
    QFETCH(bool, firstLooping);
    QFETCH(QString, firstCaption);
    QFETCH(bool, secondLooping);
    QFETCH(QString, secondCaption);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetMarks(f, At0010_0, At0020_0);
    // The neighbour starts earlier and sorts to index 0. It must survive the replacement, and it
    // puts the entry under test at index 1.
    Store(f, false, u"neighbour"_s);
    SetMarks(f, At0115_3, At0200_0);
    Store(f, firstLooping, firstCaption);
    // A hand-edited duplicate (as from a settings file) goes as well.
    f.edl.Add(f.edl.Text(1));
    // Neighbour, entry and copy: Add does not merge equal times, only StoreEntry does.
    QCOMPARE(f.edl.Count(), 3);

    // The marks have not moved since the entry was stored, so both copies match and one new entry
    // takes their place.
    Store(f, secondLooping, secondCaption);

    const QString expected = MakeEntry(u"[01] 01:15.3"_s, u"[02] 02:00.0"_s, secondLooping,
                                       secondCaption);
    QCOMPARE(f.edl.Items().ToList(),
             (QStringList{u"[01] 00:10.0 - [01] 00:20.0     neighbour"_s, expected}));
    QCOMPARE(f.edl.SelectedIndex(), 1);
}

void TestEditing::storeTakesSortedPlaceAndSelectsIt()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // c goes in before b, although b sorts ahead of it, so the order checked below does not come
    // from the order of adding.
    f.edl.Add(u"[01] 00:10.0 - [01] 00:20.0     a"_s);
    f.edl.Add(u"[02] 02:00.0 - [03] 00:01.0     c"_s);
    f.edl.Add(u"[01] 00:10.0 - [02] 00:01.0     b"_s);
    f.edl.Select(2);

    SetMarks(f, At0115_3, At0200_0);
    Store(f, false, u"new"_s);

    // The order follows the text. a and b share their start and are told apart by the end, "[01]"
    // before "[02]". The new entry comes after both at the minutes, 01 against 00, and before c at
    // the track number.
    QCOMPARE(f.edl.Items().ToList(), (QStringList{
                                u"[01] 00:10.0 - [01] 00:20.0     a"_s,
                                u"[01] 00:10.0 - [02] 00:01.0     b"_s,
                                u"[01] 01:15.3 - [02] 02:00.0     new"_s,
                                u"[02] 02:00.0 - [03] 00:01.0     c"_s,
                            }));
    QCOMPARE(f.edl.SelectedIndex(), 2);
}

void TestEditing::storeLeavesMarksAndLoopState()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetMarks(f, At0115_3, At0200_0);
    // The label and the length of the log are taken after the marks are set, so any difference
    // found later is due to Store.
    const QString label = f.window.markLabel;
    const qsizetype commands = f.device.Log.size();

    Store(f, true, u"x"_s);

    QCOMPARE(f.player->S.StartMark, At0115_3);
    QCOMPARE(f.player->S.EndMark, At0200_0);
    QVERIFY(f.player->S.Looping);
    QCOMPARE(f.window.markLabel, label);
    QCOMPARE(f.device.Log.size(), commands);
    // Storing changes the list in memory only. Nothing reaches the settings file until the list is
    // saved.
    QCOMPARE(f.SettingsText(), QString());
}

void TestEditing::storeCutsCaptionThatWouldNotSurviveLoading()
{
    // A caption longer than the caption box allows (pasted past the box's limit) used to make an
    // entry that the next load cut at 254 characters and the next save lost for good.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // 300 characters, more than one settings value can hold even without the times.
    const QString caption = u"0123456789"_s.repeated(30);

    for (bool looping : {false, true}) {
        // The looped round starts one second later, at 13000 instead of 12000. With equal times it
        // would replace the first entry, and only one of the two layouts would be checked.
        SetMarks(f, At0010_0 + (looping ? 1000 : 0), At0200_0);
        Store(f, looping, caption);
    }
    for (const QString& entry : f.edl.Items()) {
        QVERIFY(entry.size() <= SettingsFile::MaxValueLength);
        // Both layouts are cut at the same caption length, so the looped entry ends one character
        // short of the limit.
        QCOMPARE(EntryCaption(entry), caption.left(MaxCaptionLength()));
    }

    // What was stored is what comes back.
    const QStringList stored = f.edl.Items().ToList();
    // The copy above is needed because LoadEDL fills the same list again from what was saved.
    AskSaveEDL(*f.player);
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Items().ToList(), stored);
}

// A 20-hour recording as one track, then a short second track: every passage stored, kept in
// the settings file and read back at the next start plays the marks it was stored with, and the
// mark label, the entry and its caption agree.
void TestEditing::longRecordingEntryPlaysBackItsPassage_data()
{
    // Both times are counted from the start of the disc in milliseconds, so they include the 2000
    // ms before track 1.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("times"); // the entry's times as stored

    constexpr int Min = 60000;
    // Minutes of four digits use up the blank after the bracket and one column more: this end is
    // 13 characters long where the usual time has 12.
    QTest::newRow("start of the book to 1160 minutes")
        << 2000 << 2000 + 1160 * Min + 4900 << false << u"[01] 00:00.0 - [01]1160:04.9"_s;
    QTest::newRow("looped chapter past 16 hours")
        << 2000 + 1000 * Min << 2000 + 1012 * Min + 30000 << true << u"[01]1000:00.0 - [01]1012:30.0"_s;
    // 999:59.9 still fits 12 columns, its third digit standing where the blank was. The end, 200
    // ms later, is the first to need 13.
    QTest::newRow("from 999 minutes across 1000") << 2000 + 999 * Min + 59900 << 2000 + 1000 * Min + 100
                                                  << false << u"[01]999:59.9 - [01]1000:00.1"_s;
    // The end lies 1200 minutes and 10 seconds after the start of track 1. Track 2 begins at 1200
    // minutes, so the text names it and shows only the 10 seconds.
    QTest::newRow("end of the book into the next track")
        << 2000 + 1199 * Min << 2000 + 1200 * Min + 10000 << true << u"[01]1199:00.0 - [02] 00:10.0"_s;
}

void TestEditing::longRecordingEntryPlaysBackItsPassage()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, looping);
    QFETCH(QString, times);

    // Two track starts, 2000 and 72002000, and the end of the disc five minutes after the second.
    const SimulatedDisc book{{2000, 2000 + 1200 * 60000}, 2000 + 1200 * 60000 + 5 * 60000};
    const QString caption = u"Chapter 7"_s;
    QString stored;
    // These two outlive the first fixture. The second one gets nothing from the first run but the
    // text of the settings file.
    QString kept;
    {
        PlayerFixture f;
        f.OpenWith(book);
        SetMarks(f, start, end);
        QCOMPARE(f.window.markLabel, times);
        Store(f, looping, caption);
        stored = f.edl.Text(0);
        QCOMPARE(EntryTimes(stored), times);
        QCOMPARE(EntryCaption(stored), caption);
        AskSaveEDL(*f.player);
        kept = f.SettingsText();
        QVERIFY(kept.contains(stored));
    }

    // The next start: the same settings file, the same disc.
    PlayerFixture f;
    {
        // The file has to be in place before OpenWith, because opening the disc is what fills the
        // list.
        QFile file(f.settings->Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept.toUtf8());
    }
    f.OpenWith(book);
    QCOMPARE(f.edl.Items().ToList(), QStringList{stored});
    f.edl.Select(0);
    // Emptied so that the seek looked for below can only come from playing the entry.
    f.device.Log.clear();
    PlaySelectedEntry(*f.player);
    // The marks are now worked out from the entry's text. They come back exact because every time
    // in the rows falls on a whole tenth of a second within its track.
    QCOMPARE(f.player->S.StartMark, start);
    QCOMPARE(f.player->S.EndMark, end);
    QCOMPARE(f.player->S.Looping, looping);
    QCOMPARE(f.window.markLabel, times);
    QVERIFY2(f.device.Log.contains(u"To %1"_s.arg(start)), qPrintable(f.device.Log.join(u", ")));
}

// A line break pasted into the caption used to stay in the list (breaking the copied lines) and
// be saved as a space, so the entry came back different from the one shown.
void TestEditing::storedCaptionIsWhatReloads()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetMarks(f, At0010_0, At0200_0);
    Store(f, false, u"verse\r\nchorus\u2028bridge"_s);
    const QStringList stored = f.edl.Items().ToList();
    // CR and LF give a blank each, hence two after "verse", while the single U+2028 gives one.
    QCOMPARE(EntryCaption(stored.value(0)), u"verse  chorus bridge"_s);
    AskSaveEDL(*f.player);
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Items().ToList(), stored);
}

void TestEditing::deleteSelectsEntryThatTookThePlace_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("selectedAfter");

    const QStringList three{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("first") << 3 << 0 << QStringList{u"b"_s, u"c"_s} << 0;
    QTest::newRow("middle: the next moves up") << 3 << 1 << QStringList{u"a"_s, u"c"_s} << 1;
    // Index 2 no longer exists once two entries are left, so the selection falls back to 1.
    QTest::newRow("last: the new last") << 3 << 2 << QStringList{u"a"_s, u"b"_s} << 1;
    QTest::newRow("only: nothing") << 1 << 0 << QStringList{} << -1;
    QTest::newRow("nothing selected") << 3 << -1 << three << -1;
    QTest::newRow("empty list") << 0 << -1 << QStringList{} << -1;
}

void TestEditing::deleteSelectsEntryThatTookThePlace()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    QFETCH(int, selectedAfter);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // All entries share their times, so they sort by caption alone and index i holds names[i].
    const QString times = u"[01] 00:10.0 - [01] 00:20.0     "_s;
    const QStringList names{u"a"_s, u"b"_s, u"c"_s};
    for (int i = 0; i < count; ++i)
        f.edl.Add(times + names[i]);
    f.edl.Select(selected);

    DeleteEntry(*f.player);

    QStringList captions;
    for (const QString& entry : f.edl.Items())
        captions.append(EntryCaption(entry));
    QCOMPARE(captions, remaining);
    QCOMPARE(f.edl.SelectedIndex(), selectedAfter);
    // This holds in every row, so the list counts as changed even when nothing was selected and
    // nothing was removed.
    QVERIFY(f.player->S.EDLChanged);
}

void TestEditing::clearEmptiesListAndMarksItChanged_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty list") << 0;
    QTest::newRow("two entries, one selected") << 2;
}

void TestEditing::clearEmptiesListAndMarksItChanged()
{
    QFETCH(int, count);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    for (int i = 0; i < count; ++i)
        f.edl.Add(u"[01] 00:10.0 - [01] 00:20.0     "_s + QString::number(i));
    // Gives -1, no selection, for the empty list, and the last entry otherwise.
    f.edl.Select(count - 1);

    ClearEntries(*f.player);

    QCOMPARE(f.edl.Count(), 0);
    QCOMPARE(f.edl.SelectedIndex(), -1);
    QVERIFY(f.player->S.EDLChanged);
    // Clear does not ask the user first, not even when there are entries to lose.
    QCOMPARE(f.window.questions, QStringList());
}

QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"
