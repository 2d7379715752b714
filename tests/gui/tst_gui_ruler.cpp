// The ruler's pixels: lines and ticks in the right columns and rows, the overlay over an
// unchanged background, and presses reported in ruler units.

#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "timeline/RulerView.h"
#include "types/Loudness.h"
#include "timeline/gui/RulerRenderer.h"
#include "timeline/gui/RulerWidget.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// A three-track disc of 600000 ms, tracks at 2000, 185000 and 412500, in the full view, on a
// ruler 7250 twips wide: an inner area of 481 x 16 pixels once the ruler has its width.
constexpr int InnerW = 481;
constexpr int InnerH = 16;

RulerBackground FullView()
{
    RulerBackground b;
    b.Left = 0;
    b.Width = 10000;
    b.Lines = {{3083.33, 0, 100, ColourBlack}, {6875.0, 0, 100, ColourBlack}};
    b.Labels = {{1444.54, 8, u" 1"_s}, {4500.0, 8, u" 2"_s}, {8000.0, 8, u" 3"_s}};
    return b;
}

// Track 2 zoomed: a minute line at 245000 and ten-second ticks, the number at the middle.
RulerBackground ZoomedView()
{
    RulerBackground b;
    b.Left = 3083.33;
    b.Width = 3791.67;
    b.Lines = {{10000.0 * 245000 / 600000, 0, 100, ColourLightGrey},
               {10000.0 * 195000 / 600000, 75, 100, ColourLightGrey}};
    b.Labels = {{4979.17, 8, u"2"_s}};
    return b;
}

RulerOverlay Overlay(double position, double start, double end)
{
    RulerOverlay o;
    o.PositionX = position;
    o.StartMarkX = start;
    o.EndMarkX = end;
    return o;
}

int Column(double x, double left = 0, double width = 10000)
{
    return int((x - left) * InnerW / width);
}

QImage Render(const RulerBackground& background, const RulerOverlay* overlay = nullptr)
{
    QImage image(InnerW, InnerH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(u"Sans Serif"_s);
    font.setPointSizeF(8.25);
    const RulerRenderer renderer(QRectF(0, 0, InnerW, InnerH), font);
    renderer.DrawBackground(painter, background);
    if (overlay)
        renderer.DrawOverlay(painter, *overlay);
    return image;
}

const QRgb Red = qRgb(255, 0, 0);
const QRgb Teal = qRgb(0, 127, 127);
const QRgb Black = qRgb(0, 0, 0);
const QRgb LightGrey = qRgb(192, 192, 192);
const QRgb White = qRgb(255, 255, 255);
const QRgb MidGrey = qRgb(160, 160, 160);

// The three-track disc's loudness: loud at half scale up to 300 s, silent after, but for a
// full-scale click in the sector at 450 s.
QByteArray LoudThenSilent()
{
    QByteArray peaks(45000, char(0));
    for (int s = 150; s < 22500; ++s)
        peaks[s] = char(127);
    peaks[33750] = char(PeakFull);
    return peaks;
}

RulerBackground WithWaveform(RulerBackground b)
{
    b.Loudness = LoudThenSilent();
    b.DiscLength = 600000;
    return b;
}

QList<int> RowsWith(const QImage& image, int column, QRgb colour)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(column, y) == colour)
            rows << y;
    }
    return rows;
}

QList<int> AllRows(int from, int to)
{
    QList<int> rows;
    for (int y = from; y <= to; ++y)
        rows << y;
    return rows;
}

// Counts the paint events a widget gets and keeps the last one's region.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    void Reset()
    {
        Count = 0;
        Region = {};
    }
    int Count = 0;
    QRegion Region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Count;
            Region = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Counts the events the application delivers that were posted, not sent: while it counts, the
// test only lets posted events through (QCoreApplication::sendPostedEvents).
class PostedCounter : public QObject {
public:
    PostedCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PostedCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count = 0;
    QList<QEvent::Type> Types;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        ++Count;
        Types << event->type();
        return false;
    }
};

} // namespace

