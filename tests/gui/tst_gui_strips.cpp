// The picture strips and the icon: what they look like at one and two device pixels per pixel,
// and how a press is reported.

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cmath>

#include "forms/gui/AppIcon.h"
#include "forms/gui/ButtonStrip.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Gives the picture as an image of ratio times its logical size. With the device pixel ratio set,
// the painter keeps working in logical pixels, so the same painting code runs at both scales. The
// magenta ground makes any pixel the painting leaves out show up, as it is neither grey nor black.
QImage Picture(ButtonStrip::Kind kind, int ratio)
{
    const QSize size = ButtonStrip::PictureSize(kind);
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    ButtonStrip::PaintPicture(painter, kind);
    return image;
}

// Takes logical coordinates, scales them and cuts off the fraction: y 10.5 reads device row 10 at
// ratio 1 and row 21 at ratio 2.
QRgb At(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    return image.pixel(int(x * ratio), int(y * ratio));
}

// An RGB32 image reads back with alpha 255, which qRgb sets too, so whole pixel values can be
// compared with these two.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Ground = qRgb(0xC0, 0xC0, 0xC0);

} // namespace

// Lets the enum travel through the QVariant based test tables, in addColumn and QFETCH.
Q_DECLARE_METATYPE(ButtonStrip::Kind)

class TestStrips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each private slot as a test, except that a slot ending in _data fills the table
    // for the test of the same name, which then runs once per row.
    void symbolsArePureBlackAtEveryRatio_data();
    void symbolsArePureBlackAtEveryRatio();
    void barsHaveHardEdgesAtRatioTwo();
    void facesFillTheTopRowsAtTheirPitch_data();
    void facesFillTheTopRowsAtTheirPitch();
    void everyCellHasAGreyCaption_data();
    void everyCellHasAGreyCaption();
    void pressReportsTwipsOfTheStrip_data();
    void pressReportsTwipsOfTheStrip();
    void pictureDoesNotChangeOnPress();
    void everyCellSaysWhatItDoes_data();
    void everyCellSaysWhatItDoes();
    void keyboardChoosesAndPressesCells();
    void aClickGivesNoFocus();
    void iconIsADiscWithAnArrowOnTransparentGround();
};

// Each point is a cell's left edge, 34 times its index, plus an offset well inside the symbol. The
// JUMP shaft is at x 34 + 20 = 54, y 14.5, which is device pixel (108, 29) at ratio 2.
void TestStrips::symbolsArePureBlackAtEveryRatio_data()
{
    QTest::addColumn<ButtonStrip::Kind>("kind");
    QTest::addColumn<QPointF>("inside");
    QTest::addColumn<int>("ratio");
    const auto t = ButtonStrip::Kind::Transport;
    const auto m = ButtonStrip::Kind::More;
    for (int ratio : {1, 2}) {
        const char* r = ratio == 1 ? "%s @1" : "%s @2";
        QTest::addRow(r, "PLAY triangle") << t << QPointF(0 * 34 + 15, 10.5) << ratio;
        QTest::addRow(r, "JUMP shaft") << t << QPointF(1 * 34 + 20, 14.5) << ratio;
        QTest::addRow(r, "LOOP arc") << t << QPointF(2 * 34 + 21.5, 10.5) << ratio;
        QTest::addRow(r, "PAUSE bar") << t << QPointF(3 * 34 + 12.5, 10.5) << ratio;
        QTest::addRow(r, "SKIP back bar") << t << QPointF(4 * 34 + 9, 10.5) << ratio;
        QTest::addRow(r, "SKIP forward bar") << t << QPointF(5 * 34 + 24, 10.5) << ratio;
        QTest::addRow(r, "EJECT bar") << t << QPointF(6 * 34 + 16.5, 15) << ratio;
        QTest::addRow(r, "ZOOM handle") << m << QPointF(1 * 34 + 20, 14) << ratio;
        QTest::addRow(r, "EDIT bar") << m << QPointF(2 * 34 + 16.5, 17) << ratio;
    }
}

void TestStrips::symbolsArePureBlackAtEveryRatio()
{
    QFETCH(ButtonStrip::Kind, kind);
    QFETCH(QPointF, inside);
    QFETCH(int, ratio);
    const QImage image = Picture(kind, ratio);
    QCOMPARE(At(image, inside.x(), inside.y()), Black);
}

