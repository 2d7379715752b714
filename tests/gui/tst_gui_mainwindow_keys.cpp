// The main window and the keyboard: the tab order, the key preview, Space, Enter and the default
// button, the access keys, and the caption box's text and focus.

#include <cmath>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "editlist/EditList.h"
#include "EventSpy.h"
#include "forms/gui/MainWindow.h"
#include "WindowPlace.h"

using namespace tw;
using namespace Qt::StringLiterals;

class TestMainWindowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabOrderFollowsTheDesign();
    void keyPreviewSeesKeysWithoutTakingThem();
    void captionBoxHoldsOneLineThatFits_data();
    void captionBoxHoldsOneLineThatFits();
    void keyPreviewReportsFunctionKeysWithModifiers();
    void spacePausesUnlessTheFocusedControlTakesIt_data();
    void spacePausesUnlessTheFocusedControlTakesIt();
    void enterGoesToTheDefaultButton_data();
    void enterGoesToTheDefaultButton();
    void enterDoesNothingWhileTheDefaultButtonIsDisabled();
    void captionBoxReportsFocusChanges();
    void accessKeysPressTheListButtons();
};

void TestMainWindowKeys::tabOrderFollowsTheDesign()
{
    MainWindow w;
    Place(w, true);
    ShowActive(w);
    // The design's order, with the two strips after the ruler, as they stand.
    const QStringList order{u"Ruler"_s, u"MoreButtons"_s, u"Buttons"_s, u"EDLCaption"_s, u"EDL"_s,
                            u"butStore"_s, u"butPlay"_s, u"butDelete"_s, u"butClear"_s};
    w.findChild<QWidget*>(u"Ruler"_s)->setFocus(Qt::TabFocusReason);
    QStringList seen;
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
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{u"MoreButtons"_s, u"Buttons"_s, u"Ruler"_s, u"MoreButtons"_s}));
}

// The box's text is the caption Store stores: line breaks become spaces as they come in, and
// what would outgrow an entry is cut from what was just put in, never inside a character.
void TestMainWindowKeys::captionBoxHoldsOneLineThatFits_data()
{
    QTest::addColumn<QString>("before"); // in the box, cursor at its end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    const QString x221(221, u'x');
    const QString thumb = u"\U0001F44D"_s;
    QTest::newRow("pasted lines") << u"a"_s << u"b\nc\r\nd\u2029e"_s << u"ab c  d e"_s;
    QTest::newRow("emoji across the limit") << x221 << thumb << x221;
    QTest::newRow("paste cut before the emoji") << QString(220, u'x') << QString(u'y' + thumb + u"zz"_s)
                                                << QString(QString(220, u'x') + u'y');
    QTest::newRow("emoji that fits") << QString(220, u'x') << thumb << QString(QString(220, u'x') + thumb);
    QTest::newRow("full box takes no more") << QString(222, u'x') << u"y"_s << QString(222, u'x');
}

void TestMainWindowKeys::captionBoxHoldsOneLineThatFits()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    MainWindow w;
    auto* box = w.findChild<QLineEdit*>(u"EDLCaption"_s);
    box->setEnabled(true);
    w.SetCaptionBoxText(before);
    box->insert(pasted); // what a paste does
    QCOMPARE(w.CaptionBoxText(), shown);
    // Set as a whole (the cursor then at its end), the same rule gives the same text.
    w.SetCaptionBoxText(QString());
    w.SetCaptionBoxText(before + pasted);
    QCOMPARE(w.CaptionBoxText(), shown);
}

void TestMainWindowKeys::keyPreviewSeesKeysWithoutTakingThem()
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

