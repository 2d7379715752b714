// What a desktop media controller reads of the player: the track and the place in it as the
// interface counts them, the metadata of the current track, the track ids, and the jumps that
// are announced. On the simulated device.

#include "DesktopFixture.h"

#include "player/Looping.h"
#include "player/Transport.h"

#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// The tests put the simulated device at chosen positions and compare what MediaControl and
// MprisService make of them. The expected numbers follow from ThreeTrackDisc, whose tracks start
// at 2000, 185000 and 412500 ms and whose end is 600000. Places on the disc are in milliseconds,
// while places and lengths given to a controller are in microseconds counted from the track's
// start. Tests that need a player build their own fixture, so no state passes from one to the
// next.
class TestMediaPlayerPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeCountsFromTheTrackStart();
    void metadataNamesTheCurrentTrack();
    void metadataCarriesWhatTheDiscSays();
    void aTrackStartIsThatTracks_data();
    void aTrackStartIsThatTracks();
    void canGoNextIsFalseOnTheLastTrack();
    void jumpToATrackAnnouncesTheNewTrackThenSeeked();
    void trackIdPaths_data();
    void trackIdPaths();
    void seekedFollowsALoopWrapAround();
};

void TestMediaPlayerPlace::placeCountsFromTheTrackStart()
{
    DesktopFixture f;
    // Without a disc the track is 0, which no real track has, since they count from 1.
    QCOMPARE(f.Control().CurrentPlace().Track, 0);
    f.OpenWith(ThreeTrackDisc());
    // 200500 less the start of track 2 at 185000 is 15500 ms, or 15'500'000 us.
    f.device.JumpPositionTo(200500);
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    QCOMPARE(f.service->PositionUs(), qint64(15'500'000));
    // A position that cannot be read counts as the start of the disc, not as a failure.
    f.device.SetPositionFails(true);
    QCOMPARE(f.Control().CurrentPlace().Track, 1);
    QCOMPARE(f.service->PositionUs(), qint64(0));
}

void TestMediaPlayerPlace::metadataNamesTheCurrentTrack()
{
    DesktopFixture f;
    // The interface reserves this path for having no current track, so a controller gets a valid
    // object path even without a disc.
    QCOMPARE(f.service->Metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
             u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(500000);
    const QVariantMap m = f.service->Metadata();
    QCOMPARE(m.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), u"/org/tonewell/track/3"_s);
    // The type is checked on its own because toLongLong would also convert a smaller integer,
    // while the interface wants the length as a 64-bit value.
    QCOMPARE(m.value(u"mpris:length"_s).metaType(), QMetaType::fromType<qlonglong>());
    // The last track has no successor to end it, so its length runs to the end of the disc: 600000
    // - 412500 = 187500 ms.
    QCOMPARE(m.value(u"mpris:length"_s).toLongLong(), qint64(187'500'000));
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Track 3"_s);
    QCOMPARE(m.value(u"xesam:trackNumber"_s).toInt(), 3);
}