class TestRuler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorRefIsBlueGreenRed();
    void waveformLiesUnderTheLinesWhereTheDiscIsLoud();
    void waveformScaleIsInDecibels();
    void moreOfTheWaveformDrawsTheBackgroundAgain();
    void fullViewLinesStandInTheirColumns();
    void zoomedViewMapsTheVisibleWindow();
    void labelStartsAtItsX();
    void overlayDrawsRedLineAndTealTicksOnlyLow();
    void lineAtTheViewsRightEdgeStaysVisible();
    void linesAreCrispAtRatioTwo();
    void widgetIsBlankUntilABackgroundIsDrawn();
    void newOverlayLeavesTheBackgroundAsItWas();
    void newBackgroundClearsTheOverlay();
    void statusPassesPaintOnlyWhenALineChangesColumn();
    void aMovedLineIsPaintedAtOnceWithNothingPosted();
    void pressReportsRulerUnitsOfTheCurrentScale_data();
    void pressReportsRulerUnitsOfTheCurrentScale();
    void tipNamesTheTrackUnderTheMouseInTheCurrentScale();
};

void TestRuler::colorRefIsBlueGreenRed()
{
    QCOMPARE(ColourFromColorRef(ColourTeal), QColor(0, 127, 127));
    QCOMPARE(ColourFromColorRef(ColourRed), QColor(255, 0, 0));
    QCOMPARE(ColourFromColorRef(0x00FF0000), QColor(0, 0, 255));
}

void TestRuler::fullViewLinesStandInTheirColumns()
{
    const QImage image = Render(FullView());
    QCOMPARE(Column(3083.33), 148);
    QCOMPARE(RowsWith(image, 148, Black), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(image, Column(6875), Black), AllRows(0, InnerH - 1));
    // One pixel wide: the neighbours carry no line (row 0 lies above any label text).
    QCOMPARE(image.pixel(147, 0), White);
    QCOMPARE(image.pixel(149, 0), White);
}

void TestRuler::waveformLiesUnderTheLinesWhereTheDiscIsLoud()
{
    // Full view, 1247 ms a column: loud up to column 240, the click in column 360 alone. On the
    // decibel scale half scale (-6 dB) reaches all but a row either side; full scale all of it.
    const QImage full = Render(WithWaveform(FullView()));
    QCOMPARE(RowsWith(full, 100, MidGrey), AllRows(1, 14));
    QCOMPARE(RowsWith(full, 240, MidGrey), AllRows(1, 14));
    QCOMPARE(RowsWith(full, 241, White), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(full, 300, White), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(full, 360, MidGrey), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(full, 359, White), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(full, 361, White), AllRows(0, InnerH - 1));
    // The track line at 185 s stays black over the loud sound.
    QCOMPARE(RowsWith(full, 148, Black), AllRows(0, InnerH - 1));
    // Without the loudness the ruler is what it always was.
    QCOMPARE(RowsWith(Render(FullView()), 100, White), AllRows(0, InnerH - 1));

    // Track 2 zoomed (185 .. 412.5 s, 473 ms a column): loud up to 300 s, column 243; the
    // minute line at 245 s (column 126) in light grey over it. The track number is left out: it
    // stands where the loud sound ends.
    RulerBackground unlabelled = ZoomedView();
    unlabelled.Labels.clear();
    const QImage zoomed = Render(WithWaveform(unlabelled));
    QCOMPARE(RowsWith(zoomed, 100, MidGrey), AllRows(1, 14));
    QCOMPARE(RowsWith(zoomed, 243, MidGrey), AllRows(1, 14));
    QCOMPARE(RowsWith(zoomed, 244, White), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(zoomed, 126, LightGrey), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(zoomed, 400, White), AllRows(0, InnerH - 1));

    // The overlay's red line and teal ticks stay on top of it.
    const RulerOverlay o = Overlay(10000.0 * 100000 / 600000, 10000.0 * 50000 / 600000, 10000.0 * 250000 / 600000);
    const QImage marked = Render(WithWaveform(FullView()), &o);
    QCOMPARE(RowsWith(marked, Column(o.PositionX), Red), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(marked, Column(o.StartMarkX), Teal), AllRows(12, InnerH - 1));
    QCOMPARE(RowsWith(marked, Column(o.StartMarkX), MidGrey), AllRows(1, 11));
}

void TestRuler::waveformScaleIsInDecibels()
{
    // One column at each level: -6 dB, -20 dB, -34 dB; the noise floor (-48 dB) draws nothing.
    RulerBackground b = FullView();
    b.Lines.clear();
    b.Labels.clear();
    b.DiscLength = 600000;
    b.Loudness = QByteArray(45000, char(0));
    const int levels[] = {127, 25, 5, 1};
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 200; ++s)
            b.Loudness[4000 + i * 4000 + s] = char(levels[i]);
    const QImage image = Render(b);
    const auto column = [](int sector) { return Column(10000.0 * sector * 1000 / 75 / 600000); };
    QCOMPARE(RowsWith(image, column(4100), MidGrey), AllRows(1, 14));
    QCOMPARE(RowsWith(image, column(8100), MidGrey), AllRows(4, 11));
    QCOMPARE(RowsWith(image, column(12100), MidGrey), AllRows(6, 9));
    QCOMPARE(RowsWith(image, column(16100), White), AllRows(0, InnerH - 1));
}

