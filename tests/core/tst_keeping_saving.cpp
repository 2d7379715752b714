// Each disc's edit list in the settings file: loading, the save prompt, saving, the list of a
// disc that has left the drive, and entries stored by others since the list was loaded.

#include "support/KeptLists.h"
#include "support/PlayerFixture.h"

#include "editlist/Entry.h"
#include "editlist/StoredList.h"
#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/Keys.h"
#include "player/Marks.h"

#include "player/Disc.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::testing;

namespace {
// Builds a full list line with the same times for each number and the number as its caption, so
// Entry(7) ends in five spaces and "00007". Two results differ only in those last digits.
QString Entry(int n)
{
    // The number is padded to five digits so that text order and number order agree: "00999" comes
    // before "01000", where unpadded "1000" would sort before "999". The sorted results and the
    // thousand-entry test depend on this.
    return u"[01] 00:10.0 - [01] 00:20.0     "_s + u"%1"_s.arg(n, 5, 10, QLatin1Char('0'));
}

// Returns the raw bytes, so a changed line ending or encoding shows up in a comparison. A file
// that can't be opened gives the same empty array as an empty file, so a caller comparing two
// results has to know that the file exists.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Runs the core against a fixture with a simulated device, a fake window and a real settings file.
// A typical test opens a disc, writes its section under S.DiscId, calls LoadEDL again, edits the
// list and calls AskSaveEDL, then compares the questions asked, the list in the window and the
// list in the file. The second load is needed because opening the disc has already loaded its
// list, while the id that names the section is known only after opening. Tests that edit the list
// directly also set S.EDLChanged themselves.
class TestKeepingSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryKeyHasAtLeastThreeDigits_data();
    void entryKeyHasAtLeastThreeDigits();
    void loadStopsAtFirstMissingOrShortValue_data();
    void loadStopsAtFirstMissingOrShortValue();
    void promptWordingFollowsLoadedCount_data();
    void promptWordingFollowsLoadedCount();
    void unchangedListShowsNoPrompt();
    void answeringNoLeavesFileByteIdentical();
    void savingEmptyListRemovesOnlyThatDiscsSection();
    void savesAndLoadsThousandAndOneEntries();
    void emptyCaptionKeepsTrailingSpacesThroughSaveAndLoad();
    void departedDiscsSavedListIsNeverOverwritten_data();
    void departedDiscsSavedListIsNeverOverwritten();
    void entriesStoredElsewhereSinceLoadingAreKept_data();
    void entriesStoredElsewhereSinceLoadingAreKept();
    // Shares the table of the save test, so taking entries in when the file changes must give the
    // same result as merging them at the save. Qt Test finds a table by the test's name plus
    // "_data", which is why this forwarding slot exists.
    void entriesStoredElsewhereShowAtOnce_data() { entriesStoredElsewhereSinceLoadingAreKept_data(); }
    void entriesStoredElsewhereShowAtOnce();
    void twoWindowsOnOneDiscKeepBothLists();
    void windows1252EntrySurvivesASave();
};

// Padding stops at three digits and longer numbers are never cut: 999 and 1000 are the rows on
// either side of that step.
void TestKeepingSaving::entryKeyHasAtLeastThreeDigits_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("0") << 0 << u"000"_s;
    QTest::newRow("7") << 7 << u"007"_s;
    QTest::newRow("42") << 42 << u"042"_s;
    QTest::newRow("999") << 999 << u"999"_s;
    QTest::newRow("1000") << 1000 << u"1000"_s;
    QTest::newRow("12345") << 12345 << u"12345"_s;
}

void TestKeepingSaving::entryKeyHasAtLeastThreeDigits()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QCOMPARE(EntryKey(index), key);
}

