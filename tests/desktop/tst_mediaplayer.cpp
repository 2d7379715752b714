// What a desktop media controller gets from the player: each request does what the matching
// button does, the state and the place in the disc read back as the interface counts them, and
// jumps and changes are announced. On the simulated device; the properties also over a private
// peer connection, as a controller reads and writes them.

#include "DesktopFixture.h"
#include "PeerBus.h"

#include "player/Looping.h"
#include "player/Transport.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
using Request = void (*)(MediaControl&);
// The lambdas capture nothing, which is what lets them turn into the plain function pointer
// Request. Seek and SetPosition count in microseconds, so 5'000'000 is 5 s.
const struct {
    const char* name;
    Request request;
} Requests[] = {
    {"Play", [](MediaControl& c) { c.Play(); }},
    {"Pause", [](MediaControl& c) { c.Pause(); }},
    {"PlayPause", [](MediaControl& c) { c.PlayPause(); }},
    {"Stop", [](MediaControl& c) { c.Stop(); }},
    {"Next", [](MediaControl& c) { c.Next(); }},
    {"Previous", [](MediaControl& c) { c.Previous(); }},
    {"Seek", [](MediaControl& c) { c.Seek(5'000'000); }},
    {"SetPosition", [](MediaControl& c) { c.SetPosition(1, 5'000'000); }},
};

const QString RootInterface = u"org.mpris.MediaPlayer2"_s;
const QString PlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString PropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// A value as it came over the bus: its D-Bus type, then the value ("d 0.75", "as [file, cdda]",
// "a{sv} {key: s text, ...}"), so that a value of another type never reads the same.
QString Shown(const QVariant& value)
{
    // Qt D-Bus leaves a map inside a variant unread, as a QDBusArgument, so it has to be unpacked
    // by hand here. Basic types and string lists arrive already converted and go on to the cases
    // below.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto arg = value.value<QDBusArgument>();
        const QString signature = arg.currentSignature();
        // The signature is checked before reading, as streaming into a map of another type would
        // go wrong. The question mark matches no expected text, so the test fails and shows the
        // type.
        if (signature != u"a{sv}"_s)
            return signature + u" ?"_s;
        QVariantMap map;
        arg >> map;
        QStringList entries;
        // The values go through Shown again and keep their own types: a track length inside the
        // map reads "x 227500000". QVariantMap is sorted by key, so the order on the wire does not
        // matter.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << it.key() + u": "_s + Shown(it.value());
        return u"a{sv} {"_s + entries.join(u", "_s) + u'}';
    }
    const QString signature = QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return signature + u' ' + value.value<QDBusObjectPath>().path();
    // toString() gives text for a string list only when it has exactly one entry, so the list is
    // joined here instead.
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return signature + u" ["_s + value.toStringList().join(u", "_s) + u']';
    // Whole doubles print without a fraction, so a rate of 2.0 reads "d 2". The type in front
    // keeps it apart from an integer 2.
    return signature + u' ' + value.toString();
}

// Every property of both interfaces, as the bus showed them for ThreeTrackDisc on track 2, 15.5 s
// in, stopped, at rate 0.75 and volume 0.5.
const struct {
    // Rows must stay in alphabetical order within an interface: the GetAll and introspection tests
    // compare sorted lists with this table as it stands.
    const QString& interface;
    const char* name;
    // Must begin with the D-Bus type and a space, because the introspection test cuts the type off
    // at the first space: "a{sv} {mpris:length..." gives "a{sv}".
    const char* shown;
    const char* access;
} Properties[] = {
    {RootInterface, "CanQuit", "b true", "read"},
    {RootInterface, "CanRaise", "b true", "read"},
    {RootInterface, "DesktopEntry", "s io.github.tonewell.ToneWell", "read"},
    {RootInterface, "HasTrackList", "b false", "read"},
    {RootInterface, "Identity", "s ToneWell", "read"},
    {RootInterface, "SupportedMimeTypes", "as [x-content/audio-cdda, application/x-cue, application/x-cdrdao-toc]",
     "read"},
    {RootInterface, "SupportedUriSchemes", "as [file, cdda]", "read"},
    {PlayerInterface, "CanControl", "b true", "read"},
    {PlayerInterface, "CanGoNext", "b true", "read"},
    {PlayerInterface, "CanGoPrevious", "b true", "read"},
    {PlayerInterface, "CanPause", "b true", "read"},
    {PlayerInterface, "CanPlay", "b true", "read"},
    {PlayerInterface, "CanSeek", "b true", "read"},
    {PlayerInterface, "MaximumRate", "d 2", "read"},
    {PlayerInterface, "Metadata",
     "a{sv} {mpris:length: x 227500000, mpris:trackid: o /org/tonewell/track/2, xesam:title: s Track 2, "
     "xesam:trackNumber: i 2}",
     "read"},
    {PlayerInterface, "MinimumRate", "d 0.5", "read"},
    {PlayerInterface, "PlaybackStatus", "s Stopped", "read"},
    {PlayerInterface, "Position", "x 15500000", "read"},
    {PlayerInterface, "Rate", "d 0.75", "readwrite"},
    {PlayerInterface, "Volume", "d 0.5", "readwrite"},
};

