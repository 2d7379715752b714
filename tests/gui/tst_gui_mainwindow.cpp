// The main window on screen: its controls at their design places, the two heights, the key
// preview, the default button, the free surface, the edit list's selection and the port's
// window operations.

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <QTimer>

#include "editlist/EditList.h"
#include "forms/gui/ButtonStrip.h"
#include "forms/gui/DesignPalette.h"
#include "forms/gui/HelpWindow.h"
#include "EventSpy.h"
#include "forms/gui/MainWindow.h"
#include "timeline/Layout.h"
#include "timeline/RulerView.h"
#include "timeline/gui/RulerWidget.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// The six controls that SetEditControlsEnabled turns on and off. The EDLTimes label stays enabled
// in both layouts, so tests that look at the whole edit-list area add it by hand.
const QStringList EditControls{u"EDLCaption"_s, u"EDL"_s, u"butStore"_s,
                               u"butPlay"_s, u"butDelete"_s, u"butClear"_s};

// Design measures are in twips, 15 to a pixel. The division drops a remainder, but the design
// places used here are whole multiples: 7245 twips is 483 pixels, 495 is 33.
QRect Twips(int l, int t, int w, int h)
{
    return {l / 15, t / 15, w / 15, h / 15};
}

// The window as start-up leaves it: at the stored place, 7470 twips wide, in one of its two
// heights, with the width-dependent controls laid out.
void Place(MainWindow& w, bool expanded)
{
    // The rectangle is in twips and covers the outer window, not the client area alone: in the
    // compact layout it is 1350 twips, or 90 pixels, high while the client area has 68 rows.
    w.SetWindowRect(QRect(1500, 900, 7470, expanded ? ExpandedHeight : CompactHeight));
    // The last two numbers are the ruler's width and the transport strip's left edge, and both
    // follow the window's width. 7470 goes with 7250 and 3755, as 5700 goes with 5480 and 1985 in
    // the narrow layout below: 220 less for the ruler, 3715 less for the strip.
    w.ApplyLayout(WindowLayout{7470, expanded ? ExpandedHeight : CompactHeight, 7250, 3755});
    // The enabled state has to agree with the height. With the buttons enabled in the compact
    // layout, Enter and the access keys would reach controls that lie below the window's bottom
    // edge.
    w.SetEditControlsEnabled(expanded);
}

// Qt gives keyboard focus only within an active window, so tests that set focus, send keys to the
// focused widget or count focus changes call this first and wait for the activation to arrive.
void ShowActive(MainWindow& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Answers the next modal box with the given button and records what it showed.
struct BoxAnswer {
    QString title;
    QString text;
    // Starts as something other than the Question the test expects, so a record that was never
    // filled in cannot pass.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Call this before the code that opens the box. That code blocks in the box's own event loop, and
// the zero timer fires inside that loop, when the box is already the active modal widget. The
// record must outlive that moment, as the lambda keeps only its address.
void AnswerNextBox(BoxAnswer* seen, QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, qApp, [seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a message box up, the record keeps its earlier contents and nothing is clicked.
        if (!box)
            return;
        // What the box shows is copied before the click, because the click ends the modal loop and
        // the box may be gone afterwards.
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        box->button(answer)->click();
    });
}

QString SaveShot(MainWindow& w, const QString& name)
{
    // Pictures for a person to look at; written only when asked for.
    const QString dir = qEnvironmentVariable("TONEWELL_SHOT_DIR");
    // Without the variable no file is written and the path returned is empty. With it, the name
    // "compact" becomes forms-compact.png in that directory.
    if (dir.isEmpty())
        return {};
    const QString path = dir + u"/forms-"_s + name + u".png"_s;
    w.grab().save(path);
    return path;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // Counting starts here, so paints from before the counter was made are left out. Qt drops the
    // filter when either object is destroyed, so the two may go in either order.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Count = 0;

protected:
    // Returning false lets the event go on to the widget, which paints as usual; the counter only
    // watches.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a _data partner once for each row.
// Each run builds its own MainWindow, so no window state carries over. What is shared is the
// application's: palette, override cursor and clipboard. A test that changes the palette or the
// cursor has to put it back.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowStartsAsDesigned();
    void controlsSitAtTheirDesignPlaces_data();
    void controlsSitAtTheirDesignPlaces();
    void tabOrderFollowsTheDesign();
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
    void keyPreviewSeesKeysWithoutTakingThem();
    void captionBoxHoldsOneLineThatFits_data();
    void captionBoxHoldsOneLineThatFits();
    void keyPreviewReportsFunctionKeysWithModifiers();
    void spacePausesUnlessTheFocusedControlTakesIt_data();
    void spacePausesUnlessTheFocusedControlTakesIt();
    void enterGoesToTheDefaultButton_data();
    void enterGoesToTheDefaultButton();
    void enterDoesNothingWhileTheDefaultButtonIsDisabled();
    void stripAndRulerPressesBecomeSignals();
    void releaseOnTheFreeSurfaceOnly_data();
    void releaseOnTheFreeSurfaceOnly();
    void captionBoxReportsFocusChanges();
    void listSelectionFollowsTheModelBothWays();
    void leftDoubleClickSelectsAndPlaysTheEntry_data();
    void leftDoubleClickSelectsAndPlaysTheEntry();
    void accessKeysPressTheListButtons();
    void stayOnTopKeepsPlaceAndVisibility();
    void askYesNoIsAQuestionWithYesAndNo();
    void askYesNoIsAnsweredOnlyByYesOrNo();
    void clipboardGetsPlainText();
    void closeIsAnnouncedFirst();
    void droppedFileIsReported();
    void helpOpensAtItsContentsAndIsReused();
};

// Looks at the window straight from its constructor, without Place or a show, so these values must
// not depend on the start-up layout or on the platform having shown anything.
void TestMainWindow::windowStartsAsDesigned()
{
    MainWindow w;
    QCOMPARE(w.objectName(), u"ToneWell"_s);
    QCOMPARE(w.Caption(), u"Waiting..."_s);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(w.autoFillBackground());
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.font().pointSizeF(), 8.25);
    QCOMPARE(w.findChild<QPushButton*>(u"butStore"_s)->font().pointSizeF(), 8.25);
    // The default button is held twice, in the window's own answer and in the QPushButton's flag,
    // and the two have to agree from the start.
    QCOMPARE(w.CurrentDefaultButton(), DefaultButton::Play);
    QVERIFY(w.findChild<QPushButton*>(u"butPlay"_s)->isDefault());
}