void TestMediaPlayerPlace::metadataCarriesWhatTheDiscSays()
{
    DesktopFixture f;
    DiscMetadata meta;
    meta.Title = u"Album"_s;
    meta.Performer = u"Band"_s;
    meta.CoverPath = u"/music/x y/cover.jpg"_s;
    // Only two of the three tracks have an entry, and the first has just a title. That gives three
    // cases: falling back to the album's performer, the track's own text, and no text at all.
    meta.Tracks = {{u"One"_s, {}, {}}, {u"Two"_s, u"Guest"_s, u"Writer"_s}};
    f.device.SetDiscMetadata(meta);
    f.OpenWith(ThreeTrackDisc());
    const QStringList band{u"Band"_s};

    f.device.JumpPositionTo(100000);
    QVariantMap m = f.service->Metadata();
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"One"_s);
    QCOMPARE(m.value(u"xesam:artist"_s).toStringList(), band); // the album's performer
    QCOMPARE(m.value(u"xesam:albumArtist"_s).toStringList(), band);
    QCOMPARE(m.value(u"xesam:album"_s).toString(), u"Album"_s);
    QCOMPARE(m.value(u"xesam:trackNumber"_s).toInt(), 1);
    // The cover path becomes a file URL, so the space in the folder name has to be escaped as %20.
    QCOMPARE(m.value(u"mpris:artUrl"_s).toString(), u"file:///music/x%20y/cover.jpg"_s);
    // 185000 - 2000 = 183000 ms: a track's length runs from its own start to the start of the next
    // one.
    QCOMPARE(m.value(u"mpris:length"_s).toLongLong(), qint64(183'000'000));

    f.device.JumpPositionTo(200000);
    m = f.service->Metadata();
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Two"_s);
    // The track's own performer replaces the album's in this list and is not added to it.
    QCOMPARE(m.value(u"xesam:artist"_s).toStringList(), QStringList{u"Guest"_s});
    QCOMPARE(m.value(u"xesam:composer"_s).toStringList(), QStringList{u"Writer"_s});

    // A track the disc says nothing of keeps its number as its title.
    f.device.JumpPositionTo(500000);
    QCOMPARE(f.service->Metadata().value(u"xesam:title"_s).toString(), u"Track 3"_s);

    // Another disc without text: nothing of the last one stays.
    f.device.SetDiscMetadata({});
    // Opening the disc again has to replace the old text as a whole. Fields with nothing to say
    // are left out of the map, not sent empty, which is why the loop below checks for the keys
    // themselves.
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(100000);
    m = f.service->Metadata();
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Track 1"_s);
    for (const char* key : {"xesam:artist", "xesam:album", "xesam:albumArtist", "mpris:artUrl"})
        QVERIFY2(!m.contains(QString::fromLatin1(key)), key);
}

// The rows sit on the edges between tracks, where being one millisecond off would name the wrong
// track.
void TestMediaPlayerPlace::aTrackStartIsThatTracks_data()
{
    QTest::addColumn<TimeMs>("position");
    QTest::addColumn<int>("track");
    // Qt Test checks the type of each value against its column, so the rows write qint64
    // explicitly; a bare literal would be an int.
    QTest::addColumn<qint64>("positionUs");
    // 1000 lies before the first track's start at 2000. It counts as track 1 at 0 and not as a
    // negative place.
    QTest::newRow("before the first track") << 1000 << 1 << qint64(0);
    QTest::newRow("first track's start") << 2000 << 1 << qint64(0);
    // 184999 - 2000 = 182999 ms, the last millisecond of track 1; one more and the place is track
    // 2 at 0.
    QTest::newRow("just before track 2") << 184999 << 1 << qint64(182'999'000);
    QTest::newRow("track 2's start") << 185000 << 2 << qint64(0);
    QTest::newRow("last track's start") << 412500 << 3 << qint64(0);
    // No track starts at the disc's end, so it stays with the last one, at that track's full
    // length.
    QTest::newRow("the disc's end") << 600000 << 3 << qint64(187'500'000);
}

void TestMediaPlayerPlace::aTrackStartIsThatTracks()
{
    QFETCH(TimeMs, position);
    QFETCH(int, track);
    QFETCH(qint64, positionUs);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(position);
    const MediaControl::Place place = f.Control().CurrentPlace();
    QCOMPARE(place.Track, track);
    QCOMPARE(place.PositionUs, positionUs);
    // The metadata has to name the same track as the place, or a controller would show one track's
    // title with another's progress.
    QCOMPARE(f.service->Metadata().value(u"xesam:trackNumber"_s).toInt(), track);
}