// The state the table above shows.
void OnTrackTwo(DesktopFixture& f)
{
    // Position 200500 lies in track 2, which starts at 185000, so the place is 15500 ms or
    // 15500000 microseconds. The track's length is 412500 - 185000 = 227500 ms. Nothing starts the
    // disc, so these numbers hold still while a test reads them.
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200500);
    f.Control().SetRate(0.75);
    f.Control().SetVolume(0.5);
}

// Get answers with the value wrapped in a variant, so callers unwrap a QDBusVariant before they
// look at it. An empty interface name is allowed and searches both interfaces.
QDBusMessage GetOf(PeerBus& bus, const QString& interface, const QString& name)
{
    return bus.Call(PropertiesInterface, u"Get"_s, {interface, name});
}

// What a call came back with: the error's name, or empty for a reply.
QString ErrorOf(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

} // namespace

// Lets a test data column hold one of the requests. The macro has to stand at global scope, which
// is why it comes after the unnamed namespace.
Q_DECLARE_METATYPE(Request)

class TestMediaPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, to fill the table, and then the slot of the
    // same name once for each row. The two names must therefore stay in step.
    void requestsWithoutDiscDoNothing_data();
    void requestsWithoutDiscDoNothing();
    void playIsThePlayButton();
    void playPauseTogglesAsPauseAndPlay();
    void stop_data();
    void stop();
    void nextAndPreviousAreTheSkipButtons();
    void seek_data();
    void seek();
    void setPosition_data();
    void setPosition();
    void placeCountsFromTheTrackStart();
    void metadataNamesTheCurrentTrack();
    void metadataCarriesWhatTheDiscSays();
    void aTrackStartIsThatTracks_data();
    void aTrackStartIsThatTracks();
    void seekRightAfterNextStaysInTheNewTrack();
    void canGoNextIsFalseOnTheLastTrack();
    void jumpToATrackAnnouncesTheNewTrackThenSeeked();
    void trackIdPaths_data();
    void trackIdPaths();
    void seekedFollowsALoopWrapAround();
    void quitWaitsForTheCallToReturn();
    void rateAndVolume_data();
    void rateAndVolume();
    void rateZeroPauses();
    void openUri_data();
    void openUri();
    void propertiesReadAsBefore();
    void getOfWhatIsNotThere_data();
    void getOfWhatIsNotThere();
    void setTakesOnlyTheDeclaredType_data();
    void setTakesOnlyTheDeclaredType();
    void introspectionListsEveryProperty();
};

// The rows come from Requests, so a request added there is tested here as well.
void TestMediaPlayer::requestsWithoutDiscDoNothing_data()
{
    QTest::addColumn<Request>("request");
    for (const auto& r : Requests)
        QTest::newRow(r.name) << r.request;
}

void TestMediaPlayer::requestsWithoutDiscDoNothing()
{
    QFETCH(Request, request);
    DesktopFixture f;
    // These are OpenWith's steps without the disc and without reading its tracks. Loaded is set,
    // so that the refusal comes from the empty drive and not from a player that is still starting.
    f.device.Command(DeviceCommand::Open);
    f.player->S.Loaded = true;
    // Drops whatever the set-up logged, so that the log holds only what the request causes.
    f.device.Log.clear();
    QVERIFY(!f.Control().CanControl());
    request(f.Control());
    QCOMPARE(f.device.Log, QStringList());

    // Nor once shutdown has begun, with a disc in.
    f.OpenWith(ThreeTrackDisc());
    // Closing is set after the disc was read: with a disc that could be played, shutdown is the
    // one thing left to hold the request back.
    f.player->S.Closing = true;
    f.device.Log.clear();
    request(f.Control());
    QCOMPARE(f.device.Log, QStringList());
}

void TestMediaPlayer::playIsThePlayButton()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Well inside track 2, so that the start mark can be told apart from a track start: it must
    // take the current position, 200000, and not 185000. The end mark goes to the disc's end.
    f.device.JumpPositionTo(200000);
    // Loop state and caption are set by hand, without a real loop, just to see that Play clears
    // both.
    f.player->S.Looping = true;
    f.player->S.CaptionSuffix = u" - Looping"_s;
    f.device.Log.clear();
    f.Control().Play();
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.player->S.StartMark, 200000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
}

void TestMediaPlayer::playPauseTogglesAsPauseAndPlay()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    f.Control().PlayPause();
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
    // Ten passes of 200 ms are 2000 ms, counted from the first track's start at 2000.
    f.Pass(10); // 4000
    f.Control().PlayPause();
    QCOMPARE(f.service->PlaybackStatus(), u"Paused"_s);
    QCOMPARE(f.player->S.EndMark, 4000); // PAUSE leaves the end mark at the pause point
    QCOMPARE(f.player->S.CaptionSuffix, u" - Paused"_s);
    f.device.Log.clear();
    f.Control().PlayPause(); // PLAY: plays on, the start mark where it stood
    // Play alone, with no seek before it: the disc goes on from where it paused. The end mark,
    // left at 4000 by the pause, has to move back to the disc's end, or playing would stop at
    // once.
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.player->S.StartMark, 4000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
}

void TestMediaPlayer::stop_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("commands");
    // A stop is a pause and a seek back to the start of the current track, with no Play after it.
    QTest::newRow("playing") << u"playing"_s << QStringList{u"Pause"_s, u"To 185000"_s, u"Seek"_s};
    // The device is paused already, so no second Pause is sent.
    QTest::newRow("paused") << u"paused"_s << QStringList{u"To 185000"_s, u"Seek"_s};
    QTest::newRow("looping") << u"looping"_s << QStringList{u"Pause"_s, u"To 185000"_s, u"Seek"_s};
}