// Each row gives one child's object name, exact class, rectangle in pixels, text and enabled
// state. The text is compared only for buttons, labels and line edits, so the empty text of the
// ruler, the strips and the list is a filler.
void TestMainWindow::controlsSitAtTheirDesignPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QRect>("px");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // Worked through, the ruler's 60, 90, 7245, 270 twips come to x 4, y 6, 483 wide and 18 high
    // in pixels.
    QTest::newRow("Ruler") << u"Ruler"_s << QByteArray("tw::RulerWidget") << Twips(60, 90, 7245, 270) << QString() << true;
    QTest::newRow("MoreButtons") << u"MoreButtons"_s << QByteArray("tw::ButtonStrip") << Twips(60, 435, 1515, 480) << QString() << true;
    QTest::newRow("Buttons") << u"Buttons"_s << QByteArray("tw::ButtonStrip") << Twips(3750, 435, 3555, 495) << QString() << true;
    QTest::newRow("EDLTimes") << u"EDLTimes"_s << QByteArray("QLabel") << Twips(105, 1170, 2040, 285)
                              << u"[00] 00:00.0 - [00] 00:00.0"_s << true;
    QTest::newRow("EDLCaption") << u"EDLCaption"_s << QByteArray("QLineEdit") << Twips(2145, 1125, 2535, 285) << QString() << false;
    QTest::newRow("EDL") << u"EDL"_s << QByteArray("tw::EditListView") << Twips(60, 1500, 4620, 1590) << QString() << false;
    QTest::newRow("butStore") << u"butStore"_s << QByteArray("QPushButton") << Twips(4755, 1110, 750, 315) << u"&Store"_s << false;
    QTest::newRow("butPlay") << u"butPlay"_s << QByteArray("QPushButton") << Twips(4755, 1500, 750, 855) << u"&Play"_s << false;
    // The ampersand makes the next letter the access key. The Alt+D and Alt+C presses in
    // accessKeysPressTheListButtons depend on these two texts.
    QTest::newRow("butDelete") << u"butDelete"_s << QByteArray("QPushButton") << Twips(4755, 2415, 750, 315) << u"&Delete"_s << false;
    QTest::newRow("butClear") << u"butClear"_s << QByteArray("QPushButton") << Twips(4755, 2790, 750, 315) << u"&Clear"_s << false;
}

void TestMainWindow::controlsSitAtTheirDesignPlaces()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QRect, px);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    MainWindow w;
    auto* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    // The class name comes from the meta object, so it names the control's own class with its
    // namespace. A base class would not match, which a qobject_cast would let through.
    QCOMPARE(QByteArray(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), px);
    QCOMPARE(control->isEnabled(), enabled);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        QCOMPARE(box->text(), text);
}

// Presses Tab for real instead of reading the focus chain, so that disabled controls and focus
// policies count as they do for a user.
void TestMainWindow::tabOrderFollowsTheDesign()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    // The design's order, with the two strips after the ruler, as they stand.
    const QStringList order{u"Ruler"_s, u"MoreButtons"_s, u"Buttons"_s, u"EDLCaption"_s, u"EDL"_s,
                            u"butStore"_s, u"butPlay"_s, u"butDelete"_s, u"butClear"_s};
    w.findChild<QWidget*>(u"Ruler"_s)->setFocus(Qt::TabFocusReason);
    QStringList seen;
    // The name is noted before Tab is pressed, so the first one seen is the ruler, where the focus
    // was put. Nine names take nine presses, and the ninth leads from butClear back to the ruler.
    for (int i = 0; i < order.size(); ++i) {
        seen << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, order);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Ruler"_s); // round again

    // Compact, with the list controls disabled, Tab goes round the ruler and the strips.
    w.SetEditControlsEnabled(false);
    w.findChild<QWidget*>(u"Ruler"_s)->setFocus(Qt::TabFocusReason);
    seen.clear();
    // Here the name is noted after the press, so the ruler comes third, and the fourth press shows
    // that the round starts again without stopping at a disabled control.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{u"MoreButtons"_s, u"Buttons"_s, u"Ruler"_s, u"MoreButtons"_s}));
}

void TestMainWindow::compactHeightEndsAtTheEtchedRule()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    // The grab holds the client area only, without title bar or frame, so rows count from the top
    // of the window's contents.
    const QImage shot = w.grab().toImage();
    SaveShot(w, u"compact"_s);
    // The rule's two halves are the last rows shown.
    QCOMPARE(shot.height(), 68);
    // The left edge, a point inside and the last column show that the rule runs across the full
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

void TestMainWindow::expandedHeightShowsTheWholeEditListArea()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    SaveShot(w, u"expanded"_s);
    // The comparison is strict because bottom() is the last row a control covers, while height()
    // is one past the last row shown.
    for (const QString& name : EditControls + QStringList{u"EDLTimes"_s})
        QVERIFY2(w.findChild<QWidget*>(name)->geometry().bottom() < w.height(), qPrintable(name));
    // The white bottom edge of the list's frame (Shape6) is inside too.
    const QImage shot = w.grab().toImage();
    // The frame starts at 1500 twips and is 1605 high, so it ends at 3105 twips, pixel 207, and
    // its last row is 206. The list itself covers rows 100 to 205, which leaves row 206 to the
    // frame.
    QCOMPARE(shot.pixel(100, (1500 + 1605) / 15 - 1), qRgb(255, 255, 255));
}