void TestStrips::barsHaveHardEdgesAtRatioTwo()
{
    // Across the PAUSE bars at two device pixels per pixel: every device pixel is either the
    // face's grey or black, as a scaled-up low-resolution picture would not be.
    const QImage image = Picture(ButtonStrip::Kind::Transport, 2);
    const int row = 10 * 2;
    int blackRun = 0;
    // Runs over logical x 110 to 126, device x 220 to 253. Those 34 device pixels take in both
    // bars, the gap between them and some face on either side, so all four vertical edges are
    // crossed. A smoothed edge would give an in-between grey and fail here.
    for (int x = (3 * 34 + 8) * 2; x < (3 * 34 + 25) * 2; ++x) {
        const QRgb pixel = image.pixel(x, row);
        QVERIFY2(pixel == Black || pixel == Ground, qPrintable(u"device x %1"_s.arg(x)));
        blackRun += pixel == Black ? 1 : 0;
    }
    QCOMPARE(blackRun, 2 * 4 * 2); // two bars, four pixels each, two device pixels a pixel
}

void TestStrips::facesFillTheTopRowsAtTheirPitch_data()
{
    QTest::addColumn<ButtonStrip::Kind>("kind");
    QTest::addColumn<int>("cells");
    QTest::newRow("Buttons") << ButtonStrip::Kind::Transport << 7;
    QTest::newRow("MoreButtons") << ButtonStrip::Kind::More << 3;
}

void TestStrips::facesFillTheTopRowsAtTheirPitch()
{
    QFETCH(ButtonStrip::Kind, kind);
    QFETCH(int, cells);
    const QImage image = Picture(kind, 1);
    // Faces are 33 pixels wide at a pitch of 34, and no gap follows the last one: seven cells give
    // 34 * 6 + 33 = 237 pixels, three give 101.
    QCOMPARE(image.width(), 34 * (cells - 1) + 33);
    for (int i = 0; i < cells; ++i) {
        const int x0 = 34 * i;
        QCOMPARE(image.pixel(x0 + 16, 0), Black);  // the rim along the top
        QCOMPARE(image.pixel(x0 + 16, 20), Black); // ... and along row 20, the face's last
        QCOMPARE(image.pixel(x0 + 2, 21), Ground); // the caption's ground under it
        QCOMPARE(image.pixel(x0 + 1, 2), qRgb(255, 255, 255)); // lit from the upper left
        QCOMPARE(image.pixel(x0 + 31, 10), qRgb(0x80, 0x80, 0x80));
        // For the last cell x0 + 33 equals the image's width, so reading there would be outside
        // the image.
        if (i + 1 < cells)
            QCOMPARE(image.pixel(x0 + 33, 10), Ground); // the pixel between two faces
    }
}

void TestStrips::everyCellHasAGreyCaption_data()
{
    QTest::addColumn<ButtonStrip::Kind>("kind");
    QTest::addColumn<int>("cell");
    for (int i = 0; i < 7; ++i)
        QTest::addRow("Buttons %d", i) << ButtonStrip::Kind::Transport << i;
    for (int i = 0; i < 3; ++i)
        QTest::addRow("MoreButtons %d", i) << ButtonStrip::Kind::More << i;
}

// Looks at the rows below the face, from 21 down, over one cell's 33 columns. Unpainted magenta
// would fail the equal channels check, and at least 8 pixels must differ from the ground, so an
// empty caption fails as well.
void TestStrips::everyCellHasAGreyCaption()
{
    QFETCH(ButtonStrip::Kind, kind);
    QFETCH(int, cell);
    const QImage image = Picture(kind, 1);
    int ink = 0;
    for (int y = 21; y < image.height(); ++y) {
        for (int x = 34 * cell; x < 34 * cell + 33; ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)); // grey only
            QVERIFY(qGray(pixel) >= 0x70); // grey, never black
            ink += pixel != Ground ? 1 : 0;
        }
    }
    QVERIFY2(ink >= 8, qPrintable(QString::number(ink)));
}

// Positions are expected in twips at 15 to the pixel: x 40 gives 600, and the 237 pixel strip is
// 3555 wide, the 101 pixel one 1515. The button codes are 1 left, 2 right and 4 middle; Shift
// alone gives 1, Ctrl with Alt gives 6.
void TestStrips::pressReportsTwipsOfTheStrip_data()
{
    QTest::addColumn<ButtonStrip::Kind>("kind");
    QTest::addColumn<int>("px");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<double>("xTwips");
    QTest::addColumn<double>("widthTwips");
    const auto t = ButtonStrip::Kind::Transport;
    const auto m = ButtonStrip::Kind::More;
    // An empty set of flags with the column's exact type. Qt Test checks each value's type against
    // its column, so a bare Qt::NoModifier, which is a plain enum value, would not do; the rows
    // with modifiers wrap theirs for the same reason.
    const Qt::KeyboardModifiers none;
    QTest::newRow("PLAY, left edge") << t << 0 << Qt::LeftButton << none << 1 << 0 << 0.0 << 3555.0;
    QTest::newRow("JUMP, right button") << t << 40 << Qt::RightButton << none << 2 << 0 << 600.0 << 3555.0;
    QTest::newRow("JUMP, middle button") << t << 50 << Qt::MiddleButton << none << 4 << 0 << 750.0 << 3555.0;
    QTest::newRow("EJECT, right edge pixel") << t << 236 << Qt::LeftButton << none << 1 << 0 << 3540.0 << 3555.0;
    QTest::newRow("with Ctrl and Alt") << t << 100 << Qt::LeftButton
                                       << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
                                       << 1 << 6 << 1500.0 << 3555.0;
    QTest::newRow("HELP") << m << 10 << Qt::LeftButton << none << 1 << 0 << 150.0 << 1515.0;
    QTest::newRow("EDIT, right edge pixel") << m << 100 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            << 1 << 1 << 1500.0 << 1515.0;
}