void TestMediaPlayer::stop()
{
    QFETCH(QString, from);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Five passes lead to 191000, still in track 2, so the stop has to land on that track's start
    // at 185000.
    PlayFrom(*f.player, 190000); // track 2
    f.Pass(5);
    // The "playing" row matches neither condition and goes on as it is.
    if (from == u"paused"_s)
        f.Control().Pause();
    if (from == u"looping"_s)
        StartLooping(*f.player);
    f.device.Log.clear();
    f.Control().Stop();
    QCOMPARE(f.device.Log, commands);
    // The device was only paused and moved, yet the status has to read Stopped and not Paused.
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    QCOMPARE(f.device.Position(), 185000);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QVERIFY(!f.player->S.Looping);
    // It stays stopped at the track's start through the status passes.
    f.Pass(10);
    // The status passes must neither set the disc going again nor turn the status into Paused.
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    QCOMPARE(f.device.Position(), 185000);
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    QCOMPARE(f.Control().CurrentPlace().PositionUs, qint64(0));
    // Stopped already: nothing more. Play then begins the track again.
    f.device.Log.clear();
    f.Control().Stop();
    QCOMPARE(f.device.Log, QStringList());
    f.Control().Play();
    // No seek is needed, as the stop already left the disc at the track's start. The start mark
    // therefore takes 185000.
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.player->S.StartMark, 185000);
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
}

void TestMediaPlayer::nextAndPreviousAreTheSkipButtons()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    // A loop is running when Next comes, so the test also shows that a skip ends the loop, clears
    // its caption and moves the end mark back to the disc's end.
    StartLooping(*f.player);
    f.device.Log.clear();
    f.Control().Next();
    QCOMPARE(f.device.Log, QStringList{u"Next"_s});
    QCOMPARE(f.player->S.StartMark, 185000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    // Fifty passes are 10000 ms, from 185000 on to 195000.
    f.Pass(50); // 195000
    f.device.Log.clear();
    f.Control().Previous();
    QCOMPARE(f.device.Log, QStringList{u"Prev"_s});
    // Where Prev lands is left to the device. What counts is that the start mark follows to that
    // same place.
    QCOMPARE(f.player->S.StartMark, f.device.Position());
}

