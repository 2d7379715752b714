// The main window's looks and geometry: its controls at their design places, the two heights,
// the window's place in twips, the mark label's fit, the design colours under any theme, and
// the window operations that must leave its place alone.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editlist/EditList.h"
#include "forms/gui/ButtonStrip.h"
#include "forms/gui/DesignPalette.h"
#include "EventSpy.h"
#include "forms/gui/MainWindow.h"
#include "timeline/Layout.h"
#include "timeline/RulerView.h"
#include "timeline/gui/RulerWidget.h"
#include "WindowPlace.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// These are object names, and the tests look the controls up by them with findChild, so each must
// match a name set on a child of the window. EDLTimes is left out and joined on where the whole
// area is meant.
const QStringList EditControls{u"EDLCaption"_s, u"EDL"_s, u"butStore"_s,
                               u"butPlay"_s, u"butDelete"_s, u"butClear"_s};

// One pixel is 15 twips, so Twips(60, 90, 7245, 270) gives x 4, y 6, width 483 and height 18. The
// division drops any remainder, and the design values passed here are multiples of 15, so nothing
// is lost.
QRect Twips(int l, int t, int w, int h)
{
    return {l / 15, t / 15, w / 15, h / 15};
}

QString SaveShot(MainWindow& w, const QString& name)
{
    // Pictures for a person to look at; written only when asked for.
    const QString dir = qEnvironmentVariable("TONEWELL_SHOT_DIR");
    // An unset variable reads as an empty string, so an ordinary run ends here, writes no file and
    // gets an empty path back.
    if (dir.isEmpty())
        return {};
    const QString path = dir + u"/forms-"_s + name + u".png"_s;
    w.grab().save(path);
    return path;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter sees events from the moment it is built, so paints before that are not in Count.
    // It has no parent. Qt drops an event filter by itself when the filter object is destroyed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Count = 0;

protected:
    // A filter runs before the widget's own handler, so a paint is counted when it is delivered,
    // whatever the widget then draws.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // Returning false passes the event on. With true the widget would never paint, and the
        // counter would change what it measures.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself
// but fills the table for its namesake, which then runs once for each row. Each test builds its
// own window, so no window state passes from one to the next.
class TestMainWindowLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowStartsAsDesigned();
    void controlsSitAtTheirDesignPlaces_data();
    void controlsSitAtTheirDesignPlaces();
    void compactHeightEndsAtTheEtchedRule();
    void expandedHeightShowsTheWholeEditListArea();
    void windowRectRoundTripsInTwips();
    void restoringFromMinimisedAnnouncesAResize();
    void heightIsFixedForEachLayout();
    void forcedMaximiseIsUndoneAndNeverReported();
    void markLabelShowsBothMarksWhole();
    void markLabelIsNotRepaintedForTheTextItShows();
    void designColoursWhateverTheTheme_data();
    void designColoursWhateverTheTheme();
    void busyCursorIsSetOnceAndRestored();
    void layoutMovesRulerFramesAndTransportStrip();
    void stayOnTopKeepsPlaceAndVisibility();
};

void TestMainWindowLayout::windowStartsAsDesigned()
{
    MainWindow w;
    QCOMPARE(w.objectName(), u"ToneWell"_s);
    QCOMPARE(w.Caption(), u"Waiting..."_s);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    // The palette's grey is painted behind the controls only if the window fills its own
    // background, so the colour and this flag are checked together.
    QVERIFY(w.autoFillBackground());
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.font().pointSizeF(), 8.25);
    // The button is checked as well as the window, because a child can carry a font of its own
    // instead of taking its parent's.
    QCOMPARE(w.findChild<QPushButton*>(u"butStore"_s)->font().pointSizeF(), 8.25);
    QCOMPARE(w.CurrentDefaultButton(), DefaultButton::Play);
    QVERIFY(w.findChild<QPushButton*>(u"butPlay"_s)->isDefault());
}

