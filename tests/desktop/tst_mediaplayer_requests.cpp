// What a desktop media controller's requests do to the player: each does what the matching
// button does (Play, Pause, Stop, the skips, seeks and set places), rate and volume are the speed
// and the volume, an address to open is handed to the window, and none does anything without a
// disc or once shutdown has begun. On the simulated device.

#include "DesktopFixture.h"

#include "player/Looping.h"
#include "player/Transport.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
using Request = void (*)(MediaControl&);
// The table feeds both halves of requestsWithoutDiscDoNothing. Its arguments are ones that would
// be acted on with a disc in: a seek of 5 s, or a place 5 s into track 1, fits ThreeTrackDisc as
// it stands after opening. A request that does nothing is therefore held back by the player's
// state and not by its own values. Rate, volume and opening an address have tests of their own.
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
    {"LoopStatus Track", [](MediaControl& c) { c.SetLoop(LoopMode::Track); }},
    {"LoopStatus Playlist", [](MediaControl& c) { c.SetLoop(LoopMode::Disc); }},
    {"LoopStatus None", [](MediaControl& c) { c.SetLoop(LoopMode::None); }},
};

} // namespace

// Lets a Request be stored in a data column; like the macro's other uses, it has to be at global
// scope.
Q_DECLARE_METATYPE(Request)

class TestMediaPlayerRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
    void seekRightAfterNextStaysInTheNewTrack();
    void quitWaitsForTheCallToReturn();
    void rateAndVolume_data();
    void rateAndVolume();
    void rateZeroPauses();
    void openUri_data();
    void openUri();
};

void TestMediaPlayerRequests::requestsWithoutDiscDoNothing_data()
{
    QTest::addColumn<Request>("request");
    for (const auto& r : Requests)
        QTest::newRow(r.name) << r.request;
}

// Sends the same request in two states that must both refuse it: a device without a disc, and a
// player that is closing with a disc in. An empty command log is the proof in both.
void TestMediaPlayerRequests::requestsWithoutDiscDoNothing()
{
    QFETCH(Request, request);
    DesktopFixture f;
    // Opens the device without putting a disc in, and marks the player as loaded by hand.
    f.device.Command(DeviceCommand::Open);
    f.player->S.Loaded = true;
    f.device.Log.clear();
    QVERIFY(!f.Control().CanControl());
    request(f.Control());
    QCOMPARE(f.device.Log, QStringList());

    // Nor once shutdown has begun, with a disc in.
    f.OpenWith(ThreeTrackDisc());
    // Set after the disc is in, so that shutdown is the one thing left to stop the request.
    f.player->S.Closing = true;
    f.device.Log.clear();
    request(f.Control());
    QCOMPARE(f.device.Log, QStringList());
}

void TestMediaPlayerRequests::playIsThePlayButton()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);
    // The loop state is written directly instead of through StartLooping. Play has to clear both
    // the flag and the caption suffix.
    f.player->S.Looping = true;
    f.player->S.CaptionSuffix = u" - Looping"_s;
    f.device.Log.clear();
    f.Control().Play();
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    // The start mark moves to where play begins and the end mark to the end of the disc. The lone
    // Play in the log shows that no seek is involved.
    QCOMPARE(f.player->S.StartMark, 200000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
}

void TestMediaPlayerRequests::playPauseTogglesAsPauseAndPlay()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    f.Control().PlayPause();
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
    // The disc starts at 2000, and ten passes of 200 ms add 2000.
    f.Pass(10); // 4000
    f.Control().PlayPause();
    QCOMPARE(f.service->PlaybackStatus(), u"Paused"_s);
    QCOMPARE(f.player->S.EndMark, 4000); // PAUSE leaves the end mark at the pause point
    QCOMPARE(f.player->S.CaptionSuffix, u" - Paused"_s);
    f.device.Log.clear();
    f.Control().PlayPause(); // PLAY: plays on, the start mark where it stood
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    // Play resumes at the pause point, 4000, and that is where the start mark has to be; the end
    // mark goes back to the end of the disc.
    QCOMPARE(f.player->S.StartMark, 4000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
}

