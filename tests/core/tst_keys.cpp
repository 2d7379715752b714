// The window's own keys: hot-key store and play on F1-F12, track digits, and the default
// button that follows the caption box's focus.

#include "support/PlayerFixture.h"

#include "editlist/Entry.h"
#include "player/Keys.h"
#include "player/Marks.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// Function key codes start with F1 at 112, which puts F3 at 114 and F12 at 123.
constexpr int F3 = 114;
// Each modifier is a bit of its own, so they combine with | as in Ctrl | Shift.
constexpr int Shift = 1, Ctrl = 2, Alt = 4;

// On the three-track disc: "[01] 00:10.0" .. "[01] 00:20.0" and "[02] 00:30.0" .. "[02] 00:40.0".
const QString Early = u"[01] 00:10.0 - [01] 00:20.0"_s;
// Sorts after Early because the track number comes first in the text, which lets tests know which
// of the two stands higher in the list.
const QString Late = u"[02] 00:30.0 - [02] 00:40.0"_s;
} // namespace

// Sends key codes and shift bits to KeyDown and checks what they did to the list, the marks and
// the device's command log. A function key with a modifier stores the marked range under the key's
// name, and the same key alone plays the last entry of that name. Digits go to track entry unless
// the caption box has the focus, which CaptionBoxGotFocus and CaptionBoxLostFocus record in
// S.CaptionFocused.
class TestKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void functionKeyWithModifierStoresHotKeyEntry_data();
    void functionKeyWithModifierStoresHotKeyEntry();
    void hotKeyStoreNeverReplacesAndTakesSortedPlace();
    void keysOutsideTheFunctionRangeStoreNothing_data();
    void keysOutsideTheFunctionRangeStoreNothing();
    void hotKeyPlayPlaysLastEntryOfThatName_data();
    void hotKeyPlayPlaysLastEntryOfThatName();
    void hotKeyPlayWithoutExactMatchDoesNothing_data();
    void hotKeyPlayWithoutExactMatchDoesNothing();
    void functionKeysWorkWhileCaptionBoxHasFocus();
    void digitsReachTrackEntryOnlyWithoutCaptionFocus_data();
    void digitsReachTrackEntryOnlyWithoutCaptionFocus();
    void captionFocusChoosesDefaultButton();
};

// Which modifier is held makes no difference, and two together act like one. The L in the entry
// comes from the player's Looping state and not from the key. F1 and F12 are the ends of the
// range.
void TestKeys::functionKeyWithModifierStoresHotKeyEntry_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Shift+F3") << F3 << Shift << false << u"[01] 00:10.0 - [01] 00:20.0     F3"_s;
    QTest::newRow("Ctrl+F3") << F3 << Ctrl << true << u"[01] 00:10.0 - [01] 00:20.0 L  F3"_s;
    QTest::newRow("Alt+F3") << F3 << Alt << false << u"[01] 00:10.0 - [01] 00:20.0     F3"_s;
    QTest::newRow("Ctrl+Shift+F1") << 112 << (Ctrl | Shift) << false
                                   << u"[01] 00:10.0 - [01] 00:20.0     F1"_s;
    QTest::newRow("Shift+F12") << 123 << Shift << true << u"[01] 00:10.0 - [01] 00:20.0 L  F12"_s;
}

void TestKeys::functionKeyWithModifierStoresHotKeyEntry()
{
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(bool, looping);
    QFETCH(QString, expected);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // This entry sorts after the one about to be stored. The new one therefore goes in at index 0
    // and pushes the selected entry to index 1.
    f.edl.Add(Late + u"     other"_s);
    f.edl.Select(0);
    f.window.captionBox = u"half typed"_s;
    // Track 1 starts at 2000 ms, so 12000 and 22000 are 00:10.0 and 00:20.0 within it.
    SetStartMark(*f.player, 12000);
    SetEndMark(*f.player, 22000);
    f.player->S.Looping = looping;
    // Counted after the setup, so that a command from opening the disc or setting the marks isn't
    // blamed on the key.
    const qsizetype commands = f.device.Log.size();

    KeyDown(*f.player, code, shift);

    QCOMPARE(f.edl.Items().ToList(), (QStringList{expected, Late + u"     other"_s}));
    QVERIFY(f.player->S.EDLChanged);
    // The selection follows its entry; the caption box and playback are left alone.
    QCOMPARE(f.edl.SelectedIndex(), 1);
    QCOMPARE(f.window.captionBox, u"half typed"_s);
    QCOMPARE(f.device.Log.size(), commands);
}