void TestMediaPlayer::seek_data()
{
    QTest::addColumn<TimeMs>("position");
    // Qt Test wants a value of exactly the column's type, and a bare literal would be an int,
    // hence the qint64 around the offsets.
    QTest::addColumn<qint64>("offsetUs");
    QTest::addColumn<QStringList>("commands");
    // Offsets are in microseconds and positions in milliseconds: 100000 + 30000 = 130000, inside
    // track 1, which runs from 2000 to 185000.
    QTest::newRow("forward within the track") << 100000 << qint64(30'000'000)
                                              << QStringList{u"To 130000"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("back within the track") << 100000 << qint64(-20'500'000)
                                           << QStringList{u"To 79500"_s, u"Seek"_s, u"Play"_s};
    // 190000 - 60000 = 130000 would be in track 1, but a seek back does not leave its track and
    // stops at 185000.
    QTest::newRow("back past the start: the track's start")
        << 190000 << qint64(-60'000'000) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
    // 180000 + 10000 = 190000 is past the track's end. The overshoot is not carried over: Next
    // goes to the new track's start and no seek follows.
    QTest::newRow("past the end: the next track") << 180000 << qint64(10'000'000) << QStringList{u"Next"_s};
    // 180000 + 5000 = 185000 is the next track's first position, so the end does not belong to the
    // track that ends there.
    QTest::newRow("exactly to the end: the next track") << 180000 << qint64(5'000'000) << QStringList{u"Next"_s};
    // 185000 belongs to track 2 and not to the end of track 1. Counted as track 1's, the same
    // offset would have gone past its end and become Next.
    QTest::newRow("from a track's very start: within that track")
        << 185000 << qint64(14'000'000) << QStringList{u"To 199000"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("back from a track's very start: its start")
        << 185000 << qint64(-3'000'000) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
}

void TestMediaPlayer::seek()
{
    QFETCH(TimeMs, position);
    QFETCH(qint64, offsetUs);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    // The position is set without playing, so the Play that ends the seeking rows comes from the
    // seek itself.
    f.device.JumpPositionTo(position);
    f.device.Log.clear();
    f.Control().Seek(offsetUs);
    QCOMPARE(f.device.Log, commands);
}

void TestMediaPlayer::setPosition_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<qint64>("positionUs");
    QTest::addColumn<QStringList>("commands");
    const QStringList none;
    // 12'345'600 microseconds are 12345.6 ms, and 185000 + 12345.6 is rounded to 197346. Cutting
    // off the fraction would give 197345.
    QTest::newRow("into the current track") << 2 << qint64(12'345'600)
                                            << QStringList{u"To 197346"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("its very start") << 2 << qint64(0) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
    // A controller names the track it believes is playing. If the disc has moved on since, the
    // request no longer fits and is dropped.
    QTest::newRow("another track: stale, ignored") << 1 << qint64(1'000'000) << none;
    // One microsecond below zero would round to 0 ms, the track's start, so the sign has to be
    // checked before rounding.
    QTest::newRow("negative: ignored") << 2 << qint64(-1) << none;
    // 227500 ms is 412500 - 185000, the first position of track 3. The last value accepted
    // therefore lies just below the length.
    QTest::newRow("at the track's length: ignored") << 2 << qint64(227'500'000) << none;
}

void TestMediaPlayer::setPosition()
{
    QFETCH(int, track);
    QFETCH(qint64, positionUs);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Track 2 has to be the current one, because the rows are written for it: their targets count
    // from 185000.
    f.device.JumpPositionTo(200000); // track 2
    f.device.Log.clear();
    f.Control().SetPosition(track, positionUs);
    QCOMPARE(f.device.Log, commands);
}

void TestMediaPlayer::placeCountsFromTheTrackStart()
{
    DesktopFixture f;
    // Track 0 means no track, since tracks count from 1.
    QCOMPARE(f.Control().CurrentPlace().Track, 0);
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200500);
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    // 200500 - 185000 = 15500 ms, given in microseconds.
    QCOMPARE(f.service->PositionUs(), qint64(15'500'000));
    // A position that cannot be read counts as the start of the disc, not as a failure.
    f.device.SetPositionFails(true);
    // The disc's start, 0, lies before track 1 at 2000. It still counts as track 1, and the place
    // is held at 0 and not at -2000 ms.
    QCOMPARE(f.Control().CurrentPlace().Track, 1);
    QCOMPARE(f.service->PositionUs(), qint64(0));
}

void TestMediaPlayer::metadataNamesTheCurrentTrack()
{
    DesktopFixture f;
    // Without a disc the id is the path the MPRIS interface reserves for "no track", so a listener
    // still gets a valid object path.
    QCOMPARE(f.service->Metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
             u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(500000);
    const QVariantMap m = f.service->Metadata();
    QCOMPARE(m.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), u"/org/tonewell/track/3"_s);
    // The type is checked apart from the value, because toLongLong() would also accept an int or a
    // number in text, while the interface asks for a 64-bit integer.
    QCOMPARE(m.value(u"mpris:length"_s).metaType(), QMetaType::fromType<qlonglong>());
    // The last track has no next start to end at, so its length runs to the disc's end: 600000 -
    // 412500 = 187500 ms.
    QCOMPARE(m.value(u"mpris:length"_s).toLongLong(), qint64(187'500'000));
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Track 3"_s);
    QCOMPARE(m.value(u"xesam:trackNumber"_s).toInt(), 3);
}

void TestMediaPlayer::metadataCarriesWhatTheDiscSays()
{
    DesktopFixture f;
    DiscMetadata meta;
    meta.Title = u"Album"_s;
    meta.Performer = u"Band"_s;
    meta.CoverPath = u"/music/x y/cover.jpg"_s;
    // Two entries for three tracks: the first has only a title, the second has all three texts,
    // and the third track has none, so each fallback gets its case.
    meta.Tracks = {{u"One"_s, {}, {}}, {u"Two"_s, u"Guest"_s, u"Writer"_s}};
    // Set before the disc is opened, so that it is there when OpenWith reads the disc.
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
    // The path becomes a file URL, in which the space has to be written as %20.
    QCOMPARE(m.value(u"mpris:artUrl"_s).toString(), u"file:///music/x%20y/cover.jpg"_s);
    // Counted from the track's own start and not from the disc's: 185000 - 2000 = 183000 ms.
    QCOMPARE(m.value(u"mpris:length"_s).toLongLong(), qint64(183'000'000));

    f.device.JumpPositionTo(200000);
    m = f.service->Metadata();
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Two"_s);
    // The track's own performer goes before the album's, which track 1 had to fall back on.
    QCOMPARE(m.value(u"xesam:artist"_s).toStringList(), QStringList{u"Guest"_s});
    QCOMPARE(m.value(u"xesam:composer"_s).toStringList(), QStringList{u"Writer"_s});

    // A track the disc says nothing of keeps its number as its title.
    f.device.JumpPositionTo(500000);
    QCOMPARE(f.service->Metadata().value(u"xesam:title"_s).toString(), u"Track 3"_s);

    // Another disc without text: nothing of the last one stays.
    f.device.SetDiscMetadata({});
    // The disc is read again after its text was taken away. Without this the test would not show
    // that a new reading replaces the old text.
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(100000);
    m = f.service->Metadata();
    QCOMPARE(m.value(u"xesam:title"_s).toString(), u"Track 1"_s);
    // The keys must be absent altogether, as an empty text would tell a listener that the disc has
    // an album without a name.
    for (const char* key : {"xesam:artist", "xesam:album", "xesam:albumArtist", "mpris:artUrl"})
        QVERIFY2(!m.contains(QString::fromLatin1(key)), key);
}

void TestMediaPlayer::aTrackStartIsThatTracks_data()
{
    QTest::addColumn<TimeMs>("position");
    QTest::addColumn<int>("track");
    QTest::addColumn<qint64>("positionUs");
    // The lead before the first track counts as track 1, and the place is held at 0 and not at
    // -1000 ms.
    QTest::newRow("before the first track") << 1000 << 1 << qint64(0);
    QTest::newRow("first track's start") << 2000 << 1 << qint64(0);
    // The last millisecond of track 1: 184999 - 2000 = 182999. One more and the place is track 2
    // at 0.
    QTest::newRow("just before track 2") << 184999 << 1 << qint64(182'999'000);
    QTest::newRow("track 2's start") << 185000 << 2 << qint64(0);
    QTest::newRow("last track's start") << 412500 << 3 << qint64(0);
    // No track follows, so the end itself still belongs to track 3: 600000 - 412500 = 187500 ms.
    QTest::newRow("the disc's end") << 600000 << 3 << qint64(187'500'000);
}

void TestMediaPlayer::aTrackStartIsThatTracks()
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
    // The metadata has to name the same track as the place, or a listener would measure the
    // position against another track's length.
    QCOMPARE(f.service->Metadata().value(u"xesam:trackNumber"_s).toInt(), track);
}

