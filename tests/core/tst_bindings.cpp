// The one table of key bindings: a key runs the operation its row names, with the modifiers and
// the focus its row takes; the help document's key table and the manual page list every row and
// no other.

#include "support/PlayerFixture.h"
#include "ManualPage.h"

#include "app/CommandLine.h"
#include "input/KeyCodes.h"
#include "player/Bindings.h"
#include "player/Keys.h"
#include "player/Transport.h"
#include "player/Seeking.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using tw::testing::ManualItem;
using tw::testing::ManualItems;

namespace {
// The <kbd> names of the help document's table of all keys.
QStringList DocumentedKeys()
{
    // The path comes from the environment. If the variable is unset or the file cannot be opened,
    // the result is an empty list, which the calling test reports before it compares names.
    QFile file(qEnvironmentVariable("TONEWELL_SOURCE_DIR") + u"/docs/tonewell.html"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype start = html.indexOf(u"<table id=\"key-table\">"_s);
    // Searching from the start of the key table finds its own closing tag and not that of a table
    // further up. If either tag is missing, the check below returns an empty list.
    const qsizetype end = html.indexOf(u"</table>"_s, start);
    if (start < 0 || end < 0)
        return {};
    QStringList names;
    // The lazy .*? ends at the nearest closing tag, so two keys in one table cell come out as two
    // names.
    static const QRegularExpression kbd(u"<kbd>(.*?)</kbd>"_s);
    // The names stand in HTML, where an ampersand is written &amp;. It is turned back so that the
    // name equals the one in the binding table; other entities are left as they are.
    for (const auto& m : kbd.globalMatch(html.mid(start, end - start)))
        names << m.captured(1).replace(u"&amp;"_s, u"&"_s);
    return names;
}
} // namespace

// The tests go from the table outwards. KeyOperation is asked first, with no player; then KeyDown
// is sent to a player on a simulated device, and its effect is read from the device, the player's
// state and the fake window. The last two compare the names in the table with the help document
// and the manual page in both directions, so a key added, renamed or removed in one place fails
// until the others follow.
class TestBindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysNameTheirOperation_data();
    void keysNameTheirOperation();
    void pauseKeyPausesAndPlaysOnEvenInTheCaptionBox();
    void keysOfAControlActOnlyWhileItHasTheFocus_data();
    void keysOfAControlActOnlyWhileItHasTheFocus();
    void menuKeyOpensThePopupByTheFocusedControl();
    void theHelpDocumentListsEveryKeyOfTheTable();
    void theManualPageListsEveryKeyOfTheTable();
};

void TestBindings::keysNameTheirOperation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("captionFocused");
    // Where this is false, the two columns after it are zeros that are not compared.
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("number");
    // Function keys have consecutive codes, so F1 + 4 is F5, and the hot key's number counts from
    // 1. The caption box has the focus here and the key is bound all the same, unlike a digit.
    QTest::newRow("F5 plays hot key 5") << Vk::F1 + 4 << 0 << true << true << int(Op::HotKeyPlay) << 5;
    QTest::newRow("Ctrl+F12 stores hot key 12") << Vk::F12 << Mod::Ctrl << false << true << int(Op::HotKeyStore) << 12;
    // One code past F12: the range of hot keys must end at twelve.
    QTest::newRow("F13 is nothing") << Vk::F12 + 1 << 0 << false << false << 0 << 0;
    // For a digit key the number is the digit itself, so 0 is a real value here. In the rows for
    // speed, volume and pause it merely means that the operation takes no number.
    QTest::newRow("keypad 0 is digit 0") << Vk::Pad0 << 0 << false << true << int(Op::TrackDigit) << 0;
    QTest::newRow("Shift+9 is digit 9") << Vk::Digit9 << Mod::Shift << false << true << int(Op::TrackDigit) << 9;
    // With the caption box focused the key must yield no operation, or a 3 typed into a caption
    // would also act on the player.
    QTest::newRow("a digit in the caption box types") << Vk::Digit0 + 3 << 0 << true << false << 0 << 0;
    QTest::newRow("[ is slower") << Vk::BracketLeft << 0 << false << true << int(Op::SlowerSpeed) << 0;
    QTest::newRow("[ in the caption box types") << Vk::BracketLeft << 0 << true << false << 0 << 0;
    QTest::newRow("keypad + is louder") << Vk::PadPlus << 0 << false << true << int(Op::VolumeUp) << 0;
    // Two conditions at once that stop other keys: Alt is held and the caption box has the focus.
    // Neither may keep Pause from working.
    QTest::newRow("Pause pauses") << Vk::Pause << Mod::Alt << true << true << int(Op::PauseOrResume) << 0;
    QTest::newRow("a letter is nothing") << Vk::LetterA << 0 << false << false << 0 << 0;
}

