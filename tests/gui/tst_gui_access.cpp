// What assistive tools see of the main window and what they can do through it: the ruler as a
// slider that tells the position and the marks, the entries' and JUMP's actions, and the keys
// bound to the focused ruler or JUMP cell.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "editlist/EditList.h"
#include "EventSpy.h"
#include "forms/gui/ButtonStrip.h"
#include "forms/gui/EditListView.h"
#include "forms/gui/MainWindow.h"
#include "input/KeyCodes.h"
#include "timeline/gui/RulerWidget.h"
#include "WindowPlace.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

RulerBackground DiscBackground(TimeMs length)
{
    RulerBackground b;
    b.DiscLength = length;
    b.Lines = {RulerLine{5000, 0, 100, ColourBlack}};
    return b;
}

RulerOverlay Heard(TimeMs position, const QString& text, const QString& start = u"[01] 00:00.0"_s)
{
    RulerOverlay o;
    o.Position = position;
    o.PositionText = text;
    o.StartMarkText = start;
    o.EndMarkText = u"[03] 03:07.5"_s;
    return o;
}

// The accessibility events sent about object, by kind, while one of these lives.
struct AccessEvents {
    static inline QList<QAccessible::Event>* seen = nullptr;
    static inline QObject* watched = nullptr;
    QList<QAccessible::Event> events;
    explicit AccessEvents(QObject* object)
    {
        seen = &events;
        watched = object;
        QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            if (seen && e->object() == watched)
                seen->append(e->type());
        });
        QAccessible::setActive(true);
    }
    ~AccessEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        seen = nullptr;
    }
    qsizetype Count(QAccessible::Event type) const { return events.count(type); }
};

// The FocusedControl of every KeyPress, and the transport presses, the window raises.
struct Raised {
    QList<FocusedControl> keys;
    QList<int> transportButtons;
    explicit Raised(MainWindow* w)
    {
        QObject::connect(w, &MainWindow::Raised, w, [this](const UserEvent& e) {
            // The modifier keys' own presses are not what is looked at.
            const auto* key = std::get_if<KeyPress>(&e);
            if (key && key->Code != Vk::Shift && key->Code != Vk::Control)
                keys.append(key->Focus);
            if (const auto* press = std::get_if<TransportPress>(&e))
                transportButtons.append(press->Button);
        });
    }
};

} // namespace

class TestAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rulerIsASliderOfThePositionAndTheMarks();
    void rulerAnnouncesEachChangeOnce();
    void settingTheRulerValuePressesThereOrNothingWithoutADisc();
    void windowIsAFrameAndTheEditControlsAreNamed();
    void entryFirstActionPlaysIt();
    void jumpActionsAskForTheLongerJumps();
    void keysSayWhetherTheRulerOrJumpHasTheFocus();
};

void TestAccess::rulerIsASliderOfThePositionAndTheMarks()
{
    RulerWidget ruler;
    ruler.resize(400, 20);
    ruler.DrawBackground(DiscBackground(600000));
    ruler.DrawOverlay(Heard(64500, u"[01] 01:02"_s));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&ruler);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Slider);
    QCOMPARE(face->text(QAccessible::Name), u"Ruler"_s);
    QCOMPARE(face->text(QAccessible::Value), u"[01] 01:02"_s);
    QCOMPARE(face->text(QAccessible::Description),
             u"[01] 01:02; start mark [01] 00:00.0, end mark [03] 03:07.5"_s);
    QAccessibleValueInterface* value = face->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), 64.5);
    QCOMPARE(value->maximumValue().toDouble(), 600.0);

    // A new view of the same disc keeps what is heard; a background without a disc clears it.
    RulerBackground zoomed = DiscBackground(600000);
    zoomed.Left = 3000;
    zoomed.Width = 2000;
    ruler.DrawBackground(zoomed);
    QCOMPARE(face->text(QAccessible::Value), u"[01] 01:02"_s);
    ruler.DrawBackground(DiscBackground(0));
    QCOMPARE(face->text(QAccessible::Value), QString());
    QCOMPARE(face->text(QAccessible::Description), QString());
    QCOMPARE(value->currentValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), 0.0);
}

void TestAccess::rulerAnnouncesEachChangeOnce()
{
    RulerWidget ruler;
    ruler.resize(400, 20);
    ruler.DrawBackground(DiscBackground(600000));
    ruler.DrawOverlay(Heard(64000, u"[01] 01:02"_s));
    AccessEvents events(&ruler);
    if (!QAccessible::isActive())
        QSKIP("this platform plugin has no accessibility to send events through");
    // Five passes within one second of the caption: nothing new to hear.
    for (TimeMs t = 64200; t <= 65000; t += 200)
        ruler.DrawOverlay(Heard(t, u"[01] 01:02"_s));
    QCOMPARE(events.Count(QAccessible::ValueChanged), 0);
    QCOMPARE(events.Count(QAccessible::DescriptionChanged), 0);
    ruler.DrawOverlay(Heard(65200, u"[01] 01:03"_s));
    QCOMPARE(events.Count(QAccessible::ValueChanged), 1);
    QCOMPARE(events.Count(QAccessible::DescriptionChanged), 1);
    // A mark moved, the position's text the same: the description only.
    ruler.DrawOverlay(Heard(65400, u"[01] 01:03"_s, u"[01] 01:01.0"_s));
    QCOMPARE(events.Count(QAccessible::ValueChanged), 1);
    QCOMPARE(events.Count(QAccessible::DescriptionChanged), 2);
    // The disc gone: once, not again on every pass of the empty drive.
    ruler.DrawBackground(DiscBackground(0));
    ruler.DrawBackground(DiscBackground(0));
    QCOMPARE(events.Count(QAccessible::ValueChanged), 2);
}

