// One window per user: what a later start sends for its DISC and what the running window makes
// of it, when the window carries requests out (not before start-up has finished, never once it
// is closing), and the claim itself on a private session bus of the test's own.

#include "app/desktop/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// A SingleInstance on no bus, with hooks that record what the window was asked to do.
struct Recorded {
    SingleInstance instance{QDBusConnection(u"no-bus"_s)};
    QStringList log;
    Recorded()
    {
        instance.SetHooks({.Raise = [this] { log << u"raise"_s; },
                           .OpenDisc = [this](const QString& disc) { log << u"open "_s + disc; },
                           .Busy = [] { return false; }});
    }
};

// A session bus for one test, gone with it.
struct PrivateBus {
    QProcess daemon;
    QString address;
    PrivateBus()
    {
        const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (program.isEmpty())
            return;
        daemon.start(program, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!daemon.waitForStarted(5000))
            return;
        for (int i = 0; i < 50 && !daemon.canReadLine(); ++i)
            daemon.waitForReadyRead(100);
        address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Named connections outlive their bus in Qt's registry: each goes with its bus.
        for (const QString& name : std::as_const(names))
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished(2000);
    }
    QDBusConnection Connect(const QString& name)
    {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }
    QStringList names;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handOverNamesTheAbsoluteDisc_data();
    void handOverNamesTheAbsoluteDisc();
    void junkNamesNoDisc_data();
    void junkNamesNoDisc();
    void requestsWaitForStartup();
    void laterDiscReplacesAWaitingOne();
    void requestsWaitWhileTheWindowAsks();
    void closingDropsAndRefusesRequests();
    void claimOnTheSessionBus();
    void nameHeldByAnotherProgram();
};

void TestSingleInstance::handOverNamesTheAbsoluteDisc_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<QString>("disc"); // what the running window opens

    QTest::newRow("relative") << u"album.cue"_s << u"/home/ann/music"_s << u"/home/ann/music/album.cue"_s;
    QTest::newRow("relative, up") << u"../other/album.cue"_s << u"/home/ann/music"_s << u"/home/ann/other/album.cue"_s;
    QTest::newRow("dot slash") << u"./a.cue"_s << u"/tmp"_s << u"/tmp/a.cue"_s;
    QTest::newRow("absolute") << u"/srv/cd/a.cue"_s << u"/tmp"_s << u"/srv/cd/a.cue"_s;
    QTest::newRow("absolute, uncleaned") << u"/srv//cd/./x/../a.cue"_s << u"/tmp"_s << u"/srv/cd/a.cue"_s;
    QTest::newRow("drive") << u"/dev/cdrom"_s << u"/tmp"_s << u"/dev/cdrom"_s;
    QTest::newRow("cdda host") << u"cdda://sr0"_s << u"/tmp"_s << u"/dev/sr0"_s;
    QTest::newRow("cdda path") << u"cdda:///dev/sr1"_s << u"/tmp"_s << u"/dev/sr1"_s;
    QTest::newRow("file URL") << u"file:///srv/cd/a%20b.cue"_s << u"/tmp"_s << u"/srv/cd/a b.cue"_s;
    QTest::newRow("space, hash, percent") << u"my #1 100%.cue"_s << u"/tmp/x y"_s << u"/tmp/x y/my #1 100%.cue"_s;
    QTest::newRow("question mark") << u"why?.cue"_s << u"/tmp"_s << u"/tmp/why?.cue"_s;
    QTest::newRow("not ASCII") << u"Grüße/ß.cue"_s << u"/tmp/ö"_s << u"/tmp/ö/Grüße/ß.cue"_s;
    // Qt takes a name starting with ':' for one of its resources, which is absolute to it.
    QTest::newRow("a name starting with a colon") << u":a.cue"_s << u"/tmp"_s << u"/tmp/:a.cue"_s;
    QTest::newRow("a noncharacter") << u"a\uFFFF.cue"_s << u"/tmp"_s << u"/tmp/a\uFFFF.cue"_s;
    QTest::newRow("a noncharacter beyond the first plane")
        << u"a\U000FFFFF.cue"_s << u"/tmp"_s << u"/tmp/a\U000FFFFF.cue"_s;
}

