// The window's two heights, its minimum width and the width-dependent controls, and the switch
// between the compact and the expanded layout.

#include "support/PlayerFixture.h"

#include "player/Layout.h"
#include "timeline/Layout.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// A window that, like the real one, raises the Resize event from inside SetWindowRect.
class ResizingWindow : public FakeWindow {
public:
    // Stays null while ResizingPlayer builds its members, so a rectangle set during that time
    // raises no Resize.
    Player* player = nullptr;
    int setRectCalls = 0;
    // Counts the resize runs now nested inside SetWindowRect; deepest keeps the highest value it
    // reached.
    int depth = 0;
    int deepest = 0;

    void SetWindowRect(const QRect& twips) override
    {
        ++setRectCalls;
        // Taken before the base call, which overwrites rect. A move that keeps the size raises no
        // Resize.
        const bool sizeChanged = twips.size() != rect.size();
        FakeWindow::SetWindowRect(twips);
        // The limit of five ends the recursion if WindowResized kept asking for yet another size,
        // so the test would fail on its counts and not overflow the stack.
        if (player && sizeChanged && depth < 5) {
            ++depth;
            deepest = std::max(deepest, depth);
            WindowResized(*player);
            --depth;
        }
    }
};

// A whole player around a ResizingWindow.
struct ResizingPlayer {
    QTemporaryDir dir;
    SimulatedDevice device;
    ResizingWindow window;
    SettingsFile settings{dir.filePath(u"tonewell.ini"_s)};
    EditList edl;
    // Declared last because it is built from the members above. Members are constructed in
    // declaration order and destroyed in reverse, so the player goes before the device, window,
    // settings and list it was given.
    Player player{{}, device, window, settings, edl, dir.path()};

    ResizingPlayer() { window.player = &player; }
};

} // namespace

// The resize cases set window.rect as a drag would leave it, call WindowResized and read what the
// fake window recorded. The plain fake raises no event of its own, so the two cases about a Resize
// raised from inside SetWindowRect use ResizingPlayer instead.
class LayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resizeSnapsHeightAndLaysOutWidth_data();
    void resizeSnapsHeightAndLaysOutWidth();
    void minimisedWindowIsNotLaidOut();
    void rulerIsDrawnOnlyOnceTheDeviceIsOpen();
    void nestedResizeChangesNothingFurther();
    void editTwiceExpandsThenFolds();
    void expandedHeightSurvivesTheResizeItRaises();
};

// In every row the ruler is 220 twips narrower than the expected window and the buttons start 3715
// twips before its right edge. For the 5700 minimum that gives 5480 and 1985.
void LayoutTest::resizeSnapsHeightAndLaysOutWidth_data()
{
    QTest::addColumn<QSize>("dragged");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rulerWidth");
    QTest::addColumn<int>("buttonsLeft");

    QTest::newRow("start-up width") << QSize(7470, 1350) << false << QSize(7470, 1350) << 7250
                                    << 3755;
    QTest::newRow("below the minimum width") << QSize(4000, 1350) << false << QSize(5700, 1350)
                                             << 5480 << 1985;
    QTest::newRow("exactly the minimum") << QSize(5700, 1350) << false << QSize(5700, 1350)
                                         << 5480 << 1985;
    QTest::newRow("compact height snaps back") << QSize(7470, 2000) << false
                                               << QSize(7470, 1350) << 7250 << 3755;
    // The layout flag decides the height, not the nearer value: 2000 is closer to 1350 than to
    // 3585, yet an expanded window goes to 3585.
    QTest::newRow("expanded height snaps back") << QSize(7470, 2000) << true
                                                << QSize(7470, 3585) << 7250 << 3755;
    QTest::newRow("narrow and short") << QSize(100, 100) << true << QSize(5700, 3585) << 5480
                                      << 1985;
    QTest::newRow("wide") << QSize(20220, 1350) << false << QSize(20220, 1350) << 20000
                          << 16505;
}

void LayoutTest::resizeSnapsHeightAndLaysOutWidth()
{
    QFETCH(QSize, dragged);
    QFETCH(bool, expanded);
    QFETCH(QSize, size);
    QFETCH(int, rulerWidth);
    QFETCH(int, buttonsLeft);
    PlayerFixture f;
    f.player->S.Expanded = expanded;
    f.window.rect = QRect(QPoint(300, 200), dragged);

    WindowResized(*f.player);

    QCOMPARE(f.window.rect, QRect(QPoint(300, 200), size)); // left and top stay
    QCOMPARE(f.window.layouts.size(), 1);
    const WindowLayout& layout = f.window.layouts[0];
    QCOMPARE(layout.Width, size.width());
    QCOMPARE(layout.Height, size.height());
    QCOMPARE(layout.RulerWidth, rulerWidth);
    QCOMPARE(layout.ButtonsLeft, buttonsLeft);
    // The transport strip ends where the ruler ends, and clears the left strip (60 .. 1575).
    QCOMPARE(layout.ButtonsLeft + ButtonsWidth, RulerLeft + layout.RulerWidth);
    // The tightest case is the minimum width, where the buttons start at 1985 and leave 410 twips
    // free.
    QVERIFY(layout.ButtonsLeft > 1575);
}