// The window is shown first because its rectangle includes the frame the platform puts round it.
// The numbers are multiples of 15, so the way to pixels and back loses nothing.
void TestMainWindow::windowRectRoundTripsInTwips()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    QCOMPARE(w.WindowRect(), QRect(1500, 900, 7470, 1350));
    // Sets another height on a window whose height is fixed: the fixed height has to move with the
    // rectangle, or the old 1350 would hold.
    w.SetWindowRect(QRect(3000, 1500, 5700, 3585));
    QCOMPARE(w.WindowRect(), QRect(3000, 1500, 5700, 3585));
    QVERIFY(!w.IsMinimised());
    // The screen is given in twips as well: a screen 1920 pixels wide counts as 28800.
    QCOMPARE(w.ScreenSize(), QGuiApplication::primaryScreen()->size() * 15);
}

void TestMainWindow::restoringFromMinimisedAnnouncesAResize()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy resized(&w, Kind<Resize>);
    w.showMinimized();
    QTRY_VERIFY(w.IsMinimised());
    // Showing and minimising may have raised Resize events of their own. They are dropped here so
    // that only those from the restore are counted.
    resized.clear();
    w.showNormal();
    QTRY_VERIFY(!w.IsMinimised());
    // How many resizes a restore brings is up to the platform, so one or more will do.
    QVERIFY(resized.size() >= 1);
}

void TestMainWindow::heightIsFixedForEachLayout()
{
    MainWindow w;
    // Goes up and down again, since a minimum height left over from the expanded layout would stop
    // the window from shrinking back.
    for (bool expanded : {false, true, false}) {
        Place(w, expanded);
        ShowActive(w);
        QCOMPARE(w.minimumHeight(), w.height());
        QCOMPARE(w.maximumHeight(), w.height());
        QCOMPARE(w.WindowRect().height(), expanded ? ExpandedHeight : CompactHeight);
        // The width stays the user's, down to the layout's minimum.
        QCOMPARE(w.maximumWidth(), QWIDGETSIZE_MAX);
        // MinimumWidth is the outer window's, in twips, while Qt's minimum width is the client
        // area's. The frame's share, the frame geometry's width less the client width, is added
        // before the two are compared.
        QCOMPARE(w.minimumWidth() + w.frameGeometry().width() - w.width(), MinimumWidth / 15);
    }
}

// Watches the rectangle in two ways: at each Resize the window raises, and from a timer every 5 ms
// for the moments between. Neither may catch the maximised size.
void TestMainWindow::forcedMaximiseIsUndoneAndNeverReported()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    const QRect before = w.WindowRect();
    QList<QRect> reported;
    EventSpy resized(&w, Kind<Resize>);
    // The rectangle is read when the event is raised, because by the end of the test it is back to
    // normal and would tell nothing.
    resized.Then = [&] { reported.append(w.WindowRect()); };
    QTimer watch;
    QList<QRect> seen;
    connect(&watch, &QTimer::timeout, this, [&] { seen.append(w.WindowRect()); });
    watch.start(5);
    // As a window manager that maximises the window although it offers no maximise.
    w.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.WindowRect(), before);
    // Leaves time for late answers from the window system, which could otherwise change the size
    // after the test had looked.
    QTest::qWait(400);
    watch.stop();
    QCOMPARE(w.WindowRect(), before);
    // With no samples the loop below would pass without having checked anything. The reported list
    // has no such check, since an undo that raises no Resize is fine.
    QVERIFY(!seen.isEmpty());
    for (const QRect& r : seen)
        QCOMPARE(r, before);
    for (const QRect& r : reported)
        QCOMPARE(r, before);
}

