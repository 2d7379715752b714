// The whole program on the simulated device: the real window wired to the controller, used
// with the mouse and keys as a person would, the caption read back as the status line.

#include "app/Controller.h"
#include "app/gui/Wiring.h"
#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "forms/gui/MainWindow.h"
#include "player/Keeping.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

struct Program {
    QTemporaryDir dir;
    SimulatedDevice device;
    SettingsFile settings{dir.filePath(u"tonewell.ini"_s)};
    EditList edl;
    MainWindow window;
    Player player{{}, device, window, settings, edl, dir.path()};
    Controller controller{player};

    Program() { Start(); }

    void Start()
    {
        window.SetEditList(&edl);
        WireWindow(window, controller);
        device.InsertDisc({{2000, 185000, 412500}, 600000});
        controller.Load();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Time passes on the device's clock, then one status event.
    void Pass(int ms = 200)
    {
        device.Advance(ms);
        device.RaiseStatusUpdate();
    }

    QWidget* Child(const QString& name) { return window.findChild<QWidget*>(name); }

    // Keys go where a person's keys go: to the control that has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &window, key, modifiers);
    }

    // A press in the middle of a cell of one of the strips (34-pixel pitch).
    void PressCell(const QString& strip, int cell, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Child(strip), button, {}, QPoint(cell * 34 + 17, 10));
        QTest::mouseRelease(Child(strip), button, {}, QPoint(cell * 34 + 17, 10));
    }
};

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void transportCellsDriveTheCaption();
    void rightButtonOnJumpGoesSixSecondsBack();
    void editStoresTypedCaptionWithEnter();
    void digitKeysTypeATrackNumber();
    void typedCaptionNeverOutgrowsWhatASaveKeeps();
};

void TestProgram::transportCellsDriveTheCaption()
{
    Program p;
    // The first status pass runs as start-up ends, not one interval later.
    QCOMPARE(p.window.windowTitle(), u"[01] 00:00"_s);
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[01] 00:00"_s);

    p.PressCell(u"Buttons"_s, 0); // PLAY
    QCOMPARE(p.device.Mode(), int(ModePlaying));
    p.Pass(5000);
    QCOMPARE(p.window.windowTitle(), u"[01] 00:05"_s);

    p.PressCell(u"Buttons"_s, 3); // PAUSE
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[01] 00:05 - Paused"_s);
    p.PressCell(u"Buttons"_s, 3); // resume
    p.Pass(1000);
    QCOMPARE(p.window.windowTitle(), u"[01] 00:06"_s);

    p.PressCell(u"Buttons"_s, 2); // LOOP from the PLAY point to here
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[01] 00:00 - Looping"_s);

    p.PressCell(u"Buttons"_s, 5); // SKIP forward
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[02] 00:00"_s);

    p.PressCell(u"Buttons"_s, 6); // EJECT
    p.Pass();
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"No Disc"_s);
}

void TestProgram::rightButtonOnJumpGoesSixSecondsBack()
{
    Program p;
    p.PressCell(u"Buttons"_s, 0);
    p.Pass(20000);
    p.PressCell(u"Buttons"_s, 1, Qt::RightButton);
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[01] 00:14"_s);
    QTRY_COMPARE(p.window.findChild<QWidget*>(u"EDLTimes"_s)->property("text").toString(),
                 u"[01] 00:14.0 - [03] 03:07.5"_s);
}

void TestProgram::editStoresTypedCaptionWithEnter()
{
    Program p;
    p.PressCell(u"Buttons"_s, 0);
    p.Pass(3000);
    p.PressCell(u"MoreButtons"_s, 2); // EDIT
    auto* caption = qobject_cast<QLineEdit*>(p.Child(u"EDLCaption"_s));
    QTRY_VERIFY(caption->hasFocus());
    QVERIFY(caption->isEnabled());
    p.PressCell(u"Buttons"_s, 3); // PAUSE at 00:03.2: the passage is 00:00.0 .. 00:03.2
    QTest::keyClicks(caption, u"Intro 1"_s);
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(p.edl.Items().ToList(), QStringList{u"[01] 00:00.0 - [01] 00:03.0     Intro 1"_s});
    QCOMPARE(caption->text(), QString());
    QVERIFY(p.player.S.EDLChanged);
    // The digit typed into the caption went into the text, not to the track number.
    QCOMPARE(p.player.S.TrackEntryCountdown, 0);

    // Shift+F5 stores a hot-key entry; F5 alone plays it back.
    QTest::keyClick(caption, Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(p.edl.Count(), 2);
    QTest::keyClick(caption, Qt::Key_F5);
    // "F5" sorts before "Intro 1".
    QCOMPARE(p.edl.SelectedIndex(), 0);
    QCOMPARE(p.edl.Text(0), u"[01] 00:00.0 - [01] 00:03.0     F5"_s);
    QCOMPARE(p.device.Mode(), int(ModePlaying));
}

void TestProgram::digitKeysTypeATrackNumber()
{
    Program p;
    p.Key(Qt::Key_3);
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[03] 00:00"_s);
    p.Key(Qt::Key_2, Qt::KeypadModifier);
    p.Pass();
    QCOMPARE(p.window.windowTitle(), u"[02] 00:00"_s);
}

void TestProgram::typedCaptionNeverOutgrowsWhatASaveKeeps()
{
    Program p;
    p.PressCell(u"MoreButtons"_s, 2); // EDIT
    auto* caption = qobject_cast<QLineEdit*>(p.Child(u"EDLCaption"_s));
    QTRY_VERIFY(caption->hasFocus());
    const QString typed = QString(300, u'x');
    QTest::keyClicks(caption, typed);
    QCOMPARE(caption->text().size(), MaxCaptionLength());
    QTest::keyClick(caption, Qt::Key_Return);
    const QString entry = p.edl.Text(0);
    QVERIFY(entry.size() <= SettingsFile::MaxValueLength);

    // Kept and read back as the next start would: the whole entry, nothing cut.
    QVERIFY(p.settings.WriteSetting(p.player.S.DiscId, EntryKey(0), entry));
    SettingsFile reread(p.settings.Path());
    QCOMPARE(reread.ReadSetting(p.player.S.DiscId, EntryKey(0), QString()), entry);
    QCOMPARE(EntryCaption(entry), typed.left(MaxCaptionLength()));
}

QTEST_MAIN(TestProgram)
#include "tst_gui_program.moc"