void TestRuler::moreOfTheWaveformDrawsTheBackgroundAgain()
{
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    RulerBackground b = WithWaveform(FullView());
    b.Loudness.truncate(10000);
    ruler.DrawBackground(b);
    const int first = ruler.BackgroundRenderCount();
    ruler.DrawBackground(b); // the same: the cache stands
    QCOMPARE(ruler.BackgroundRenderCount(), first);
    b.Loudness = LoudThenSilent(); // measured further
    ruler.DrawBackground(b);
    QCOMPARE(ruler.BackgroundRenderCount(), first + 1);
    b.Loudness.clear(); // the waveform turned off
    ruler.DrawBackground(b);
    QCOMPARE(ruler.BackgroundRenderCount(), first + 2);
}

void TestRuler::zoomedViewMapsTheVisibleWindow()
{
    const RulerBackground zoomed = ZoomedView();
    const QImage image = Render(zoomed);
    const int minute = Column(zoomed.Lines[0].X, zoomed.Left, zoomed.Width);
    const int tick = Column(zoomed.Lines[1].X, zoomed.Left, zoomed.Width);
    QCOMPARE(minute, 126);
    QCOMPARE(tick, 21);
    QCOMPARE(RowsWith(image, minute, LightGrey), AllRows(0, InnerH - 1));
    QCOMPARE(RowsWith(image, tick, LightGrey), AllRows(12, InnerH - 1));
}

void TestRuler::labelStartsAtItsX()
{
    const RulerBackground zoomed = ZoomedView();
    const QImage image = Render(zoomed);
    const int start = Column(4979.17, zoomed.Left, zoomed.Width); // 240
    const int top = 8 * InnerH / 100;
    int firstInk = -1;
    int topInk = InnerH;
    for (int x = 0; x < InnerW && firstInk < 0; ++x) {
        for (int y = 0; y < InnerH; ++y) {
            if (x != 126 && qGray(image.pixel(x, y)) < 128) {
                firstInk = x;
                break;
            }
        }
    }
    for (int y = 0; y < InnerH; ++y) {
        for (int x = start; x < start + 12; ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                topInk = std::min(topInk, y);
        }
    }
    // The text starts at its x (glyphs keep a pixel or two of side bearing) and hangs below y.
    QVERIFY2(firstInk >= start && firstInk <= start + 3, qPrintable(QString::number(firstInk)));
    QVERIFY(topInk >= top);
}

void TestRuler::overlayDrawsRedLineAndTealTicksOnlyLow()
{
    const RulerOverlay overlay = Overlay(5000, 1000, 9000);
    const QImage image = Render(FullView(), &overlay);
    QCOMPARE(RowsWith(image, Column(5000), Red), AllRows(0, InnerH - 1));
    // Ticks from 75 to 100: the bottom quarter, rows 12 .. 15 of 16.
    QCOMPARE(RowsWith(image, Column(1000), Teal), AllRows(12, InnerH - 1));
    QCOMPARE(RowsWith(image, Column(9000), Teal), AllRows(12, InnerH - 1));
    QCOMPARE(image.pixel(Column(1000), 11), White);
}

void TestRuler::lineAtTheViewsRightEdgeStaysVisible()
{
    // Zoomed on track 2 with the device standing at its end: the red line at the right edge.
    RulerBackground zoomed = ZoomedView();
    zoomed.Lines.clear();
    zoomed.Labels.clear();
    RulerOverlay overlay = Overlay(zoomed.Left + zoomed.Width, -50, -50);
    overlay.Left = zoomed.Left;
    overlay.Width = zoomed.Width;
    const QImage image = Render(zoomed, &overlay);
    QCOMPARE(RowsWith(image, InnerW - 1, Red), AllRows(0, InnerH - 1));
    // Marks outside the view are simply not seen.
    QCOMPARE(RowsWith(image, 0, Teal), QList<int>());
}