void TestMainWindowLayout::controlsSitAtTheirDesignPlaces_data()
{
    // The text column is compared only for buttons, labels and line edits. For the ruler, the
    // strips and the list it is a null string that nothing reads.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QRect>("px");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Ruler") << u"Ruler"_s << QByteArray("tw::RulerWidget") << Twips(60, 90, 7245, 270) << QString() << true;
    QTest::newRow("MoreButtons") << u"MoreButtons"_s << QByteArray("tw::ButtonStrip") << Twips(60, 435, 1515, 480) << QString() << true;
    QTest::newRow("Buttons") << u"Buttons"_s << QByteArray("tw::ButtonStrip") << Twips(3750, 435, 3555, 495) << QString() << true;
    QTest::newRow("EDLTimes") << u"EDLTimes"_s << QByteArray("QLabel") << Twips(105, 1170, 2040, 285)
                              << u"[00] 00:00.0 - [00] 00:00.0"_s << true;
    // The empty text is a real expectation here, since this is a line edit: the box has to start
    // blank as well as disabled.
    QTest::newRow("EDLCaption") << u"EDLCaption"_s << QByteArray("QLineEdit") << Twips(2145, 1125, 2535, 285) << QString() << false;
    QTest::newRow("EDL") << u"EDL"_s << QByteArray("tw::EditListView") << Twips(60, 1500, 4620, 1590) << QString() << false;
    QTest::newRow("butStore") << u"butStore"_s << QByteArray("QPushButton") << Twips(4755, 1110, 750, 315) << u"&Store"_s << false;
    QTest::newRow("butPlay") << u"butPlay"_s << QByteArray("QPushButton") << Twips(4755, 1500, 750, 855) << u"&Play"_s << false;
    QTest::newRow("butDelete") << u"butDelete"_s << QByteArray("QPushButton") << Twips(4755, 2415, 750, 315) << u"&Delete"_s << false;
    QTest::newRow("butClear") << u"butClear"_s << QByteArray("QPushButton") << Twips(4755, 2790, 750, 315) << u"&Clear"_s << false;
}

void TestMainWindowLayout::controlsSitAtTheirDesignPlaces()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QRect, px);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    MainWindow w;
    auto* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    // className() gives the name of the most derived class that has Q_OBJECT, with its namespace.
    // The table must therefore say "tw::RulerWidget", and a QLabel replaced by a subclass with its
    // own Q_OBJECT would fail.
    QCOMPARE(QByteArray(control->metaObject()->className()), kind);
    // geometry() is relative to the parent, so these places hold only while the controls are
    // direct children of the window or of a widget at its origin.
    QCOMPARE(control->geometry(), px);
    QCOMPARE(control->isEnabled(), enabled);
    // At most one of these three casts succeeds, as a widget is of one of these kinds or none. The
    // others give null and skip their comparison.
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        QCOMPARE(box->text(), text);
}

void TestMainWindowLayout::compactHeightEndsAtTheEtchedRule()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    // Pixels of the picture are addressed with widget coordinates below, which agree only at a
    // device pixel ratio of 1. At a ratio of 2 the picture would be 136 rows high instead of 68.
    const QImage shot = w.grab().toImage();
    SaveShot(w, u"compact"_s);
    // The rule's two halves are the last rows shown.
    QCOMPARE(shot.height(), 68);
    // The first column, one inside and the last column show that the rule runs across the whole
    // width.
    for (int x : {0, 100, w.width() - 1}) {
        QCOMPARE(shot.pixel(x, 66), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(shot.pixel(x, 67), qRgb(0xE0, 0xE0, 0xE0));
    }
    // Nothing of the edit-list area, frames included (they start at 1110 twips, row 74).
    for (const QString& name : EditControls + QStringList{u"EDLTimes"_s})
        QVERIFY2(w.findChild<QWidget*>(name)->geometry().top() >= w.height(), qPrintable(name));
    // The strips and the ruler are whole.
    QVERIFY(w.findChild<QWidget*>(u"Buttons"_s)->geometry().bottom() < 66);
}

void TestMainWindowLayout::expandedHeightShowsTheWholeEditListArea()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    SaveShot(w, u"expanded"_s);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so being less than
    // the height means wholly visible. For butClear that is 186 + 21 - 1 = 206.
    for (const QString& name : EditControls + QStringList{u"EDLTimes"_s})
        QVERIFY2(w.findChild<QWidget*>(name)->geometry().bottom() < w.height(), qPrintable(name));
    // The white bottom edge of the list's frame (Shape6) is inside too.
    const QImage shot = w.grab().toImage();
    // The frame starts at 1500 twips and is 1605 high, so its last row is 3105 / 15 - 1 = 206. The
    // list inside it ends one row earlier, at 100 + 106 - 1 = 205, so this pixel belongs to the
    // frame and not to the list.
    QCOMPARE(shot.pixel(100, (1500 + 1605) / 15 - 1), qRgb(255, 255, 255));
}

