// The settings file shared by several processes: saves of different sections at the same moment
// all land, and a save waits a bounded time for another one, then says why it failed.

#include "settings/SettingsFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tw::SettingsFile;

namespace {

// Pads to at least three digits, so 7 gives "007" and 1000 stays "1000". The saving child and the
// parent that reads back both build their key names here, so the two sides agree.
QString Key(int i)
{
    return u"%1"_s.arg(i, 3, 10, QChar(u'0'));
}

// The child: count saves, one key of its own section each, each a save of its own.
int SaveKeys(const QString& path, const QString& section, int count)
{
    // The value names its index and section, so a key that landed in the wrong place would not
    // compare equal in the parent.
    SettingsFile settings(path);
    for (int i = 0; i < count; ++i) {
        if (const tw::Result<> saved = settings.WriteSetting(section, Key(i), u"value %1 of %2"_s.arg(i).arg(section));
            !saved) {
            // The parent forwards this stream and checks the exit code, so the first failed save
            // ends the child and its reason shows in the test output.
            std::fprintf(stderr, "%s\n", qPrintable(saved.Why()));
            return 1;
        }
    }
    return 0;
}

} // namespace

class TestSettingsSharing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesOfTwoProcessesAllLand();
    void heldLockFailsAfterABoundedWait();
};

void TestSettingsSharing::savesOfTwoProcessesAllLand()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"tonewell.ini"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Window]\nX=795\n");
    }
    // An unset, non-numeric, zero or negative variable gives 300.
    const int count = qEnvironmentVariableIntValue("TONEWELL_SAVES") > 0
        ? qEnvironmentVariableIntValue("TONEWELL_SAVES") : 300;
    const QStringList sections{u"0A0A0A0A"_s, u"0B0B0B0B"_s};
    QList<QProcess*> children;
    for (const QString& section : sections) {
        // Owned by the test object, so a check that returns early leaves nothing to delete by
        // hand.
        auto* child = new QProcess(this);
        child->setProgram(QCoreApplication::applicationFilePath());
        // With the program name these make the argc of 5 that main() looks for.
        child->setArguments({u"--save-keys"_s, path, section, QString::number(count)});
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        children.append(child);
    }
    // Both are started before either is waited for; waiting in this loop would run them one after
    // the other and their saves would never overlap.
    for (QProcess* child : children)
        child->start();
    for (QProcess* child : children) {
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
    }

    SettingsFile reader(path);
    int lost = 0;
    // A missing key reads as the empty default and so counts as lost. With 300 saves and two
    // sections, 600 values are compared.
    for (const QString& section : sections)
        for (int i = 0; i < count; ++i)
            if (reader.ReadSetting(section, Key(i), QString()) != u"value %1 of %2"_s.arg(i).arg(section))
                ++lost;
    qInfo("%d of %lld saves lost", lost, qint64(count) * sections.size());
    QCOMPARE(lost, 0);
    QCOMPARE(reader.ReadSetting(u"Window"_s, u"X"_s, QString()), u"795"_s);
}

void TestSettingsSharing::heldLockFailsAfterABoundedWait()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"tonewell.ini"_s);
    SettingsFile settings(path);
    QVERIFY(settings.WriteSetting(u"Window"_s, u"X"_s, u"1"_s));

    // Another writer holds the lock (a descriptor of its own, as another process has).
    const int held = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(held >= 0);
    // A flock belongs to the open file description, so this one conflicts with the lock a save
    // takes even within one process. It is held on the directory, which stays the same when the
    // file is replaced.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    settings.SetLockWait(300);
    QElapsedTimer waited;
    waited.start();
    const tw::Result<> written = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    const qint64 ms = waited.elapsed();
    const QString error = written.Why();
    ::close(held);

    QVERIFY(!written);
    // The lower bound shows that the save did wait, the upper one that the wait ended, with room
    // for a slow machine.
    QVERIFY2(ms >= 300 && ms < 3000, qPrintable(QString::number(ms)));
    QVERIFY2(error.contains(path) && error.contains(u"another process"_s), qPrintable(error));
    QCOMPARE(SettingsFile(path).ReadSetting(u"Window"_s, u"X"_s, QString()), u"1"_s);

    // Released: the same save goes through.
    const tw::Result<> released = settings.WriteSetting(u"Window"_s, u"X"_s, u"2"_s);
    QVERIFY2(released, qPrintable(released.Why()));
    QCOMPARE(SettingsFile(path).ReadSetting(u"Window"_s, u"X"_s, QString()), u"2"_s);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before qExec(), which would take --save-keys for an option of its own.
    if (argc == 5 && std::strcmp(argv[1], "--save-keys") == 0)
        return SaveKeys(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        std::atoi(argv[4]));
    TestSettingsSharing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_sharing.moc"