void TestMainWindow::designColoursWhateverTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void TestMainWindow::designColoursWhateverTheTheme()
{
    QFETCH(bool, dark);
    // A dark scheme as qt6ct's darker one sets it: light text on dark grey.
    QPalette theme = QApplication::palette();
    if (dark) {
        const QColor ground(0x35, 0x35, 0x35), text(0xE0, 0xE0, 0xE0);
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
            theme.setColor(role, role == QPalette::Base ? ground.darker(130) : ground);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            theme.setColor(role, text);
        theme.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    }
    // The palette belongs to the application and would colour the windows of later tests, so the
    // old one is kept to be set again at the end. The theme goes in before the window is built, so
    // the window meets it as it would at start-up.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(theme);
    EditList list;
    list.Add(u"[01] 00:05.0 - [01] 00:08.0      a"_s);
    MainWindow w;
    w.SetEditList(&list);
    Place(w, true);
    w.SetMarkLabel(u"[01] 00:05.0 - [01] 00:08.0"_s);
    ShowActive(w);
    // A selected row brings the highlight colours into the picture, not only into the palettes.
    list.Select(0);

    const QPalette design = DesignPalette();
    for (const QString& name : EditControls + QStringList{u"EDLTimes"_s, u"Ruler"_s, u"Buttons"_s}) {
        const QPalette used = w.findChild<QWidget*>(name)->palette();
        // Compares the Active group, the one in force in a focused window. The message gives the
        // control, the number of the role and the colour found.
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                          QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
            QVERIFY2(used.color(QPalette::Active, role) == design.color(role),
                     qPrintable(u"%1, role %2: %3"_s.arg(name).arg(int(role)).arg(used.color(role).name())));
    }

    // As drawn: dark text on the grey, never light; the ruler's ground white.
    const QImage shot = w.grab().toImage();
    // Counts the pixels in a rectangle whose grey value, 0 to 255, passes the test. QRect's
    // right() and bottom() are the last column and row inside, hence the loops with <=.
    const auto count = [&shot](const QRect& r, auto test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(qGray(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The two limits leave the window's grey out: 0xC0 is 192, neither below 64 nor above 230, so
    // the label's ground counts as no ink at all.
    const auto darkInk = [](int g) { return g < 64; };
    const auto lightInk = [](int g) { return g > 230; };
    const QRect label = w.findChild<QWidget*>(u"EDLTimes"_s)->geometry();
    QVERIFY(count(label, darkInk) > 20);
    QCOMPARE(count(label, lightInk), 0);
    // Four pixels are taken off each side so that the dark lines of the button's edge do not count
    // as text.
    const QRect store = w.findChild<QWidget*>(u"butStore"_s)->geometry().adjusted(4, 4, -4, -4);
    QVERIFY(count(store, darkInk) > 5);
    const QRect ruler = w.findChild<QWidget*>(u"Ruler"_s)->geometry();
    // Three pixels in from the corner is clear of the ruler's outline, so this is its ground.
    QCOMPARE(shot.pixel(ruler.left() + 3, ruler.top() + 3), qRgb(0xFF, 0xFF, 0xFF));
    SaveShot(w, dark ? u"dark-theme"_s : u"light-theme"_s);
    QApplication::setPalette(saved);
}

// The label has a fixed width of 2040 twips, 136 pixels, and has to show whichever pair of marks
// it is given, without being cut, widened or set in a smaller point size.
void TestMainWindow::markLabelShowsBothMarksWhole()
{
    MainWindow w;
    auto* label = w.findChild<QLabel*>(u"EDLTimes"_s);
    const QString narrow = u"[00] 00:00.0 - [00] 00:00.0"_s, wide = u"[12] 58:59.9 - [99] 88:88.8"_s;
    // The fit is kept per text: a text seen before gets its own fit back, and a larger window
    // font is fitted anew.
    QFont larger = w.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    // The entry "larger" is no label text but a signal to change the window's font in mid-loop.
    // The first four texts are fitted at 8.25 points, the last two at 1.3 times that, where a fit
    // remembered from the smaller font would be too wide.
    for (const QString& text : {narrow, wide, narrow, wide, u"larger"_s, narrow, wide}) {
        if (text == u"larger"_s) {
            w.setFont(larger);
            continue;
        }
        w.SetMarkLabel(text);
        // The label takes a new text only once events have run, so the test waits for it before
        // measuring.
        QTRY_COMPARE(label->text(), text);
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= label->width(),
                 qPrintable(text));
        // The point size has to stay the window's, so the fit must come from some other property
        // of the font.
        QCOMPARE(label->font().pointSizeF(), w.font().pointSizeF());
    }
    // Also guards against a fit won by making the label wider.
    QCOMPARE(label->geometry(), Twips(105, 1170, 2040, 285));
}

void TestMainWindow::markLabelIsNotRepaintedForTheTextItShows()
{
    // Reading a table of contents sets the label up to three times; without a disc every
    // status pass does, and ends where it began.
    MainWindow w;
    ShowActive(w);
    auto* label = w.findChild<QLabel*>(u"EDLTimes"_s);
    w.SetMarkLabel(QString());
    // The label must really have reached its empty text, and the paints for it must be over,
    // before the counter is made. Otherwise they would be counted as repaints.
    QTRY_COMPARE(label->text(), QString());
    QTest::qWait(50);
    PaintCounter paints(*label);
    // Each pass sets three texts with no event loop between them and ends on the empty one already
    // shown. A label that applied each text at once would paint, while one that waits and looks at
    // the last text has nothing to do.
    for (int pass = 0; pass < 3; ++pass) {
        w.SetMarkLabel(u"[00] 00:00.0 - [00] 00:00.0"_s);
        w.SetMarkLabel(u"[00] 00:00.0 - [00] 00:01.0"_s);
        w.SetMarkLabel(QString());
        // Runs the event loop, so that an update put off by the three calls gets its chance to
        // paint and be counted.
        QTest::qWait(20);
    }
    QCOMPARE(paints.Count, 0);
    // The other half of the proof: a text that does differ is painted, so the zero above does not
    // come from a counter that hears nothing.
    w.SetMarkLabel(u"[01] 00:02.0 - [04] 08:55.0"_s);
    QTRY_VERIFY(paints.Count > 0);
    QCOMPARE(label->text(), u"[01] 00:02.0 - [04] 08:55.0"_s);
}

// Qt keeps override cursors on a stack, and each set needs its own restore. The window is told
// "busy" twice and "not busy" once, and the cursor has to be gone, so the second call must not
// push another.
void TestMainWindow::busyCursorIsSetOnceAndRestored()
{
    MainWindow w;
    w.SetBusyCursor(true);
    w.SetBusyCursor(true);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.SetBusyCursor(false);
    QVERIFY(!QGuiApplication::overrideCursor());
    w.SetBusyCursor(false); // an unmatched restore must not undo someone else's cursor
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMainWindow::layoutMovesRulerFramesAndTransportStrip()
{
    MainWindow w;
    w.SetWindowRect(QRect(0, 0, 5700, 1350));
    // In pixels, 5480 twips gives the ruler 365 and 1985 puts the strip at 132, remainders
    // dropped. The strip of buttons on the left does not move.
    w.ApplyLayout(WindowLayout{5700, 1350, 5480, 1985});
    QCOMPARE(w.findChild<QWidget*>(u"Ruler"_s)->geometry(), QRect(4, 6, 365, 18));
    QCOMPARE(w.findChild<QWidget*>(u"Buttons"_s)->geometry(), QRect(132, 29, 237, 33));
    QCOMPARE(w.findChild<QWidget*>(u"MoreButtons"_s)->pos(), QPoint(4, 29));
    // Shape1's dark top edge and Shape2's white right edge follow the ruler's width.
    const QImage shot = w.grab().toImage();
    // The outline's top edge starts at x 3 and is 365 long, so 367 is its last dark pixel, and at
    // 370 the window's grey has returned. A frame still at the old width would be dark there.
    QCOMPARE(shot.pixel(3 + 365 - 1, 5), qRgb(0x80, 0x80, 0x80));
    QCOMPARE(shot.pixel(3 + 365 + 2, 5), qRgb(0xC0, 0xC0, 0xC0));
    // The ruler covers columns 4 to 368, so 369 is the white edge directly to its right. Row 24 is
    // the first below the ruler, where that edge reaches the corner.
    QCOMPARE(shot.pixel(5 + 365 - 1, 15), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(5 + 365 - 1, 24), qRgb(255, 255, 255));
}

// The box's text is the caption Store stores: line breaks become spaces as they come in, and
// what would outgrow an entry is cut from what was just put in, never inside a character.
void TestMainWindow::captionBoxHoldsOneLineThatFits_data()
{
    QTest::addColumn<QString>("before"); // in the box, cursor at its end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    // The box holds 222 UTF-16 units. The emoji takes two, a surrogate pair, so after 221 letters
    // only half of it would fit, and it is left out whole.
    const QString x221(221, u'x');
    const QString thumb = u"\U0001F44D"_s;
    // Each break character becomes a space of its own, so \r\n gives two, and the paragraph
    // separator U+2029 counts as a break too.
    QTest::newRow("pasted lines") << u"a"_s << u"b\nc\r\nd\u2029e"_s << u"ab c  d e"_s;
    QTest::newRow("emoji across the limit") << x221 << thumb << x221;
    // 220 letters and y make 221, and the emoji would end at 223. The cut comes before it and
    // takes the rest along: a z would still fit, but text from behind the cut must not close up.
    QTest::newRow("paste cut before the emoji") << QString(220, u'x') << QString(u'y' + thumb + u"zz"_s)
                                                << QString(QString(220, u'x') + u'y');
    // The edge case that fits: 220 and 2 make exactly 222.
    QTest::newRow("emoji that fits") << QString(220, u'x') << thumb << QString(QString(220, u'x') + thumb);
    QTest::newRow("full box takes no more") << QString(222, u'x') << u"y"_s << QString(222, u'x');
}

void TestMainWindow::captionBoxHoldsOneLineThatFits()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    MainWindow w;
    auto* box = w.findChild<QLineEdit*>(u"EDLCaption"_s);
    box->setEnabled(true);
    w.SetCaptionBoxText(before);
    // Inserts at the cursor, which setting the text left at the end, so what is cut off comes from
    // the pasted part and the old text stays whole.
    box->insert(pasted); // what a paste does
    QCOMPARE(w.CaptionBoxText(), shown);
    // Set as a whole (the cursor then at its end), the same rule gives the same text.
    w.SetCaptionBoxText(QString());
    w.SetCaptionBoxText(before + pasted);
    QCOMPARE(w.CaptionBoxText(), shown);
}

// The window reports a key before the focused control gets it, and the control still acts on it.
// Both halves are checked: the text arrives in the box, and the events arrive once each.
void TestMainWindow::keyPreviewSeesKeysWithoutTakingThem()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    w.FocusCaptionBox();
    EventSpy keys(&w, Kind<KeyPress>);
    auto* box = w.findChild<QLineEdit*>(u"EDLCaption"_s);
    QTest::keyClick(box, Qt::Key_5);
    QTest::keyClick(box, Qt::Key_7, Qt::KeypadModifier);
    QCOMPARE(box->text(), u"57"_s);
    QCOMPARE(keys.size(), 2); // once per press, though the box passes nothing to the window
    // The first number is the virtual-key code, the second the modifiers. The 5 of the main row is
    // 53, and the 7 of the keypad is 103, not the 55 of the main row, though both type a plain
    // digit.
    QCOMPARE(keys[0], (QVariantList{53, 0}));
    QCOMPARE(keys[1], (QVariantList{103, 0}));

    // With the focus on the list, a key the list does not use travels up to the window,
    // and is still reported once.
    auto* list = w.findChild<QListView*>(u"EDL"_s);
    list->setFocus();
    keys.clear();
    QTest::keyClick(list, Qt::Key_3);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys[0], (QVariantList{51, 0}));
}

