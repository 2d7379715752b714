// Typing both marks' times in the real window wired to the controller, on the simulated drive:
// the double click on the mark label that opens the edit, Enter, Escape, a refused text and its
// message, and the window's keys while the edit has the focus.

#include "app/Controller.h"
#include "app/gui/Wiring.h"
#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "forms/gui/MainWindow.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// The three-track disc: track 2 starts at 185000, the disc ends at [03] 03:07.5.
struct Program {
    QTemporaryDir dir;
    SimulatedDevice device;
    SettingsFile settings{dir.filePath(u"tonewell.ini"_s)};
    EditList edl;
    MainWindow window;
    Player player{{}, device, window, settings, edl, dir.path()};
    Controller controller{player};

    Program()
    {
        window.SetEditList(&edl);
        WireWindow(window, controller);
        device.InsertDisc({{2000, 185000, 412500}, 600000});
        controller.Load();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QLabel* Label() { return window.findChild<QLabel*>(u"EDLTimes"_s); }
    QLineEdit* Edit() { return window.findChild<QLineEdit*>(u"EDLTimesEdit"_s); }

    void Expand()
    {
        QWidget* strip = window.findChild<QWidget*>(u"MoreButtons"_s);
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(2 * 34 + 17, 10)); // EDIT
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(2 * 34 + 17, 10));
        QTRY_VERIFY(window.findChild<QWidget*>(u"EDLCaption"_s)->hasFocus());
    }

    // The label shows the marks once the event loop is back.
    void WaitForLabel(const QString& text) { QTRY_COMPARE(Label()->text(), text); }

    void OpenEdit()
    {
        QTest::mouseDClick(Label(), Qt::LeftButton, {}, QPoint(20, 8));
        QTRY_VERIFY(Edit()->isVisible());
        QTRY_VERIFY(Edit()->hasFocus());
    }
};

const QString WholeDisc = u"[01] 00:00.0 - [03] 03:07.5"_s;

// Reads the next modal box's text and closes it.
void CloseNextBox(QString* text)
{
    QTimer::singleShot(0, qApp, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *text = box->windowTitle() + u'|' + box->text();
        box->accept();
    });
}

} // namespace

class TestTypedMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void doubleClickOpensTheEditInTheExpandedWindowOnly();
    void enterSetsTheTypedMarks();
    void escapeOrLeavingTheEditChangesNothing();
    void refusedTextKeepsTheEditOpen();
};

void TestTypedMarks::doubleClickOpensTheEditInTheExpandedWindowOnly()
{
    Program p;
    p.WaitForLabel(WholeDisc);
    QTest::mouseDClick(p.Label(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::qWait(50); // nothing is to happen: the folded window's label is out of sight
    QVERIFY(!p.Edit()->isVisible());
    QVERIFY(!p.player.S.MarkTimesEditing);

    p.Expand();
    p.OpenEdit();
    QCOMPARE(p.Edit()->text(), WholeDisc);
    QCOMPARE(p.Edit()->selectedText(), WholeDisc);
    QCOMPARE(p.Edit()->geometry(), p.Label()->geometry());
    QVERIFY(!p.Edit()->accessibleName().isEmpty());
    QVERIFY(p.player.S.MarkTimesEditing);
}

// What is typed goes into the edit, Space and digits and '-' included: none of them pauses,
// plays a track or turns the volume down. Enter sets the marks, the label shows them, and the
// focus goes back to the caption box it came from.
void TestTypedMarks::enterSetsTheTypedMarks()
{
    Program p;
    p.Expand();
    p.WaitForLabel(WholeDisc);
    p.OpenEdit();
    const double volume = p.device.Volume();
    const int mode = p.device.Mode();

    const QString typed = u"[2] 1:23.4 - [02] 01:31"_s;
    QTest::keyClicks(p.Edit(), typed);
    QCOMPARE(p.Edit()->text(), typed);
    QCOMPARE(p.player.S.TrackEntryCountdown, 0);
    QCOMPARE(p.device.Volume(), volume);
    QCOMPARE(p.device.Mode(), mode);

    QTest::keyClick(p.Edit(), Qt::Key_Return);
    QCOMPARE(p.player.S.StartMark, 268400);
    QCOMPARE(p.player.S.EndMark, 276000);
    p.WaitForLabel(u"[02] 01:23.4 - [02] 01:31.0"_s);
    QVERIFY(!p.Edit()->isVisible());
    QVERIFY(!p.player.S.MarkTimesEditing);
    QTRY_VERIFY(p.window.findChild<QWidget*>(u"EDLCaption"_s)->hasFocus());
    QVERIFY(p.edl.Items().IsEmpty()); // Enter in the edit is not Store's
}

void TestTypedMarks::escapeOrLeavingTheEditChangesNothing()
{
    Program p;
    p.Expand();
    p.WaitForLabel(WholeDisc);

    p.OpenEdit();
    QTest::keyClicks(p.Edit(), u"[02] 01:23.4 - [02] 01:31.0"_s);
    QTest::keyClick(p.Edit(), Qt::Key_Escape);
    QVERIFY(!p.Edit()->isVisible());
    QVERIFY(!p.player.S.MarkTimesEditing);
    QCOMPARE(p.player.S.StartMark, 2000);
    QCOMPARE(p.player.S.EndMark, 600000);

    // A click on another control takes the focus and leaves the edit as Escape does.
    p.OpenEdit();
    QTest::keyClicks(p.Edit(), u"[02] 01:23.4 - [02] 01:31.0"_s);
    p.window.findChild<QWidget*>(u"EDLCaption"_s)->setFocus(Qt::MouseFocusReason);
    QVERIFY(!p.Edit()->isVisible());
    QVERIFY(!p.player.S.MarkTimesEditing);
    QCOMPARE(p.player.S.EndMark, 600000);
    QTest::qWait(20);
    QCOMPARE(p.Label()->text(), WholeDisc);
}

// The message says what is wrong; the edit stays open with the text and gets the focus back,
// and a corrected text then goes through.
void TestTypedMarks::refusedTextKeepsTheEditOpen()
{
    Program p;
    p.Expand();
    p.WaitForLabel(WholeDisc);
    p.OpenEdit();
    const QString typed = u"[02] 01:31.0 - [02] 01:23.4"_s;
    QTest::keyClicks(p.Edit(), typed);

    QString shown;
    CloseNextBox(&shown);
    QTest::keyClick(p.Edit(), Qt::Key_Return);
    QCOMPARE(shown, u"CD Player|The end, [02] 01:23.4, is not after the start, [02] 01:31.0."_s);
    QVERIFY(p.Edit()->isVisible());
    QCOMPARE(p.Edit()->text(), typed);
    // The focus the box took comes back to the edit with the window.
    QCOMPARE(p.window.focusWidget(), p.Edit());
    p.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QTRY_VERIFY(p.Edit()->hasFocus());
    QVERIFY(p.player.S.MarkTimesEditing);
    QCOMPARE(p.player.S.StartMark, 2000);
    QCOMPARE(p.player.S.EndMark, 600000);
    QCOMPARE(p.Label()->text(), WholeDisc);

    p.Edit()->selectAll();
    QTest::keyClicks(p.Edit(), u"[02] 01:23.4 - [02] 01:31.0"_s);
    QTest::keyClick(p.Edit(), Qt::Key_Return);
    QCOMPARE(p.player.S.StartMark, 268400);
    QVERIFY(!p.Edit()->isVisible());
}

QTEST_MAIN(TestTypedMarks)
#include "tst_gui_typedmarks.moc"
