// Looping as a desktop controller sees it, on a private session bus of the test's own: what
// LoopStatus reads in each state, what setting it does (and refuses), and that listeners hear
// it change however the loop began or ended, and only then.

#include "DesktopFixture.h"

#include "player/Keys.h"
#include "player/Looping.h"
#include "player/Seeking.h"
#include "player/Transport.h"

#include <QDBusAbstractInterface>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// The service name, object path and interface are spelled out here instead of being taken from the
// player's headers, so a renamed service or object makes the calls below fail rather than follow
// the change.
const QString ServiceName = u"org.mpris.MediaPlayer2.tonewell"_s;
const QString ObjectPath = u"/org/mpris/MediaPlayer2"_s;
const QString PlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString PropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// The service's properties interface as a controller holds it: its one signal, and the calls.
class PlayerProperties : public QDBusAbstractInterface {
    Q_OBJECT
public:
    // The base class takes the interface name as a const char*, hence the literal. It matches bus
    // signals to this class's own signals by name and signature, so PropertiesChanged has to keep
    // the exact spelling and argument types of the D-Bus signal.
    explicit PlayerProperties(const QDBusConnection& bus)
        : QDBusAbstractInterface(ServiceName, ObjectPath, "org.freedesktop.DBus.Properties", bus, nullptr)
    {
    }
    // The service answers from this thread's event loop, which the call keeps running.
    QDBusMessage Call(const QString& method, const QVariantList& args)
    {
        // A plain blocking call would stop this thread's event loop, and the service living on the
        // same thread could not answer until the call timed out.
        return callWithArgumentList(QDBus::BlockWithGui, method, args);
    }
    QString LoopStatus()
    {
        // Get answers with one argument, a variant wrapping the value, so it is unwrapped twice.
        // An error reply or an empty one ends as an empty string, which equals none of the
        // expected words and so fails the comparison.
        return Call(u"Get"_s, {PlayerInterface, u"LoopStatus"_s}).arguments().value(0).value<QDBusVariant>()
            .variant().toString();
    }
    QDBusMessage SetLoopStatus(const QVariant& value)
    {
        // Set takes its value as a D-Bus variant. Without the QDBusVariant wrapper the bare string
        // or number would be sent, and the call would not have Set's signature. The wrapper also
        // lets a row send a value of the wrong type, such as the number 1.
        return Call(u"Set"_s, {PlayerInterface, u"LoopStatus"_s, QVariant::fromValue(QDBusVariant(value))});
    }
Q_SIGNALS:
    // Nothing here emits this: connecting to it makes the base class subscribe on the bus, and a
    // matching message then arrives as this signal.
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
};

// The program's service on the test's session bus, and a controller listening to it: every
// LoopStatus it has been told of, in order.
struct Listened {
    // The members are built in the order they are declared, and that order matters: the fixture
    // has to exist before its service can register, and the connection before the properties
    // object that uses it.
    DesktopFixture f;
    bool registered = f.service->Register();
    // A connection under its own name, apart from the shared session connection, stands for the
    // controller. The name is process-wide: asking for one that is already open gives the existing
    // connection back.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"controller"_s);
    PlayerProperties properties{bus};
    QStringList heard;

    // Listening starts here, before a test has touched the player, so nothing it causes can be
    // missed.
    Listened()
    {
        // Values are appended without comparing them with the last one, so an announcement made
        // twice shows up as a second entry. A name that comes only in the invalidated list is not
        // counted.
        QObject::connect(&properties, &PlayerProperties::PropertiesChanged, &properties,
                         [this](const QString& interface, const QVariantMap& changed, const QStringList&) {
                             if (interface == PlayerInterface && changed.contains(u"LoopStatus"_s))
                                 heard << changed.value(u"LoopStatus"_s).toString();
                         });
    }
    // Giving the name up lets the next row open a fresh connection under it. The connection itself
    // closes once the members that still refer to it are gone.
    ~Listened() { QDBusConnection::disconnectFromBus(u"controller"_s); }
    // Every announcement sent so far has arrived: a reply comes after what was sent before it.
    void Settle()
    {
        // The value read is thrown away; the round trip is what counts. Handling events afterwards
        // runs the slots for signals that have arrived but are still queued for this thread.
        properties.LoopStatus();
        QCoreApplication::processEvents();
    }
};