void TestRuler::linesAreCrispAtRatioTwo()
{
    QImage image(InnerW * 2, InnerH * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    const RulerRenderer renderer(QRectF(0, 0, InnerW, InnerH), QFont(u"Sans Serif"_s));
    const RulerOverlay overlay = Overlay(5000, 1000, 9000);
    renderer.DrawOverlay(painter, overlay);
    painter.end();
    // One logical pixel is two device columns, both solid; the neighbours are untouched.
    const int column = 2 * Column(5000);
    for (int y = 0; y < 2 * InnerH; ++y) {
        QCOMPARE(image.pixel(column, y), Red);
        QCOMPARE(image.pixel(column + 1, y), Red);
        QCOMPARE(image.pixel(column - 1, y), White);
        QCOMPARE(image.pixel(column + 2, y), White);
    }
    QCOMPARE(image.pixel(2 * Column(1000), 2 * 12), Teal);
    QCOMPARE(image.pixel(2 * Column(1000), 2 * 12 - 1), White);
}

void TestRuler::widgetIsBlankUntilABackgroundIsDrawn()
{
    RulerWidget ruler;
    ruler.resize(483, 18);
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    const QImage image = ruler.grab().toImage();
    const QRect inner = ruler.InnerRect();
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x)
            QCOMPARE(image.pixel(x, y), ruler.palette().color(QPalette::Base).rgb());
    }
    // The one-pixel border.
    QCOMPARE(image.pixel(0, 9), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(482, 9), qRgb(0, 0, 0));
}

void TestRuler::newOverlayLeavesTheBackgroundAsItWas()
{
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    ruler.DrawBackground(FullView());
    const QImage backgroundOnly = ruler.grab().toImage();

    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    const QImage first = ruler.grab().toImage();
    ruler.DrawOverlay(Overlay(5200, 2000, 8000));
    const QImage second = ruler.grab().toImage();

    const int oldPosition = 1 + Column(5000);
    const int newPosition = 1 + Column(5200);
    QCOMPARE(first.pixel(oldPosition, 3), Red);
    QCOMPARE(second.pixel(newPosition, 3), Red);
    // Where the last overlay drew nothing, every pixel is the background's, the old overlay's
    // lines included: clearing the overlay restored them.
    const QList<int> drawn{newPosition, 1 + Column(2000), 1 + Column(8000)};
    for (int x = 0; x < second.width(); ++x) {
        if (drawn.contains(x))
            continue;
        for (int y = 0; y < second.height(); ++y) {
            if (second.pixel(x, y) != backgroundOnly.pixel(x, y))
                QFAIL(qPrintable(u"pixel %1,%2 changed"_s.arg(x).arg(y)));
        }
    }
    // And the background was painted into its cache only once.
    QCOMPARE(ruler.BackgroundRenderCount(), 1);
}

void TestRuler::newBackgroundClearsTheOverlay()
{
    // The same background again (as the pass without a disc sends it) clears the overlay too,
    // but keeps the cache; only a different one is painted anew.
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    ruler.DrawBackground(FullView());
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    ruler.DrawBackground(FullView());
    const QImage image = ruler.grab().toImage();
    QCOMPARE(image.pixel(1 + Column(5000), 3), White);
    QCOMPARE(ruler.BackgroundRenderCount(), 1);
    ruler.DrawBackground(ZoomedView());
    QCOMPARE(ruler.BackgroundRenderCount(), 2);
}

void TestRuler::statusPassesPaintOnlyWhenALineChangesColumn()
{
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    PaintCounter paints(ruler);
    ruler.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruler));
    ruler.DrawBackground(FullView());
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    QTRY_VERIFY(paints.Count > 0);
    QTest::qWait(50); // the first show may paint more than once
    paints.Reset();

    // A column is 10000 / 481 ruler units wide: these all stay in the columns of the first.
    const double inColumn = 10000.0 / InnerW / 4;
    for (int pass = 1; pass <= 3; ++pass) {
        ruler.DrawOverlay(Overlay(5000 + pass * inColumn / 3, 1000, 9000));
        QCoreApplication::processEvents();
    }
    ruler.DrawBackground(FullView()); // nothing drawn over it changes ...
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    QCoreApplication::processEvents();
    QCOMPARE(paints.Count, 1); // ... but clearing and drawing the overlay again is one paint
    paints.Reset();
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    QCoreApplication::processEvents();
    QCOMPARE(paints.Count, 0);

    // The position moves on by a column: only its old and new columns are painted.
    ruler.DrawOverlay(Overlay(5000 + 10000.0 / InnerW, 1000, 9000));
    QTRY_COMPARE(paints.Count, 1);
    const QRect painted = paints.Region.boundingRect();
    QVERIFY2(painted.left() >= Column(5000) - 1 && painted.right() <= Column(5000) + 4,
             qPrintable(u"painted x %1..%2"_s.arg(painted.left()).arg(painted.right())));
}