void TestMainWindowLayout::windowRectRoundTripsInTwips()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    // 1350 twips are 90 pixels, 22 more than the 68 rows of the compact picture: the rectangle
    // measures more than the area that grab() draws.
    QCOMPARE(w.WindowRect(), QRect(1500, 900, 7470, 1350));
    // All four values are multiples of 15 (200, 100, 380 and 239 pixels), so going to pixels and
    // back loses nothing and the rectangle can be compared exactly.
    w.SetWindowRect(QRect(3000, 1500, 5700, 3585));
    QCOMPARE(w.WindowRect(), QRect(3000, 1500, 5700, 3585));
    QVERIFY(!w.IsMinimised());
    QCOMPARE(w.ScreenSize(), QGuiApplication::primaryScreen()->size() * 15);
}

void TestMainWindowLayout::restoringFromMinimisedAnnouncesAResize()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy resized(&w, Kind<Resize>);
    w.showMinimized();
    QTRY_VERIFY(w.IsMinimised());
    // Anything recorded while the window was being minimised is dropped, so that only a resize
    // announced by the restore can satisfy the check at the end.
    resized.clear();
    w.showNormal();
    QTRY_VERIFY(!w.IsMinimised());
    // At least one is asked for, not exactly one, because the window system may deliver several
    // events for a single restore.
    QVERIFY(resized.size() >= 1);
}

void TestMainWindowLayout::heightIsFixedForEachLayout()
{
    MainWindow w;
    // The compact layout comes round a second time to show that the limits of the taller one do
    // not stay behind when the window goes back.
    for (bool expanded : {false, true, false}) {
        Place(w, expanded);
        ShowActive(w);
        // Minimum, maximum and current height being equal is what keeps the user from dragging the
        // window taller or shorter.
        QCOMPARE(w.minimumHeight(), w.height());
        QCOMPARE(w.maximumHeight(), w.height());
        QCOMPARE(w.WindowRect().height(), expanded ? ExpandedHeight : CompactHeight);
        // The width stays the user's, down to the layout's minimum.
        QCOMPARE(w.maximumWidth(), QWIDGETSIZE_MAX);
        // minimumWidth() counts the client area only. Adding the side borders,
        // frameGeometry().width() less width(), gives the outer width, which is what MinimumWidth
        // stands for in twips.
        QCOMPARE(w.minimumWidth() + w.frameGeometry().width() - w.width(), MinimumWidth / 15);
    }
}

void TestMainWindowLayout::forcedMaximiseIsUndoneAndNeverReported()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    const QRect before = w.WindowRect();
    QList<QRect> reported;
    EventSpy resized(&w, Kind<Resize>);
    // The rectangle is read while the resize is being reported, so a listener that asks for it at
    // that moment must already get the old place, not the maximised one.
    resized.Then = [&] { reported.append(w.WindowRect()); };
    QTimer watch;
    QList<QRect> seen;
    // The timer samples the rectangle every 5 ms, which catches a wrong value that shows between
    // resize events. It fires only while the event loop runs, as it does inside the QTRY macros
    // and qWait below.
    connect(&watch, &QTimer::timeout, this, [&] { seen.append(w.WindowRect()); });
    watch.start(5);
    // As a window manager that maximises the window although it offers no maximise.
    w.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.WindowRect(), before);
    // The extra 400 ms give late window system events time to arrive, so a window that maximises
    // again after the first recovery is noticed.
    QTest::qWait(400);
    watch.stop();
    QCOMPARE(w.WindowRect(), before);
    // A loop over an empty list would pass without checking anything, so at least one sample is
    // required. No such demand is made of the reported list, since having announced no resize is
    // fine too.
    QVERIFY(!seen.isEmpty());
    for (const QRect& r : seen)
        QCOMPARE(r, before);
    for (const QRect& r : reported)
        QCOMPARE(r, before);
}