// Stop is made of a pause and a seek to the start of the current track, without a Play after it.
// The paused row has no Pause because the device already stands still.
void TestMediaPlayerRequests::stop_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("playing") << u"playing"_s << QStringList{u"Pause"_s, u"To 185000"_s, u"Seek"_s};
    QTest::newRow("paused") << u"paused"_s << QStringList{u"To 185000"_s, u"Seek"_s};
    QTest::newRow("looping") << u"looping"_s << QStringList{u"Pause"_s, u"To 185000"_s, u"Seek"_s};
}

// Stops from three states, then checks that the stop lasts, that a second one does nothing and
// that Play starts from the track's beginning.
void TestMediaPlayerRequests::stop()
{
    QFETCH(QString, from);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 190000); // track 2
    f.Pass(5);
    if (from == u"paused"_s)
        f.Control().Pause();
    if (from == u"looping"_s)
        StartLooping(*f.player);
    // The set-up sends commands of its own, among them the Pause of the paused row, and they must
    // not be counted.
    f.device.Log.clear();
    f.Control().Stop();
    QCOMPARE(f.device.Log, commands);
    // The device has merely been paused and moved, so the service has to tell this state from an
    // ordinary pause, which reads Paused.
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    QCOMPARE(f.device.Position(), 185000);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QVERIFY(!f.player->S.Looping);
    // It stays stopped at the track's start through the status passes.
    f.Pass(10);
    QCOMPARE(f.service->PlaybackStatus(), u"Stopped"_s);
    QCOMPARE(f.device.Position(), 185000);
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    QCOMPARE(f.Control().CurrentPlace().PositionUs, qint64(0));
    // Stopped already: nothing more. Play then begins the track again.
    f.device.Log.clear();
    f.Control().Stop();
    QCOMPARE(f.device.Log, QStringList());
    f.Control().Play();
    // The device already stands at the track's start, so Play needs no seek.
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.player->S.StartMark, 185000);
    QCOMPARE(f.service->PlaybackStatus(), u"Playing"_s);
}

void TestMediaPlayerRequests::nextAndPreviousAreTheSkipButtons()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    StartLooping(*f.player);
    f.device.Log.clear();
    f.Control().Next();
    // Next is handed to the device as one command, and the loop is dropped without a separate
    // command for it.
    QCOMPARE(f.device.Log, QStringList{u"Next"_s});
    QCOMPARE(f.player->S.StartMark, 185000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    // 50 passes of 200 ms carry play 10 s into track 2.
    f.Pass(50); // 195000
    f.device.Log.clear();
    f.Control().Previous();
    QCOMPARE(f.device.Log, QStringList{u"Prev"_s});
    // The start mark is compared with where the device ended up, so the test does not fix which
    // place Prev goes to.
    QCOMPARE(f.player->S.StartMark, f.device.Position());
}