void TestStrips::pressReportsTwipsOfTheStrip()
{
    QFETCH(ButtonStrip::Kind, kind);
    QFETCH(int, px);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(double, xTwips);
    QFETCH(double, widthTwips);
    ButtonStrip strip(kind);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QSignalSpy pressed(&strip, &ButtonStrip::Pressed);
    // Only the press is sent, with no release, so the signal has to come from the press itself.
    // Its arguments are, in order, button code, shift state, x and strip width.
    QTest::mousePress(&strip, button, modifiers, QPoint(px, 10));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][0].toInt(), code);
    QCOMPARE(pressed[0][1].toInt(), shift);
    QCOMPARE(pressed[0][2].toDouble(), xTwips);
    QCOMPARE(pressed[0][3].toDouble(), widthTwips);
}

void TestStrips::pictureDoesNotChangeOnPress()
{
    ButtonStrip strip(ButtonStrip::Kind::Transport);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // The picture at rest, which both the held and the released state must match pixel for pixel.
    const QImage before = strip.grab().toImage();
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(strip.grab().toImage(), before);
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(strip.grab().toImage(), before);
}

void TestStrips::everyCellSaysWhatItDoes_data()
{
    QTest::addColumn<ButtonStrip::Kind>("kind");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("caption");
    const auto t = ButtonStrip::Kind::Transport;
    const QStringList transport{u"PLAY"_s, u"JUMP"_s, u"LOOP"_s, u"PAUSE"_s,
                                u"SKIP back"_s, u"SKIP forward"_s, u"EJECT"_s};
    for (int i = 0; i < transport.size(); ++i)
        QTest::addRow("Buttons %d", i) << t << i << transport[i];
    const QStringList more{u"HELP"_s, u"ZOOM"_s, u"EDIT"_s};
    for (int i = 0; i < more.size(); ++i)
        QTest::addRow("MoreButtons %d", i) << ButtonStrip::Kind::More << i << more[i];
}

void TestStrips::everyCellSaysWhatItDoes()
{
    QFETCH(ButtonStrip::Kind, kind);
    QFETCH(int, cell);
    QFETCH(QString, caption);
    const QString text = ButtonStrip::CellText(kind, cell);
    // Beyond the caption and the colon with its space, at least nine more characters are needed,
    // so a caption alone does not pass as an explanation.
    QVERIFY2(text.startsWith(caption + u": "_s) && text.size() > caption.size() + 10, qPrintable(text));
    if (caption == u"JUMP"_s)
        QCOMPARE(text, u"JUMP: back 3 s; right button 6 s, middle 12 s"_s);

    ButtonStrip strip(kind);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // The tooltip of the cell under the pointer.
    const QPoint at = strip.CellRect(cell).center();
    // Sent by hand so that the test need not hover and wait for the tooltip delay. The event wants
    // the point both in the strip's coordinates and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, at, strip.mapToGlobal(at));
    QApplication::sendEvent(&strip, &help);
    QTRY_COMPARE(QToolTip::text(), text);
    QToolTip::hideText();

    // The same words for assistive tools, on a button that can be pressed.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&strip);
    QVERIFY(iface);
    QCOMPARE(iface->childCount(), ButtonStrip::CellCount(kind));
    QAccessibleInterface* button = iface->child(cell);
    QVERIFY(button);
    QCOMPARE(button->text(QAccessible::Name), text);
    QCOMPARE(button->role(), QAccessible::Button);
    // Walking the tree must agree both ways: child to parent, child to index, and screen point to
    // child. Accessible rectangles are in screen coordinates, hence mapToGlobal.
    QCOMPARE(button->parent(), iface);
    QCOMPARE(iface->indexOfChild(button), cell);
    QCOMPARE(button->rect().center(), strip.mapToGlobal(at));
    QCOMPARE(iface->childAt(button->rect().center().x(), button->rect().center().y()), button);
    // Made just before the action, so the one signal counted is the one the action causes.
    QSignalSpy pressed(&strip, &ButtonStrip::Pressed);
    QVERIFY(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pressed.size(), 1);
    // Equal shares are not quite the 34 pixel pitch, yet they agree. EJECT, cell 6, begins at
    // pixel 204, or 3060 twips: 7 * 3060 / 3555 is about 6.03, which rounds down to 6. The pixel
    // before it, 3045 twips, gives about 5.996 and so 5.
    const int cells = ButtonStrip::CellCount(kind);
    // The cell the core makes of the press (equal shares of the strip's width).
    QCOMPARE(int(std::floor(cells * pressed[0][2].toDouble() / pressed[0][3].toDouble())), cell);
}

