// A save killed at any moment: a child process saves a large edit list over and over, alternating
// two versions, through the same AskSaveEDL the window uses; the test kills it with SIGKILL at
// random moments and after every kill checks that the settings file is exactly the file with the
// old list or exactly the file with the new one, never a mix or a truncation, and that the other
// discs' lists and the window's geometry are still there.
//
// The child is this test program run again with --save-loop PATH.

#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Keeping.h"
#include "player/Player.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"
#include "support/FakeWindow.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

const QString Disc = u"4F0A2B10"_s;

// Version 0 and version 1 of the disc's list differ in length and in every entry, so that any
// mix of the two is seen.
QStringList ListVersion(int version)
{
    QStringList list;
    const int count = version == 0 ? 420 : 380;
    for (int i = 0; i < count; ++i) {
        const int s = i / 10, t = i % 10;
        list.append(MakeEntry(u"[01] %1:%2.0"_s.arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')),
                              u"[01] %1:%2.%3"_s.arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')).arg(t),
                              (i + version) % 3 == 0,
                              u"version %1 passage %2 with a caption long enough to matter"_s.arg(version).arg(i)));
    }
    return list;
}

// The same save the window makes when the user answers Yes.
void SaveVersion(Player& p, EditList& edl, int version)
{
    edl.Clear();
    for (const QString& e : ListVersion(version))
        edl.Add(e);
    p.S.EDLDiscId = Disc;
    p.S.EDLChanged = true;
    p.S.EDLLoadedCount = 1;
    // As loading left it: what the file held for the disc, which the save then replaces.
    p.S.EDLStoredEntries.Clear();
    for (QString v; (v = p.Settings.ReadSetting(Disc, EntryKey(int(p.S.EDLStoredEntries.Size())), {})).size() > 1;)
        p.S.EDLStoredEntries.Append(v);
    AskSaveEDL(p);
}

struct SavingPlayer {
    SimulatedDevice device;
    FakeWindow window;
    SettingsFile settings;
    EditList edl;
    Player player{{}, device, window, settings, edl, {}};
    explicit SavingPlayer(const QString& path) : settings(path) {}
};

int SaveLoop(const QString& path)
{
    SavingPlayer s(path);
    // One line per finished save, written unbuffered, so the parent knows how far each run got.
    for (int n = 0;; ++n) {
        SaveVersion(s.player, s.edl, n % 2);
        if (!s.window.errors.isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(s.window.errors.constLast()));
            return 1;
        }
        const QByteArray line = QByteArray::number(n) + '\n';
        if (::write(1, line.constData(), size_t(line.size())) < 0)
            return 1;
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestKilledSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOldOrNewFileWhole();
};

void TestKilledSave::killedSaveLeavesOldOrNewFileWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"tonewell.ini"_s);

    // The other sections every save must leave alone.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\ndY=1350\r\n\r\n"
                "[11AA22BB]\r\n000=[01] 00:01.0 - [01] 00:02.0     first other disc\r\n\r\n"
                "; a comment someone wrote\r\n[33CC44DD]\r\n000=[02] 01:00.0 - [02] 01:30.0 L  second other disc\r\n"
                "001=[03] 00:00.0 - [03] 00:10.0     its second entry\r\n");
    }
    // The two files a save can leave, made by the same code.
    QByteArray versions[2];
    {
        SavingPlayer s(path);
        for (int v : {0, 1, 0}) {
            SaveVersion(s.player, s.edl, v);
            QVERIFY2(s.window.errors.isEmpty(), qPrintable(s.window.errors.join(u'\n')));
            versions[v] = ReadAll(path);
        }
    }
    QVERIFY(versions[0] != versions[1]);
    QVERIFY(versions[0].size() > 20000);
    const ProfileDocument first = ProfileDocument::Parse(versions[0]);
    QCOMPARE(first.Value(u"Window"_s, u"dY"_s), std::optional<QString>(u"1350"_s));
    QCOMPARE(first.Value(u"33CC44DD"_s, u"001"_s),
             std::optional<QString>(u"[03] 00:00.0 - [03] 00:10.0     its second entry"_s));

    const int kills = qEnvironmentVariableIntValue("TONEWELL_KILLS") > 0
        ? qEnvironmentVariableIntValue("TONEWELL_KILLS") : 200;
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int corruptions = 0, savesSeen = 0, debris = 0, killedBeforeFirstSave = 0;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({u"--save-loop"_s, path});
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start();
        QVERIFY(child.waitForStarted());
        // Once the first save is done the child is in its loop: the kill lands anywhere in a
        // save, in building the list, in writing, in the rename.
        if (k % 10 != 0)
            child.waitForReadyRead(5000);
        QThread::usleep(ulong(delayUs(random)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed, not ended on its own
        const QList<QByteArray> done = child.readAllStandardOutput().split('\n');
        const int saves = int(done.size()) - 1;
        savesSeen += saves;
        if (saves <= 0)
            ++killedBeforeFirstSave;

        const QByteArray now = ReadAll(path);
        if (now != versions[0] && now != versions[1]) {
            ++corruptions;
            qWarning("kill %d: the file is neither version (%lld bytes)", k, qint64(now.size()));
        }
        // A temporary file a killed save leaves is debris, not damage; it is counted and removed
        // so that the next run starts clean.
        const QStringList others = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : others) {
            if (name == u"tonewell.ini"_s)
                continue;
            ++debris;
            QFile::remove(dir.filePath(name));
        }
    }
    qInfo("%d kills in %lld ms, %d saves finished between them, %d kills before the first save, "
          "%d corrupted files, %d temporary files left behind",
          kills, qint64(clock.elapsed()), savesSeen, killedBeforeFirstSave, corruptions, debris);
    QCOMPARE(corruptions, 0);
    // Most kills must land in the save loop, or the test proves nothing. (One run in ten is
    // killed without waiting, in start-up or in its first save.)
    QVERIFY2(killedBeforeFirstSave <= kills / 5, "the child hardly ever got as far as saving");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--save-loop") == 0)
        return SaveLoop(QString::fromLocal8Bit(argv[2]));
    TestKilledSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reliability_killsave.moc"