void TestMainWindowLayout::designColoursWhateverTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void TestMainWindowLayout::designColoursWhateverTheTheme()
{
    QFETCH(bool, dark);
    // A dark scheme as qt6ct's darker one sets it: light text on dark grey.
    QPalette theme = QApplication::palette();
    if (dark) {
        const QColor ground(0x35, 0x35, 0x35), text(0xE0, 0xE0, 0xE0);
        // Base is made darker than the other grounds: darker(130) divides the brightness by 1.3,
        // so 53 becomes about 40.
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
            theme.setColor(role, role == QPalette::Base ? ground.darker(130) : ground);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            theme.setColor(role, text);
        theme.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    }
    // The application palette is shared by the whole process, so it is kept here and put back at
    // the end, or the later tests would run under this theme.
    const QPalette saved = QApplication::palette();
    // The theme is set before the window is built, so the constructor and every control start
    // under it.
    QApplication::setPalette(theme);
    // The list is declared before the window, which is given a pointer to it. Locals are destroyed
    // in reverse order, so the list outlives the window.
    EditList list;
    list.Add(u"[01] 00:05.0 - [01] 00:08.0      a"_s);
    MainWindow w;
    w.SetEditList(&list);
    Place(w, true);
    w.SetMarkLabel(u"[01] 00:05.0 - [01] 00:08.0"_s);
    ShowActive(w);
    list.Select(0);

    const QPalette design = DesignPalette();
    for (const QString& name : EditControls + QStringList{u"EDLTimes"_s, u"Ruler"_s, u"Buttons"_s}) {
        const QPalette used = w.findChild<QWidget*>(name)->palette();
        // The colours are read from the Active group by name, so the comparison does not depend on
        // whether a control is enabled or the window has the focus.
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                          QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
            QVERIFY2(used.color(QPalette::Active, role) == design.color(role),
                     qPrintable(u"%1, role %2: %3"_s.arg(name).arg(int(role)).arg(used.color(role).name())));
    }

    // As drawn: dark text on the grey, never light; the ruler's ground white.
    const QImage shot = w.grab().toImage();
    // Counts the pixels of a rectangle whose grey value, 0 to 255, passes the test. The loops
    // include right() and bottom(), which in QRect are the last column and row inside.
    const auto count = [&shot](const QRect& r, auto test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(qGray(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The design grey 0xC0 is 192, which lies between the two limits, so plain background counts
    // as neither dark nor light.
    const auto darkInk = [](int g) { return g < 64; };
    const auto lightInk = [](int g) { return g > 230; };
    const QRect label = w.findChild<QWidget*>(u"EDLTimes"_s)->geometry();
    QVERIFY(count(label, darkInk) > 20);
    QCOMPARE(count(label, lightInk), 0);
    // Four pixels are taken off each side so that the button's border is not counted as text. Of
    // 50 by 21 pixels, 42 by 13 remain.
    const QRect store = w.findChild<QWidget*>(u"butStore"_s)->geometry().adjusted(4, 4, -4, -4);
    QVERIFY(count(store, darkInk) > 5);
    const QRect ruler = w.findChild<QWidget*>(u"Ruler"_s)->geometry();
    QCOMPARE(shot.pixel(ruler.left() + 3, ruler.top() + 3), qRgb(0xFF, 0xFF, 0xFF));
    SaveShot(w, dark ? u"dark-theme"_s : u"light-theme"_s);
    QApplication::setPalette(saved);
}

void TestMainWindowLayout::markLabelShowsBothMarksWhole()
{
    MainWindow w;
    auto* label = w.findChild<QLabel*>(u"EDLTimes"_s);
    const QString narrow = u"[00] 00:00.0 - [00] 00:00.0"_s, wide = u"[12] 58:59.9 - [99] 88:88.8"_s;
    // The fit is kept per text: a text seen before gets its own fit back, and a larger window
    // font is fitted anew.
    QFont larger = w.font();
    // 8.25 points times 1.3 is 10.725, so the same texts need more room in a label whose width
    // stays 136 pixels.
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    for (const QString& text : {narrow, wide, narrow, wide, u"larger"_s, narrow, wide}) {
        // This entry is a step and not a label text: it changes the window font in the middle of
        // the list, so that both texts are fitted again after it.
        if (text == u"larger"_s) {
            w.setFont(larger);
            continue;
        }
        w.SetMarkLabel(text);
        // The label may take the text only on a later turn of the event loop, so the check waits
        // for it.
        QTRY_COMPARE(label->text(), text);
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= label->width(),
                 qPrintable(text));
        // The label keeps the window's point size, so a wide text may not be made to fit by
        // shrinking the font.
        QCOMPARE(label->font().pointSizeF(), w.font().pointSizeF());
    }
    QCOMPARE(label->geometry(), Twips(105, 1170, 2040, 285));
}

void TestMainWindowLayout::markLabelIsNotRepaintedForTheTextItShows()
{
    // Reading a table of contents sets the label up to three times; without a disc every
    // status pass does, and ends where it began.
    MainWindow w;
    ShowActive(w);
    auto* label = w.findChild<QLabel*>(u"EDLTimes"_s);
    w.SetMarkLabel(QString());
    QTRY_COMPARE(label->text(), QString());
    // Paints still due from showing the window and from the first text are let through before the
    // counter is installed, or they would be counted as well.
    QTest::qWait(50);
    PaintCounter paints(*label);
    for (int pass = 0; pass < 3; ++pass) {
        w.SetMarkLabel(u"[00] 00:00.0 - [00] 00:00.0"_s);
        w.SetMarkLabel(u"[00] 00:00.0 - [00] 00:01.0"_s);
        w.SetMarkLabel(QString());
        // The three calls above run without a turn of the event loop between them. This wait lets
        // a deferred update happen, and by then the wanted text is again the empty one already
        // shown.
        QTest::qWait(20);
    }
    QCOMPARE(paints.Count, 0);
    w.SetMarkLabel(u"[01] 00:02.0 - [04] 08:55.0"_s);
    // A text that does differ must cause a paint. This also proves that the counter works, so the
    // zero above means something.
    QTRY_VERIFY(paints.Count > 0);
    QCOMPARE(label->text(), u"[01] 00:02.0 - [04] 08:55.0"_s);
}

void TestMainWindowLayout::busyCursorIsSetOnceAndRestored()
{
    MainWindow w;
    w.SetBusyCursor(true);
    // Qt keeps override cursors on a stack, and each restore takes off one. If this second call
    // pushed another, the single restore below would leave the wait cursor showing.
    w.SetBusyCursor(true);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.SetBusyCursor(false);
    QVERIFY(!QGuiApplication::overrideCursor());
    w.SetBusyCursor(false); // an unmatched restore must not undo someone else's cursor
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMainWindowLayout::layoutMovesRulerFramesAndTransportStrip()
{
    MainWindow w;
    w.SetWindowRect(QRect(0, 0, 5700, 1350));
    // 5480 twips are 365 pixels and 1985 are 132, with the remainders dropped. These return below
    // as the ruler's width and the transport strip's left edge.
    w.ApplyLayout(WindowLayout{5700, 1350, 5480, 1985});
    QCOMPARE(w.findChild<QWidget*>(u"Ruler"_s)->geometry(), QRect(4, 6, 365, 18));
    // The strip ends where the ruler does: 132 + 237 and 4 + 365 are both 369.
    QCOMPARE(w.findChild<QWidget*>(u"Buttons"_s)->geometry(), QRect(132, 29, 237, 33));
    QCOMPARE(w.findChild<QWidget*>(u"MoreButtons"_s)->pos(), QPoint(4, 29));
    // Shape1's dark top edge and Shape2's white right edge follow the ruler's width.
    const QImage shot = w.grab().toImage();
    // The ruler covers columns 4 to 368 and rows 6 to 23. Column 367 in row 5 lies on the line
    // just above it, and column 370 is already plain window grey.
    QCOMPARE(shot.pixel(3 + 365 - 1, 5), qRgb(0x80, 0x80, 0x80));
    QCOMPARE(shot.pixel(3 + 365 + 2, 5), qRgb(0xC0, 0xC0, 0xC0));
    // Column 369 is the first one right of the ruler. It is tested beside the ruler, in row 15,
    // and in row 24, the first below it.
    QCOMPARE(shot.pixel(5 + 365 - 1, 15), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(5 + 365 - 1, 24), qRgb(255, 255, 255));
}

void TestMainWindowLayout::stayOnTopKeepsPlaceAndVisibility()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    const QRect before = w.WindowRect();
    w.SetStayOnTop(true);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags are changed with setWindowFlags, so staying visible and in
    // place cannot be taken for granted after a switch.
    QVERIFY(w.isVisible());
    QCOMPARE(w.WindowRect(), before);
    w.SetStayOnTop(false);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.WindowRect(), before);
    // Changing one flag can bring back others if the whole set is rebuilt, so the absent maximise
    // button is checked again at the end.
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(TestMainWindowLayout)
#include "tst_gui_mainwindow_layout.moc"