// Each row pairs keys[i] with values[i] in the disc's section and gives the number of entries that
// loading should take from it.
void TestKeepingSaving::loadStopsAtFirstMissingOrShortValue_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("loaded");

    const QString a = Entry(1), b = Entry(2), c = Entry(3);
    QTest::newRow("no section") << QStringList{} << QStringList{} << 0;
    // Loading counts up from 000 and ends at the first key that is missing. Here 002 is absent, so
    // 003 is never reached and two of the three values load.
    QTest::newRow("gap after 001") << QStringList{u"000"_s, u"001"_s, u"003"_s}
                                   << QStringList{a, b, c} << 2;
    // A value needs at least two characters to count as an entry. The "x" at 001 ends the list,
    // and the good entry at 002 is lost with it, leaving one.
    QTest::newRow("one character ends the list")
        << QStringList{u"000"_s, u"001"_s, u"002"_s} << QStringList{a, u"x"_s, c} << 1;
    QTest::newRow("two characters are an entry")
        << QStringList{u"000"_s, u"001"_s} << QStringList{a, u"ab"_s} << 2;
    // An empty value at 000 stops loading before the first entry, although 001 holds a usable one.
    QTest::newRow("empty value ends the list")
        << QStringList{u"000"_s, u"001"_s} << QStringList{QString(), a} << 0;
    QTest::newRow("key without padding is not 000") << QStringList{u"0"_s} << QStringList{a} << 0;
}

// Puts leftovers in the list, the selection and the changed flag before loading, so that the
// checks show LoadEDL replacing them and not just finding a fresh player.
void TestKeepingSaving::loadStopsAtFirstMissingOrShortValue()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(int, loaded);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    QVERIFY(!id.isEmpty());
    // A row with no keys writes nothing here, which leaves the disc without a section.
    for (qsizetype i = 0; i < keys.size(); ++i)
        QVERIFY(f.settings->WriteSetting(id, keys[i], values[i]));
    (void)f.settings->WriteSetting(u"Window"_s, u"X"_s, u"795"_s);
    // This entry, its selection and the raised flag must all be gone after the load. The text in
    // the caption box belongs to the user and must stay.
    f.edl.Add(u"left from before"_s);
    f.edl.Select(0);
    f.window.captionBox = u"typing"_s;
    f.player->S.EDLChanged = true;

    LoadEDL(*f.player);

    QCOMPARE(f.edl.Count(), loaded);
    // The loaded entries are the leading ones of the row: with loaded at 2, mid(0, 2) gives a and
    // b and leaves out c.
    QCOMPARE(f.edl.Items().ToList(), values.mid(0, loaded));
    QCOMPARE(f.player->S.EDLLoadedCount, loaded);
    QVERIFY(!f.player->S.EDLChanged);
    QCOMPARE(f.player->S.EDLDiscId, id);
    QCOMPARE(f.edl.SelectedIndex(), -1);
    QCOMPARE(f.window.captionBox, u"typing"_s);
}

// The wording depends on how many entries were loaded and not on how many are left. A saved list
// of two that has been cleared holds nothing, yet still asks AskChanges. Clearing a list that was
// empty from the start still counts as a change and asks AskNew.
void TestKeepingSaving::promptWordingFollowsLoadedCount_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("question");

    QTest::newRow("first time, stored") << 0 << false << AskNew;
    QTest::newRow("first time, cleared") << 0 << true << AskNew;
    QTest::newRow("saved list, stored") << 2 << false << AskChanges;
    QTest::newRow("saved list, cleared") << 2 << true << AskChanges;
}

// Writes the saved entries, loads them, makes one change and answers No, so that only the question
// and the untouched state are under test.
void TestKeepingSaving::promptWordingFollowsLoadedCount()
{
    QFETCH(int, saved);
    QFETCH(bool, clear);
    QFETCH(QString, question);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    for (int i = 0; i < saved; ++i)
        (void)f.settings->WriteSetting(f.player->S.DiscId, EntryKey(i), Entry(i));
    LoadEDL(*f.player);
    QCOMPARE(f.player->S.EDLLoadedCount, saved);

    if (clear)
        ClearEntries(*f.player);
    else
        StoreEntry(*f.player);
    // With Yes the list would be saved, and the checks below on the flag and the count would no
    // longer be about the prompt alone.
    f.window.answerYes = false;
    AskSaveEDL(*f.player);

    QCOMPARE(f.window.questions, QStringList{question});
    // The prompt itself changes nothing.
    QVERIFY(f.player->S.EDLChanged);
    // Storing adds one entry to those loaded, so two saved entries become three, and clearing
    // leaves none.
    QCOMPARE(f.edl.Count(), clear ? 0 : saved + 1);
}

