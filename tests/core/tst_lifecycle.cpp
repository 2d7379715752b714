// Start-up and shutdown: the stored geometry, opening the device and writing the geometry back.

#include "PlayerFixture.h"

#include "editlist/Entry.h"
#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/Lifecycle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// The cases call Startup and Shutdown directly and read the results from the fake window, the
// device's log and the settings file. Cases that need one player use PlayerFixture; the recovery
// case needs several runs over the same disk state and builds them with Run.
class TestLifecycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startupGeometry_data();
    void startupGeometry();
    void startupOpensDeviceAndReadsDisc();
    void startupGivesUpOnADeviceThatNeverOpens();
    void closingWhileTheDeviceOpensEndsStartup();
    void shutdownGeometry_data();
    void shutdownGeometry();
    void shutdownAsksThenClosesThenWritesInOrder();
    void listWhoseSaveFailedAtCloseIsOfferedAtTheNextStart_data();
    void listWhoseSaveFailedAtCloseIsOfferedAtTheNextStart();
};

namespace {

// One run of the program: its own device, window and list over a settings file and a state
// folder that outlive it.
struct Run {
    SimulatedDevice device;
    FakeWindow window;
    SettingsFile settings;
    // The player below takes this list, the settings, the window and the device, so it is declared
    // after them: it is built last and destroyed first.
    EditList edl;
    Player p;
    Run(const QString& settingsPath, const QString& stateDir)
        : settings(settingsPath)
        , p{{}, device, window, settings, edl, QString()}
    {
        // Must be in place before Startup, which looks in this folder for a list left by an
        // earlier run. Runs given the same folder can therefore hand a list on.
        p.S.RecoveryDir = stateDir;
        device.InsertDisc(ThreeTrackDisc());
    }
};

} // namespace

// The expected height is 1350 in every row, since a run starts in the compact layout whatever dY
// says. The first row's null string means that no file is written at all.
void TestLifecycle::startupGeometry_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("no settings file") << QString() << QRect(795, 1170, 7470, 1350);
    QTest::newRow("stored values, dY ignored")
        << u"[Window]\r\nX=400\r\nY=-300\r\ndX=9000\r\ndY=3585\r\n"_s << QRect(400, -300, 9000, 1350);
    // A value counts as a number only if the whole text is one: 12abc does not give 12 but the
    // default 1170, while the valid dX beside it is still used.
    QTest::newRow("not numbers fall back each on its own")
        << u"[Window]\r\nX=left\r\nY=12abc\r\ndX=6000\r\n"_s << QRect(795, 1170, 6000, 1350);
    QTest::newRow("empty values read as defaults")
        << u"[Window]\r\nX=\r\nY=\r\ndX=\r\n"_s << QRect(795, 1170, 7470, 1350);
    // The fake screen is 1920 pixels wide: a stretched width from an older run opens as wide.
    QTest::newRow("wider than the screen")
        << u"[Window]\r\nX=-15\r\nY=-15\r\ndX=40000\r\n"_s << QRect(-15, -15, 28800, 1350);
}