void TestBindings::keysNameTheirOperation()
{
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(bool, captionFocused);
    QFETCH(bool, bound);
    QFETCH(int, op);
    QFETCH(int, number);
    const std::optional<Operation> found = KeyOperation(code, shift, captionFocused);
    QCOMPARE(found.has_value(), bound);
    // An empty optional must not be dereferenced, so the operation is compared just for the bound
    // rows.
    if (bound)
        QCOMPARE(*found, (Operation{Op(op), number}));
}

// One key does both: the first press pauses and adds the suffix, the second plays on and removes
// it. The caption box gets the focus before the first press and keeps it through both.
void TestBindings::pauseKeyPausesAndPlaysOnEvenInTheCaptionBox()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFromCurrent(*f.player);
    CaptionBoxGotFocus(*f.player);
    KeyDown(*f.player, Vk::Pause, 0);
    QCOMPARE(f.device.Mode(), ModePaused);
    QCOMPARE(f.player->S.CaptionSuffix, u" - Paused"_s);
    KeyDown(*f.player, Vk::Pause, 0);
    QCOMPARE(f.device.Mode(), ModePlaying);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
}

// The ruler's keys play from a time as a left press there does; JUMP's Shift and Ctrl jump as
// its right and middle buttons do. With the focus elsewhere the same keys do nothing.
void TestBindings::keysOfAControlActOnlyWhileItHasTheFocus_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("from");   // where the disc plays before the key
    QTest::addColumn<int>("played"); // where it plays from after it; -1: it stands where it was
    // The columns are plain ints, so the enum needs no metatype declaration; the test casts the
    // value back.
    const int ruler = int(FocusedControl::Ruler);
    const int jump = int(FocusedControl::JumpCell);
    const int other = int(FocusedControl::Other);
    QTest::newRow("Left: 5 s earlier") << Vk::Left << 0 << ruler << 100000 << 95000;
    QTest::newRow("Right: 5 s later") << Vk::Right << 0 << ruler << 100000 << 105000;
    // 5 s before 4000 would be -1000, so the key goes to the lower limit instead. That limit is
    // 2000, where track 1 starts, not 0.
    QTest::newRow("Left stops at track 1's start") << Vk::Left << 0 << ruler << 4000 << 2000;
    // 598000 + 5000 = 603000 is beyond the disc, so the position is held at its length, 600000.
    QTest::newRow("Right stops at the disc's end") << Vk::Right << 0 << ruler << 598000 << 600000;
    QTest::newRow("Home: the disc's start") << Vk::Home << 0 << ruler << 300000 << 2000;
    QTest::newRow("End: the last track's start") << Vk::End << 0 << ruler << 100000 << 412500;
    QTest::newRow("Left elsewhere is nothing") << Vk::Left << 0 << other << 100000 << -1;
    // JUMP takes Space with a modifier but not End, so the key is left for whatever else handles
    // it and playback stays as it was.
    QTest::newRow("End on JUMP is the strip's") << Vk::End << 0 << jump << 100000 << -1;
    QTest::newRow("Shift+Left on the ruler is nothing") << Vk::Left << Mod::Shift << ruler << 100000 << -1;
    // The modifier picks the distance: 100000 - 6000 = 94000 with Shift, and 100000 - 12000 =
    // 88000 with Ctrl in the next row.
    QTest::newRow("Shift+Space on JUMP: 6 s") << Vk::Space << Mod::Shift << jump << 100000 << 94000;
    QTest::newRow("Ctrl+Space on JUMP: 12 s") << Vk::Space << Mod::Ctrl << jump << 100000 << 88000;
    QTest::newRow("Ctrl+Space on the ruler is nothing") << Vk::Space << Mod::Ctrl << ruler << 100000 << -1;
}

