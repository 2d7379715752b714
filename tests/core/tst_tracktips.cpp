// The ruler's tip for the track under the mouse: its text from the disc's metadata, and which
// track a ruler x falls in.

#include <QTest>

#include "timeline/TrackTips.h"

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

TrackTable ThreeTracks() // 2000, 185000, 412500; length 600000
{
    TrackTable toc;
    toc.TrackCount = 3;
    toc.DiscLength = 600000;
    toc.SetTrackStart(1, 2000);
    toc.SetTrackStart(2, 185000);
    toc.SetTrackStart(3, 412500);
    // One entry past the last track, set to the disc length, marks where track 3 ends.
    toc.SetTrackStart(4, 600000);
    return toc;
}

// Only two entries for a disc of three tracks: track 1 has a title and no performer, track 2 the
// reverse, and track 3 has no entry, so its tip has only the album's performer to show.
DiscMetadata Album()
{
    DiscMetadata m;
    m.Performer = u"Band"_s;
    m.Tracks = {{u"One"_s, {}, {}}, {{}, u"Guest"_s, {}}};
    return m;
}

} // namespace

class TestTrackTips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void tipAtX_data();
    void tipAtX();
    void noMetadataNoTips();
};

void TestTrackTips::text_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<bool>("withAlbumPerformer");
    QTest::addColumn<QString>("tip");
    QTest::newRow("title, the album's performer") << 1 << true << u"Track 1: One\nBand"_s;
    QTest::newRow("no title, its own performer") << 2 << true << u"Track 2\nGuest"_s;
    QTest::newRow("nothing of its own: the album's performer") << 3 << true << u"Track 3\nBand"_s;
    QTest::newRow("title alone") << 1 << false << u"Track 1: One"_s;
    // QString compares a null and an empty string as equal, so this row accepts either.
    QTest::newRow("nothing at all: no tip") << 3 << false << QString();
}

void TestTrackTips::text()
{
    QFETCH(int, track);
    QFETCH(bool, withAlbumPerformer);
    QFETCH(QString, tip);
    DiscMetadata m = Album();
    if (!withAlbumPerformer)
        m.Performer.clear();
    QCOMPARE(TrackTipText(m, track), tip);
}

void TestTrackTips::tipAtX_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("tip");
    // Track starts in ruler units: 33.33, 3083.33, 6875.
    QTest::newRow("before the first track") << 10.0 << QString();
    // The ruler runs from 0 to 10000 over the whole disc, so track 1 at 2000 of 600000 begins at
    // 2000 / 600000 * 10000 = 33.33.
    QTest::newRow("first track") << 100.0 << u"Track 1: One\nBand"_s;
    // A boundary belongs to the track that starts there, not to the one that ends there: 185000 /
    // 600000 * 10000, written to the last digit of a double.
    QTest::newRow("second track's start is its own") << 3083.3333333333335 << u"Track 2\nGuest"_s;
    QTest::newRow("last track") << 9999.0 << u"Track 3\nBand"_s;
    QTest::newRow("past the end") << 10000.5 << QString();
}

void TestTrackTips::tipAtX()
{
    QFETCH(double, x);
    QFETCH(QString, tip);
    QCOMPARE(TrackTipAt(TrackTips(ThreeTracks(), Album()), x), tip);
}

void TestTrackTips::noMetadataNoTips()
{
    QVERIFY(TrackTips(ThreeTracks(), {}).isEmpty());
    // Metadata alone gives no tips either: without tracks there is no stretch of the ruler to
    // attach them to.
    QVERIFY(TrackTips(TrackTable{}, Album()).isEmpty());
    QCOMPARE(TrackTipAt({}, 500), QString());
}

QTEST_GUILESS_MAIN(TestTrackTips)
#include "tst_tracktips.moc"
