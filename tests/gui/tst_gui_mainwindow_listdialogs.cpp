// The main window under the mouse and as the core's port: presses on the strips and the ruler,
// releases on the free surface, the edit list's selection and double click, a dropped file, and
// the questions, the clipboard, closing and the help window.

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <QTimer>

#include "editlist/EditList.h"
#include "forms/gui/HelpWindow.h"
#include "EventSpy.h"
#include "forms/gui/MainWindow.h"
#include "timeline/RulerView.h"
#include "WindowPlace.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Answers the next modal box with the given button and records what it showed.
struct BoxAnswer {
    QString title;
    QString text;
    // The starting value differs from the icon expected below, so a record that was never filled
    // in cannot pass for a real answer.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Call this before the call that opens the box, because that call does not return until the box is
// answered. The timer then fires inside the box's own event loop. The record must live until then,
// and each call answers one box only.
void AnswerNextBox(BoxAnswer* seen, QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, qApp, [seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box up the record keeps its former values and nothing is clicked.
        if (!box)
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        // The click comes last because it ends the box, and everything of interest has to be read
        // before that. The box must have the given button, as button() returns null for one it
        // lacks.
        box->button(answer)->click();
    });
}

} // namespace

class TestMainWindowListDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stripAndRulerPressesBecomeSignals();
    void releaseOnTheFreeSurfaceOnly_data();
    void releaseOnTheFreeSurfaceOnly();
    void listSelectionFollowsTheModelBothWays();
    void leftDoubleClickSelectsAndPlaysTheEntry_data();
    void leftDoubleClickSelectsAndPlaysTheEntry();
    void askYesNoIsAQuestionWithYesAndNo();
    void askYesNoIsAnsweredOnlyByYesOrNo();
    void clipboardGetsPlainText();
    void closeIsAnnouncedFirst();
    void droppedFileIsReported();
    void helpOpensAtItsContentsAndIsReused();
};

void TestMainWindowListDialogs::stripAndRulerPressesBecomeSignals()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy buttons(&w, Kind<TransportPress>);
    EventSpy more(&w, Kind<MorePress>);
    EventSpy ruler(&w, Kind<RulerPress>);
    // The strip is 237 pixels wide, so x = 236 is its last column. In twips that is 236 * 15 =
    // 3540 of 3555, the last two values expected below. The first value is 2 for the right button.
    QTest::mousePress(w.findChild<QWidget*>(u"Buttons"_s), Qt::RightButton, {}, QPoint(236, 5));
    // Here x = 70 gives 1050 of 1515 twips. The left button is reported as 1, and the held Shift
    // key makes the second value 1 where it was 0 for the strip above.
    QTest::mousePress(w.findChild<QWidget*>(u"MoreButtons"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(70, 5));
    RulerBackground full;
    w.DrawRulerBackground(full);
    QTest::mousePress(w.findChild<QWidget*>(u"Ruler"_s), Qt::LeftButton, {}, QPoint(1 + 241, 5));
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0], (QVariantList{2, 0, 3540.0, 3555.0}));
    QCOMPARE(more.size(), 1);
    QCOMPARE(more[0], (QVariantList{1, 1, 1050.0, 1515.0}));
    QCOMPARE(ruler.size(), 1);
    QCOMPARE(ruler[0][0].toInt(), 1);
    // The ruler is 483 pixels wide and the scale leaves out one pixel on each side, so 481 pixels
    // stand for 10000 units. The press lies 241 pixels into them, which is about 5010.4.
    QCOMPARE(ruler[0][2].toDouble(), 10000.0 * 241 / 481);
}

void TestMainWindowListDialogs::releaseOnTheFreeSurfaceOnly_data()
{
    QTest::addColumn<QString>("over"); // empty: the window itself
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("reported");
    // The point is relative to the target. Here it lies in the gap between the strips, which cover
    // columns 4 to 104 and 250 to 486.
    QTest::newRow("background, right button") << QString() << QPoint(200, 40) << Qt::RightButton << true;
    QTest::newRow("background, left button is reported too") << QString() << QPoint(200, 40) << Qt::LeftButton << true;
    QTest::newRow("on the etched rule") << QString() << QPoint(300, 66) << Qt::RightButton << true;
    // The ruler begins at column 4, so column 3 is the outline that the window itself draws next
    // to it.
    QTest::newRow("on Shape1's outline") << QString() << QPoint(3, 10) << Qt::RightButton << true;
    // The caption box begins at column 143, so this point, one pixel to the left, is on its frame
    // and still belongs to the window.
    QTest::newRow("on the caption box frame") << QString() << QPoint(142, 80) << Qt::RightButton << true;
    QTest::newRow("over the ruler") << u"Ruler"_s << QPoint(50, 8) << Qt::RightButton << false;
    QTest::newRow("over the transport strip") << u"Buttons"_s << QPoint(50, 8) << Qt::RightButton << false;
    // A plain label ignores mouse events, and Qt then offers them to the parent. This row makes
    // sure that a release over the label does not reach the window's report that way.
    QTest::newRow("over the mark label") << u"EDLTimes"_s << QPoint(20, 8) << Qt::RightButton << false;
    QTest::newRow("over the list") << u"EDL"_s << QPoint(20, 20) << Qt::RightButton << false;
    QTest::newRow("over a button") << u"butClear"_s << QPoint(10, 10) << Qt::RightButton << false;
}