void TestMediaPlayer::seekRightAfterNextStaysInTheNewTrack()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Control().Next();
    // Next leaves the disc exactly on the boundary between two tracks, which is the case under
    // test.
    QCOMPARE(f.device.Position(), 185000);
    f.device.Log.clear();
    f.Control().Seek(14'000'000);
    // 185000 + 14000 = 199000. Had the boundary counted as track 1, this seek would have run past
    // its end and skipped once more.
    QCOMPARE(f.device.Log, (QStringList{u"To 199000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    QCOMPARE(f.service->PositionUs(), qint64(14'000'000));
}

void TestMediaPlayer::canGoNextIsFalseOnTheLastTrack()
{
    DesktopFixture f;
    // Without a disc there is no track to go to either.
    QVERIFY(!f.Control().CanGoNext());
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(400000);
    QVERIFY(f.Control().CanGoNext());
    // One position later than any in track 2, so Next is no longer offered, although the player as
    // a whole can still be controlled.
    f.device.JumpPositionTo(412500); // the last track's very start
    QVERIFY(!f.Control().CanGoNext());
    QVERIFY(f.Control().CanControl());
}

void TestMediaPlayer::jumpToATrackAnnouncesTheNewTrackThenSeeked()
{
    // Seeked after Next carries 0 into the new track, and the metadata announced before it is
    // the new track's (listeners read the length from it).
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    QSignalSpy seeked(f.service.get(), &MprisService::Seeked);
    // The jump made by PlayFrom is announced from the event loop. It has to be taken and cleared
    // first, or it would be counted as Next's.
    QVERIFY(seeked.wait(1000));
    seeked.clear();
    f.Control().Next();
    // wait() only sees signals sent after it begins, so this also shows that Next does not
    // announce the jump from inside the call.
    QVERIFY(seeked.wait(1000));
    QCOMPARE(seeked.count(), 1);
    // The place is counted within the new track, so it is 0 and not the disc position 185000.
    QCOMPARE(seeked.at(0).at(0).toLongLong(), qint64(0));
    QCOMPARE(f.service->Metadata().value(u"xesam:trackNumber"_s).toInt(), 2);
    QCOMPARE(f.service->Metadata().value(u"mpris:length"_s).toLongLong(), qint64(227'500'000));
}

void TestMediaPlayer::trackIdPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("track");
    // TrackIdPath writes the path and TrackFromIdPath reads it back, so this row checks the two
    // against each other.
    QTest::newRow("track 3") << MprisService::TrackIdPath(3) << 3;
    QTest::newRow("track 12") << u"/org/tonewell/track/12"_s << 12;
    // 0 is the answer for whatever names no track, so a path ending in 0 cannot be told from one
    // that is not understood.
    QTest::newRow("track 0") << u"/org/tonewell/track/0"_s << 0;
    QTest::newRow("not a number") << u"/org/tonewell/track/x"_s << 0;
    QTest::newRow("no track") << u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s << 0;
    QTest::newRow("other prefix") << u"/org/other/track/2"_s << 0;
}

void TestMediaPlayer::trackIdPaths()
{
    QFETCH(QString, path);
    QFETCH(int, track);
    QCOMPARE(MprisService::TrackFromIdPath(path), track);
}

void TestMediaPlayer::seekedFollowsALoopWrapAround()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 190000);
    // Twenty-five passes are 5000 ms, so the loop is set from 190000 to 195000.
    f.Pass(25); // 195000
    StartLooping(*f.player); // 190000 .. 195000
    QSignalSpy seeked(f.service.get(), &MprisService::Seeked);
    QVERIFY(seeked.wait(1000)); // the loop's own seek back to its start
    // The loop's start counted within track 2: 190000 - 185000 = 5000 ms.
    QCOMPARE(seeked.takeFirst().at(0).toLongLong(), qint64(5'000'000));
    f.Pass(24); // 194800: still inside, no jump
    // Announcements come through the event loop, so it has to run once before a count of 0 means
    // anything.
    QCoreApplication::processEvents();
    QCOMPARE(seeked.count(), 0);
    // From 194800 two passes of 200 ms would reach 195200, beyond the end mark at 195000.
    f.Pass(2); // past the end mark: the status pass wraps to the start
    QVERIFY(seeked.wait(1000));
    QCOMPARE(seeked.count(), 1);
    QCOMPARE(seeked.at(0).at(0).toLongLong(), qint64(5'000'000));
    QCOMPARE(f.device.Position(), 190000);
}

void TestMediaPlayer::quitWaitsForTheCallToReturn()
{
    DesktopFixture f;
    f.service->Quit();
    // Still 0 straight after the call: the window is told only once the event loop runs, which
    // lets the caller have its reply before the program goes.
    QCOMPARE(f.quitted, 0);
    QTRY_COMPARE(f.quitted, 1);
    // Raise, unlike Quit, reaches the window inside the call, so nothing is waited for.
    f.service->Raise();
    QCOMPARE(f.raised, 1);
}

