// Where the popup menu opens, which release opens it, and Stay On Top.

#include "support/PlayerFixture.h"

#include "menu/Popup.h"
#include "player/Popup.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// Checks where the popup menu opens, which mouse release opens it, and the Stay On Top toggle. The
// position rows go straight to PopupMenuPoint; the other tests each drive a fresh PlayerFixture
// and compare what its window recorded, so no state carries over between them.
class TestPopup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuPointDividesWholeTwips_data();
    void menuPointDividesWholeTwips();
    void onlyRightButtonOpensMenu_data();
    void onlyRightButtonOpensMenu();
    void stayOnTopSwitchesStackingThenCheckMark();
};

void TestPopup::menuPointDividesWholeTwips_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("expected");

    // Across, (1500 + 300) / 15 = 120; down, (900 + 150) / 15 = 70, plus 12 makes 82.
    QTest::newRow("the worked example") << QRect(1500, 900, 7470, 1350) << 300 << 150 << QPoint(120, 82);
    // 14 / 15 gives 0 both ways, leaving the bare 12 down; rounding would give 1 and 13.
    QTest::newRow("remainders dropped") << QRect(14, 0, 7470, 1350) << 0 << 14 << QPoint(0, 12);
    // The sum is divided, not its parts: (1514 + 1) / 15 = 101, where 1514 / 15 + 1 / 15 would
    // give 100.
    QTest::newRow("sum crosses a pixel") << QRect(1514, 0, 7470, 1350) << 1 << 29 << QPoint(101, 13);
    QTest::newRow("top-left corner") << QRect(0, 0, 7470, 1350) << 0 << 0 << QPoint(0, 12);
}

void TestPopup::menuPointDividesWholeTwips()
{
    QFETCH(QRect, window);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, expected);
    QCOMPARE(PopupMenuPoint(window, x, y), expected);
}

void TestPopup::onlyRightButtonOpensMenu_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("opens");

    QTest::newRow("left") << 1 << 0 << false;
    QTest::newRow("middle") << 4 << 0 << false;
    QTest::newRow("left with Shift") << 1 << 1 << false;
    QTest::newRow("right") << 2 << 0 << true;
    QTest::newRow("right with Ctrl+Alt+Shift") << 2 << 7 << true;
}

void TestPopup::onlyRightButtonOpensMenu()
{
    QFETCH(int, button);
    QFETCH(int, shift);
    QFETCH(bool, opens);

    PlayerFixture f;
    f.window.rect = QRect(1500, 900, 7470, 1350);

    WindowMouseUp(*f.player, button, shift, 300, 150);

    // Comparing the whole list also catches a menu opened twice by one release.
    QCOMPARE(f.window.popups, opens ? QList<QPoint>{QPoint(120, 82)} : QList<QPoint>{});
}

void TestPopup::stayOnTopSwitchesStackingThenCheckMark()
{
    PlayerFixture f;
    QVERIFY(!f.window.onTopChecked);

    ToggleStayOnTop(*f.player);
    QCOMPARE(f.window.stayOnTopCalls, QList<bool>{true});
    QVERIFY(f.window.onTopChecked);

    ToggleStayOnTop(*f.player);
    // The list keeps the first call, so the second toggle must add exactly one, false.
    QCOMPARE(f.window.stayOnTopCalls, (QList<bool>{true, false}));
    QVERIFY(!f.window.onTopChecked);
    QCOMPARE(f.window.popups, QList<QPoint>{});
}

QTEST_GUILESS_MAIN(TestPopup)
#include "tst_popup.moc"