// Returns the D-Bus error name, or an empty string for a call that was taken, which is how the
// rows write success in their error column.
QString ErrorOf(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

using Step = void (*)(DesktopFixture&);

} // namespace

// Needed to keep a Step in a test data column. It has to stand at global scope, outside the
// unnamed namespace. A Step is a plain function pointer, so the lambdas in the rows cannot capture
// anything.
Q_DECLARE_METATYPE(Step)

class TestMediaPlayerLoop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsTrackWhileAPassageLoops_data();
    void readsTrackWhileAPassageLoops();
    void setLoopStatus_data();
    void setLoopStatus();
    void announcedWhenTheLoopStartsAndEnds_data();
    void announcedWhenTheLoopStartsAndEnds();

private:
    // A member rather than a local, so that the bus outlives initTestCase and serves all the rows
    // until cleanupTestCase ends it.
    QProcess m_daemon;
};

// Starts the daemon, reads its address from its output and puts that into the environment. The
// order is fixed: the shared session connection is made once, on first use, and a later change of
// address would not move it.
void TestMediaPlayerLoop::initTestCase()
{
    // The session bus is the test's own, named before anything asks for it.
    const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    // A skip in initTestCase skips the whole class, so a machine without the daemon reports no
    // failures.
    if (program.isEmpty())
        QSKIP("no dbus-daemon to run a private session bus");
    // Without forking, the daemon stays the child process that cleanupTestCase can kill. The 1 is
    // the file descriptor for the address, standard output, which is read below.
    m_daemon.start(program, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(m_daemon.waitForStarted(5000));
    // Waits for a whole line, up to 50 times 100 ms or 5 s, because a partial read would give a
    // cut-off address. If the daemon dies early the line stays empty and the check below fails.
    for (int i = 0; i < 50 && !m_daemon.canReadLine(); ++i)
        m_daemon.waitForReadyRead(100);
    const QByteArray address = m_daemon.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestMediaPlayerLoop::cleanupTestCase()
{
    m_daemon.kill();
    m_daemon.waitForFinished(2000);
}

// Each step starts from a fresh fixture and leaves the player in the state to be read. Looping has
// just one reading here, Track, whatever passage goes round; everything else reads None.
void TestMediaPlayerLoop::readsTrackWhileAPassageLoops_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("status");
    QTest::newRow("no disc") << Step([](DesktopFixture&) { }) << u"None"_s;
    QTest::newRow("a disc, stopped") << Step([](DesktopFixture& f) { f.OpenWith(ThreeTrackDisc()); }) << u"None"_s;
    QTest::newRow("playing") << Step([](DesktopFixture& f) {
        f.OpenWith(ThreeTrackDisc());
        f.Control().Play();
    }) << u"None"_s;
    // Five passes of 200 ms take play from 100000 to 101000, and LOOP then repeats that second. It
    // is far shorter than the track and still reads Track.
    QTest::newRow("LOOP") << Step([](DesktopFixture& f) {
        f.OpenWith(ThreeTrackDisc());
        PlayFrom(*f.player, 100000);
        f.Pass(5);
        StartLooping(*f.player);
    }) << u"Track"_s;
    // The entry is stored while the loop runs, then play moves to 300000 before the entry is
    // played, so the state is read after a recall from another place on the disc.
    QTest::newRow("a looped F-key entry played") << Step([](DesktopFixture& f) {
        f.OpenWith(ThreeTrackDisc());
        PlayFrom(*f.player, 100000);
        f.Pass(5);
        StartLooping(*f.player);
        HotKeyStore(*f.player, u"F3"_s);
        PlayFrom(*f.player, 300000);
        HotKeyPlay(*f.player, u"F3"_s);
    }) << u"Track"_s;
    // PAUSE ends the loop as far as the controller can tell, so this is None and not a loop that
    // is on hold.
    QTest::newRow("LOOP, then PAUSE") << Step([](DesktopFixture& f) {
        f.OpenWith(ThreeTrackDisc());
        PlayFrom(*f.player, 100000);
        f.Pass(5);
        StartLooping(*f.player);
        PauseOrResume(*f.player);
    }) << u"None"_s;
    // A loop over the whole disc also reads Track, although it was asked for as Disc: the reading
    // tells that something loops, not how much.
    QTest::newRow("the disc looped from the desktop") << Step([](DesktopFixture& f) {
        f.OpenWith(ThreeTrackDisc());
        f.Control().SetLoop(LoopMode::Disc);
    }) << u"Track"_s;
}

void TestMediaPlayerLoop::readsTrackWhileAPassageLoops()
{
    QFETCH(Step, step);
    QFETCH(QString, status);
    Listened l;
    QVERIFY(l.registered);
    step(l.f);
    QCOMPARE(l.properties.LoopStatus(), status);
}

// The rows cover accepted words, refused values and a player without a disc. The marks are checked
// in the refused rows too, since a refusal must leave the running loop or the plain play as it
// was.
void TestMediaPlayerLoop::setLoopStatus_data()
{
    QTest::addColumn<bool>("disc");
    QTest::addColumn<bool>("looping"); // LOOP over 100000 .. 101000 first
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error"); // empty: taken
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("status"); // read back
    QTest::addColumn<TimeMs>("start"); // the marks afterwards
    QTest::addColumn<TimeMs>("end");
    const QString invalid = u"org.freedesktop.DBus.Error.InvalidArgs"_s;
    const QStringList none;
    const TimeMs loopStart = 98000;
    // Play starts at 98000 and runs five passes of 200 ms, so LOOP sets its end mark at 99000.
    const TimeMs loopEnd = 99000;
    // Played from 190000 (track 2), 1 s on.
    QTest::newRow("Track: the track being played") << true << false << QVariant(u"Track"_s) << QString()
                                                   << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s}
                                                   << u"Track"_s << 185000 << 412500;
    // The marks take in the disc from its first track at 2000 to its end at 600000, yet the status
    // read back is Track, not the word that was set.
    QTest::newRow("Playlist: the whole disc") << true << false << QVariant(u"Playlist"_s) << QString()
                                              << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << u"Track"_s
                                              << 2000 << 600000;
    // The empty command list shows that the device is not touched: play goes on from where it is,
    // without a seek.
    QTest::newRow("None while looping: plays on, the marks stay")
        << true << true << QVariant(u"None"_s) << QString() << none << u"None"_s << loopStart << loopEnd;
    // Play stands in track 1, so the new loop is 2000 .. 185000. Being in a loop already does not
    // make the request a repeat that can be dropped.
    QTest::newRow("Track while looping another passage") << true << true << QVariant(u"Track"_s) << QString()
                                                         << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s}
                                                         << u"Track"_s << 2000 << 185000;
    // Words the interface does not have, and values of another type, change nothing.
    QTest::newRow("track, not capitalised") << true << true << QVariant(u"track"_s) << invalid << none
                                            << u"Track"_s << loopStart << loopEnd;
    QTest::newRow("a word of its own") << true << true << QVariant(u"Forever"_s) << invalid << none << u"Track"_s
                                       << loopStart << loopEnd;
    // An empty string is refused like an unknown word, not read as None. The marks are those
    // PlayFrom set: from 190000 to the end of the disc.
    QTest::newRow("empty") << true << false << QVariant(QString()) << invalid << none << u"None"_s
                           << 190000 << 600000;
    QTest::newRow("a number") << true << true << QVariant(1) << invalid << none << u"Track"_s << loopStart << loopEnd;
    // Without a disc there is nothing to loop: ignored, as the transport is.
    QTest::newRow("no disc") << false << false << QVariant(u"Track"_s) << QString() << none << u"None"_s
                             << 0 << 0;
}

