// Saves that cannot be written: a settings folder that cannot be made (its parent is a file), a
// file system mounted read-only, a full disk. The user is told in a message box, the file on
// disk stays exactly as it was, and the list stays changed so that the next prompt offers it
// again. Also the settings format's reading of names and values that begin with a byte-order
// mark, which a save once lost.

#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Keeping.h"
#include "player/Player.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"
#include "support/FakeWindow.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

const QString Disc = u"5E6F7081"_s;

struct SavingPlayer {
    SimulatedDevice device;
    FakeWindow window;
    SettingsFile settings;
    EditList edl;
    Player player{{}, device, window, settings, edl, {}};
    explicit SavingPlayer(const QString& path) : settings(path) {}

    // The list as the user left it: entries entries, changed since it was loaded.
    void MakeList(int entries)
    {
        edl.Clear();
        for (int i = 0; i < entries; ++i)
            edl.Add(MakeEntry(u"[01] 00:%1.0"_s.arg(i % 60, 2, 10, QLatin1Char('0')),
                              u"[02] %1:00.0"_s.arg(i / 60 % 100, 2, 10, QLatin1Char('0')), false,
                              u"entry %1 with a caption of some length, to fill the disk"_s.arg(i)));
        player.S.EDLDiscId = Disc;
        player.S.EDLChanged = true;
        player.S.EDLLoadedCount = 1;
        // As loading left it: what the file held for the disc, which the save then replaces.
        player.S.EDLStoredEntries.Clear();
        for (QString v; (v = settings.ReadSetting(Disc, EntryKey(int(player.S.EDLStoredEntries.Size())), {})).size() > 1;)
            player.S.EDLStoredEntries.Append(v);
    }
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small file system of our own, mounted for the test and gone after it.
class SmallMount {
public:
    explicit SmallMount(const QString& dir, const QString& size) : m_dir(dir)
    {
        m_mounted = ::geteuid() == 0
            && Run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size="_s + size, u"tonewell-test"_s, dir});
    }
    ~SmallMount()
    {
        if (m_mounted)
            Run(u"umount"_s, {u"-l"_s, m_dir});
    }
    bool Mounted() const { return m_mounted; }
    bool MakeReadOnly() const { return Run(u"mount"_s, {u"-o"_s, u"remount,ro"_s, m_dir}); }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedSaveIsReportedAndLosesNothing_data();
    void failedSaveIsReportedAndLosesNothing();
    void namesAndValuesStartingWithByteOrderMarkReadBack();
    void lastValueEndingInLoneCrKeepsItsValueAfterAnAddition();
};

void TestSaveFaults::failedSaveIsReportedAndLosesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // a part of the system's reason in the message
    QTest::newRow("settings folder's parent is a file") << u"parent-is-file"_s << u"cannot create the directory"_s;
    QTest::newRow("file system read-only") << u"read-only"_s << u"is not writable"_s;
    QTest::newRow("disk full") << u"full"_s << u"No space left on device"_s;
}

