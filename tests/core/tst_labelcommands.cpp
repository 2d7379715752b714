// The label commands of the command line on the simulated three-track disc (track 1 at 2000 ms)
// and a settings file in a temporary folder: what is written, what is added and what is refused.

#include "support/PlayerFixture.h"

#include "app/CommandLine.h"
#include "app/LabelCommands.h"
#include "editlist/StoredList.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// The id the window keeps ThreeTrackDisc's list under: the commands must find that list.
QString WindowsId()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    return f.player->S.DiscId;
}

Arguments Command(Arguments::Request ask, const QString& file, bool force = false)
{
    Arguments a;
    a.Ask = ask;
    a.LabelsFile = file;
    a.Disc = u"three.cue"_s;
    a.Force = force;
    return a;
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Setup {
    QTemporaryDir dir;
    SimulatedDevice device;
    SettingsFile settings{dir.filePath(u"tonewell.ini"_s)};
    const QString Id = WindowsId();
    Setup() { device.InsertDisc(ThreeTrackDisc()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};
} // namespace

class TestLabelCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportWritesTheStoredList();
    void exportKeepsAnExistingFileUnlessForced();
    void importAddsToTheStoredListAsStoreDoes();
    void importOfAMalformedFileAddsNothing();
    void noDiscIsSaid();
};

void TestLabelCommands::exportWritesTheStoredList()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [02] 00:05.5 L  intro"_s, u"[03] 00:01.0 - [03] 00:02.0     "_s});
    const CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ExportLabels, s.Path("a.txt")), s.device, s.settings);
    QCOMPARE(out.Err, QString());
    QCOMPARE(out.Status, 0);
    QCOMPARE(Read(s.Path("a.txt")), QByteArray("10.000000\t188.500000\tintro\n411.500000\t412.500000\t\n"));
}

void TestLabelCommands::exportKeepsAnExistingFileUnlessForced()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [01] 00:11.0     x"_s});
    Write(s.Path("a.txt"), "mine\n");
    CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ExportLabels, s.Path("a.txt")), s.device, s.settings);
    QCOMPARE(out.Status, 1);
    QVERIFY(out.Err.contains(u"--force"_s));
    QCOMPARE(Read(s.Path("a.txt")), QByteArray("mine\n"));

    out = RunLabelCommand(Command(Arguments::Request::ExportLabels, s.Path("a.txt"), true), s.device, s.settings);
    QCOMPARE(out.Status, 0);
    QCOMPARE(Read(s.Path("a.txt")), QByteArray("10.000000\t11.000000\tx\n"));
}

void TestLabelCommands::importAddsToTheStoredListAsStoreDoes()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [01] 00:11.0 L  old"_s, u"[01] 00:20.0 - [01] 00:21.0     kept"_s});
    s.settings.WriteSetting(u"Window"_s, u"X"_s, u"100"_s);
    Write(s.Path("in.txt"), "8\t9\tnew\n10\t11\treplaces old\n900\t901\tpast the end\n");

    const CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings);
    QCOMPARE(out.Err, QString());
    QCOMPARE(out.Status, 0);
    QCOMPARE(out.Out, u"2 entries added, 1 label outside the disc skipped\n"_s);

    SettingsFile again(s.settings.Path()); // as the next start reads it
    QCOMPARE(ReadStoredList(again, s.Id), (QStringList{u"[01] 00:08.0 - [01] 00:09.0     new"_s,
                                                    u"[01] 00:10.0 - [01] 00:11.0     replaces old"_s,
                                                    u"[01] 00:20.0 - [01] 00:21.0     kept"_s}));
    QCOMPARE(again.ReadSetting(u"Window"_s, u"X"_s, {}), u"100"_s);
}

void TestLabelCommands::importOfAMalformedFileAddsNothing()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [01] 00:11.0     old"_s});
    const QByteArray before = Read(s.settings.Path());
    Write(s.Path("in.txt"), "8\t9\tfine\n\n10\televen\tbad\n");
    const CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings);
    QCOMPARE(out.Status, 1);
    QVERIFY2(out.Err.contains(u"line 3"_s), qPrintable(out.Err));
    QCOMPARE(Read(s.settings.Path()), before);
}

void TestLabelCommands::noDiscIsSaid()
{
    Setup s;
    s.device.OpenDoor();
    Write(s.Path("in.txt"), "8\t9\tx\n");
    // The wait for a disc is bounded; the test does not need all of it to see the answer.
    const CommandOutcome out
        = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings, 300);
    QCOMPARE(out.Status, 1);
    QVERIFY2(out.Err.contains(u"no disc"_s), qPrintable(out.Err));
}

QTEST_GUILESS_MAIN(TestLabelCommands)
#include "tst_labelcommands.moc"