void TestSingleInstance::handOverNamesTheAbsoluteDisc()
{
    QFETCH(QString, argument);
    QFETCH(QString, workingDir);
    QFETCH(QString, disc);
    const QString uri = DiscToHandOver(argument, workingDir);
    // Sent as a plain URL: nothing in it a URL reader could take for a query or a fragment.
    QVERIFY2(uri.startsWith(u"file:///"_s), qPrintable(uri));
    for (const QChar c : uri)
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f && c != u'#' && c != u'?', qPrintable(uri));
    QCOMPARE(DiscFromHandOver(uri), disc);
}

void TestSingleInstance::junkNamesNoDisc_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("empty") << QString();
    QTest::newRow("bare relative path") << u"album.cue"_s;
    QTest::newRow("bare absolute path") << u"/srv/a.cue"_s;
    QTest::newRow("other scheme") << u"http://example.org/a.cue"_s;
    QTest::newRow("relative file URL") << u"file:a.cue"_s;
    QTest::newRow("file URL of nothing") << u"file://"_s;
    QTest::newRow("cdda of nothing") << u"cdda://"_s;
    QTest::newRow("broken escape") << u"file:///a%zz.cue"_s;
    QTest::newRow("remote file URL") << u"file://otherhost/a.cue"_s;
    QTest::newRow("a NUL in a file URL") << u"file:///srv/a.cue%00.txt"_s;
    QTest::newRow("a NUL in a cdda: URL") << u"cdda:///dev/sr0%00x"_s;
    QTest::newRow("cdda of /dev itself") << u"cdda:."_s;
    QTest::newRow("cdda up out of /dev") << u"cdda:sr0/../../etc/passwd"_s;
}

void TestSingleInstance::junkNamesNoDisc()
{
    QFETCH(QString, uri);
    QCOMPARE(DiscFromHandOver(uri), QString());
    // The window refuses it and does nothing, once started or not.
    Recorded r;
    r.instance.Started();
    r.instance.Open({uri}, {});
    QCoreApplication::processEvents();
    QCOMPARE(r.log, QStringList());
}

void TestSingleInstance::requestsWaitForStartup()
{
    Recorded r;
    r.instance.Open({u"file:///srv/b.cue"_s}, {});
    r.instance.Activate({});
    QCoreApplication::processEvents();
    QCOMPARE(r.log, QStringList()); // the drive is not open yet

    r.instance.Started();
    QCOMPARE(r.log, QStringList()); // not from inside start-up's own call
    QTRY_COMPARE(r.log, (QStringList{u"raise"_s, u"open /srv/b.cue"_s}));

    // Once started, each request is carried out from the event loop, once.
    r.log.clear();
    r.instance.Open({}, {}); // no URIs: only raise
    QCOMPARE(r.log, QStringList());
    QTRY_COMPARE(r.log, QStringList{u"raise"_s});
    QTest::qWait(50);
    QCOMPARE(r.log, QStringList{u"raise"_s});
}

void TestSingleInstance::laterDiscReplacesAWaitingOne()
{
    // Two starts while the window starts up: one drive, so the last disc named goes in, and
    // the window is raised once. Of several URIs in one request the first is the disc.
    Recorded r;
    r.instance.Open({u"file:///srv/a.cue"_s}, {});
    r.instance.Open({u"file:///srv/b.cue"_s, u"file:///srv/c.cue"_s}, {});
    r.instance.Activate({});
    r.instance.Started();
    QTRY_VERIFY(!r.log.isEmpty());
    QTest::qWait(50);
    QCOMPARE(r.log, (QStringList{u"raise"_s, u"open /srv/b.cue"_s}));
}

void TestSingleInstance::requestsWaitWhileTheWindowAsks()
{
    // A save question or an error box is up: the disc waits for the answer, then goes in.
    Recorded r;
    bool asking = true;
    r.instance.SetHooks({.Raise = [&] { r.log << u"raise"_s; },
                         .OpenDisc = [&](const QString& disc) { r.log << disc; },
                         .Busy = [&] { return asking; }});
    r.instance.Started();
    r.instance.Open({u"file:///srv/b.cue"_s}, {});
    QTest::qWait(3 * SingleInstance::BusyRetryMs);
    QCOMPARE(r.log, QStringList());
    asking = false;
    QTRY_COMPARE(r.log, (QStringList{u"raise"_s, u"/srv/b.cue"_s}));
}