void TestMediaPlayer::rateAndVolume_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("volumePercent");
    QTest::newRow("a step") << 0.75 << 75 << 0.5 << 50;
    // 1.12 becomes 112 percent as it is, with no snapping to a coarser step, and 0.333 is rounded
    // to a whole 33 percent.
    QTest::newRow("between steps") << 1.12 << 112 << 0.333 << 33;
    // Values out of range are held at the limit and not refused: 3.0 gives 200 percent, the
    // MaximumRate of 2, and 1.7 gives full volume.
    QTest::newRow("beyond the range") << 3.0 << 200 << 1.7 << 100;
    QTest::newRow("below the range") << 0.2 << 50 << -0.5 << 0;
}

void TestMediaPlayer::rateAndVolume()
{
    QFETCH(double, rate);
    QFETCH(int, speed);
    QFETCH(double, volume);
    QFETCH(int, volumePercent);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    QCOMPARE(f.Control().Rate(), 1.0);
    QCOMPARE(f.Control().Volume(), 1.0);
    f.Control().SetRate(rate);
    f.Control().SetVolume(volume);
    QCOMPARE(f.device.Speed(), speed);
    // The device keeps the volume as a fraction, and 0.33 times 100 need not be exactly 33, hence
    // the rounding before comparing.
    QCOMPARE(qRound(f.device.Volume() * 100), volumePercent);
    // What reads back is what the device took and not what was asked for: after 3.0 the rate reads
    // 2.0.
    QCOMPARE(f.Control().Rate(), speed / 100.0);
    QCOMPARE(f.Control().Volume(), volumePercent / 100.0);
    // Neither moves the disc.
    QCOMPARE(f.device.Log.filter(u"Seek"_s), QStringList());
}

void TestMediaPlayer::rateZeroPauses()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.Control().Play();
    f.Pass(2);
    // Zero is not held at the lowest rate, as 0.2 is. It pauses the disc and leaves the speed at
    // 100, so playing goes on later at normal speed.
    f.Control().SetRate(0.0);
    QCOMPARE(f.service->PlaybackStatus(), u"Paused"_s);
    QCOMPARE(f.device.Speed(), 100);
}

void TestMediaPlayer::openUri_data()
{
    // arg() fills in only the lowest numbered marker, so %1 is replaced while the %20 and %23 of a
    // quoted name stay as they are. A text without a marker comes back unchanged, with just a
    // warning from Qt.
    QTest::addColumn<QString>("uri"); // %1: the test's folder
    QTest::addColumn<QString>("handed"); // what goes to the window; empty: refused
    QTest::newRow("an image") << u"file://%1/album.cue"_s << u"%1/album.cue"_s;
    // The # has to be quoted, as in a URL it would begin a fragment and cut the file's name short.
    QTest::newRow("an image, quoted") << u"file://%1/the%20b%23disc.cue"_s << u"%1/the b#disc.cue"_s;
    // It exists and can be read, but it is no regular file, and reading it would never come to an
    // end.
    QTest::newRow("a character device") << u"file:///dev/zero"_s << QString();
    QTest::newRow("a folder") << u"file://%1"_s << QString();
    QTest::newRow("a missing file") << u"file://%1/missing.cue"_s << QString();
    QTest::newRow("cdda: without a drive") << u"cdda://"_s << QString();
    QTest::newRow("cdda: of a drive that is not there") << u"cdda://nodrive"_s << QString();
    QTest::newRow("another scheme") << u"http://example.org/album.cue"_s << QString();
    // "elsewhere" is read as the host, because the folder's path begins with a slash. The file
    // itself exists here, so the host alone is the reason to refuse it.
    QTest::newRow("another host") << u"file://elsewhere%1/album.cue"_s << QString();
}

void TestMediaPlayer::openUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, handed);
    DesktopFixture f;
    // Both files stay empty: they only have to exist, as their content plays no part in whether
    // they are handed on.
    for (const QString& name : {u"album.cue"_s, u"the b#disc.cue"_s}) {
        QFile file(f.dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f.OpenWith(ThreeTrackDisc());
    f.device.Log.clear();
    f.service->OpenUri(uri.arg(f.dir.path()));
    // Never from inside the call: the leaving disc's question must not keep the caller waiting.
    QCOMPARE(f.opened, QStringList());
    // Runs what OpenUri put off, so that the hook gets the path now.
    QCoreApplication::processEvents();
    QCOMPARE(f.opened, handed.isEmpty() ? QStringList() : QStringList{handed.arg(f.dir.path())});
    // The drive is left to the window: nothing was done to it here.
    QCOMPARE(f.device.Log, QStringList());
    // The old disc is still the one loaded, as its three tracks show.
    QCOMPARE(f.player->S.Toc.TrackCount, 3);

    // Shutting down, nothing is taken.
    f.opened.clear();
    f.player->S.Closing = true;
    // The same address was accepted in the first row, so here it is the shutdown that holds it
    // back.
    f.service->OpenUri(u"file://%1/album.cue"_s.arg(f.dir.path()));
    QCoreApplication::processEvents();
    QCOMPARE(f.opened, QStringList());
}

void TestMediaPlayer::propertiesReadAsBefore()
{
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    QMap<QString, QStringList> all; // interface -> "name: shown", in GetAll's order
    for (const auto& p : Properties) {
        const QString name = QString::fromLatin1(p.name);
        const QDBusMessage reply = GetOf(bus, p.interface, name);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(name + u": "_s + reply.errorMessage()));
        // Get has to answer with a variant around the value, whatever the property's own type is.
        QCOMPARE(reply.signature(), u"v"_s);
        QCOMPARE(Shown(reply.arguments().at(0).value<QDBusVariant>().variant()), QString::fromUtf8(p.shown));
        all[p.interface] << name + u": "_s + QString::fromUtf8(p.shown);
        // With no interface named, the property is found in whichever has it.
        QCOMPARE(Shown(GetOf(bus, {}, name).arguments().value(0).value<QDBusVariant>().variant()),
                 QString::fromUtf8(p.shown));
    }
    for (const QString& interface : {RootInterface, PlayerInterface}) {
        const QDBusMessage reply = bus.Call(PropertiesInterface, u"GetAll"_s, {interface});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QCOMPARE(reply.signature(), u"a{sv}"_s);
        QVariantMap got;
        // The map comes as an unread QDBusArgument and is unpacked into a QVariantMap, which sorts
        // it by name.
        reply.arguments().at(0).value<QDBusArgument>() >> got;
        QStringList shown;
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            shown << it.key() + u": "_s + Shown(it.value());
        // The whole lists are compared, so a property that GetAll leaves out, adds or gives
        // another type makes the test fail, even if Get has it right.
        QCOMPARE(shown, all[interface]);
    }
}

