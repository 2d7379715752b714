// The progress box of long work: it waits a moment before it shows, blocks no window, and its
// Cancel runs the callback once.

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "forms/gui/ProgressBox.h"

using namespace Qt::StringLiterals;
using namespace tw;

class TestProgressBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsLateAndCancelRunsOnce();
};

void TestProgressBox::showsLateAndCancelRunsOnce()
{
    QWidget owner;
    owner.show();
    ProgressBox box(&owner);
    int cancels = 0;
    box.Open(u"Export Passage Audio"_s, u"Writing"_s, [&] { ++cancels; });
    auto* dialog = owner.findChild<QProgressDialog*>(u"progressBox"_s);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QVERIFY(!dialog->isVisible()); // short work shows no box
    box.Set(250);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible() || (box.Set(300), false), 3000);
    QCOMPARE(dialog->value(), 300);

    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(cancels, 1);
    QVERIFY(!dialog->isVisible());
    box.Set(900); // the work reports on until it stops: the box stays down
    QVERIFY(!dialog->isVisible());
    Q_EMIT dialog->canceled();
    QCOMPARE(cancels, 1);

    box.Close();
    QTRY_VERIFY(!owner.findChild<QProgressDialog*>(u"progressBox"_s));
}

QTEST_MAIN(TestProgressBox)
#include "tst_gui_progressbox.moc"