void TestKeys::hotKeyStoreNeverReplacesAndTakesSortedPlace()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Same times, caption "e": case-insensitively "e" < "F3", although 'F' < 'e' in code order.
    f.edl.Add(Early + u"     e"_s);
    SetStartMark(*f.player, 12000);
    SetEndMark(*f.player, 22000);

    // The second press stores an identical entry next to the first: a hot key adds and does not
    // overwrite.
    KeyDown(*f.player, F3, Shift);
    KeyDown(*f.player, F3, Shift);

    QCOMPARE(f.edl.Items().ToList(), (QStringList{Early + u"     e"_s, Early + u"     F3"_s,
                                         Early + u"     F3"_s}));
}

// The neighbours of the range 112 to 123 on both sides, and the letter F, whose code 70 must not
// be taken for a function key.
void TestKeys::keysOutsideTheFunctionRangeStoreNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("111, just below F1") << 111;
    QTest::newRow("124, just above F12") << 124;
    QTest::newRow("letter F") << 70;
}

void TestKeys::keysOutsideTheFunctionRangeStoreNothing()
{
    QFETCH(int, code);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const qsizetype commands = f.device.Log.size();

    // Tried with Shift for the storing path and without for the playing path. Both have to ignore
    // the code.
    KeyDown(*f.player, code, Shift);
    KeyDown(*f.player, code, 0);

    QCOMPARE(f.edl.Count(), 0);
    QVERIFY(!f.player->S.EDLChanged);
    QCOMPARE(f.device.Log.size(), commands);
}

// The entry that should play is looped in one row and not in the other. The earlier F3 entry is
// looped in both, so the second row would show Looping set if the wrong one were played.
void TestKeys::hotKeyPlayPlaysLastEntryOfThatName_data()
{
    QTest::addColumn<QString>("lateFlag");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("looped") << u" L  "_s << true << u" - Looping"_s;
    QTest::newRow("not looped") << u"     "_s << false << QString();
}

void TestKeys::hotKeyPlayPlaysLastEntryOfThatName()
{
    QFETCH(QString, lateFlag);
    QFETCH(bool, looping);
    QFETCH(QString, suffix);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Two entries are named F3, and the later one should win. F30 only begins with that name, and
    // "zz" is there so that a match can't be confused with simply taking the last entry for that
    // track.
    f.edl.Add(Early + u" L  F3"_s);
    f.edl.Add(Early + u"     F30"_s);
    f.edl.Add(Late + lateFlag + u"F3"_s);
    f.edl.Add(Late + u"     zz"_s);
    f.device.Log.clear();

    KeyDown(*f.player, F3, 0);

    // The list sorts as entries are added, so the position is looked up and not assumed. The next
    // check makes sure that the wanted entry really is the later of the two.
    const int later = int(f.edl.Items().ToList().indexOf(Late + lateFlag + u"F3"_s));
    QVERIFY(later > f.edl.Items().ToList().indexOf(Early + u" L  F3"_s));
    QCOMPARE(f.edl.SelectedIndex(), later);
    // Track 2 starts at 185000 ms, so its 00:30.0 is 215000 on the disc, the position in the "To"
    // command below.
    QCOMPARE(f.player->S.StartMark, 185000 + 30000);
    QCOMPARE(f.player->S.EndMark, 185000 + 40000);
    QCOMPARE(f.player->S.Looping, looping);
    QCOMPARE(f.player->S.CaptionSuffix, suffix);
    QCOMPARE(f.device.Log, (QStringList{u"To 215000"_s, u"Seek"_s, u"Play"_s}));
    // Playing an entry moves the selection and the marks but isn't an edit, so it must not lead to
    // a save prompt.
    QVERIFY(!f.player->S.EDLChanged);
}

// The caption has to equal the key's name exactly: no extra text, no other case and no added
// space. "F13" shares both characters with F3 but is another name.
void TestKeys::hotKeyPlayWithoutExactMatchDoesNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("more text after the name") << u"F3x"_s;
    QTest::newRow("lower case") << u"f3"_s;
    QTest::newRow("leading space") << u" F3"_s;
    QTest::newRow("other key") << u"F13"_s;
}

void TestKeys::hotKeyPlayWithoutExactMatchDoesNothing()
{
    QFETCH(QString, caption);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.edl.Add(Late + u"     "_s + caption);
    // Remembered from the freshly opened disc, because a key without a match must leave both marks
    // where they were.
    const TimeMs start = f.player->S.StartMark, end = f.player->S.EndMark;
    const qsizetype commands = f.device.Log.size();

    KeyDown(*f.player, F3, 0);

    QCOMPARE(f.edl.SelectedIndex(), -1);
    QCOMPARE(f.player->S.StartMark, start);
    QCOMPARE(f.player->S.EndMark, end);
    QCOMPARE(f.device.Log.size(), commands);
}