void TestMediaPlayer::getOfWhatIsNotThere_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");
    const QString unknownProperty = u"org.freedesktop.DBus.Error.UnknownProperty"_s;
    const QString unknownInterface = u"org.freedesktop.DBus.Error.UnknownInterface"_s;
    QTest::newRow("no such property") << u"Get"_s << QVariantList{PlayerInterface, u"Speed"_s} << unknownProperty;
    // Rate exists, but on the player interface. A named interface is taken at its word and the
    // other one is not searched.
    QTest::newRow("another interface's") << u"Get"_s << QVariantList{RootInterface, u"Rate"_s} << unknownProperty;
    QTest::newRow("no such property anywhere") << u"Get"_s << QVariantList{QString(), u"Speed"_s} << unknownProperty;
    // objectName comes with any QObject and must not show through as a property of the player.
    QTest::newRow("Qt's own object name") << u"Get"_s << QVariantList{PlayerInterface, u"objectName"_s}
                                          << unknownProperty;
    // Rate is a real property elsewhere, so the error has to be about the interface and not about
    // the name.
    QTest::newRow("no such interface") << u"Get"_s << QVariantList{u"org.example.None"_s, u"Rate"_s}
                                       << unknownInterface;
    QTest::newRow("all of no such interface") << u"GetAll"_s << QVariantList{u"org.example.None"_s}
                                              << unknownInterface;
    // It is a real interface on the object, but it has no properties of its own to list.
    QTest::newRow("all of the properties interface") << u"GetAll"_s << QVariantList{PropertiesInterface}
                                                     << unknownInterface;
}

void TestMediaPlayer::getOfWhatIsNotThere()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    QCOMPARE(ErrorOf(bus.Call(PropertiesInterface, method, args)), error);
}

void TestMediaPlayer::setTakesOnlyTheDeclaredType_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error"); // empty: set
    QTest::addColumn<double>("rate"); // what Rate and Volume read afterwards
    QTest::addColumn<double>("volume");
    const QString invalid = u"org.freedesktop.DBus.Error.InvalidArgs"_s;
    const QString readOnly = u"org.freedesktop.DBus.Error.PropertyReadOnly"_s;
    const QString unknown = u"org.freedesktop.DBus.Error.UnknownProperty"_s;
    const QVariant map = QVariantMap{{u"Rate"_s, 1.5}};
    // Set wraps its value in a variant anyway, so this one arrives as a variant inside a variant
    // and does not count as a double.
    const QVariant nested = QVariant::fromValue(QDBusVariant(1.5));
    const QString& player = PlayerInterface;
    // Rate and Volume, the two that may be written: a double goes in.
    QTest::newRow("Rate, a double") << player << u"Rate"_s << QVariant(1.5) << QString() << 1.5 << 0.5;
    // Rate stays at 0.75, where OnTrackTwo put it: setting one of the two must not touch the
    // other.
    QTest::newRow("Volume, a double") << player << u"Volume"_s << QVariant(0.25) << QString() << 0.75 << 0.25;
    QTest::newRow("Volume, no interface named") << QString() << u"Volume"_s << QVariant(0.25) << QString() << 0.75
                                                << 0.25;
    // Anything else is refused and changes nothing, even what Qt could have converted.
    for (const char* property : {"Rate", "Volume"}) {
        const QString name = QString::fromLatin1(property);
        // The refused values share one outcome: InvalidArgs, with rate and volume still at 0.75
        // and 0.5.
        const auto row = [&](const char* what, const QVariant& value) {
            QTest::addRow("%s, %s", property, what) << player << name << value << invalid << 0.75 << 0.5;
        };
        row("a word", u"fast"_s);
        // Qt would turn this text into 1.5, so only a check of the type itself can refuse it.
        row("a number in words", u"1.5"_s);
        // 1 is a value both properties could take, so if the integer were let through, the reading
        // afterwards would change and show it.
        row("an int", 1);
        row("an int64", qlonglong(1));
        row("a byte", QVariant::fromValue(uchar(1)));
        row("a bool", true);
        row("a list", QStringList{u"1.5"_s});
        row("a map", map);
        row("a variant", nested);
    }
    // Finding the property without an interface name must not get round the check of its type.
    QTest::newRow("Rate, a word, no interface named") << QString() << u"Rate"_s << QVariant(u"fast"_s) << invalid
                                                      << 0.75 << 0.5;
    // Those that are only read, and those that are not there.
    QTest::newRow("Position") << player << u"Position"_s << QVariant(qlonglong(0)) << readOnly << 0.75 << 0.5;
    QTest::newRow("PlaybackStatus") << player << u"PlaybackStatus"_s << QVariant(u"Playing"_s) << readOnly << 0.75
                                    << 0.5;
    // The value has the right type, so the refusal can only come from the property being
    // read-only.
    QTest::newRow("MaximumRate") << player << u"MaximumRate"_s << QVariant(4.0) << readOnly << 0.75 << 0.5;
    QTest::newRow("Identity") << RootInterface << u"Identity"_s << QVariant(u"Other"_s) << readOnly << 0.75 << 0.5;
    QTest::newRow("Fullscreen, not offered") << RootInterface << u"Fullscreen"_s << QVariant(true) << unknown << 0.75
                                             << 0.5;
    QTest::newRow("Rate on the root") << RootInterface << u"Rate"_s << QVariant(1.5) << unknown << 0.75 << 0.5;
    // The property and the value would both do on the player interface, so the unknown interface
    // decides the error.
    QTest::newRow("no such interface") << u"org.example.None"_s << u"Rate"_s << QVariant(1.5)
                                       << u"org.freedesktop.DBus.Error.UnknownInterface"_s << 0.75 << 0.5;
}