void TestMediaPlayerPlace::canGoNextIsFalseOnTheLastTrack()
{
    DesktopFixture f;
    QVERIFY(!f.Control().CanGoNext());
    f.OpenWith(ThreeTrackDisc());
    // 400000 is still in track 2, which has a track after it.
    f.device.JumpPositionTo(400000);
    QVERIFY(f.Control().CanGoNext());
    f.device.JumpPositionTo(412500); // the last track's very start
    QVERIFY(!f.Control().CanGoNext());
    QVERIFY(f.Control().CanControl());
}

void TestMediaPlayerPlace::jumpToATrackAnnouncesTheNewTrackThenSeeked()
{
    // Seeked after Next carries 0 into the new track, and the metadata announced before it is
    // the new track's (listeners read the length from it).
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    // The spy sits on the service object itself, so this test needs no bus.
    QSignalSpy seeked(f.service.get(), &MprisService::Seeked);
    // The jump made by PlayFrom is announced as well. It is waited for and cleared, so the count
    // below belongs to Next alone.
    QVERIFY(seeked.wait(1000));
    seeked.clear();
    f.Control().Next();
    QVERIFY(seeked.wait(1000));
    QCOMPARE(seeked.count(), 1);
    QCOMPARE(seeked.at(0).at(0).toLongLong(), qint64(0));
    QCOMPARE(f.service->Metadata().value(u"xesam:trackNumber"_s).toInt(), 2);
    // Track 2 runs from 185000 to 412500, which is 227500 ms.
    QCOMPARE(f.service->Metadata().value(u"mpris:length"_s).toLongLong(), qint64(227'500'000));
}

// The first row builds its path with TrackIdPath and so tests the round trip. The others are
// written out, which pins the format itself. 0 is the answer for whatever does not name a track.
void TestMediaPlayerPlace::trackIdPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("track");
    QTest::newRow("track 3") << MprisService::TrackIdPath(3) << 3;
    // Two digits show that the whole number after the last slash is read, not one character.
    QTest::newRow("track 12") << u"/org/tonewell/track/12"_s << 12;
    QTest::newRow("track 0") << u"/org/tonewell/track/0"_s << 0;
    QTest::newRow("not a number") << u"/org/tonewell/track/x"_s << 0;
    QTest::newRow("no track") << u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s << 0;
    QTest::newRow("other prefix") << u"/org/other/track/2"_s << 0;
}

void TestMediaPlayerPlace::trackIdPaths()
{
    QFETCH(QString, path);
    QFETCH(int, track);
    QCOMPARE(MprisService::TrackFromIdPath(path), track);
}

// Follows a loop from its start through one wrap, checking that Seeked is sent for the jumps and
// not for ordinary play between them.
void TestMediaPlayerPlace::seekedFollowsALoopWrapAround()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 190000);
    f.Pass(25); // 195000
    StartLooping(*f.player); // 190000 .. 195000
    // Although the spy is created after StartLooping, it still hears that seek, so the
    // announcement is made later, from the event loop.
    QSignalSpy seeked(f.service.get(), &MprisService::Seeked);
    QVERIFY(seeked.wait(1000)); // the loop's own seek back to its start
    // Seeked carries the place in the track, not on the disc: 190000 - 185000 = 5000 ms. Taking
    // the entry out leaves the spy empty for the next check.
    QCOMPARE(seeked.takeFirst().at(0).toLongLong(), qint64(5'000'000));
    // 24 passes of 200 ms are 4800 ms, one pass short of the end mark at 195000.
    f.Pass(24); // 194800: still inside, no jump
    QCoreApplication::processEvents();
    QCOMPARE(seeked.count(), 0);
    f.Pass(2); // past the end mark: the status pass wraps to the start
    QVERIFY(seeked.wait(1000));
    QCOMPARE(seeked.count(), 1);
    QCOMPARE(seeked.at(0).at(0).toLongLong(), qint64(5'000'000));
    // The wrap goes to the start mark exactly, without carrying over how far play had run past the
    // end.
    QCOMPARE(f.device.Position(), 190000);
}

QTEST_GUILESS_MAIN(TestMediaPlayerPlace)
#include "tst_mediaplayer_place.moc"