void TestSaveFaults::failedSaveIsReportedAndLosesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.filePath(u"settings"_s);
    QVERIFY(QDir().mkpath(dir));

    std::unique_ptr<SmallMount> mount;
    QString path = dir + u"/tonewell.ini"_s;
    if (fault == u"parent-is-file"_s) {
        QFile blocker(dir + u"/tonewell"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = dir + u"/tonewell/tonewell.ini"_s;
    } else {
        mount = std::make_unique<SmallMount>(dir, u"64k"_s);
        if (!mount->Mounted())
            QSKIP("needs root to mount a small tmpfs");
    }

    // A file with another disc's list and the window, and a first save of this disc's list.
    QByteArray before;
    if (fault != u"parent-is-file"_s) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Window]\nX=1500\nY=900\ndX=9000\ndY=1350\n[11AA22BB]\n000=[01] 00:01.0 - [01] 00:02.0     other\n");
        f.close();
        SavingPlayer first(path);
        first.MakeList(20);
        AskSaveEDL(first.player);
        QVERIFY2(first.window.errors.isEmpty(), qPrintable(first.window.errors.join(u'\n')));
        before = ReadAll(path);
        QVERIFY(before.contains("entry 19 with"));
        if (fault == u"read-only"_s)
            QVERIFY(mount->MakeReadOnly());
    }

    // A full disk: 2,000 entries do not fit in 64 KiB.
    SavingPlayer s(path);
    s.MakeList(fault == u"full"_s ? 2000 : 30);
    const QStringList list = s.edl.Items().ToList();
    AskSaveEDL(s.player);

    QCOMPARE(s.window.questions.size(), 1);
    QCOMPARE(s.window.errors.size(), 1);
    QVERIFY2(s.window.errors[0].startsWith(u"CD Player|The Edit List could not be saved."_s),
             qPrintable(s.window.errors[0]));
    QVERIFY2(s.window.errors[0].contains(reason), qPrintable(s.window.errors[0]));
    QCOMPARE(ReadAll(path), before);       // the old file, byte for byte
    QCOMPARE(s.edl.Items().ToList(), list);          // the list as it was
    QVERIFY(s.player.S.EDLChanged);         // and offered again
    const QStringList leftovers = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(leftovers.size() <= 1, qPrintable(leftovers.join(u", "_s)));

    AskSaveEDL(s.player);
    QCOMPARE(s.window.questions.size(), 2);
    QCOMPARE(s.window.errors.size(), 2);
    QCOMPARE(ReadAll(path), before);
}

void TestSaveFaults::namesAndValuesStartingWithByteOrderMarkReadBack()
{
    // Decoding a name or a value dropped a leading U+FEFF, so a caption pasted with one came
    // back without it and a key written with one was never found again.
    const QString bom(QChar(0xFEFF));
    ProfileDocument doc = ProfileDocument::Parse("[Window]\nX=1\n");
    QVERIFY(doc.SetValue(bom + u"disc"_s, bom + u"000"_s, bom + u"caption"_s));
    QVERIFY(doc.SetValue(u"Window"_s, u"Y"_s, bom));
    const ProfileDocument back = ProfileDocument::Parse(doc.Serialise());
    QCOMPARE(back.Value(bom + u"disc"_s, bom + u"000"_s), std::optional<QString>(bom + u"caption"_s));
    QCOMPARE(back.Value(u"Window"_s, u"Y"_s), std::optional<QString>(bom));
    QCOMPARE(back.Value(u"disc"_s, u"000"_s), std::nullopt);
    // The file's own mark, before the first line, is still not part of the first name.
    QCOMPARE(ProfileDocument::Parse("\xEF\xBB\xBF[Window]\nX=1\n").Value(u"Window"_s, u"X"_s),
             std::optional<QString>(u"1"_s));
}

void TestSaveFaults::lastValueEndingInLoneCrKeepsItsValueAfterAnAddition()
{
    // A CR LF file whose last line ends in a lone CR: anything added after it used to follow
    // "\r" + "\r\n", and the last value read back with a CR on its end ("1350\r" is no height).
    ProfileDocument doc = ProfileDocument::Parse("[Window]\r\nX=1500\r\ndY=1350\r");
    QCOMPARE(doc.Value(u"Window"_s, u"dY"_s), std::optional<QString>(u"1350"_s));
    QVERIFY(doc.SetValue(u"4E5F"_s, u"000"_s, u"x"_s));
    QVERIFY(doc.SetValue(u"Window"_s, u"dX"_s, u"9000"_s));
    const QByteArray written = doc.Serialise();
    QCOMPARE(written, QByteArray("[Window]\r\nX=1500\r\ndY=1350\r\ndX=9000\r\n[4E5F]\r\n000=x\r\n"));
    const ProfileDocument back = ProfileDocument::Parse(written);
    QCOMPARE(back.Value(u"Window"_s, u"dY"_s), std::optional<QString>(u"1350"_s));
    QCOMPARE(back.Value(u"4E5F"_s, u"000"_s), std::optional<QString>(u"x"_s));
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_reliability_savefaults.moc"