// With the changed flag down, AskSaveEDL must neither ask nor touch the file.
void TestKeepingSaving::unchangedListShowsNoPrompt()
{
    PlayerFixture f;
    (void)f.settings->WriteSetting(u"1"_s, u"000"_s, Entry(0)); // makes the file exist
    f.OpenWith(ThreeTrackDisc());
    // Taken after the disc is opened, so the comparison covers AskSaveEDL alone.
    const QByteArray before = FileBytes(f.settings->Path());

    AskSaveEDL(*f.player);

    QCOMPARE(f.window.questions, QStringList());
    QCOMPARE(FileBytes(f.settings->Path()), before);
}

// Clears a saved list and then refuses the save. A write that only reordered or reformatted the
// file would fail here too, since bytes are compared and not settings.
void TestKeepingSaving::answeringNoLeavesFileByteIdentical()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    (void)f.settings->WriteSetting(u"Window"_s, u"X"_s, u"795"_s);
    (void)f.settings->WriteSetting(id, u"000"_s, Entry(0));
    LoadEDL(*f.player);
    const QByteArray before = FileBytes(f.settings->Path());
    // FileBytes gives an empty array when the file can't be read, and two empty arrays would
    // compare equal below without proving anything.
    QVERIFY(!before.isEmpty());

    ClearEntries(*f.player);
    f.window.answerYes = false;
    AskSaveEDL(*f.player);

    QCOMPARE(f.window.questions.size(), 1);
    QCOMPARE(FileBytes(f.settings->Path()), before);
}

// Saving a list with no entries means removing the disc's section. The test sets no answer and
// relies on the window saying Yes by itself.
void TestKeepingSaving::savingEmptyListRemovesOnlyThatDiscsSection()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    (void)f.settings->WriteSetting(u"Window"_s, u"X"_s, u"795"_s);
    (void)f.settings->WriteSetting(u"ABC123"_s, u"000"_s, Entry(7));
    (void)f.settings->WriteSetting(id, u"000"_s, Entry(0));
    (void)f.settings->WriteSetting(id, u"001"_s, Entry(1));
    LoadEDL(*f.player);

    ClearEntries(*f.player);
    AskSaveEDL(*f.player);

    QCOMPARE(f.window.questions, QStringList{AskChanges});
    QCOMPARE(f.window.errors, QStringList());
    // Looks for the section header in the raw text, because an empty section left behind would
    // also read back as an empty list.
    QVERIFY(!f.SettingsText().contains(u'[' + id + u']'));
    QCOMPARE(StoredList(f.settings->Path(), id), QStringList());
    QCOMPARE(StoredList(f.settings->Path(), u"ABC123"_s), QStringList{Entry(7)});
    // Reads through a second SettingsFile on the same path. The default "0" differs from the
    // stored "795", so a lost setting can't pass unnoticed.
    SettingsFile again(f.settings->Path());
    QCOMPARE(again.ReadSetting(u"Window"_s, u"X"_s, u"0"_s), u"795"_s);
}