void TestSingleInstance::closingDropsAndRefusesRequests()
{
    // A request waiting when the window begins to close is dropped; later ones are refused.
    Recorded r;
    r.instance.Started();
    r.instance.Open({u"file:///srv/a.cue"_s}, {});
    r.instance.Release();
    r.instance.Open({u"file:///srv/b.cue"_s}, {});
    r.instance.Activate({});
    QTest::qWait(50);
    QCOMPARE(r.log, QStringList());
}

void TestSingleInstance::claimOnTheSessionBus()
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        QSKIP("no dbus-daemon to run a private session bus");
    QDBusConnection firstBus = bus.Connect(u"first"_s);
    QDBusConnection laterBus = bus.Connect(u"later"_s);
    QVERIFY(firstBus.isConnected() && laterBus.isConnected());

    QStringList log;
    SingleInstance first(firstBus);
    first.SetHooks({.Raise = [&] { log << u"raise"_s; },
                    .OpenDisc = [&](const QString& d) { log << d; },
                    .Busy = [] { return false; }});
    QCOMPARE(first.Claim(DiscToHandOver(u"a.cue"_s, u"/srv"_s)).Result, SingleInstance::Outcome::First);
    QVERIFY(first.Owned());
    QCOMPARE(firstBus.interface()->serviceOwner(SingleInstance::ServiceName()).value(), firstBus.baseService());

    // A later start hands its disc over before the first has finished starting: the answer
    // comes at once, the disc goes in once start-up is done.
    {
        SingleInstance later(laterBus);
        const SingleInstance::Claimed claimed = later.Claim(DiscToHandOver(u"b.cue"_s, u"/srv/other"_s));
        QCOMPARE(claimed.Result, SingleInstance::Outcome::HandedOver);
        QCOMPARE(claimed.Note, QString());
        QVERIFY(!later.Owned());
    }
    QCOMPARE(log, QStringList());
    first.Started();
    QTRY_COMPARE(log, (QStringList{u"raise"_s, u"/srv/other/b.cue"_s}));

    // Without a disc a later start only raises the window.
    log.clear();
    {
        SingleInstance later(laterBus);
        QCOMPARE(later.Claim({}).Result, SingleInstance::Outcome::HandedOver);
    }
    QTRY_COMPARE(log, QStringList{u"raise"_s});

    // Junk sent straight over the bus is refused with an error, and nothing happens.
    log.clear();
    const QDBusMessage reply = laterBus.call(
        QDBusMessage::createMethodCall(SingleInstance::ServiceName(), SingleInstance::ObjectPath(),
                                       u"org.freedesktop.Application"_s, u"Open"_s)
            << QStringList{u"http://example.org/a.cue"_s} << QVariantMap(),
        QDBus::BlockWithGui, 2000);
    QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_s);
    QTest::qWait(50);
    QCOMPARE(log, QStringList());

    // The window closes: its name goes at once, and the next start owns it.
    first.Release();
    QVERIFY(!first.Owned());
    SingleInstance next(laterBus);
    QCOMPARE(next.Claim(DiscToHandOver(u"b.cue"_s, u"/srv"_s)).Result, SingleInstance::Outcome::First);
    QTest::qWait(50);
    QCOMPARE(log, QStringList());
}

void TestSingleInstance::nameHeldByAnotherProgram()
{
    // Someone holds the name but does not answer at it: the start runs a window of its own and
    // says why, after a short while rather than the whole answer timeout.
    PrivateBus bus;
    if (bus.address.isEmpty())
        QSKIP("no dbus-daemon to run a private session bus");
    QDBusConnection squatter = bus.Connect(u"squatter"_s);
    QVERIFY(squatter.interface()->registerService(SingleInstance::ServiceName()).isValid());
    SingleInstance later(bus.Connect(u"later"_s));
    QElapsedTimer clock;
    clock.start();
    const SingleInstance::Claimed claimed = later.Claim(DiscToHandOver(u"b.cue"_s, u"/srv"_s));
    QCOMPARE(claimed.Result, SingleInstance::Outcome::OnItsOwn);
    QVERIFY(!claimed.Note.isEmpty());
    QVERIFY(!later.Owned());
    QVERIFY2(clock.elapsed() < SingleInstance::AnswerTimeoutMs, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
