// The popup menu: its four lines, their access keys, and the check mark of "Stay On Top",
// which only the core sets; after them and a separator, the label-file commands; after those
// and a separator, the Speed and Pitch submenus.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "EventSpy.h"
#include "forms/gui/MainWindow.h"
#include "forms/gui/MenuTree.h"
#include "player/Speed.h"

using namespace tw;
using namespace Qt::StringLiterals;

class TestMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuHasFourLinesInOrder();
    void labelCommandsComeAfterASeparatorAndNeedADisc();
    void itemsAreEnabledAndOnTopStartsUnchecked();
    void choosingAnItemReportsIt_data();
    void choosingAnItemReportsIt();
    void checkMarkBelongsToTheCore();
    void speedStepsComeLastAndOneIsChecked();
    void pitchStepsFollowTheSpeedAndOneIsChecked();
    void waveformLineComesLastAfterASeparator();
    void loopSubmenuFollowsSpeed();
    void passageAudioFollowsTheLabelFilesAndNeedsADisc();
    void popupIsChosenFromWithTheKeyboard();
};

void TestMenu::menuHasFourLinesInOrder()
{
    QWidget owner;
    MenuTree tree(&owner, SpeedSteps());
    const QList<QAction*> lines = tree.Menu()->actions();
    QCOMPARE(lines.size(), 15); // the four of the design, the label files, the passage's audio, All Passages, Speed, Pitch, Loop, the waveform
    QCOMPARE(lines[0]->objectName(), u"mnuTOC"_s);
    QCOMPARE(lines[0]->text(), u"Copy &TOC"_s);
    QCOMPARE(lines[1]->objectName(), u"mnuEDL"_s);
    QCOMPARE(lines[1]->text(), u"Copy &EDL"_s);
    QCOMPARE(lines[2]->objectName(), u"mnuNull"_s);
    QVERIFY(lines[2]->isSeparator());
    QCOMPARE(lines[3]->objectName(), u"mnuOnTop"_s);
    QCOMPARE(lines[3]->text(), u"Stay On Top"_s);
    // The access keys: T and E are underlined, Stay On Top has none.
    QCOMPARE(QKeySequence::mnemonic(lines[0]->text()), QKeySequence(Qt::ALT | Qt::Key_T));
    QCOMPARE(QKeySequence::mnemonic(lines[1]->text()), QKeySequence(Qt::ALT | Qt::Key_E));
    QVERIFY(QKeySequence::mnemonic(lines[3]->text()).isEmpty());
    // A popup, never a window of its own.
    QVERIFY(tree.Menu()->windowFlags().testFlag(Qt::Popup));
}

void TestMenu::labelCommandsComeAfterASeparatorAndNeedADisc()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QCOMPARE(lines.size(), 15);
    QVERIFY(lines[4]->isSeparator());
    QCOMPARE(lines[5]->text(), u"Export Edit List\u2026"_s);
    QCOMPARE(lines[6]->text(), u"Import Edit List\u2026"_s);
    // No access keys of their own: the design's T and E stay the only ones.
    QVERIFY(QKeySequence::mnemonic(lines[5]->text()).isEmpty());
    QVERIFY(QKeySequence::mnemonic(lines[6]->text()).isEmpty());
    QVERIFY(!lines[5]->isEnabled() && !lines[6]->isEnabled()); // no disc yet

    EventSpy exports(&w, Op::ExportLabels);
    EventSpy imports(&w, Op::ImportLabels);
    w.SetLabelCommandsEnabled(true);
    QVERIFY(lines[5]->isEnabled() && lines[6]->isEnabled());
    lines[5]->trigger();
    lines[6]->trigger();
    QCOMPARE(exports.size(), 1);
    QCOMPARE(imports.size(), 1);
}

void TestMenu::passageAudioFollowsTheLabelFilesAndNeedsADisc()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QCOMPARE(lines[7]->text(), u"Export Passage Audio\u2026"_s);
    // All Passages follows; it needs no disc in the window.
    QCOMPARE(lines[8]->text(), u"All Passages\u2026"_s);
    QVERIFY(lines[8]->isEnabled());
    QVERIFY(QKeySequence::mnemonic(lines[7]->text()).isEmpty());
    QVERIFY(!lines[7]->isEnabled());
    EventSpy exports(&w, Op::ExportPassageAudio);
    w.SetLabelCommandsEnabled(true);
    QVERIFY(lines[7]->isEnabled());
    lines[7]->trigger();
    QCOMPARE(exports.size(), 1);
}