// Brings the player into the row's state, sends one Set over the bus, then compares the reply, the
// commands, the status read back and the marks.
void TestMediaPlayerLoop::setLoopStatus()
{
    QFETCH(bool, disc);
    QFETCH(bool, looping);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    QFETCH(QStringList, commands);
    QFETCH(QString, status);
    QFETCH(TimeMs, start);
    QFETCH(TimeMs, end);
    Listened l;
    DesktopFixture& f = l.f;
    QVERIFY(l.registered);
    if (disc) {
        f.OpenWith(ThreeTrackDisc());
        PlayFrom(*f.player, looping ? 98000 : 190000);
        f.Pass(5);
        if (looping)
            StartLooping(*f.player);
    } else {
        // Here the device is opened without a disc, and Loaded is set by hand because OpenWith,
        // which the other branch uses, is not called.
        f.device.Command(DeviceCommand::Open);
        f.player->S.Loaded = true;
    }
    // Kept from before the request, so the row without a disc can show that the mode did not
    // change.
    const int mode = f.device.Mode();
    // Cleared after the set-up, so the comparison below sees just what the request made the player
    // send.
    f.device.Log.clear();
    QCOMPARE(ErrorOf(l.properties.SetLoopStatus(value)), error);
    QCOMPARE(f.device.Log, commands);
    QCOMPARE(l.properties.LoopStatus(), status);
    QCOMPARE(f.player->S.StartMark, start);
    QCOMPARE(f.player->S.EndMark, end);
    if (disc) {
        // One status pass runs before the caption is looked at. The device must still be playing
        // in all rows with a disc, the refused ones included.
        f.Pass();
        QCOMPARE(f.device.Mode(), int(ModePlaying));
        QCOMPARE(f.window.caption.endsWith(u" - Looping"_s), status == u"Track"_s);
    } else {
        QCOMPARE(f.device.Mode(), mode);
    }
}