// A seek stays in the current track, with one exception: reaching its end or passing it becomes
// Next. Before the track's start it is cut off there and never goes into the track before.
void TestMediaPlayerRequests::seek_data()
{
    QTest::addColumn<TimeMs>("position");
    QTest::addColumn<qint64>("offsetUs");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("forward within the track") << 100000 << qint64(30'000'000)
                                              << QStringList{u"To 130000"_s, u"Seek"_s, u"Play"_s};
    // 100000 - 20500 = 79500; the half second shows that the offset is not rounded to whole
    // seconds.
    QTest::newRow("back within the track") << 100000 << qint64(-20'500'000)
                                           << QStringList{u"To 79500"_s, u"Seek"_s, u"Play"_s};
    // 190000 - 60000 would be 130000, inside track 1, so the target is held at 185000.
    QTest::newRow("back past the start: the track's start")
        << 190000 << qint64(-60'000'000) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("past the end: the next track") << 180000 << qint64(10'000'000) << QStringList{u"Next"_s};
    // 180000 + 5000 is exactly 185000. That place already belongs to track 2, so it counts as past
    // the end.
    QTest::newRow("exactly to the end: the next track") << 180000 << qint64(5'000'000) << QStringList{u"Next"_s};
    // 185000 is the start of track 2, not the end of track 1; otherwise the 14 s forward would
    // turn into a Next.
    QTest::newRow("from a track's very start: within that track")
        << 185000 << qint64(14'000'000) << QStringList{u"To 199000"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("back from a track's very start: its start")
        << 185000 << qint64(-3'000'000) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
}

// The disc is in but not playing when the request comes, and the expected commands still end in
// Play: a seek starts play.
void TestMediaPlayerRequests::seek()
{
    QFETCH(TimeMs, position);
    QFETCH(qint64, offsetUs);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(position);
    f.device.Log.clear();
    f.Control().Seek(offsetUs);
    QCOMPARE(f.device.Log, commands);
}

void TestMediaPlayerRequests::setPosition_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<qint64>("positionUs");
    QTest::addColumn<QStringList>("commands");
    const QStringList none;
    // 12'345'600 us is 12345.6 ms, rounded to 12346, and 185000 + 12346 = 197346. Cutting the
    // fraction off would give 197345.
    QTest::newRow("into the current track") << 2 << qint64(12'345'600)
                                            << QStringList{u"To 197346"_s, u"Seek"_s, u"Play"_s};
    QTest::newRow("its very start") << 2 << qint64(0) << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s};
    // The track sent with the request is compared with the current one, so a controller that has
    // not yet noticed a track change cannot move the new track.
    QTest::newRow("another track: stale, ignored") << 1 << qint64(1'000'000) << none;
    QTest::newRow("negative: ignored") << 2 << qint64(-1) << none;
    // Track 2 is 227500 ms long, and a place equal to the length is already outside it. Unlike
    // Seek, this does not go on to the next track.
    QTest::newRow("at the track's length: ignored") << 2 << qint64(227'500'000) << none;
}

void TestMediaPlayerRequests::setPosition()
{
    QFETCH(int, track);
    QFETCH(qint64, positionUs);
    QFETCH(QStringList, commands);
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000); // track 2
    f.device.Log.clear();
    f.Control().SetPosition(track, positionUs);
    QCOMPARE(f.device.Log, commands);
}

// Right after Next the position is exactly on the border between two tracks. The seek has to count
// from track 2, giving 185000 + 14000 = 199000.
void TestMediaPlayerRequests::seekRightAfterNextStaysInTheNewTrack()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Control().Next();
    QCOMPARE(f.device.Position(), 185000);
    f.device.Log.clear();
    f.Control().Seek(14'000'000);
    QCOMPARE(f.device.Log, (QStringList{u"To 199000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.Control().CurrentPlace().Track, 2);
    QCOMPARE(f.service->PositionUs(), qint64(14'000'000));
}

void TestMediaPlayerRequests::quitWaitsForTheCallToReturn()
{
    DesktopFixture f;
    f.service->Quit();
    // Nothing has happened yet when Quit returns: the request is carried out from the event loop,
    // which QTRY_COMPARE keeps running. Raise below has taken effect by the time it returns.
    QCOMPARE(f.quitted, 0);
    QTRY_COMPARE(f.quitted, 1);
    f.service->Raise();
    QCOMPARE(f.raised, 1);
}

// The controller's fractions become whole percents. Values outside the range are brought to its
// nearest end: 50 to 200 for speed, 0 to 100 for volume.
void TestMediaPlayerRequests::rateAndVolume_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("volumePercent");
    QTest::newRow("a step") << 0.75 << 75 << 0.5 << 50;
    // 1.12 gives 112, so the speed is not pulled to a neighbouring step; 0.333 is rounded to 33.
    QTest::newRow("between steps") << 1.12 << 112 << 0.333 << 33;
    QTest::newRow("beyond the range") << 3.0 << 200 << 1.7 << 100;
    QTest::newRow("below the range") << 0.2 << 50 << -0.5 << 0;
}

void TestMediaPlayerRequests::rateAndVolume()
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
    // The device holds the volume as a fraction, so it is rounded to a percent before comparing.
    QCOMPARE(qRound(f.device.Volume() * 100), volumePercent);
    // What is read back is the value in force and not the one asked for: after 3.0 the rate reads
    // 2.0.
    QCOMPARE(f.Control().Rate(), speed / 100.0);
    QCOMPARE(f.Control().Volume(), volumePercent / 100.0);
    // Neither moves the disc.
    QCOMPARE(f.device.Log.filter(u"Seek"_s), QStringList());
}