void TestMenu::speedStepsComeLastAndOneIsChecked()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QVERIFY(lines[9]->isSeparator());
    QCOMPARE(lines[10]->text(), u"Speed"_s);
    QVERIFY(QKeySequence::mnemonic(lines[10]->text()).isEmpty());
    QMenu* speed = lines[10]->menu();
    QVERIFY(speed);
    QStringList texts;
    for (QAction* step : speed->actions())
        texts << (step->isSeparator() ? u"-"_s : step->text());
    QCOMPARE(texts, (QStringList{u"50%"_s, u"60%"_s, u"70%"_s, u"75%"_s, u"80%"_s, u"85%"_s, u"90%"_s,
                                 u"95%"_s, u"100% (normal)"_s, u"105%"_s, u"110%"_s, u"120%"_s,
                                 u"125%"_s, u"150%"_s, u"200%"_s, u"-"_s, u"Speed Trainer\u2026"_s}));
    // The trainer is no step: it only asks for a ladder.
    EventSpy trainer(&w, Op::SpeedTrainer);
    QVERIFY(!speed->actions().last()->isCheckable());
    speed->actions().last()->trigger();
    QCOMPARE(trainer.size(), 1);

    auto checked = [&] {
        QStringList on;
        for (QAction* step : speed->actions())
            if (step->isChecked())
                on << step->text();
        return on;
    };
    w.SetSpeedChecked(100);
    QCOMPARE(checked(), QStringList{u"100% (normal)"_s});
    w.SetSpeedChecked(75);
    QCOMPARE(checked(), QStringList{u"75%"_s});
    w.SetSpeedChecked(77); // a rate set from the desktop that is no step
    QCOMPARE(checked(), QStringList());

    // Choosing reports the step; the core sets the mark again each time the menu opens.
    EventSpy chosen(&w, Op::Speed);
    w.SetSpeedChecked(100);
    speed->actions()[3]->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), 75);
}

void TestMenu::loopSubmenuFollowsSpeed()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QCOMPARE(lines[12]->text(), u"Loop"_s);
    QMenu* loop = lines[12]->menu();
    QVERIFY(loop);
    QStringList texts;
    for (QAction* line : loop->actions())
        texts << (line->isSeparator() ? u"-"_s : line->text());
    QCOMPARE(texts, (QStringList{u"Repeat Forever"_s, u"Pause After 3 Repeats"_s, u"Pause After 5 Repeats"_s,
                                 u"Pause After 10 Repeats"_s, u"-"_s, u"No Wait"_s,
                                 u"Wait 1 s Before Each Repeat"_s, u"Wait 2 s Before Each Repeat"_s,
                                 u"Wait 4 s Before Each Repeat"_s}));
    auto checked = [&] {
        QStringList on;
        for (QAction* line : loop->actions())
            if (line->isChecked())
                on << line->text();
        return on;
    };
    // Forever, with no wait, until the core says otherwise; one mark in each half.
    QCOMPARE(checked(), (QStringList{u"Repeat Forever"_s, u"No Wait"_s}));
    w.SetLoopChecked(5, 2000);
    QCOMPARE(checked(), (QStringList{u"Pause After 5 Repeats"_s, u"Wait 2 s Before Each Repeat"_s}));

    EventSpy passes(&w, Op::LoopPasses);
    EventSpy waits(&w, Op::LoopWait);
    loop->actions()[3]->trigger();
    loop->actions()[8]->trigger();
    QCOMPARE(passes.size(), 1);
    QCOMPARE(passes[0][0].toInt(), 10);
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits[0][0].toInt(), 4000);
}

void TestMenu::pitchStepsFollowTheSpeedAndOneIsChecked()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QCOMPARE(lines[10]->text(), u"Speed"_s);
    QCOMPARE(lines[11]->text(), u"Pitch"_s);
    QVERIFY(QKeySequence::mnemonic(lines[11]->text()).isEmpty());
    QMenu* pitch = lines[11]->menu();
    QVERIFY(pitch);
    QStringList texts;
    for (QAction* step : pitch->actions()) {
        QVERIFY(step->isCheckable());
        texts << step->text();
    }
    QStringList wanted;
    for (int n = 12; n >= 1; --n)
        wanted << u"\u2212"_s + QString::number(n) + u" st"_s;
    wanted << u"0 st (normal)"_s;
    for (int n = 1; n <= 12; ++n)
        wanted << u"+"_s + QString::number(n) + u" st"_s;
    QCOMPARE(texts, wanted);

    auto checked = [&] {
        QStringList on;
        for (QAction* step : pitch->actions())
            if (step->isChecked())
                on << step->text();
        return on;
    };
    w.SetPitchChecked(0);
    QCOMPARE(checked(), QStringList{u"0 st (normal)"_s});
    w.SetPitchChecked(-3);
    QCOMPARE(checked(), QStringList{u"\u22123 st"_s});
    w.SetSpeedChecked(75); // the speed's mark is the speed's own
    QCOMPARE(checked(), QStringList{u"\u22123 st"_s});

    // Choosing reports the step in semitones.
    EventSpy chosen(&w, Op::Pitch);
    pitch->actions()[24]->trigger();
    pitch->actions()[0]->trigger();
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen[0][0].toInt(), 12);
    QCOMPARE(chosen[1][0].toInt(), -12);
}