void TestMainWindow::spacePausesUnlessTheFocusedControlTakesIt_data()
{
    QTest::addColumn<QString>("focus"); // a control's name, or empty for none
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Seven cells lie side by side in the transport strip, numbered from 0. Cell 3 is the one
    // Space is expected to press when the focused control has no use for it.
    QTest::addColumn<int>("transportCell"); // the cell pressed, -1 for none
    const Qt::KeyboardModifiers none;
    QTest::newRow("ruler, compact") << u"Ruler"_s << false << none << 3;
    QTest::newRow("nothing focused") << QString() << false << none << 3;
    QTest::newRow("the list") << u"EDL"_s << true << none << 3;
    QTest::newRow("the other strip") << u"MoreButtons"_s << false << none << -1;
    // A focused strip presses its current cell, which is 0 in a new window, so the window's own
    // Space must stand back or two presses would come.
    QTest::newRow("the transport strip presses its own cell") << u"Buttons"_s << false << none << 0;
    QTest::newRow("caption box types it") << u"EDLCaption"_s << true << none << -1;
    QTest::newRow("a push button is pressed") << u"butClear"_s << true << none << -1;
    QTest::newRow("Shift+Space still pauses") << u"Ruler"_s << false
                                              << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3;
    QTest::newRow("Ctrl+Space does not") << u"Ruler"_s << false
                                         << Qt::KeyboardModifiers(Qt::ControlModifier) << -1;
}

void TestMainWindow::spacePausesUnlessTheFocusedControlTakesIt()
{
    QFETCH(QString, focus);
    QFETCH(bool, expanded);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, transportCell);
    EditList list;
    MainWindow w;
    w.SetEditList(&list);
    Place(w, expanded);
    ShowActive(w);
    // Without a focused control the key goes to the window itself. Showing the window may have
    // focused a child, so that focus is cleared first.
    QWidget* target = &w;
    if (focus.isEmpty()) {
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
    } else {
        target = w.findChild<QWidget*>(focus);
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
    }
    EventSpy transport(&w, Kind<TransportPress>);
    EventSpy more(&w, Kind<MorePress>);
    EventSpy cleared(&w, Op::ClearEntries);
    EventSpy keys(&w, Kind<KeyPress>);
    QTest::keyClick(target, Qt::Key_Space, modifiers);
    QVERIFY(!keys.isEmpty()); // seen first, as every key is
    // The last key is looked at because the rows with Shift or Ctrl report the modifier's own
    // press first, 16 or 17, and then the 32 of Space.
    QCOMPARE(keys.last()[0].toInt(), 32);
    QCOMPARE(transport.size(), transportCell < 0 ? 0 : 1);
    // Fields 2 and 3 are the place pressed and the strip's width, both in twips. A press in the
    // middle of a strip 3555 wide, at 1777.5, gives 7 times 0.5, or 3.5, and so cell 3.
    if (transportCell >= 0)
        QCOMPARE(int(std::floor(7 * transport[0][2].toDouble() / transport[0][3].toDouble())), transportCell);
    QCOMPARE(more.size(), focus == u"MoreButtons"_s ? 1 : 0);
    QCOMPARE(cleared.size(), focus == u"butClear"_s ? 1 : 0);
    if (focus == u"EDLCaption"_s)
        QCOMPARE(w.CaptionBoxText(), u" "_s);
}

