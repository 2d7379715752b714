// The two clipboard texts and the copy frame around them.

#include "support/PlayerFixture.h"

#include "menu/Clipboard.h"
#include "player/Clipboard.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// Builds a table of contents from start times. Tracks are numbered from 1, and the slot after the
// last track holds the disc's length, which gives the last track its end. Starts {2000, 185500}
// with length 412300 fill slots 1 and 2 and put 412300 in slot 3.
TrackTable Table(const QList<TimeMs>& starts, TimeMs length)
{
    TrackTable toc;
    for (int i = 0; i < starts.size(); ++i)
        toc.SetTrackStart(i + 1, starts[i]);
    toc.SetTrackStart(int(starts.size()) + 1, length);
    toc.TrackCount = int(starts.size());
    toc.DiscLength = length;
    return toc;
}

// The heading that begins every expected track list: a blank column for the track number, then
// three named ones, with tabs between them and a CR LF at the end.
const QString Header = u"  \tStart   \tEnd     \tLength  \r\n"_s;

// A clipboard that throws. The real one cannot fail; the pointer must come back all the same.
class ClipboardFails : public FakeWindow {
public:
    // The rest of the fake window stays as it is, so it still records the busy cursor calls around
    // the failing copy.
    void SetClipboardText(const QString&) override { throw std::runtime_error("clipboard busy"); }
};
} // namespace

// The first two tests check the texts as pure functions of a track table or a list of entries. The
// last two run the copy commands on a player, reading the fake window's clipboard and its record
// of busy cursor calls, once with a clipboard that works and once with one that throws.
class TestClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tocTextListsTracksAndTotal_data();
    void tocTextListsTracksAndTotal();
    void editListTextHoldsEntriesExactly_data();
    void editListTextHoldsEntriesExactly();
    void copiesReplaceClipboardUnderBusyCursor();
    void cursorIsRestoredWhenClipboardFails();
};

void TestClipboard::tocTextListsTracksAndTotal_data()
{
    QTest::addColumn<TrackTable>("toc");
    QTest::addColumn<QString>("expected");

    // A track ends where the next one starts: 185500 - 2000 = 183500 ms is 3:03.5, and 412300 -
    // 185500 = 226800 ms is 3:46.8. The last row is the disc's whole length, so it also counts the
    // 2 s before track 1.
    QTest::newRow("two tracks") << Table({2000, 185500}, 412300)
                                << Header + u"01\t00:00:02.0\t00:03:05.5\t00:03:03.5\r\n"_s
                                       u"02\t00:03:05.5\t00:06:52.3\t00:03:46.8\r\n"_s
                                       u"  \t        \t        \t00:06:52.3\r\n"_s;
    // Crosses the hour: 3601500 ms is 1:00:01.5, while the track itself lasts 3599500 ms, just
    // under an hour.
    QTest::newRow("one track: end and total are the length")
        << Table({2000}, 3601500)
        << Header + u"01\t00:00:02.0\t01:00:01.5\t00:59:59.5\r\n"_s
               u"  \t        \t        \t01:00:01.5\r\n"_s;

    TrackTable ten = Table({}, 0);
    for (int i = 1; i <= 10; ++i)
        ten.SetTrackStart(i, 2000 + (i - 1) * 60000);
    // The slot after track 10 must be set by hand here, since the table was made with no starts.
    // It gives track 10 its end at 10:02.0.
    ten.SetTrackStart(11, 602000);
    ten.TrackCount = 10;
    ten.DiscLength = 602000;
    QString tenText = Header;
    // Track i runs from minute i - 1 to minute i, both plus 2 s. The arguments are padded to two
    // digits, so track 10 reads 10, 00:09:02.0, 00:10:02.0.
    for (int i = 1; i <= 10; ++i)
        tenText += u"%1\t00:%2:02.0\t00:%3:02.0\t00:01:00.0\r\n"_s.arg(i, 2, 10, QLatin1Char('0'))
                       .arg(i - 1, 2, 10, QLatin1Char('0'))
                       .arg(i, 2, 10, QLatin1Char('0'));
    tenText += u"  \t        \t        \t00:10:02.0\r\n"_s;
    QTest::newRow("two-digit track numbers") << ten << tenText;

    // What an earlier disc left in the table does not show once no disc is known.
    TrackTable gone = Table({2000, 185500}, 412300);
    // The start times stay in place while the count drops to zero, so the text must go by the
    // count. The total is zero as well, although the length still says 1000.
    gone.TrackCount = 0;
    gone.DiscLength = 1000;
    QTest::newRow("no disc known") << gone << Header + u"  \t        \t        \t00:00:00.0\r\n"_s;
    QTest::newRow("no disc ever") << TrackTable() << Header + u"  \t        \t        \t00:00:00.0\r\n"_s;
}