// With 1001 entries the keys run from 000 to 1000, so both saving and loading have to cross from
// three digits to four.
void TestKeepingSaving::savesAndLoadsThousandAndOneEntries()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    QStringList entries;
    for (int i = 0; i < 1001; ++i) {
        entries.append(Entry(i));
        // Adding straight to the list bypasses StoreEntry, so the changed flag has to be raised by
        // hand before AskSaveEDL will do anything.
        f.edl.Add(entries.last());
    }
    // A longer list saved earlier must not leave its tail behind.
    (void)f.settings->WriteSetting(id, u"1001"_s, Entry(99999));
    f.player->S.EDLChanged = true;

    AskSaveEDL(*f.player);

    SettingsFile written(f.settings->Path());
    QCOMPARE(written.ReadSetting(id, u"000"_s, QString()), Entry(0));
    QCOMPARE(written.ReadSetting(id, u"999"_s, QString()), Entry(999));
    QCOMPARE(written.ReadSetting(id, u"1000"_s, QString()), Entry(1000));
    // The last new key is 1000, so the older entry under 1001 must be gone. If it stayed, loading
    // would run on into it and return 1002 entries. It doesn't count as stored elsewhere either,
    // since no run of keys from 000 leads to it.
    QCOMPARE(written.ReadSetting(id, u"1001"_s, QString()), QString());
    QCOMPARE(written.ReadSetting(id, u"0000"_s, QString()), QString());

    // Emptied first, so that the entries compared below can only have come from the file.
    f.edl.Clear();
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Items().ToList(), entries);
    QCOMPARE(f.player->S.EDLLoadedCount, 1001);
}

// An entry with no caption ends in the spaces that follow its times and loop flag. If saving or
// loading trimmed them, the stored text would change and no longer equal the entry in the window.
void TestKeepingSaving::emptyCaptionKeepsTrailingSpacesThroughSaveAndLoad()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Marks count from the start of the disc and track 1 starts at 2000 ms, so 12000 is shown as
    // 00:10.0 and 22000 as 00:20.0.
    SetStartMark(*f.player, 12000);
    SetEndMark(*f.player, 22000);
    StoreEntry(*f.player);
    f.player->S.Looping = true;
    // Only the end mark moves. The second entry keeps the start at 00:10.0, ends at 00:30.0 and
    // carries the L because Looping is now set.
    SetEndMark(*f.player, 32000);
    StoreEntry(*f.player);
    const QStringList stored{u"[01] 00:10.0 - [01] 00:20.0     "_s,
                             u"[01] 00:10.0 - [01] 00:30.0 L  "_s};
    QCOMPARE(f.edl.Items().ToList(), stored);

    AskSaveEDL(*f.player);
    QCOMPARE(StoredList(f.settings->Path(), f.player->S.DiscId), stored);

    // The next run: a fresh player reads the disc and its list.
    PlayerFixture next;
    // The copy has to come before OpenWith, which loads the list. QFile::copy doesn't overwrite,
    // so it also needs the new fixture to have no settings file yet.
    QVERIFY(QFile::copy(f.settings->Path(), next.settings->Path()));
    next.OpenWith(ThreeTrackDisc());
    QCOMPARE(next.edl.Items().ToList(), stored);
    QVERIFY(!EntryIsLooped(next.edl.Text(0)));
    QVERIFY(EntryIsLooped(next.edl.Text(1)));
    QCOMPARE(EntryCaption(next.edl.Text(0)), QString());
    QCOMPARE(EntryCaption(next.edl.Text(1)), QString());
}

void TestKeepingSaving::departedDiscsSavedListIsNeverOverwritten_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("kept by No") << false;
    QTest::newRow("saved by Yes") << true;
}