void TestLifecycle::startupGeometry()
{
    QFETCH(QString, ini);
    QFETCH(QRect, rect);
    PlayerFixture f;
    // Tests for null, not for empty, to tell a missing file from one with content. The file object
    // closes at the end of this block, so the text is on disk before Startup reads it.
    if (!ini.isNull()) {
        QFile file(f.settings->Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    QVERIFY(Startup(*f.player));
    QCOMPARE(f.window.rect, rect);
    QVERIFY(f.window.shown);
}

void TestLifecycle::startupOpensDeviceAndReadsDisc()
{
    PlayerFixture f;
    f.device.InsertDisc(ThreeTrackDisc());
    // The number counts the attempts that fail first: three refusals and then a success make the
    // four Open entries expected below.
    f.device.SetOpenAttemptsNeeded(3);
    QVERIFY(Startup(*f.player));
    QCOMPARE(f.device.Log.count(u"Open"_s), 4);
    // Shown and yielded once before the first attempt, then once per attempt.
    QCOMPARE(f.window.processEventsCalls, 5);
    QVERIFY(f.player->S.Loaded);
    QCOMPARE(f.device.UpdateInterval(), 200);
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
    QCOMPARE(f.window.caption, u"Reading TOC..."_s);
}

void TestLifecycle::startupGivesUpOnADeviceThatNeverOpens()
{
    PlayerFixture f;
    // A negative number makes every attempt fail, so Startup runs through all of OpenAttempts and
    // returns false.
    f.device.SetOpenAttemptsNeeded(-1);
    QVERIFY(!Startup(*f.player));
    QCOMPARE(f.device.Log.count(u"Open"_s), OpenAttempts);
    QCOMPARE(f.window.processEventsCalls, OpenAttempts + 1);
    QVERIFY(!f.player->S.Loaded);
    QCOMPARE(f.device.UpdateInterval(), 0);
    QCOMPARE(f.window.caption, u"No CD Device"_s);
}

namespace {
// A window whose user closes it while start-up waits for the device.
class ClosingWindow : public FakeWindow {
public:
    Player* player = nullptr;
    // The first yield comes before any attempt and the second after the first attempt, so 2 closes
    // the window with the device still unopened.
    int closeAfter = 2;
    void ProcessPendingEvents() override
    {
        FakeWindow::ProcessPendingEvents();
        // Shutdown runs here inside Startup's own wait loop. Comparing for equality makes it run
        // once, even if Startup yielded again afterwards.
        if (processEventsCalls == closeAfter)
            Shutdown(*player);
    }
};
} // namespace

void TestLifecycle::closingWhileTheDeviceOpensEndsStartup()
{
    QTemporaryDir dir;
    SimulatedDevice device;
    device.SetOpenAttemptsNeeded(-1);
    ClosingWindow window;
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player player{{}, device, window, settings, edl, dir.path()};
    // Must be set before Startup, because ProcessPendingEvents uses the pointer without a check.
    window.player = &player;
    QVERIFY(!Startup(player));
    QCOMPARE(window.processEventsCalls, 2);
    // Startup has to notice the shutdown as soon as the yield returns; a further attempt would add
    // a second Open.
    QCOMPARE(device.Log.count(u"Open"_s), 1);
    QVERIFY(QFile::exists(settings.Path())); // shutdown wrote the geometry
}

void TestLifecycle::shutdownGeometry_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("stored"); // X, Y, dX, dY
    QTest::newRow("on screen") << QRect(795, 1170, 7470, 1350) << QSize(9600, 7200)
                               << QStringList{u"795"_s, u"1170"_s, u"7470"_s, u"1350"_s};
    // Positions are stored as the remainder by the screen size: 10000 % 9600 = 400 and 7300 % 7200
    // = 100.
    QTest::newRow("right of the screen wraps") << QRect(10000, 7300, 7470, 3585) << QSize(9600, 7200)
                                               << QStringList{u"400"_s, u"100"_s, u"7470"_s, u"3585"_s};
    // The remainder takes the sign of the position, as in C++: -20000 % 7200 = -5600, and -300
    // stays as it is.
    QTest::newRow("left of the screen keeps the sign") << QRect(-300, -20000, 5700, 1350) << QSize(9600, 7200)
                                                       << QStringList{u"-300"_s, u"-5600"_s, u"5700"_s, u"1350"_s};
    QTest::newRow("wider than the screen is stored as wide") << QRect(-15, -15, 19230, 1350) << QSize(19200, 12000)
                                                             << QStringList{u"-15"_s, u"-15"_s, u"19200"_s, u"1350"_s};
}

void TestLifecycle::shutdownGeometry()
{
    QFETCH(QRect, window);
    QFETCH(QSize, screen);
    QFETCH(QStringList, stored);
    PlayerFixture f;
    f.window.rect = window;
    f.window.screen = screen;
    Shutdown(*f.player);
    const QStringList keys{u"X"_s, u"Y"_s, u"dX"_s, u"dY"_s};
    // Reads through a second object, so the values come from the file. The fallback text matches
    // no expected value, so an absent key fails the comparison.
    SettingsFile reread(f.settings->Path());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(reread.ReadSetting(u"Window"_s, keys[i], u"missing"_s), stored[i]);
}

void TestLifecycle::shutdownAsksThenClosesThenWritesInOrder()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.player->S.EDLChanged = true;
    f.window.answerYes = false;
    // These numbers keep the searches below apart: X=1 cannot match inside dX=5700, nor Y=2 inside
    // dY=1350.
    f.window.rect = QRect(1, 2, 5700, 1350);
    f.device.Log.clear();
    Shutdown(*f.player);
    QCOMPARE(f.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
    QCOMPARE(f.device.Log, QStringList{u"Close"_s});
    QCOMPARE(f.device.Mode(), int(ModeNotOpen));
    const QString text = f.SettingsText();
    const qsizetype x = text.indexOf(u"X=1"_s), y = text.indexOf(u"Y=2"_s);
    const qsizetype dx = text.indexOf(u"dX=5700"_s), dy = text.indexOf(u"dY=1350"_s);
    // A text that is not found gives -1, so the chain of comparisons also proves that all four
    // keys were written.
    QVERIFY2(x >= 0 && x < y && y < dx && dx < dy, qPrintable(text));
    // A second close request does nothing more.
    Shutdown(*f.player);
    QCOMPARE(f.window.questions.size(), 1);
}

void TestLifecycle::listWhoseSaveFailedAtCloseIsOfferedAtTheNextStart_data()
{
    QTest::addColumn<bool>("saveAtNextClose");
    QTest::newRow("saved the next time") << true;
    QTest::newRow("refused the next time") << false;
}

void TestLifecycle::listWhoseSaveFailedAtCloseIsOfferedAtTheNextStart()
{
    QFETCH(bool, saveAtNextClose);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"tonewell.ini"_s);
    const QString state = dir.filePath(u"state/tonewell"_s);
    // Cannot be replaced, not even by root.
    QVERIFY(QDir(dir.path()).mkdir(u"tonewell.ini"_s));

    QStringList list;
    QString discId;
    {
        Run first(path, state);
        QVERIFY(Startup(first.p));
        first.window.captionBox = u"worth keeping"_s;
        StoreEntry(first.p);
        // Copied before Shutdown as the reference for what the next run must bring back.
        list = first.edl.Items().ToList();
        discId = first.p.S.DiscId;
        Shutdown(first.p);
        QCOMPARE(first.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
        QCOMPARE(first.window.errors.size(), 1);
        const QString& error = first.window.errors[0];
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(state), qPrintable(error)); // says where the list went
    }
    QCOMPARE(QDir(state).entryList(QDir::Files).size(), 1);

    // Removes the obstacle so that saving can work again. rmdir succeeds on an empty directory
    // only, so nothing was left inside it.
    QVERIFY(QDir(dir.path()).rmdir(u"tonewell.ini"_s));
    Run next(path, state);
    QVERIFY(Startup(next.p));
    QCOMPARE(next.edl.Items().ToList(), list);
    // The recovered list counts as unsaved, which is what makes the next close ask about it again.
    QVERIFY(next.p.S.EDLChanged);
    next.window.answerYes = saveAtNextClose;
    Shutdown(next.p);
    QCOMPARE(next.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
    QVERIFY2(next.window.errors.isEmpty(), qPrintable(next.window.errors.join(u'\n')));
    QStringList stored;
    // The number of entries read so far is also the index of the next key. A missing key gives the
    // empty fallback, whose size ends the loop.
    for (QString v; (v = SettingsFile(path).ReadSetting(discId, EntryKey(int(stored.size())), {})).size() > 1;)
        stored.append(v);
    QCOMPARE(stored, saveAtNextClose ? list : QStringList());
    // Saved or refused, it is not offered again.
    QCOMPARE(QDir(state).entryList(QDir::Files), QStringList());
    // With the state folder empty, a further start finds nothing to recover and begins with an
    // unchanged list.
    Run third(path, state);
    QVERIFY(Startup(third.p));
    QVERIFY(!third.p.S.EDLChanged);
}

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