// Pairs a way into a loop with a way out of it, so a path that changes the loop without telling
// listeners shows up under its own row name.
void TestMediaPlayerLoop::announcedWhenTheLoopStartsAndEnds_data()
{
    QTest::addColumn<Step>("start");
    QTest::addColumn<Step>("end");
    const Step loop = [](DesktopFixture& f) { StartLooping(*f.player); };
    QTest::newRow("LOOP, then PLAY") << loop << Step([](DesktopFixture& f) { PlayFromCurrent(*f.player); });
    QTest::newRow("LOOP, then a click on the ruler")
        << loop << Step([](DesktopFixture& f) { RulerMouseDown(*f.player, 1, 0, 5000); });
    QTest::newRow("LOOP, then Stop") << loop << Step([](DesktopFixture& f) { f.Control().Stop(); });
    QTest::newRow("LOOP, then None") << loop << Step([](DesktopFixture& f) { f.Control().SetLoop(LoopMode::None); });
    // No request is made to the player here: the door opens on the device, and the player has to
    // find that out in the passes that follow.
    QTest::newRow("LOOP, then the disc goes") << loop << Step([](DesktopFixture& f) { f.device.OpenDoor(); });
    QTest::newRow("Track, then SKIP") << Step([](DesktopFixture& f) { f.Control().SetLoop(LoopMode::Track); })
                                      << Step([](DesktopFixture& f) { f.Control().Next(); });
}

// Checks the list heard after plain play, after the loop starts and after it ends. Both changes
// are followed by extra passes, because an announcement repeated later would be as wrong as a
// missing one.
void TestMediaPlayerLoop::announcedWhenTheLoopStartsAndEnds()
{
    QFETCH(Step, start);
    QFETCH(Step, end);
    Listened l;
    DesktopFixture& f = l.f;
    QVERIFY(l.registered);
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Pass(5);
    // Waiting for a reply first makes the empty list below mean that nothing was sent, not that it
    // is still under way.
    l.Settle();
    QCOMPARE(l.heard, QStringList());

    start(f);
    f.Pass();
    QTRY_COMPARE(l.heard, QStringList{u"Track"_s});
    // Said once: the passes that follow, and the loop going round, change nothing.
    f.Pass(10);
    // QTRY_COMPARE returns at the first match and would miss a second announcement that comes
    // later, so the bus is drained before comparing again.
    l.Settle();
    QCOMPARE(l.heard, QStringList{u"Track"_s});

    end(f);
    f.Pass(2);
    // The extra parentheses keep the preprocessor from splitting the list at its comma.
    QTRY_COMPARE(l.heard, (QStringList{u"Track"_s, u"None"_s}));
    f.Pass(5);
    l.Settle();
    QCOMPARE(l.heard, (QStringList{u"Track"_s, u"None"_s}));
}

// Runs with a QCoreApplication and no GUI, which still provides the event loop that the D-Bus
// calls depend on.
QTEST_GUILESS_MAIN(TestMediaPlayerLoop)
#include "tst_mediaplayer_loop.moc"