// Follows one list through the disc leaving, a close with an empty drive, entries stored without a
// disc and the disc's return. The question count must stay at one from the first step to the last.
void TestKeepingSaving::departedDiscsSavedListIsNeverOverwritten()
{
    QFETCH(bool, answerYes);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    (void)f.settings->WriteSetting(id, u"000"_s, Entry(0));
    (void)f.settings->WriteSetting(id, u"001"_s, Entry(1));
    LoadEDL(*f.player);
    SetStartMark(*f.player, 100000);
    StoreEntry(*f.player);
    const QStringList changed = f.edl.Items().ToList();
    QCOMPARE(changed.size(), 3);
    // Yes keeps all three entries, the third being the one stored from the new start mark, and No
    // keeps the two that were in the file.
    const QStringList expected = answerYes ? changed : QStringList{Entry(0), Entry(1)};

    // The disc leaves: the changed list is offered once, before it is emptied.
    f.window.answerYes = answerYes;
    // The answer has to be set before the door opens, because the question is asked during the
    // passes that follow and not by a call in this test.
    f.device.OpenDoor();
    f.Pass(3);
    QCOMPARE(f.window.caption, u"No Disc"_s);
    QCOMPARE(f.window.questions, QStringList{AskChanges});
    QCOMPARE(f.edl.Count(), 0);
    // The flag is down after either answer. That is what keeps the emptied list from being
    // offered, and saved over the stored one, at the next AskSaveEDL.
    QVERIFY(!f.player->S.EDLChanged);
    QCOMPARE(StoredList(f.settings->Path(), id), expected);

    // Closing with no disc in the drive asks nothing and writes nothing.
    f.window.answerYes = true;
    // The answer is Yes here so that a prompt appearing by mistake would also damage the stored
    // list and be caught by the later comparison.
    AskSaveEDL(*f.player);
    QCOMPARE(f.window.questions.size(), 1);

    // Entries made while no disc is in the drive have nowhere to go.
    f.window.captionBox = u"no disc"_s;
    StoreEntry(*f.player);
    KeyDown(*f.player, 114, 1); // Shift+F3
    // StoreEntry and the hot key each add an entry, so the list can be used without a disc.
    QCOMPARE(f.edl.Count(), 2);
    // The flag is up this time, so the silence of the next AskSaveEDL comes from there being no
    // disc to save for and not from an unchanged list.
    QVERIFY(f.player->S.EDLChanged);
    f.Pass(2);
    AskSaveEDL(*f.player);
    QCOMPARE(f.window.questions.size(), 1);
    QCOMPARE(StoredList(f.settings->Path(), id), expected);

    // The disc comes back with its list as it was saved, and no prompt for the discarded ones.
    f.device.CloseDoor();
    f.Pass(2);
    QCOMPARE(f.player->S.EDLDiscId, id);
    // Reading the disc again replaces the two entries made without it. They must neither join its
    // list nor raise a question.
    QCOMPARE(f.edl.Items().ToList(), expected);
    QCOMPARE(f.window.questions.size(), 1);
}

// Each row is a three-way merge between the list as loaded, the section as it is at save time and
// the list in the window. An entry that is in the section but wasn't there at loading is new and
// is taken in. For entries known at loading, the window decides.
void TestKeepingSaving::entriesStoredElsewhereSinceLoadingAreKept_data()
{
    QTest::addColumn<QStringList>("stored");    // the disc's section when the list is loaded
    QTest::addColumn<QStringList>("elsewhere"); // the section as someone else leaves it later
    QTest::addColumn<QStringList>("added");     // by the user in this window
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("expected");  // in the file and in the window after Yes
    QTest::newRow("a hand edit adds an entry")
        << QStringList{Entry(1)} << QStringList{Entry(1), Entry(3)} << QStringList{Entry(2)}
        << QStringList() << QStringList{Entry(1), Entry(2), Entry(3)};
    // The other list is stored as 4, 1 and the result is 1, 2, 4: merged entries take their sorted
    // place and are not appended.
    QTest::newRow("another window saved a list of its own first")
        << QStringList() << QStringList{Entry(4), Entry(1)} << QStringList{Entry(2)}
        << QStringList() << QStringList{Entry(1), Entry(2), Entry(4)};
    QTest::newRow("both stored the same entry: once")
        << QStringList() << QStringList{Entry(1)} << QStringList{Entry(1), Entry(2)}
        << QStringList() << QStringList{Entry(1), Entry(2)};
    // Entry(1) is still in the file, but it was there at loading too, so it isn't new and the
    // user's deletion holds. Comparing only the file with the window would bring it back.
    QTest::newRow("an entry the user deleted stays deleted")
        << QStringList{Entry(1), Entry(2)} << QStringList{Entry(1), Entry(2)} << QStringList()
        << QStringList{Entry(1)} << QStringList{Entry(2)};
    // Entry(1) has gone from the file but is still in the window, so the save writes it again. A
    // deletion made elsewhere isn't carried over.
    QTest::newRow("an entry deleted elsewhere but held here stays")
        << QStringList{Entry(1), Entry(2)} << QStringList{Entry(2)} << QStringList{Entry(3)}
        << QStringList() << QStringList{Entry(1), Entry(2), Entry(3)};
}