void TestStrips::keyboardChoosesAndPressesCells()
{
    ButtonStrip strip(ButtonStrip::Kind::Transport);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.setFocus(Qt::TabFocusReason);
    QVERIFY(strip.hasFocus());
    QSignalSpy pressed(&strip, &ButtonStrip::Pressed);
    // Turns the nth recorded press back into a cell, by equal shares of the width among the 7
    // transport cells.
    const auto pressedCell = [&pressed](int n) {
        return int(std::floor(7 * pressed[n][2].toDouble() / pressed[n][3].toDouble()));
    };
    // Called on the spot: drops the focus, takes the picture and gives the focus back, since the
    // key presses below need it.
    const QImage unfocused = [&] {
        strip.clearFocus();
        const QImage image = strip.grab().toImage();
        strip.setFocus(Qt::TabFocusReason);
        return image;
    }();
    // The keyboard's cell is framed while the strip has the focus.
    QVERIFY(strip.grab().toImage() != unfocused);

    QTest::keyClick(&strip, Qt::Key_Left); // nothing before the first cell
    QCOMPARE(strip.CurrentCell(), 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&strip, Qt::Key_Right);
    QCOMPARE(strip.CurrentCell(), 3);
    // Three presses are recorded from here on: Space on cell 3, Return on cell 6 after End, and
    // the keypad's Enter with Shift on cell 0 after Home.
    QTest::keyClick(&strip, Qt::Key_Space);
    QTest::keyClick(&strip, Qt::Key_End);
    QTest::keyClick(&strip, Qt::Key_Right); // nothing after the last
    QTest::keyClick(&strip, Qt::Key_Return);
    QTest::keyClick(&strip, Qt::Key_Home);
    QTest::keyClick(&strip, Qt::Key_Enter, Qt::ShiftModifier);
    QCOMPARE(pressed.size(), 3);
    QCOMPARE(pressedCell(0), 3);
    QCOMPARE(pressedCell(1), 6);
    QCOMPARE(pressedCell(2), 0);
    for (int n = 0; n < 3; ++n)
        QCOMPARE(pressed[n][0].toInt(), 1); // as the left button
    QCOMPARE(pressed[2][1].toInt(), 1);     // Shift held
    // A held key presses once.
    QTest::keyPress(&strip, Qt::Key_Space);
    // keyPress sends no auto-repeat, so the repeated event is built here with its last argument
    // true. The count may go from 3 to 4 but not to 5.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QApplication::sendEvent(&strip, &repeat);
    QTest::keyRelease(&strip, Qt::Key_Space);
    QCOMPARE(pressed.size(), 4);
}

void TestStrips::aClickGivesNoFocus()
{
    QWidget window;
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    // The window owns both children and deletes them when it goes out of scope.
    auto* strip = new ButtonStrip(ButtonStrip::Kind::More, &window);
    strip->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The focus has to be elsewhere first, or the click would have nothing to take it from.
    other->setFocus();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(other->hasFocus());
}

void TestStrips::iconIsADiscWithAnArrowOnTransparentGround()
{
    const QIcon icon = ApplicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    const QImage image = ApplicationIconImage(32);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
    QCOMPARE(qAlpha(image.pixel(14, 18)), 0); // the centre hole
    // Silver-bright disc with some colour in it.
    int coloured = 0;
    // This 25 by 25 square is centred on the hole at (14, 18).
    for (int y = 6; y < 31; ++y) {
        for (int x = 2; x < 27; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Full opacity leaves out blended edges, the saturation limit leaves out plain silver,
            // and the brightness limit leaves out the dark arrow.
            if (c.alpha() == 255 && c.hsvSaturation() > 60 && c.value() > 150)
                ++coloured;
        }
    }
    QVERIFY2(coloured > 10, qPrintable(QString::number(coloured)));
    // The arrow's black over the upper right quarter.
    int black = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            // The alpha test matters: a fully transparent pixel usually reads as zero in every
            // channel and would otherwise count as black.
            black += (qAlpha(p) > 200 && qGray(p) < 40) ? 1 : 0;
        }
    }
    QVERIFY2(black > 10, qPrintable(QString::number(black)));
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStrips)
#include "tst_gui_strips.moc"