void TestMainWindowKeys::spacePausesUnlessTheFocusedControlTakesIt_data()
{
    QTest::addColumn<QString>("focus"); // a control's name, or empty for none
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("transportCell"); // the cell pressed, -1 for none
    const Qt::KeyboardModifiers none;
    QTest::newRow("ruler, compact") << u"Ruler"_s << false << none << 3;
    QTest::newRow("nothing focused") << QString() << false << none << 3;
    QTest::newRow("the list") << u"EDL"_s << true << none << 3;
    QTest::newRow("the other strip") << u"MoreButtons"_s << false << none << -1;
    QTest::newRow("the transport strip presses its own cell") << u"Buttons"_s << false << none << 0;
    QTest::newRow("caption box types it") << u"EDLCaption"_s << true << none << -1;
    QTest::newRow("a push button is pressed") << u"butClear"_s << true << none << -1;
    QTest::newRow("Shift+Space still pauses") << u"Ruler"_s << false
                                              << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3;
    QTest::newRow("Ctrl+Space does not") << u"Ruler"_s << false
                                         << Qt::KeyboardModifiers(Qt::ControlModifier) << -1;
}

void TestMainWindowKeys::spacePausesUnlessTheFocusedControlTakesIt()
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
    QCOMPARE(keys.last()[0].toInt(), 32);
    QCOMPARE(transport.size(), transportCell < 0 ? 0 : 1);
    if (transportCell >= 0)
        QCOMPARE(int(std::floor(7 * transport[0][2].toDouble() / transport[0][3].toDouble())), transportCell);
    QCOMPARE(more.size(), focus == u"MoreButtons"_s ? 1 : 0);
    QCOMPARE(cleared.size(), focus == u"butClear"_s ? 1 : 0);
    if (focus == u"EDLCaption"_s)
        QCOMPARE(w.CaptionBoxText(), u" "_s);
}

void TestMainWindowKeys::keyPreviewReportsFunctionKeysWithModifiers()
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
    const QList<QVariantList> expected{{16, 1}, {114, 1}, {17, 2}, {18, 6}, {123, 6}, {112, 0}};
    QCOMPARE(seen, expected);
}

void TestMainWindowKeys::enterGoesToTheDefaultButton_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Store, Return in the caption box") << true << u"EDLCaption"_s << int(Qt::Key_Return);
    QTest::newRow("Store, keypad Enter in the caption box") << true << u"EDLCaption"_s << int(Qt::Key_Enter);
    QTest::newRow("Play, Return on the list") << false << u"EDL"_s << int(Qt::Key_Return);
    QTest::newRow("Play, Return on Delete") << false << u"butDelete"_s << int(Qt::Key_Return);
    QTest::newRow("Play, Return on the ruler") << false << u"Ruler"_s << int(Qt::Key_Return);
}

void TestMainWindowKeys::enterGoesToTheDefaultButton()
{
    QFETCH(bool, store);
    QFETCH(QString, focus);
    QFETCH(int, key);
    MainWindow w;
    Place(w, true);
    ShowActive(w);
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

void TestMainWindowKeys::enterDoesNothingWhileTheDefaultButtonIsDisabled()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    w.findChild<QWidget*>(u"Ruler"_s)->setFocus();
    EventSpy played(&w, Op::PlaySelectedEntry);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(played.size(), 0);
}

void TestMainWindowKeys::captionBoxReportsFocusChanges()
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
    w.SetEditControlsEnabled(false);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus[0][0].toBool(), false);
}

void TestMainWindowKeys::accessKeysPressTheListButtons()
{
    MainWindow w;
    Place(w, false);
    ShowActive(w);
    EventSpy deleted(&w, Op::DeleteEntry);
    EventSpy cleared(&w, Op::ClearEntries);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    QTest::qWait(300);
    QCOMPARE(deleted.size(), 0); // compact: the buttons are disabled
    w.SetEditControlsEnabled(true);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    // An access key presses its button visibly, so the click follows a moment later.
    QTRY_COMPARE(deleted.size(), 1);
    QTRY_COMPARE(cleared.size(), 1);
}

QTEST_MAIN(TestMainWindowKeys)
#include "tst_gui_mainwindow_keys.moc"