void TestMenu::waveformLineComesLastAfterASeparator()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions();
    QVERIFY(lines[13]->isSeparator());
    QAction* waveform = lines[14];
    QCOMPARE(waveform->text(), u"Show &Waveform"_s);
    QCOMPARE(QKeySequence::mnemonic(waveform->text()), QKeySequence(Qt::ALT | Qt::Key_W));
    QVERIFY(waveform->isCheckable() && !waveform->isChecked() && waveform->isEnabled());

    // The mark is the core's: choosing reports the line and leaves the mark as it was.
    EventSpy chosen(&w, Op::ShowWaveform);
    waveform->trigger();
    QCOMPARE(chosen.size(), 1);
    QVERIFY(!waveform->isChecked());
    w.SetWaveformChecked(true);
    QVERIFY(waveform->isChecked());
    w.SetWaveformChecked(false);
    QVERIFY(!waveform->isChecked());
}

void TestMenu::itemsAreEnabledAndOnTopStartsUnchecked()
{
    MainWindow w;
    const QList<QAction*> lines = w.Menus()->Menu()->actions().mid(0, 4);
    for (QAction* line : lines)
        QVERIFY(line->isEnabled() && line->isVisible());
    QVERIFY(lines[3]->isCheckable());
    QVERIFY(!w.OnTopChecked());
}

void TestMenu::choosingAnItemReportsIt_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("toc");
    QTest::addColumn<int>("edl");
    QTest::addColumn<int>("onTop");
    QTest::newRow("Copy TOC") << 0 << 1 << 0 << 0;
    QTest::newRow("Copy EDL") << 1 << 0 << 1 << 0;
    QTest::newRow("Stay On Top") << 3 << 0 << 0 << 1;
}

void TestMenu::choosingAnItemReportsIt()
{
    QFETCH(int, line);
    QFETCH(int, toc);
    QFETCH(int, edl);
    QFETCH(int, onTop);
    MainWindow w;
    EventSpy tocSpy(&w, Op::CopyToc);
    EventSpy edlSpy(&w, Op::CopyEdl);
    EventSpy onTopSpy(&w, Op::StayOnTop);
    w.Menus()->Menu()->actions()[line]->trigger();
    QCOMPARE(tocSpy.size(), toc);
    QCOMPARE(edlSpy.size(), edl);
    QCOMPARE(onTopSpy.size(), onTop);
}

void TestMenu::checkMarkBelongsToTheCore()
{
    MainWindow w;
    QAction* onTop = w.Menus()->Menu()->actions()[3];
    // While the choice is reported, the mark still shows the state before it.
    bool markWhenReported = true;
    EventSpy chosen(&w, Op::StayOnTop);
    chosen.Then = [&] {
        markWhenReported = w.OnTopChecked();
        w.SetOnTopChecked(!w.OnTopChecked()); // what the core does after switching the stacking
    };
    onTop->trigger();
    QVERIFY(!markWhenReported);
    QVERIFY(w.OnTopChecked());
    QVERIFY(onTop->isChecked());
    onTop->trigger();
    QVERIFY(markWhenReported);
    QVERIFY(!w.OnTopChecked());
    // Without the core's say the mark does not move.
    chosen.Then = nullptr;
    onTop->trigger();
    QVERIFY(!w.OnTopChecked());
}

void TestMenu::popupIsChosenFromWithTheKeyboard()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    EventSpy edl(&w, Op::CopyEdl);
    QMenu* menu = w.Menus()->Menu();
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    int windowsWhileOpen = 0;
    QPoint openedAt;
    QTimer::singleShot(50, menu, [&] {
        windowsWhileOpen = int(QApplication::topLevelWidgets().size());
        openedAt = menu->pos();
        QTest::keyClick(menu, Qt::Key_E); // the access key of "Copy &EDL"
    });
    w.PopupMenu(QPoint(120, 82));
    QCOMPARE(edl.size(), 1);
    QCOMPARE(openedAt, QPoint(120, 82));
    // The menu is the only thing that appeared; it was created with the window.
    QCOMPARE(windowsWhileOpen, windowsBefore);
    QVERIFY(!menu->isVisible());
}

QTEST_MAIN(TestMenu)
#include "tst_gui_menu.moc"