// Qt Test sends each modifier as a key press of its own before the key, so the expected list holds
// six presses for three clicks.
void TestMainWindow::keyPreviewReportsFunctionKeysWithModifiers()
{
    MainWindow w;
    Place(w, false); // F-keys work in the compact layout too
    ShowActive(w);
    auto* ruler = w.findChild<QWidget*>(u"Ruler"_s);
    ruler->setFocus();
    EventSpy keys(&w, Kind<KeyPress>);
    QTest::keyClick(ruler, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(ruler, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(ruler, Qt::Key_F1);
    // The modifier keys are key presses of their own (Shift 16, Ctrl 17, Alt 18), as they are
    // to the core; each key comes once.
    QList<QVariantList> seen;
    for (const QVariantList& key : keys)
        seen << key;
    // The second number adds up 1 for Shift, 2 for Ctrl and 4 for Alt, and already includes the
    // modifier being pressed: Ctrl gives 2, then Alt gives 6, and F12 comes with 6.
    const QList<QVariantList> expected{{16, 1}, {114, 1}, {17, 2}, {18, 6}, {123, 6}, {112, 0}};
    QCOMPARE(seen, expected);
}

void TestMainWindow::enterGoesToTheDefaultButton_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Store, Return in the caption box") << true << u"EDLCaption"_s << int(Qt::Key_Return);
    // Qt tells the keypad's Enter from Return, but both have to reach the default button and be
    // reported as code 13.
    QTest::newRow("Store, keypad Enter in the caption box") << true << u"EDLCaption"_s << int(Qt::Key_Enter);
    QTest::newRow("Play, Return on the list") << false << u"EDL"_s << int(Qt::Key_Return);
    // The focus is on a push button that is not the default. Return must neither press it nor make
    // it the default, since that would delete an entry.
    QTest::newRow("Play, Return on Delete") << false << u"butDelete"_s << int(Qt::Key_Return);
    QTest::newRow("Play, Return on the ruler") << false << u"Ruler"_s << int(Qt::Key_Return);
}

void TestMainWindow::enterGoesToTheDefaultButton()
{
    QFETCH(bool, store);
    QFETCH(QString, focus);
    QFETCH(int, key);
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    // Set before the focus moves, so the checks at the end also show that focusing a control does
    // not change which button Enter presses.
    w.SetDefaultButton(store ? DefaultButton::Store : DefaultButton::Play);
    QCOMPARE(w.findChild<QPushButton*>(u"butStore"_s)->isDefault(), store);
    QCOMPARE(w.findChild<QPushButton*>(u"butPlay"_s)->isDefault(), !store);
    auto* target = w.findChild<QWidget*>(focus);
    target->setFocus();
    EventSpy stored(&w, Op::StoreEntry);
    EventSpy played(&w, Op::PlaySelectedEntry);
    EventSpy deleted(&w, Op::DeleteEntry);
    EventSpy keys(&w, Kind<KeyPress>);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(stored.size(), store ? 1 : 0);
    QCOMPARE(played.size(), store ? 0 : 1);
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys[0][0].toInt(), 13);
}

// Play is the default button from the start, but the compact layout disables it. Enter then has to
// do nothing, not fall through to another button.
void TestMainWindow::enterDoesNothingWhileTheDefaultButtonIsDisabled()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    w.findChild<QWidget*>(u"Ruler"_s)->setFocus();
    EventSpy played(&w, Op::PlaySelectedEntry);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(played.size(), 0);
}

void TestMainWindow::stripAndRulerPressesBecomeSignals()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy buttons(&w, Kind<TransportPress>);
    EventSpy more(&w, Kind<MorePress>);
    EventSpy ruler(&w, Kind<RulerPress>);
    // The strip is 237 pixels wide, so 236 is its last column: 236 times 15 is 3540 twips, in a
    // width of 3555. The right button is reported as 2, with 0 for no modifiers.
    QTest::mousePress(w.findChild<QWidget*>(u"Buttons"_s), Qt::RightButton, {}, QPoint(236, 5));
    // Left button 1, Shift 1, then 70 pixels as 1050 twips, in a strip 1515 wide.
    QTest::mousePress(w.findChild<QWidget*>(u"MoreButtons"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(70, 5));
    RulerBackground full;
    w.DrawRulerBackground(full);
    // The ruler is 483 pixels wide with one pixel of border at each side, which leaves 481. Column
    // 242 is 241 into that, and on the ruler's scale of 10000 this comes to about 5010.4.
    QTest::mousePress(w.findChild<QWidget*>(u"Ruler"_s), Qt::LeftButton, {}, QPoint(1 + 241, 5));
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0], (QVariantList{2, 0, 3540.0, 3555.0}));
    QCOMPARE(more.size(), 1);
    QCOMPARE(more[0], (QVariantList{1, 1, 1050.0, 1515.0}));
    QCOMPARE(ruler.size(), 1);
    QCOMPARE(ruler[0][0].toInt(), 1);
    QCOMPARE(ruler[0][2].toDouble(), 10000.0 * 241 / 481);
}