// The caption box takes digits for itself when it has the focus, but function keys must still
// store and play, and must leave the half-typed text alone.
void TestKeys::functionKeysWorkWhileCaptionBoxHasFocus()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    CaptionBoxGotFocus(*f.player);
    f.window.captionBox = u"typing"_s;
    SetStartMark(*f.player, 215000);
    SetEndMark(*f.player, 225000);

    KeyDown(*f.player, F3, Shift);
    QCOMPARE(f.edl.Items().ToList(), QStringList{u"[02] 00:30.0 - [02] 00:40.0     F3"_s});

    // Moves the start mark away from the stored entry, so that finding it at 215000 again proves
    // that the key set it.
    SetStartMark(*f.player, 2000);
    KeyDown(*f.player, F3, 0);
    QCOMPARE(f.edl.SelectedIndex(), 0);
    QCOMPARE(f.player->S.StartMark, 215000);
    // The log still holds the commands from opening the disc, so only the last three are compared.
    QCOMPARE(f.device.Log.mid(f.device.Log.size() - 3),
             (QStringList{u"To 215000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.window.captionBox, u"typing"_s);
}

// Covers both digit ranges, 48 to 57 and 96 to 105, and the codes next to them. A digit that is
// ignored shows as a countdown of 0 with the start mark still on track 1.
void TestKeys::digitsReachTrackEntryOnlyWithoutCaptionFocus_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("captionFocused");
    QTest::addColumn<int>("countdown"); // what a first digit 1 sets
    QTest::addColumn<TimeMs>("startMark");

    // On a 12-track disc a 1 waits for a second digit; a 7 plays track 7 at once.
    const TimeMs track1 = 2000, track7 = 2000 + 6 * 180000;
    QTest::newRow("main 1") << 49 << 0 << false << 5 << track1;
    QTest::newRow("main 7") << 55 << 0 << false << 0 << track7;
    QTest::newRow("keypad 1") << 97 << 0 << false << 5 << track1;
    QTest::newRow("keypad 7") << 103 << 0 << false << 0 << track7;
    // A modifier doesn't turn a digit into something else, unlike with the function keys, where it
    // decides between storing and playing.
    QTest::newRow("Shift+7 still a digit") << 55 << Shift << false << 0 << track7;
    QTest::newRow("Ctrl+keypad 7 still a digit") << 103 << Ctrl << false << 0 << track7;
    QTest::newRow("main 7, caption focused") << 55 << 0 << true << 0 << track1;
    QTest::newRow("keypad 1, caption focused") << 97 << 0 << true << 0 << track1;
    QTest::newRow("47 is not a digit") << 47 << 0 << false << 0 << track1;
    QTest::newRow("58 is not a digit") << 58 << 0 << false << 0 << track1;
    QTest::newRow("95 is not a digit") << 95 << 0 << false << 0 << track1;
    QTest::newRow("106 is not a digit") << 106 << 0 << false << 0 << track1;
}

void TestKeys::digitsReachTrackEntryOnlyWithoutCaptionFocus()
{
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(bool, captionFocused);
    QFETCH(int, countdown);
    QFETCH(TimeMs, startMark);

    PlayerFixture f;
    f.OpenWith(EvenDisc(12));
    if (captionFocused)
        CaptionBoxGotFocus(*f.player);
    // The rows for ignored keys expect this same value afterwards, so it has to be confirmed
    // before the key is sent.
    QCOMPARE(f.player->S.StartMark, 2000);

    KeyDown(*f.player, code, shift);

    QCOMPARE(f.player->S.TrackEntryCountdown, countdown);
    // The number is checked only while entry is waiting for a second digit. The rows that wait all
    // send a 1.
    if (countdown != 0)
        QCOMPARE(f.player->S.TrackEntryNumber, 1);
    QCOMPARE(f.player->S.StartMark, startMark);
    QCOMPARE(f.edl.Count(), 0);
}

void TestKeys::captionFocusChoosesDefaultButton()
{
    PlayerFixture f;
    // Starts from Play so that the change to Store is visible. No disc is opened, as the focus
    // handlers don't need one.
    f.window.defaultButton = DefaultButton::Play;

    CaptionBoxGotFocus(*f.player);
    QCOMPARE(f.window.defaultButton, DefaultButton::Store);
    QVERIFY(f.player->S.CaptionFocused);

    CaptionBoxLostFocus(*f.player);
    QCOMPARE(f.window.defaultButton, DefaultButton::Play);
    QVERIFY(!f.player->S.CaptionFocused);
}

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