void TestRuler::aMovedLineIsPaintedAtOnceWithNothingPosted()
{
    // While playing, the status pass moves the position line five times a second. Its two
    // columns are painted within the call, not by an update request the program posts to
    // itself, which would wake its own event loop once more on every pass.
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    PaintCounter paints(ruler);
    ruler.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruler));
    ruler.DrawBackground(FullView());
    ruler.DrawOverlay(Overlay(5000, 1000, 9000));
    QTRY_VERIFY(paints.Count > 0);
    QTest::qWait(50);
    paints.Reset();

    for (int step = 1; step <= 3; ++step) {
        const double x = 5000 + step * 10000.0 / InnerW;
        ruler.DrawOverlay(Overlay(x, 1000, 9000));
        QCOMPARE(paints.Count, step);
        QVERIFY(paints.Region.contains(QPoint(1 + Column(x), 3)));
        PostedCounter posted;
        QCoreApplication::sendPostedEvents();
        QVERIFY2(posted.Count == 0, qPrintable(u"%1 events posted, the first of type %2"_s.arg(posted.Count).arg(
                                                   posted.Types.isEmpty() ? 0 : int(posted.Types.first()))));
    }
    QCOMPARE(ruler.grab().toImage().pixel(1 + Column(5000 + 3 * 10000.0 / InnerW), 3), Red);
}

void TestRuler::pressReportsRulerUnitsOfTheCurrentScale_data()
{
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<int>("px");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<double>("x");
    QTest::newRow("left edge of the inner area") << false << 1 << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0 << 0.0;
    QTest::newRow("middle, right button") << false << 1 + 240 << Qt::RightButton
                                          << Qt::KeyboardModifiers() << 2 << 0 << 10000.0 * 240 / InnerW;
    QTest::newRow("zoomed, with Shift") << true << 1 + 100 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << 1 << 1 << 3083.33 + 3791.67 * 100 / InnerW;
    QTest::newRow("middle button") << false << 1 + 480 << Qt::MiddleButton << Qt::KeyboardModifiers()
                                   << 4 << 0 << 10000.0 * 480 / InnerW;
}

void TestRuler::pressReportsRulerUnitsOfTheCurrentScale()
{
    QFETCH(bool, zoomed);
    QFETCH(int, px);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(double, x);
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    ruler.DrawBackground(zoomed ? ZoomedView() : FullView());
    ruler.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruler));
    QSignalSpy pressed(&ruler, &RulerWidget::RulerPressed);
    QTest::mousePress(&ruler, button, modifiers, QPoint(px, 8));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][0].toInt(), code);
    QCOMPARE(pressed[0][1].toInt(), shift);
    QVERIFY2(qAbs(pressed[0][2].toDouble() - x) < 1e-6, qPrintable(QString::number(pressed[0][2].toDouble())));
}

void TestRuler::tipNamesTheTrackUnderTheMouseInTheCurrentScale()
{
    RulerWidget ruler;
    ruler.resize(InnerW + 2, InnerH + 2);
    RulerBackground view = ZoomedView(); // 3083.33 .. 6875: track 2, then track 3 at 6875
    view.TrackTips = {{33.3, u"Track 1: One"_s}, {3083.33, u"Track 2: Two"_s}, {6875, u"Track 3: Three"_s}};
    ruler.DrawBackground(view);
    QCOMPARE(ruler.TipAt(QPoint(1 + InnerW / 2, 8)), u"Track 2: Two"_s);
    QCOMPARE(ruler.TipAt(QPoint(InnerW, 8)), u"Track 2: Two"_s);
    QCOMPARE(ruler.TipAt(QPoint(-5, 8)), QString()); // off the drawing area
    view.Left = 6000; // the same pixel now lies in track 3
    ruler.DrawBackground(view);
    QCOMPARE(ruler.TipAt(QPoint(InnerW, 8)), u"Track 3: Three"_s);
    ruler.DrawBackground(FullView()); // a disc without text
    QCOMPARE(ruler.TipAt(QPoint(1 + InnerW / 2, 8)), QString());
}

QTEST_MAIN(TestRuler)
#include "tst_gui_ruler.moc"