void TestKeepingSaving::entriesStoredElsewhereSinceLoadingAreKept()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, elsewhere);
    QFETCH(QStringList, added);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, expected);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    const auto writeSection = [&](const QStringList& entries) {
        // A separate SettingsFile on the same path plays the part of the other program, so the
        // player's own object isn't told of the change.
        SettingsFile other(f.settings->Path());
        // The section is deleted before it is written, all inside one Update. Without the delete,
        // going from two entries to one would leave the old 001 in place and the row would test a
        // different list.
        QVERIFY(other.Update([&] {
            (void)other.DeleteSettingsSection(id);
            for (int i = 0; i < entries.size(); ++i)
                (void)other.WriteSetting(id, EntryKey(i), entries[i]);
        }));
    };
    writeSection(stored);
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Items().ToList(), stored);

    // This must come after LoadEDL: the merge depends on what the section held at loading, and
    // these entries would otherwise count as known.
    writeSection(elsewhere);
    for (const QString& e : added)
        f.edl.Add(e);
    // The position is looked up at each step, because removing an entry shifts those after it.
    for (const QString& e : deleted)
        f.edl.RemoveAt(int(f.edl.Items().ToList().indexOf(e)));
    f.player->S.EDLChanged = true;
    QVERIFY(AskSaveEDL(*f.player));

    QCOMPARE(StoredList(f.settings->Path(), id), expected);
    // The window takes the merged list as well. If it kept its own, the next save would start from
    // a list that lacks the other entries.
    QCOMPARE(f.edl.Items().ToList(), expected);
    // A second save after that changes nothing more.
    QVERIFY(AskSaveEDL(*f.player));
    QCOMPARE(StoredList(f.settings->Path(), id), expected);
}

// The window takes what was stored elsewhere when the file changes: the list then holds what a
// save would have made of it, is no more changed than the user made it, and the save that follows
// writes that list.
void TestKeepingSaving::entriesStoredElsewhereShowAtOnce()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, elsewhere);
    QFETCH(QStringList, added);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, expected);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    const auto writeSection = [&](const QStringList& entries) {
        SettingsFile other(f.settings->Path());
        QVERIFY(other.Update([&] { WriteStoredList(other, id, entries); }));
    };
    writeSection(stored);
    LoadEDL(*f.player);
    for (const QString& e : added)
        f.edl.Add(e);
    for (const QString& e : deleted)
        f.edl.RemoveAt(int(f.edl.Items().ToList().indexOf(e)));
    // The flag is set to match the user's own edits, and taking in entries from the file must
    // leave it at that value.
    const bool changed = !added.isEmpty() || !deleted.isEmpty();
    f.player->S.EDLChanged = changed;

    writeSection(elsewhere);
    TakeEntriesStoredElsewhere(*f.player);
    QCOMPARE(f.edl.Items().ToList(), expected);
    QCOMPARE(f.player->S.EDLChanged, changed);
    // Looked at again with nothing new: nothing joins twice.
    QCOMPARE(TakeEntriesStoredElsewhere(*f.player), 0);
    QCOMPARE(f.edl.Items().ToList(), expected);

    f.player->S.EDLChanged = true;
    QVERIFY(AskSaveEDL(*f.player));
    QCOMPARE(StoredList(f.settings->Path(), id), expected);
    QCOMPARE(f.edl.Items().ToList(), expected);
}