// A rate of zero is how the interface asks for a pause. It must not be limited like other low
// rates, where 0.2 becomes 50, so the speed is still 100 afterwards.
void TestMediaPlayerRequests::rateZeroPauses()
{
    DesktopFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.Control().Play();
    f.Pass(2);
    f.Control().SetRate(0.0);
    QCOMPARE(f.service->PlaybackStatus(), u"Paused"_s);
    QCOMPARE(f.device.Speed(), 100);
}

void TestMediaPlayerRequests::openUri_data()
{
    QTest::addColumn<QString>("uri"); // %1: the test's folder
    QTest::addColumn<QString>("handed"); // what goes to the window; empty: refused
    QTest::newRow("an image") << u"file://%1/album.cue"_s << u"%1/album.cue"_s;
    // The escapes are decoded into a space and a hash sign. QString::arg fills in the
    // lowest-numbered marker, %1, so %20 and %23 come through it unchanged.
    QTest::newRow("an image, quoted") << u"file://%1/the%20b%23disc.cue"_s << u"%1/the b#disc.cue"_s;
    // The path exists, so this row shows that being there is not enough: it has to be an ordinary
    // file.
    QTest::newRow("a character device") << u"file:///dev/zero"_s << QString();
    QTest::newRow("a folder") << u"file://%1"_s << QString();
    QTest::newRow("a missing file") << u"file://%1/missing.cue"_s << QString();
    QTest::newRow("cdda: without a drive") << u"cdda://"_s << QString();
    QTest::newRow("cdda: of a drive that is not there") << u"cdda://nodrive"_s << QString();
    QTest::newRow("another scheme") << u"http://example.org/album.cue"_s << QString();
    // A file address that names another host is refused, even though its path would exist here.
    QTest::newRow("another host") << u"file://elsewhere%1/album.cue"_s << QString();
}

// Checks an address in three steps: nothing reaches the window during the call, the accepted path
// does once events are handled, and nothing does when the player is closing.
void TestMediaPlayerRequests::openUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, handed);
    DesktopFixture f;
    // The accepted rows need files that exist. These are left empty, so acceptance here does not
    // depend on what is in them.
    for (const QString& name : {u"album.cue"_s, u"the b#disc.cue"_s}) {
        QFile file(f.dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f.OpenWith(ThreeTrackDisc());
    f.device.Log.clear();
    f.service->OpenUri(uri.arg(f.dir.path()));
    // Never from inside the call: the leaving disc's question must not keep the caller waiting.
    QCOMPARE(f.opened, QStringList());
    QCoreApplication::processEvents();
    QCOMPARE(f.opened, handed.isEmpty() ? QStringList() : QStringList{handed.arg(f.dir.path())});
    // The drive is left to the window: nothing was done to it here.
    QCOMPARE(f.device.Log, QStringList());
    // The disc that was in is still there: taking an address does not close or replace it.
    QCOMPARE(f.player->S.Toc.TrackCount, 3);

    // Shutting down, nothing is taken.
    f.opened.clear();
    f.player->S.Closing = true;
    // Uses an address that the first row has accepted, so that closing is the only reason left for
    // refusing it.
    f.service->OpenUri(u"file://%1/album.cue"_s.arg(f.dir.path()));
    QCoreApplication::processEvents();
    QCOMPARE(f.opened, QStringList());
}

QTEST_GUILESS_MAIN(TestMediaPlayerRequests)
#include "tst_mediaplayer_requests.moc"