void TestAccess::settingTheRulerValuePressesThereOrNothingWithoutADisc()
{
    RulerWidget ruler;
    ruler.resize(400, 20);
    QSignalSpy presses(&ruler, &RulerWidget::RulerPressed);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&ruler)->valueInterface();
    value->setCurrentValue(30.0);
    QCOMPARE(presses.size(), 0); // no disc yet
    ruler.DrawBackground(DiscBackground(600000));
    value->setCurrentValue(30.0);
    value->setCurrentValue(900.0); // past the end: the end
    QCOMPARE(presses.size(), 2);
    QCOMPARE(presses[0], (QVariantList{1, 0, 500.0}));
    QCOMPARE(presses[1], (QVariantList{1, 0, 10000.0}));
}

void TestAccess::windowIsAFrameAndTheEditControlsAreNamed()
{
    MainWindow w;
    w.SetCaption(u"[02] 00:13"_s);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&w);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), u"ToneWell"_s);
    QCOMPARE(frame->text(QAccessible::Description), u"[02] 00:13"_s);
    auto* box = w.findChild<QLineEdit*>(u"EDLCaption"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), u"Caption"_s);
    auto* list = w.findChild<EditListView*>(u"EDL"_s);
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(listFace->role(), QAccessible::List);
    QCOMPARE(listFace->text(QAccessible::Name), u"Edit list"_s);
}

void TestAccess::entryFirstActionPlaysIt()
{
    MainWindow w;
    EditList edl;
    edl.Add(u"[01] 00:01.0 - [01] 00:05.0     one"_s);
    edl.Add(u"[02] 00:01.0 - [02] 00:05.0     two"_s);
    w.SetEditList(&edl);
    w.SetEditControlsEnabled(true);
    EventSpy plays(&w, Op::PlaySelectedEntry);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.findChild<EditListView*>(u"EDL"_s));
    QCOMPARE(list->childCount(), 2);
    QAccessibleInterface* second = list->child(1);
    QCOMPARE(second->role(), QAccessible::ListItem);
    QVERIFY(second->text(QAccessible::Name).endsWith(u"two"_s));
    QAccessibleActionInterface* actions = second->actionInterface();
    QCOMPARE(actions->actionNames(), (QStringList{u"Play"_s, QAccessibleActionInterface::toggleAction()}));
    actions->doAction(actions->actionNames().first());
    QCOMPARE(plays.size(), 1);
    QCOMPARE(edl.SelectedIndex(), 1); // the entry acted on is the one played

    // An entry removed above it: the item follows its entry; a gone entry does nothing.
    edl.RemoveAt(0);
    QCOMPARE(list->childCount(), 1);
    QVERIFY(list->child(0)->text(QAccessible::Name).endsWith(u"two"_s));
    edl.Clear();
    QVERIFY(!second->isValid() || second->text(QAccessible::Name).isEmpty());
}

void TestAccess::jumpActionsAskForTheLongerJumps()
{
    MainWindow w;
    Raised raised(&w);
    auto* strip = w.findChild<ButtonStrip*>(u"Buttons"_s);
    QAccessibleInterface* jump = QAccessible::queryAccessibleInterface(strip)->child(ButtonStrip::JumpCell);
    QAccessibleActionInterface* actions = jump->actionInterface();
    QCOMPARE(actions->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(),
                                                  u"Jump back 6 s"_s, u"Jump back 12 s"_s}));
    for (const QString& name : actions->actionNames())
        actions->doAction(name);
    QCOMPARE(raised.transportButtons, (QList<int>{1, 2, 4})); // the buttons whose jumps they are
    // Only JUMP has them.
    QAccessibleInterface* play = QAccessible::queryAccessibleInterface(strip)->child(0);
    QCOMPARE(play->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
}

void TestAccess::keysSayWhetherTheRulerOrJumpHasTheFocus()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    Raised raised(&w);
    auto* ruler = w.findChild<RulerWidget*>(u"Ruler"_s);
    auto* strip = w.findChild<ButtonStrip*>(u"Buttons"_s);
    ruler->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ruler, Qt::Key_Left);
    strip->setFocus(Qt::TabFocusReason);
    strip->SetCurrentCell(ButtonStrip::JumpCell);
    QTest::keyClick(strip, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(strip, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(raised.keys, (QList<FocusedControl>{FocusedControl::Ruler, FocusedControl::JumpCell,
                                                 FocusedControl::JumpCell}));
    // The window's keys took them: the strip pressed nothing itself.
    QCOMPARE(raised.transportButtons, QList<int>{});
    // Space alone on JUMP, and Shift+Space on another cell, are the strip's own press.
    QTest::keyClick(strip, Qt::Key_Space);
    strip->SetCurrentCell(0);
    QTest::keyClick(strip, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(raised.transportButtons, (QList<int>{1, 1}));
    QCOMPARE(raised.keys.mid(3), (QList<FocusedControl>{FocusedControl::JumpCell, FocusedControl::Other}));
}

QTEST_MAIN(TestAccess)
#include "tst_gui_access.moc"