// Both windows load an empty list and store one entry each, then save one after the other. The
// second save must merge with the first and not replace it.
void TestKeepingSaving::twoWindowsOnOneDiscKeepBothLists()
{
    PlayerFixture a;
    a.OpenWith(ThreeTrackDisc());
    // A second window on the same disc and the same settings file.
    SimulatedDevice device;
    FakeWindow window;
    SettingsFile settings(a.settings->Path());
    EditList edl;
    // Shares only the settings path with the first player. The device, window and list are its
    // own, so the file is the one place where the two meet.
    Player b{{}, device, window, settings, edl, a.dir.path()};
    device.InsertDisc(ThreeTrackDisc());
    device.Command(DeviceCommand::Open);
    // No fixture opens the disc for this player, so the steps are done by hand: insert, open, mark
    // as loaded, then read the contents, which sets DiscId.
    b.S.Loaded = true;
    ReadTOC(b);
    // Equal ids mean one shared section. With different ids the two lists could never collide and
    // the test would prove nothing.
    QCOMPARE(b.S.DiscId, a.player->S.DiscId);

    a.window.captionBox = u"A one"_s;
    StoreEntry(*a.player);
    window.captionBox = u"B one"_s;
    StoreEntry(b);
    // Kept now, because A's list is compared later with a file that B has written.
    const QString stored = a.edl.Items().At(0);

    AskSaveEDL(*a.player);
    AskSaveEDL(b);

    // A saves while the disc has no section yet, so it is asked the question for a new list.
    QCOMPARE(a.window.questions, QStringList{AskNew});
    // B is told the disc has a stored list now, and the save keeps it.
    QCOMPARE(window.questions, QStringList{AskChanges});
    const QStringList both = StoredList(a.settings->Path(), b.S.DiscId);
    QCOMPARE(both.size(), 2);
    QVERIFY(both.contains(stored));
    QCOMPARE(edl.Items().ToList(), both);
}

void TestKeepingSaving::windows1252EntrySurvivesASave()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString id = f.player->S.DiscId;
    // As an older program wrote it: Windows-1252, CR LF.
    const QByteArray legacy = "[01] 00:10.0 - [01] 00:20.0     caf\xE9 cr\xE8me \x93" "live\x94";
    // In Windows-1252 the bytes 0x93 and 0x94 are curly quotes, U+201C and U+201D, whereas Latin-1
    // would turn them into control characters. The accented letters alone couldn't tell the two
    // encodings apart.
    const QString read = u"[01] 00:10.0 - [01] 00:20.0     caf\u00E9 cr\u00E8me \u201Clive\u201D"_s;
    {
        // Written through QFile, without the settings class, to control each byte. The block
        // closes the file before LoadEDL reads it.
        QFile file(f.settings->Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Window]\r\nX=795\r\n[" + id.toLatin1() + "]\r\n000=" + legacy + "\r\n");
    }
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Items().ToList(), QStringList{read});

    f.window.captionBox = u"new"_s;
    StoreEntry(*f.player);
    QVERIFY(AskSaveEDL(*f.player));

    const QStringList stored = StoredList(f.settings->Path(), id);
    QCOMPARE(stored.size(), 2);
    QVERIFY(stored.contains(read));
    // Written back as UTF-8.
    const QByteArray bytes = FileBytes(f.settings->Path());
    // The save rewrites the old entry along with the new one, so é is now the two bytes C3 A9 and
    // no longer the single byte E9.
    QVERIFY(bytes.contains(read.toUtf8()));
    // These three bytes are U+FFFD, the replacement character. They would appear if the old bytes
    // had been decoded as UTF-8, and the original letters would then be lost.
    QVERIFY(!bytes.contains("\xEF\xBF\xBD"));
}

QTEST_GUILESS_MAIN(TestKeepingSaving)
#include "tst_keeping_saving.moc"