void LayoutTest::minimisedWindowIsNotLaidOut()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Both the width and the height are wrong on purpose, so a layout run that ignored the
    // minimised state would change the rectangle.
    f.window.rect = QRect(300, 200, 4000, 2000);
    f.window.minimised = true;
    f.window.backgrounds.clear();

    WindowResized(*f.player);
    QCOMPARE(f.window.rect, QRect(300, 200, 4000, 2000));
    QVERIFY(f.window.layouts.isEmpty());
    QVERIFY(f.window.backgrounds.isEmpty());

    f.window.minimised = false; // the restore raises Resize
    WindowResized(*f.player);
    QCOMPARE(f.window.rect, QRect(300, 200, 5700, 1350));
    QCOMPARE(f.window.layouts.size(), 1);
    QCOMPARE(f.window.backgrounds.size(), 1);
}

void LayoutTest::rulerIsDrawnOnlyOnceTheDeviceIsOpen()
{
    PlayerFixture f; // start-up has not opened the device: Loaded is false
    f.window.rect = QRect(300, 200, 7470, 1350);
    WindowResized(*f.player);
    QCOMPARE(f.window.layouts.size(), 1);
    QVERIFY(f.window.backgrounds.isEmpty());

    f.OpenWith(ThreeTrackDisc());
    // Drops what opening the disc drew, so that the count below belongs to the resize alone.
    f.window.backgrounds.clear();
    f.window.rect = QRect(300, 200, 9470, 1350);
    WindowResized(*f.player);
    QCOMPARE(f.window.backgrounds.size(), 1);
    // The background follows the new width: track 1's label moves with the ruler's 9250 twips.
    const double stretch = 9250.0 * 183000 / 600000;
    // With a ruler of 9250 (9470 - 220) the three terms are 33.33 - 89.19 + 1525, about 1469.14.
    // The ruler width cancels out of the last term, so the middle one carries the change: at 7250
    // it would be 113.79 and the label would sit near 1444.54.
    QVERIFY(qAbs(f.window.backgrounds[0].Labels[0].X
                 - (10000.0 * 2000 / 600000 - 150 * 5500.0 / 9250 + stretch * 5000 / 9250))
            < 1e-9);
}

void LayoutTest::nestedResizeChangesNothingFurther()
{
    ResizingPlayer r;
    r.player.S.Loaded = true;
    r.window.rect = QRect(300, 200, 4000, 2000);

    WindowResized(r.player);

    QCOMPARE(r.window.rect, QRect(300, 200, 5700, 1350));
    QCOMPARE(r.window.setRectCalls, 1); // the nested run found the size right
    QCOMPARE(r.window.deepest, 1);
    // One layout comes from the outer run and one from the nested run. They must agree, because
    // whichever is applied last is what the window keeps.
    QCOMPARE(r.window.layouts.size(), 2);
    QCOMPARE(r.window.layouts[0].RulerWidth, 5480);
    QCOMPARE(r.window.layouts[1].RulerWidth, 5480);
    QCOMPARE(r.window.layouts[0].Height, r.window.layouts[1].Height);
}

void LayoutTest::editTwiceExpandsThenFolds()
{
    PlayerFixture f;
    // No Resize follows the height change here, so the rectangles below are the work of
    // ToggleExpanded itself.
    f.window.rect = QRect(300, 200, 7470, 1350);

    ToggleExpanded(*f.player);
    QVERIFY(f.player->S.Expanded);
    QCOMPARE(f.window.rect, QRect(300, 200, 7470, 3585));
    QVERIFY(f.window.editControlsEnabled);
    QVERIFY(f.window.captionBoxFocused);

    // Reset by hand, since the first toggle set it; otherwise the last check could not tell
    // whether folding takes the focus again.
    f.window.captionBoxFocused = false;
    ToggleExpanded(*f.player);
    QVERIFY(!f.player->S.Expanded);
    QCOMPARE(f.window.rect, QRect(300, 200, 7470, 1350));
    QVERIFY(!f.window.editControlsEnabled);
    QVERIFY(!f.window.captionBoxFocused);
}

// The height change raises Resize, which snaps the height to the layout chosen: the choice
// must be made before, or the window would snap straight back.
void LayoutTest::expandedHeightSurvivesTheResizeItRaises()
{
    ResizingPlayer r;
    r.window.rect = QRect(300, 200, 7470, 1350);

    ToggleExpanded(r.player);
    // Had the layout flag been switched after the height, the nested WindowResized would have put
    // back 1350 here, and 3585 after the second toggle.
    QCOMPARE(r.window.rect.height(), ExpandedHeight);
    QCOMPARE(r.window.layouts.last().Height, ExpandedHeight);

    ToggleExpanded(r.player);
    QCOMPARE(r.window.rect.height(), CompactHeight);
    QCOMPARE(r.window.layouts.last().Height, CompactHeight);
}

QTEST_GUILESS_MAIN(LayoutTest)
#include "tst_layout.moc"