void TestBindings::keysOfAControlActOnlyWhileItHasTheFocus()
{
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(int, focus);
    QFETCH(int, from);
    QFETCH(int, played);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Playing and then pausing leaves the disc standing at a known time. A key that acts shows by
    // a new position and by play starting again; a key that does nothing leaves both the position
    // and the pause.
    PlayFrom(*f.player, from);
    PausePlayback(*f.player);
    const FocusedControl place = FocusedControl(focus);
    // KeyTakenFromFocus says beforehand whether the focused control uses this key. Its answer must
    // agree with what KeyDown then does, or a key would be claimed without effect or act without
    // being claimed.
    QCOMPARE(KeyTakenFromFocus(code, shift, place), played >= 0);
    KeyDown(*f.player, code, shift, place);
    if (played < 0) {
        QCOMPARE(f.device.Position(), from);
        QCOMPARE(f.device.Mode(), ModePaused);
        return;
    }
    QCOMPARE(f.device.Position(), played);
    // The start mark moves along with playback, so it has to hold the new time and not the one
    // from before the key.
    QCOMPARE(f.player->S.StartMark, played);
    if (played < ThreeTracks().DiscLength) // from the very end the disc stops at once
        QCOMPARE(f.device.Mode(), ModePlaying);
}

void TestBindings::menuKeyOpensThePopupByTheFocusedControl()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // A speed set on the device beforehand, which must turn up as the checked entry when the popup
    // opens.
    f.device.SetSpeed(80);
    KeyDown(*f.player, Vk::Menu, 0);
    QCOMPARE(f.window.popups, QList<QPoint>{f.window.focusedControlPoint});
    // Set up as the right button's menu is: the disc's lines enabled, the speed checked.
    QCOMPARE(f.window.labelCommandsEnabled.last(), true);
    QCOMPARE(f.window.speedChecked, 80);

    // The caption box keeps the key for its own menu; Shift+F10 stays a hot key.
    CaptionBoxGotFocus(*f.player);
    // Gives no second popup, which the count further down proves. The focus is taken away again
    // before the next key, so that the caption box plays no part in it.
    KeyDown(*f.player, Vk::Menu, 0);
    CaptionBoxLostFocus(*f.player);
    // F1 + 9 is F10. Many desktops use Shift+F10 to open a context menu, but here it has to add an
    // entry to the edit list and leave the number of popups at one.
    KeyDown(*f.player, Vk::F1 + 9, Mod::Shift);
    QCOMPARE(f.window.popups.size(), 1);
    QCOMPARE(f.edl.Count(), 1);
}

void TestBindings::theHelpDocumentListsEveryKeyOfTheTable()
{
    const QStringList documented = DocumentedKeys();
    // Without this check an unreadable document would show up as a missing first key, which hides
    // the real cause.
    QVERIFY2(!documented.isEmpty(), "the help document has no table of all keys");
    QStringList inTable;
    for (const KeyBinding& b : KeyBindings())
        inTable << QString::fromUtf16(b.Name);
    // First direction: each key of the table is documented. The loop after it catches names left
    // in the document once their binding is gone. Membership is compared, not order or count.
    for (const QString& name : inTable)
        QVERIFY2(documented.contains(name), qPrintable(u"the help does not list the key "_s + name));
    for (const QString& name : documented)
        QVERIFY2(inTable.contains(name), qPrintable(u"the help lists a key the table lacks: "_s + name));
}

void TestBindings::theManualPageListsEveryKeyOfTheTable()
{
    // Its KEYS section lists the table's keys before its first subsection, those of the focused
    // controls (Space, Tab ...) after it; --help points there.
    QStringList listed;
    // A tag may name several keys at once, separated by a comma and a space, and is split into
    // single names so that they can be matched one by one with the table.
    for (const ManualItem& item : ManualItems(u"KEYS"_s)) {
        if (item.Subsection.isEmpty())
            listed << item.Tag.split(u", "_s);
    }
    QVERIFY2(!listed.isEmpty(), "the manual page lists no keys");
    QStringList inTable;
    for (const KeyBinding& b : KeyBindings())
        inTable << QString::fromUtf16(b.Name);
    for (const QString& name : inTable)
        QVERIFY2(listed.contains(name), qPrintable(u"the manual page does not list the key "_s + name));
    for (const QString& name : listed)
        QVERIFY2(inTable.contains(name), qPrintable(u"the manual page lists a key the table lacks: "_s + name));
    // value() throws if --help gave no answer, so the test fails there instead of reading an empty
    // optional.
    const ArgumentsAnswer answer = AnswerArguments(ParseArguments({u"tonewell"_s, u"--help"_s})).value();
    QVERIFY2(answer.Out.contains(u"keys of the window"_s, Qt::CaseInsensitive) && answer.Out.contains(u"man tonewell"_s),
             qPrintable(answer.Out));
}

QTEST_GUILESS_MAIN(TestBindings)
#include "tst_bindings.moc"