void TestClipboard::tocTextListsTracksAndTotal()
{
    QFETCH(TrackTable, toc);
    QFETCH(QString, expected);
    QCOMPARE(TocText(toc), expected);
}

void TestClipboard::editListTextHoldsEntriesExactly_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty list") << QStringList() << u"Start          Stop\r\n"_s;
    // An entry without a caption ends in spaces that belong to its fixed columns. Trimming them
    // would change the line, so they must come through untouched.
    QTest::newRow("entries, empty captions keep their spaces")
        << QStringList{u"[01] 00:10.0 - [01] 00:20.0     "_s, u"[01] 00:10.0 - [01] 00:30.0 L  "_s,
                       u"[02] 01:15.3 - [02] 02:00.0 L  Solo"_s}
        << u"Start          Stop\r\n"_s
           u"[01] 00:10.0 - [01] 00:20.0     \r\n"_s
           u"[01] 00:10.0 - [01] 00:30.0 L  \r\n"_s
           u"[02] 01:15.3 - [02] 02:00.0 L  Solo\r\n"_s;
}

void TestClipboard::editListTextHoldsEntriesExactly()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    const QString text = EditListText(entries);
    QCOMPARE(text, expected);
    // Unlike the track list, this text lines up by spaces alone.
    QVERIFY(!text.contains(u'\t'));
    // "Stop" stands above the end time of every entry.
    QCOMPARE(text.indexOf(u"Stop"_s), 15);
}

void TestClipboard::copiesReplaceClipboardUnderBusyCursor()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.edl.Add(u"[01] 00:10.0 - [01] 00:20.0     "_s);
    // Old text is put there first, so the test shows that a copy replaces it and does not add to
    // it.
    f.window.clipboard = u"what was there before"_s;

    CopyTOC(*f.player);
    QCOMPARE(f.window.clipboard,
             Header + u"01\t00:00:02.0\t00:03:05.0\t00:03:03.0\r\n"_s
                 u"02\t00:03:05.0\t00:06:52.5\t00:03:47.5\r\n"_s
                 u"03\t00:06:52.5\t00:10:00.0\t00:03:07.5\r\n"_s
                 u"  \t        \t        \t00:10:00.0\r\n"_s);
    // The cursor turns busy once and comes back once. The record keeps growing, so after the
    // second copy it holds two such pairs.
    QCOMPARE(f.window.busyCalls, (QList<bool>{true, false}));

    CopyEDL(*f.player);
    QCOMPARE(f.window.clipboard, u"Start          Stop\r\n[01] 00:10.0 - [01] 00:20.0     \r\n"_s);
    QCOMPARE(f.window.busyCalls, (QList<bool>{true, false, true, false}));
    // Copying changes nothing in the player.
    QCOMPARE(f.edl.Count(), 1);
    QVERIFY(!f.player->S.EDLChanged);
}

void TestClipboard::cursorIsRestoredWhenClipboardFails()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    ClipboardFails window;
    // A second player over the fixture's own state, device, settings and edit list; the window is
    // the one part that differs.
    Player p{f.player->S, f.device, window, *f.settings, f.edl, f.dir.path()};

    // Nothing swallows the failure: it reaches whoever asked for the copy.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyTOC(p));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyEDL(p));

    // The false after each true proves that the cursor was restored while the exception was on its
    // way out, for both copies.
    QCOMPARE(window.busyCalls, (QList<bool>{true, false, true, false}));
}

QTEST_GUILESS_MAIN(TestClipboard)
#include "tst_clipboard.moc"