void TestMediaPlayer::setTakesOnlyTheDeclaredType()
{
    QFETCH(QString, interface);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    QFETCH(double, rate);
    QFETCH(double, volume);
    DesktopFixture f;
    OnTrackTwo(f);
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    // Set takes its third argument as a variant, so the value is wrapped once here, whatever its
    // type.
    const QDBusMessage reply =
        bus.Call(PropertiesInterface, u"Set"_s, {interface, property, QVariant::fromValue(QDBusVariant(value))});
    QCOMPARE(ErrorOf(reply), error);
    // The state is checked beside the error, as a call could report a refusal and still have
    // changed something.
    QCOMPARE(f.Control().Rate(), rate);
    QCOMPARE(f.Control().Volume(), volume);
    // What a controller reads back says the same.
    QCOMPARE(Shown(GetOf(bus, PlayerInterface, u"Rate"_s).arguments().value(0).value<QDBusVariant>().variant()),
             u"d "_s + QString::number(rate));
    // Read again over the bus, so that the property and the control cannot drift apart unnoticed.
    QCOMPARE(Shown(GetOf(bus, PlayerInterface, u"Volume"_s).arguments().value(0).value<QDBusVariant>().variant()),
             u"d "_s + QString::number(volume));
}

void TestMediaPlayer::introspectionListsEveryProperty()
{
    DesktopFixture f;
    // No disc is put in: the list of properties has to be complete without one.
    PeerBus bus(*f.service);
    QVERIFY(bus.Ready());
    const QDBusMessage reply = bus.Call(u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // interface -> "name type access" for each property; and each interface's methods and signals.
    QMap<QString, QStringList> properties;
    QMap<QString, QStringList> members;
    QStringList interfaces;
    QXmlStreamReader xml(reply.arguments().at(0).toString());
    // Holds the interface whose element was opened last. Properties, methods and signals stand
    // inside it, so they are filed under this name.
    QString interface;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"interface"_s) {
            interface = a.value(u"name"_s).toString();
            interfaces << interface;
        } else if (xml.name() == u"property"_s) {
            properties[interface] << a.value(u"name"_s) + u' ' + a.value(u"type"_s) + u' ' + a.value(u"access"_s);
        } else if (xml.name() == u"method"_s || xml.name() == u"signal"_s) {
            members[interface] << a.value(u"name"_s).toString();
        }
    }
    // The loop also ends when the text is broken off or malformed, so an error has to be told
    // apart from a proper end.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QMap<QString, QStringList> expected;
    for (const auto& p : Properties)
        expected[p.interface] << u"%1 %2 %3"_s.arg(QString::fromLatin1(p.name),
                                                   QString::fromUtf8(p.shown).section(u' ', 0, 0),
                                                   QString::fromLatin1(p.access));
    for (const QString& name : {RootInterface, PlayerInterface}) {
        QStringList got = properties.value(name);
        // Only the list that was read is sorted. The expected one keeps the table's order.
        got.sort();
        QCOMPARE(got, expected.value(name));
    }
    // The properties interface is described once, as Qt describes it, its signal included.
    QCOMPARE(interfaces.count(PropertiesInterface), 1);
    QStringList propertyMembers = members.value(PropertiesInterface);
    propertyMembers.sort();
    QCOMPARE(propertyMembers, (QStringList{u"Get"_s, u"GetAll"_s, u"PropertiesChanged"_s, u"Set"_s}));
    QVERIFY(members.value(PlayerInterface).contains(u"Seeked"_s));
}

// Runs the tests with an event loop but without a GUI, which is enough for the signals, the
// delayed calls and the peer connection.
QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
