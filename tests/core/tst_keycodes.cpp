// Qt keys, buttons and modifiers as the codes the core acts on.

#include <QTest>

#include "input/KeyCodes.h"

using namespace tw;

// Checks the three functions that turn Qt input into plain numbers: VirtualKeyCode for keys,
// MouseButtonCode for buttons and ShiftState for modifiers. The key and modifier tests run over
// tables of input and expected code, while the few buttons are checked directly. In all three,
// input without a code of its own gives 0.
class TestKeyCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysMapToVirtualKeyCodes_data();
    void keysMapToVirtualKeyCodes();
    void mouseButtonsMapToButtonCodes();
    void modifiersMapToShiftBits_data();
    void modifiersMapToShiftBits();
};

void TestKeyCodes::keysMapToVirtualKeyCodes_data()
{
    QTest::addColumn<int>("key");
    // The column type is the flags type, and Qt Test insists that each value has exactly the
    // column's type. A single modifier is a plain enumerator, so the rows wrap it in
    // Qt::KeyboardModifiers.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << 116;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
    // Function keys run on from F1 at 112, so F3 is 114. Shift doesn't alter the code, as it is
    // reported separately through ShiftState.
    QTest::newRow("Shift+F3 keeps the key") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 114;
    QTest::newRow("Ctrl+F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers(Qt::ControlModifier) << 123;
    QTest::newRow("F13 is past the hot keys") << int(Qt::Key_F13) << none << 124;
    QTest::newRow("digit 0") << int(Qt::Key_0) << none << 48;
    QTest::newRow("digit 9") << int(Qt::Key_9) << none << 57;
    // Qt gives both zeros the same key, and only KeypadModifier tells them apart: 48 on the main
    // row, 96 on the keypad. Keypad digits count up from there, so 7 is 103.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 96;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 103;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 105;
    // With Shift held Qt reports the symbol and not the key, so "!" has to be traced back to the 1
    // key, code 49. The pairs follow the US layout.
    QTest::newRow("Shift+1 reports the digit key") << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 49;
    QTest::newRow("Shift+0 reports the digit key") << int(Qt::Key_ParenRight) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 48;
    QTest::newRow("letter A") << int(Qt::Key_A) << none << 65;
    QTest::newRow("letter Z") << int(Qt::Key_Z) << none << 90;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13;
    // Return and keypad Enter are different keys in Qt but share code 13.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 16;
    // Unlike Enter, the two minus keys keep separate codes, 109 on the keypad and 189 on the main
    // part.
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 109;
    QTest::newRow("main minus") << int(Qt::Key_Minus) << none << 189;
    QTest::newRow("Shift+[ reports the bracket key") << int(Qt::Key_BraceLeft) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 219;
    QTest::newRow("Shift+] reports the bracket key") << int(Qt::Key_BraceRight) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 221;
    QTest::newRow("Shift+backslash reports the backslash key") << int(Qt::Key_Bar) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 220;
    QTest::newRow("Shift+, reports the comma key") << int(Qt::Key_Less) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 188;
    QTest::newRow("unknown key") << int(Qt::Key_LaunchMail) << none << 0;
    // The step back from symbol to digit is taken only with Shift. Without it, "!" must not pass
    // for a 1.
    QTest::newRow("symbol without shift is no digit") << int(Qt::Key_Exclam) << none << 0;
}

void TestKeyCodes::keysMapToVirtualKeyCodes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QCOMPARE(VirtualKeyCode(key, modifiers), code);
}

void TestKeyCodes::mouseButtonsMapToButtonCodes()
{
    QCOMPARE(MouseButtonCode(Qt::LeftButton), 1);
    QCOMPARE(MouseButtonCode(Qt::RightButton), 2);
    QCOMPARE(MouseButtonCode(Qt::MiddleButton), 4);
    // Left, right and middle have the separate bits 1, 2 and 4, and a further button such as Back
    // gives 0.
    QCOMPARE(MouseButtonCode(Qt::BackButton), 0);
}

void TestKeyCodes::modifiersMapToShiftBits_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("shift");
    QTest::newRow("none") << Qt::KeyboardModifiers() << 0;
    QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << 2;
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 4;
    // The bits add up: 1 + 2 + 4 = 7.
    QTest::newRow("all three") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 7;
    // These modifiers must add no bit, or a keypad digit would look as if Shift, Ctrl or Alt were
    // held.
    QTest::newRow("keypad and meta do not count") << (Qt::KeypadModifier | Qt::MetaModifier) << 0;
}

void TestKeyCodes::modifiersMapToShiftBits()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, shift);
    QCOMPARE(ShiftState(modifiers), shift);
}

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
