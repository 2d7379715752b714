// The window of every disc's passages on the real widgets: it lists the entries, sorts by a
// column, narrows as the user types in the search (captions and disc titles, any letter case),
// and Enter or a double click hands back the passage to play; Escape closes it with none.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "forms/gui/PassageListWindow.h"

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

Passage Make(const QString& disc, const QString& title, const QString& start, const QString& end, bool looped,
             const QString& caption)
{
    Passage p;
    p.DiscId = disc;
    p.Title = title;
    p.Start = start;
    p.End = end;
    p.Track = start.mid(1, 2).toInt();
    p.Looped = looped;
    p.Caption = caption;
    p.Entry = start + u" - "_s + end + (looped ? u" L  "_s : u"     "_s) + caption;
    return p;
}

// Three discs in the file's order; one without a title goes by its id.
std::vector<Passage> Fixture()
{
    return {Make(u"2A30B"_s, u"Blue Train"_s, u"[02] 01:00.0"_s, u"[02] 01:10.0"_s, false, u"Solo"_s),
            Make(u"2A30B"_s, u"Blue Train"_s, u"[01] 00:10.0"_s, u"[01] 00:20.0"_s, true, u"intro riff"_s),
            Make(u"F00D"_s, QString(), u"[10] 00:01.0"_s, u"[11] 00:02.0"_s, false, u"Coda"_s),
            Make(u"ABC1"_s, u"Another Blue"_s, u"[03] 00:00.5"_s, u"[03] 00:09.0"_s, true, u"Verse"_s)};
}

QStringList Column(const QTableView* table, int column)
{
    QStringList texts;
    const QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString();
    return texts;
}

} // namespace

class TestPassageWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsEveryPassageInTheFilesOrder();
    void sortsByTheColumnClicked_data();
    void sortsByTheColumnClicked();
    void typingNarrowsByCaptionOrTitle_data();
    void typingNarrowsByCaptionOrTitle();
    void enterOrADoubleClickChoosesThePassage();
    void escapeClosesWithoutAChoice();
};

void TestPassageWindow::listsEveryPassageInTheFilesOrder()
{
    PassageListWindow w(Fixture());
    QCOMPARE(w.Table()->model()->rowCount(), 4);
    QCOMPARE(Column(w.Table(), 0), (QStringList{u"Blue Train"_s, u"Blue Train"_s, u"F00D"_s, u"Another Blue"_s}));
    QCOMPARE(Column(w.Table(), 1), (QStringList{u"2"_s, u"1"_s, u"10"_s, u"3"_s}));
    QCOMPARE(Column(w.Table(), 2), (QStringList{u"01:00.0"_s, u"00:10.0"_s, u"00:01.0"_s, u"00:00.5"_s}));
    // An end on a later track says which.
    QCOMPARE(Column(w.Table(), 3), (QStringList{u"01:10.0"_s, u"00:20.0"_s, u"[11] 00:02.0"_s, u"00:09.0"_s}));
    QCOMPARE(Column(w.Table(), 4), (QStringList{QString(), u"L"_s, QString(), u"L"_s}));
    QCOMPARE(Column(w.Table(), 5), (QStringList{u"Solo"_s, u"intro riff"_s, u"Coda"_s, u"Verse"_s}));
    // Named for screen readers; the search has the focus and Tab goes on to the table.
    QVERIFY(!w.accessibleName().isEmpty());
    QVERIFY(!w.Search()->accessibleName().isEmpty());
    QVERIFY(!w.Table()->accessibleName().isEmpty());
    QCOMPARE(w.Search()->nextInFocusChain(), w.Table());
}

void TestPassageWindow::sortsByTheColumnClicked_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("twice"); // a second click turns the order round
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("disc, titles before ids as text sorts")
        << 0 << false << QStringList{u"Verse"_s, u"Solo"_s, u"intro riff"_s, u"Coda"_s};
    // Track 10 after track 3: numbers, not texts.
    QTest::newRow("track") << 1 << false << QStringList{u"intro riff"_s, u"Solo"_s, u"Verse"_s, u"Coda"_s};
    QTest::newRow("track, down") << 1 << true << QStringList{u"Coda"_s, u"Verse"_s, u"Solo"_s, u"intro riff"_s};
    QTest::newRow("end") << 3 << false << QStringList{u"intro riff"_s, u"Solo"_s, u"Verse"_s, u"Coda"_s};
    QTest::newRow("loop flag, the file's order kept within")
        << 4 << false << QStringList{u"Solo"_s, u"Coda"_s, u"intro riff"_s, u"Verse"_s};
    QTest::newRow("caption, whatever the case") << 5 << false << QStringList{u"Coda"_s, u"intro riff"_s, u"Solo"_s, u"Verse"_s};
}

void TestPassageWindow::sortsByTheColumnClicked()
{
    QFETCH(int, column);
    QFETCH(bool, twice);
    QFETCH(QStringList, captions);
    PassageListWindow w(Fixture());
    w.show();
    QHeaderView* header = w.Table()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Column(w.Table(), 5), captions);
}

void TestPassageWindow::typingNarrowsByCaptionOrTitle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("a title, any case") << u"bLUE"_s << QStringList{u"Solo"_s, u"intro riff"_s, u"Verse"_s};
    QTest::newRow("a caption") << u"riff"_s << QStringList{u"intro riff"_s};
    QTest::newRow("the id of a disc without title") << u"f00d"_s << QStringList{u"Coda"_s};
    QTest::newRow("nothing matches") << u"zzz"_s << QStringList();
    QTest::newRow("blanks only: all") << u"  "_s << QStringList{u"Solo"_s, u"intro riff"_s, u"Coda"_s, u"Verse"_s};
}

void TestPassageWindow::typingNarrowsByCaptionOrTitle()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, captions);
    PassageListWindow w(Fixture());
    w.show();
    QTest::keyClicks(w.Search(), typed);
    QCOMPARE(Column(w.Table(), 5), captions);
    // Cleared, every passage is back.
    w.Search()->clear();
    QCOMPARE(w.Table()->model()->rowCount(), 4);
}

void TestPassageWindow::enterOrADoubleClickChoosesThePassage()
{
    const std::vector<Passage> all = Fixture();
    {
        // Typed, then Down into the table and Enter: the first passage shown is chosen.
        PassageListWindow w(all);
        QSignalSpy chosen(&w, &PassageListWindow::PassageChosen);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClicks(w.Search(), u"blue"_s);
        QTest::keyClick(w.Search(), Qt::Key_Down); // the first row
        QTest::keyClick(w.Search(), Qt::Key_Down); // the second
        QTest::keyClick(w.Table(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<Passage>(), all[1]);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.Chosen(), std::optional<Passage>(all[1]));
    }
    {
        PassageListWindow w(all);
        QSignalSpy chosen(&w, &PassageListWindow::PassageChosen);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* table = w.Table();
        const QRect cell = table->visualRect(table->model()->index(3, 5));
        // A double click is a click and then a second press, as the window system delivers it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(chosen.size(), 0); // one click only selects
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<Passage>(), all[3]);
    }
}

void TestPassageWindow::escapeClosesWithoutAChoice()
{
    PassageListWindow w(Fixture());
    QSignalSpy chosen(&w, &PassageListWindow::PassageChosen);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.Search(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(chosen.size(), 0);
    QVERIFY(!w.Chosen());
}

QTEST_MAIN(TestPassageWindow)
#include "tst_gui_passages.moc"