void TestMainWindow::releaseOnTheFreeSurfaceOnly_data()
{
    QTest::addColumn<QString>("over"); // empty: the window itself
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("reported");
    QTest::newRow("background, right button") << QString() << QPoint(200, 40) << Qt::RightButton << true;
    QTest::newRow("background, left button is reported too") << QString() << QPoint(200, 40) << Qt::LeftButton << true;
    // The rule, the outlines and the frames are painted on the window and are not widgets, so a
    // release there belongs to the free surface.
    QTest::newRow("on the etched rule") << QString() << QPoint(300, 66) << Qt::RightButton << true;
    QTest::newRow("on Shape1's outline") << QString() << QPoint(3, 10) << Qt::RightButton << true;
    // The caption box begins at column 143, so 142 is the frame drawn directly to its left.
    QTest::newRow("on the caption box frame") << QString() << QPoint(142, 80) << Qt::RightButton << true;
    QTest::newRow("over the ruler") << u"Ruler"_s << QPoint(50, 8) << Qt::RightButton << false;
    QTest::newRow("over the transport strip") << u"Buttons"_s << QPoint(50, 8) << Qt::RightButton << false;
    QTest::newRow("over the mark label") << u"EDLTimes"_s << QPoint(20, 8) << Qt::RightButton << false;
    QTest::newRow("over the list") << u"EDL"_s << QPoint(20, 20) << Qt::RightButton << false;
    QTest::newRow("over a button") << u"butClear"_s << QPoint(10, 10) << Qt::RightButton << false;
}

void TestMainWindow::releaseOnTheFreeSurfaceOnly()
{
    QFETCH(QString, over);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, reported);
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    QWidget* target = over.isEmpty() ? &w : w.findChild<QWidget*>(over);
    // Mouse events over a scroll area go to its viewport, so the release is sent there, as from a
    // real mouse.
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(target))
        target = scrolled->viewport();
    EventSpy released(&w, Kind<SurfaceRelease>);
    QTest::mouseRelease(target, button, {}, at);
    QCOMPARE(released.size(), reported ? 1 : 0);
    if (reported) {
        // The place comes in twips: a release at pixel 200, 40 is reported as 3000, 600. The
        // button is 2 for right and 1 for left.
        QCOMPARE(released[0][0].toInt(), button == Qt::RightButton ? 2 : 1);
        QCOMPARE(released[0][2].toInt(), at.x() * 15);
        QCOMPARE(released[0][3].toInt(), at.y() * 15);
    }
}

void TestMainWindow::captionBoxReportsFocusChanges()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    EventSpy focus(&w, Kind<CaptionBoxFocus>);
    w.FocusCaptionBox();
    w.findChild<QWidget*>(u"EDL"_s)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focus.size(), 2);
    QCOMPARE(focus[0][0].toBool(), true);
    QCOMPARE(focus[1][0].toBool(), false);
    // Folding while the box has the focus takes the focus away, and says so.
    w.FocusCaptionBox();
    focus.clear();
    // Qt takes the focus from a control that is disabled. That loss has to be reported like any
    // other, or the core would go on believing that the box is being edited.
    w.SetEditControlsEnabled(false);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus[0][0].toBool(), false);
}

// The selection lives in the EditList and is shown by the view. A change made on either side must
// reach the other, and rows moving under it must not make the two differ.
void TestMainWindow::listSelectionFollowsTheModelBothWays()
{
    EditList list;
    list.Add(u"[01] 00:10.0 - [01] 00:20.0      b"_s);
    list.Add(u"[01] 00:05.0 - [01] 00:08.0      a"_s);
    MainWindow w;
    w.SetEditList(&list);
    Place(w, true);
    ShowActive(w);
    auto* view = w.findChild<QListView*>(u"EDL"_s);
    QCOMPARE(view->model()->rowCount(), 2);

    list.Select(1);
    // value(0) gives an invalid index when nothing is selected. Its row is -1, so the comparison
    // fails cleanly instead of reading past an empty list.
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    list.Select(-1);
    QVERIFY(view->selectionModel()->selectedRows().isEmpty());

    const QRect first = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(list.SelectedIndex(), 0);

    // An entry added before the selected one moves the selection in both.
    list.Add(u"[01] 00:01.0 - [01] 00:02.0      c"_s);
    // The new entry has the earliest start and goes in above row 0, so the selected entry moves to
    // row 1. The selection follows the entry, not the row number.
    QCOMPARE(list.SelectedIndex(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    // Removing the selected entry leaves nothing selected; the neighbour that moves into its row
    // does not inherit the selection.
    list.RemoveAt(1);
    QCOMPARE(list.SelectedIndex(), -1);
    QVERIFY(view->selectionModel()->selectedRows().isEmpty());
}

void TestMainWindow::leftDoubleClickSelectsAndPlaysTheEntry_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("plays");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TestMainWindow::leftDoubleClickSelectsAndPlaysTheEntry()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, plays);
    EditList list;
    list.Add(u"[01] 00:05.0 - [01] 00:08.0      a"_s);
    list.Add(u"[01] 00:10.0 - [01] 00:20.0      b"_s);
    MainWindow w;
    w.SetEditList(&list);
    Place(w, true);
    ShowActive(w);
    auto* view = w.findChild<QListView*>(u"EDL"_s);
    // Neither a row nor the -1 for "nothing selected", so a value that was never written shows as
    // such.
    int selectedWhenReported = -2;
    EventSpy reported(&w, Op::PlaySelectedEntry);
    // Notes the selection at the moment the play is reported, since the core plays the selected
    // entry: selecting the row any later would be too late.
    reported.Then = [&] { selectedWhenReported = list.SelectedIndex(); };
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    // The press that starts a double click comes first, as from a real mouse.
    QTest::mouseClick(view->viewport(), button, {}, second);
    list.Select(-1); // the core may have moved the selection meanwhile
    QTest::mousePress(view->viewport(), button, {}, second);
    QTest::mouseDClick(view->viewport(), button, {}, second);
    QCOMPARE(reported.size(), plays ? 1 : 0);
    if (plays)
        QCOMPARE(selectedWhenReported, 1);
}

