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
    QFile file(qEnvironmentVariable("TONEWELL_SOURCE_DIR") + u"/docs/tonewell.html"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype start = html.indexOf(u"<table id=\"key-table\">"_s);
    const qsizetype end = html.indexOf(u"</table>"_s, start);
    if (start < 0 || end < 0)
        return {};
    QStringList names;
    static const QRegularExpression kbd(u"<kbd>(.*?)</kbd>"_s);
    for (const auto& m : kbd.globalMatch(html.mid(start, end - start)))
        names << m.captured(1).replace(u"&amp;"_s, u"&"_s);
    return names;
}
} // namespace

class TestBindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysNameTheirOperation_data();
    void keysNameTheirOperation();
    void pauseKeyPausesAndPlaysOnEvenInTheCaptionBox();
    void theHelpDocumentListsEveryKeyOfTheTable();
    void theManualPageListsEveryKeyOfTheTable();
};

void TestBindings::keysNameTheirOperation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("captionFocused");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("number");
    QTest::newRow("F5 plays hot key 5") << Vk::F1 + 4 << 0 << true << true << int(Op::HotKeyPlay) << 5;
    QTest::newRow("Ctrl+F12 stores hot key 12") << Vk::F12 << Mod::Ctrl << false << true << int(Op::HotKeyStore) << 12;
    QTest::newRow("F13 is nothing") << Vk::F12 + 1 << 0 << false << false << 0 << 0;
    QTest::newRow("keypad 0 is digit 0") << Vk::Pad0 << 0 << false << true << int(Op::TrackDigit) << 0;
    QTest::newRow("Shift+9 is digit 9") << Vk::Digit9 << Mod::Shift << false << true << int(Op::TrackDigit) << 9;
    QTest::newRow("a digit in the caption box types") << Vk::Digit0 + 3 << 0 << true << false << 0 << 0;
    QTest::newRow("[ is slower") << Vk::BracketLeft << 0 << false << true << int(Op::SlowerSpeed) << 0;
    QTest::newRow("[ in the caption box types") << Vk::BracketLeft << 0 << true << false << 0 << 0;
    QTest::newRow("keypad + is louder") << Vk::PadPlus << 0 << false << true << int(Op::VolumeUp) << 0;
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
    if (bound)
        QCOMPARE(*found, (Operation{Op(op), number}));
}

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

void TestBindings::theHelpDocumentListsEveryKeyOfTheTable()
{
    const QStringList documented = DocumentedKeys();
    QVERIFY2(!documented.isEmpty(), "the help document has no table of all keys");
    QStringList inTable;
    for (const KeyBinding& b : KeyBindings())
        inTable << QString::fromUtf16(b.Name);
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
    const ArgumentsAnswer answer = AnswerArguments(ParseArguments({u"tonewell"_s, u"--help"_s})).value();
    QVERIFY2(answer.Out.contains(u"keys of the window"_s, Qt::CaseInsensitive) && answer.Out.contains(u"man tonewell"_s),
             qPrintable(answer.Out));
}

QTEST_GUILESS_MAIN(TestBindings)
#include "tst_bindings.moc"