void TestMainWindowListDialogs::releaseOnTheFreeSurfaceOnly()
{
    QFETCH(QString, over);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, reported);
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    QWidget* target = over.isEmpty() ? &w : w.findChild<QWidget*>(over);
    // A scroll area such as the list gets its mouse events through its viewport, so the release
    // has to be sent there to act like a real one.
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(target))
        target = scrolled->viewport();
    EventSpy released(&w, Kind<SurfaceRelease>);
    QTest::mouseRelease(target, button, {}, at);
    QCOMPARE(released.size(), reported ? 1 : 0);
    if (reported) {
        // The right button is reported as 2 and the left as 1.
        QCOMPARE(released[0][0].toInt(), button == Qt::RightButton ? 2 : 1);
        // The position comes in twips: the point (200, 40) is reported as 3000 and 600.
        QCOMPARE(released[0][2].toInt(), at.x() * 15);
        QCOMPARE(released[0][3].toInt(), at.y() * 15);
    }
}

void TestMainWindowListDialogs::listSelectionFollowsTheModelBothWays()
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
    // value(0) gives an invalid index, whose row is -1, when nothing is selected. A missing
    // selection therefore fails the comparison instead of reading past the end of an empty list.
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    // An index of -1 stands for no selection, and the view has to clear its own to match.
    list.Select(-1);
    QVERIFY(view->selectionModel()->selectedRows().isEmpty());

    const QRect first = view->visualRect(view->model()->index(0, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(list.SelectedIndex(), 0);

    // An entry added before the selected one moves the selection in both.
    list.Add(u"[01] 00:01.0 - [01] 00:02.0      c"_s);
    // The new entry starts at 00:01.0 and goes in front of the others, so the same entry is still
    // selected but its index has gone from 0 to 1.
    QCOMPARE(list.SelectedIndex(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    list.RemoveAt(1);
    // Removing the selected entry leaves nothing selected. The selection does not pass to a
    // neighbour.
    QCOMPARE(list.SelectedIndex(), -1);
    QVERIFY(view->selectionModel()->selectedRows().isEmpty());
}

void TestMainWindowListDialogs::leftDoubleClickSelectsAndPlaysTheEntry_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("plays");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TestMainWindowListDialogs::leftDoubleClickSelectsAndPlaysTheEntry()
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
    // This is neither a real index nor the -1 for no selection, so it shows when the handler below
    // never ran.
    int selectedWhenReported = -2;
    EventSpy reported(&w, Op::PlaySelectedEntry);
    // The selection is read at the moment of the report, because whoever hears of it plays the
    // selected entry. Selecting only afterwards would be too late.
    reported.Then = [&] { selectedWhenReported = list.SelectedIndex(); };
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    // The press that starts a double click comes first, as from a real mouse.
    QTest::mouseClick(view->viewport(), button, {}, second);
    // The first click may already have selected the row. Clearing that means that a 1 at the end
    // can come only from the events that follow.
    list.Select(-1); // the core may have moved the selection meanwhile
    QTest::mousePress(view->viewport(), button, {}, second);
    QTest::mouseDClick(view->viewport(), button, {}, second);
    QCOMPARE(reported.size(), plays ? 1 : 0);
    if (plays)
        QCOMPARE(selectedWhenReported, 1);
}

void TestMainWindowListDialogs::askYesNoIsAQuestionWithYesAndNo()
{
    MainWindow w;
    ShowActive(w);
    BoxAnswer seen;
    // This must come before AskYesNo, which blocks until the box is answered. It is set up again
    // for the second question because the timer fires once.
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
void TestMainWindowListDialogs::askYesNoIsAnsweredOnlyByYesOrNo()
{
    MainWindow w;
    ShowActive(w);
    // Both flags start as false, so if the box is never found the checks at the end fail.
    bool upAfterEscape = false;
    bool upAfterClose = false;
    // This runs inside the event loop of the open box, while AskYesNo has not yet returned. The
    // locals captured by reference are therefore still alive.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QTest::keyClick(box, Qt::Key_Escape);
        // Pending events are handled before looking, so that a box which closes with a delay is
        // not mistaken for one that stays.
        QApplication::processEvents();
        upAfterEscape = box->isVisible();
        QCloseEvent close;
        QCoreApplication::sendEvent(box->windowHandle(), &close);
        QApplication::processEvents();
        upAfterClose = box->isVisible();
        // This click is what ends the question. Without it AskYesNo would not return and the test
        // would hang.
        box->button(QMessageBox::Yes)->click();
    });
    // Yes is the button clicked last, so a true result also shows that neither Escape nor the
    // close event had answered No before it.
    QCOMPARE(w.AskYesNo(u"ToneWell"_s, u"Save Edit List?"_s), true);
    QVERIFY(upAfterEscape);
    QVERIFY(upAfterClose);
}

void TestMainWindowListDialogs::clipboardGetsPlainText()
{
    MainWindow w;
    // The line ends are CR LF, and the comparison below requires them to come back unchanged.
    const QString text = u"Start          Stop\r\n[01] 00:05.0 - [01] 00:08.0      a\r\n"_s;
    w.SetClipboardText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
}

void TestMainWindowListDialogs::closeIsAnnouncedFirst()
{
    MainWindow w;
    ShowActive(w);
    bool visibleWhenAnnounced = false;
    EventSpy closing(&w, Kind<CloseRequest>);
    // Visibility is noted while the request is being announced, which proves that listeners hear
    // of the close before the window goes away.
    closing.Then = [&] { visibleWhenAnnounced = w.isVisible(); };
    QVERIFY(w.close());
    QCOMPARE(closing.size(), 1);
    QVERIFY(visibleWhenAnnounced);
    QVERIFY(!w.isVisible());
}

void TestMainWindowListDialogs::droppedFileIsReported()
{
    MainWindow w;
    ShowActive(w);
    EventSpy dropped(&w, Kind<Drop>);
    // The events keep only a pointer to this data, so it must outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(u"/tmp/some disc.cue"_s)});
    QDragEnterEvent enter(QPoint(100, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    QVERIFY(drop.isAccepted());
    // Reported only after the drop has returned to the one who dropped: what it leads to may
    // ask a question or show a message.
    QCOMPARE(dropped.size(), 0);
    // No event loop has run up to here. The macro runs it, and the postponed report arrives.
    QTRY_COMPARE(dropped.size(), 1);
    QCOMPARE(dropped[0][0].toString(), u"/tmp/some disc.cue"_s);

    // A web address is no disc.
    QMimeData web;
    web.setUrls({QUrl(u"https://example.org/a.cue"_s)});
    QDragEnterEvent enterWeb(QPoint(100, 40), Qt::CopyAction, &web, Qt::LeftButton, {});
    // The event is set to not accepted beforehand, so the check below sees the window's decision
    // and not the state the event was built with.
    enterWeb.setAccepted(false);
    QApplication::sendEvent(&w, &enterWeb);
    QVERIFY(!enterWeb.isAccepted());
}

void TestMainWindowListDialogs::helpOpensAtItsContentsAndIsReused()
{
    // The path is worked out from this source file, not from the working directory, so the test
    // can be started from anywhere as long as the source tree is where it was compiled.
    const QString path = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(u"../../docs/tonewell.html"_s);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    MainWindow w;
    ShowActive(w);
    w.OpenHelp(path);
    HelpWindow* help = w.Help();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // The path given has no fragment, so the window adds the jump to the contents by itself.
    QCOMPARE(help->source().fragment(), u"contents"_s);
    QVERIFY(help->toPlainText().contains(u"Stay On Top"_s));
    w.OpenHelp(path);
    // The same pointer must come back: a second request uses the existing window instead of
    // opening another.
    QCOMPARE(w.Help(), help);
    // Closing the main window takes the help window with it, so the program can end.
    w.close();
    // The pointer is used once more after the close, so the help window has to be hidden at this
    // point but not yet destroyed.
    QVERIFY(!help->isVisible());
}

QTEST_MAIN(TestMainWindowListDialogs)
#include "tst_gui_mainwindow_listdialogs.moc"