void TestMainWindow::accessKeysPressTheListButtons()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy deleted(&w, Op::DeleteEntry);
    EventSpy cleared(&w, Op::ClearEntries);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    // A click that was wrongly started would come with a delay, so the test waits before it claims
    // that none came.
    QTest::qWait(300);
    QCOMPARE(deleted.size(), 0); // compact: the buttons are disabled
    w.SetEditControlsEnabled(true);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    // An access key presses its button visibly, so the click follows a moment later.
    QTRY_COMPARE(deleted.size(), 1);
    QTRY_COMPARE(cleared.size(), 1);
}

// Changing a top-level window's flags makes Qt hide it, and the platform may place it anew. The
// window must be shown again at the same rectangle each time, without gaining a maximise button
// from the new flags.
void TestMainWindow::stayOnTopKeepsPlaceAndVisibility()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    const QRect before = w.WindowRect();
    w.SetStayOnTop(true);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.WindowRect(), before);
    w.SetStayOnTop(false);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.WindowRect(), before);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestMainWindow::askYesNoIsAQuestionWithYesAndNo()
{
    MainWindow w;
    ShowActive(w);
    BoxAnswer seen;
    // Set up before the question each time, as AskYesNo returns only after the box has been
    // answered. The same record serves both calls.
    AnswerNextBox(&seen, QMessageBox::No);
    QCOMPARE(w.AskYesNo(u"ToneWell"_s, u"Save Edit List?"_s), false);
    QCOMPARE(seen.title, u"ToneWell"_s);
    QCOMPARE(seen.text, u"Save Edit List?"_s);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    AnswerNextBox(&seen, QMessageBox::Yes);
    QCOMPARE(w.AskYesNo(u"ToneWell"_s, u"Save Edit List?"_s), true);
}

// Escape and the window manager's close (a close event on the box's window, as the close box
// sends it) leave the question up; only Yes or No answers it.
void TestMainWindow::askYesNoIsAnsweredOnlyByYesOrNo()
{
    MainWindow w;
    ShowActive(w);
    // Both start false, so a box that never came up fails the test.
    bool upAfterEscape = false;
    bool upAfterClose = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QTest::keyClick(box, Qt::Key_Escape);
        // Lets a close that was only queued take effect before the box is asked whether it is
        // still visible.
        QApplication::processEvents();
        upAfterEscape = box->isVisible();
        QCloseEvent close;
        // Sent to the native window's object, the way a close from outside the program arrives,
        // and not by calling close() on the widget.
        QCoreApplication::sendEvent(box->windowHandle(), &close);
        QApplication::processEvents();
        upAfterClose = box->isVisible();
        // Ends the modal loop. Without a real answer AskYesNo would never return.
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(w.AskYesNo(u"ToneWell"_s, u"Save Edit List?"_s), true);
    QVERIFY(upAfterEscape);
    QVERIFY(upAfterClose);
}

void TestMainWindow::clipboardGetsPlainText()
{
    MainWindow w;
    const QString text = u"Start          Stop\r\n[01] 00:05.0 - [01] 00:08.0      a\r\n"_s;
    w.SetClipboardText(text);
    // Compared whole, so the CR LF line ends and the runs of spaces that align the columns must
    // come through unchanged.
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
}

void TestMainWindow::closeIsAnnouncedFirst()
{
    MainWindow w;
    ShowActive(w);
    bool visibleWhenAnnounced = false;
    EventSpy closing(&w, Kind<CloseRequest>);
    // The visibility is noted while the request is being announced, when the core can still read
    // the window's state; by the time close() returns the window is hidden.
    closing.Then = [&] { visibleWhenAnnounced = w.isVisible(); };
    QVERIFY(w.close());
    QCOMPARE(closing.size(), 1);
    QVERIFY(visibleWhenAnnounced);
    QVERIFY(!w.isVisible());
}

void TestMainWindow::droppedFileIsReported()
{
    MainWindow w;
    ShowActive(w);
    EventSpy dropped(&w, Kind<Drop>);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(u"/tmp/some disc.cue"_s)});
    QDragEnterEvent enter(QPoint(100, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    // Accepting the enter event is what allows a drop to follow; under a refused drag the platform
    // would not deliver one.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    QVERIFY(drop.isAccepted());
    // Reported only after the drop has returned to the one who dropped: what it leads to may
    // ask a question or show a message.
    QCOMPARE(dropped.size(), 0);
    // The report arrives with the next round of the event loop, and the space in the name has
    // survived the way through the URL.
    QTRY_COMPARE(dropped.size(), 1);
    QCOMPARE(dropped[0][0].toString(), u"/tmp/some disc.cue"_s);

    // A web address is no disc.
    QMimeData web;
    web.setUrls({QUrl(u"https://example.org/a.cue"_s)});
    QDragEnterEvent enterWeb(QPoint(100, 40), Qt::CopyAction, &web, Qt::LeftButton, {});
    // Cleared beforehand, so an accepted event could only be the window's doing.
    enterWeb.setAccepted(false);
    QApplication::sendEvent(&w, &enterWeb);
    QVERIFY(!enterWeb.isAccepted());
}

void TestMainWindow::helpOpensAtItsContentsAndIsReused()
{
    // Found from this source file's own place, two directories up and into docs, so the working
    // directory does not matter as long as the path given to the compiler can be resolved.
    const QString path = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(u"../../docs/tonewell.html"_s);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    MainWindow w;
    ShowActive(w);
    w.OpenHelp(path);
    HelpWindow* help = w.Help();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), u"contents"_s);
    QVERIFY(help->toPlainText().contains(u"Stay On Top"_s));
    // A second call has to bring back the same window; the pointer taken before stays valid.
    w.OpenHelp(path);
    QCOMPARE(w.Help(), help);
    // Closing the main window takes the help window with it, so the program can end.
    w.close();
    // The help window is only hidden here. It can still be asked because the main window object
    // itself lives until the end of the test.
    QVERIFY(!help->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_gui_mainwindow.moc"
