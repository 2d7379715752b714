// The label commands of the command line on the simulated three-track disc (track 1 at 2000 ms)
// and a settings file in a temporary folder: what is written, what is added and what is refused.

#include "support/PlayerFixture.h"

#include "app/CommandLine.h"
#include "app/LabelCommands.h"
#include "editlist/StoredList.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// The id the window keeps ThreeTrackDisc's list under: the commands must find that list.
QString WindowsId()
{
    // The id is read from a player that has opened the same disc. It is returned by value, so it
    // outlives the fixture, which is destroyed here.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    return f.player->S.DiscId;
}

// Builds the arguments directly, so no command line is parsed in these tests. Force is off unless
// a test asks for it.
Arguments Command(Arguments::Request ask, const QString& file, bool force = false)
{
    Arguments a;
    a.Ask = ask;
    a.LabelsFile = file;
    // No test here creates this file: the disc the commands see is the one in the device passed
    // beside the arguments.
    a.Disc = u"three.cue"_s;
    a.Force = force;
    return a;
}

// A file that cannot be opened reads as "(missing)", so a failed comparison tells it apart from an
// empty file.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// WriteOnly empties an existing file first, and the file is closed on return. A failing QVERIFY
// marks the test as failed but leaves only this helper, not the test that called it.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The order of the members matters: settings takes its path from dir, so dir must be built first.
// Members are destroyed in reverse, so the folder is removed last.
struct Setup {
    QTemporaryDir dir;
    SimulatedDevice device;
    SettingsFile settings{dir.filePath(u"tonewell.ini"_s)};
    const QString Id = WindowsId();
    Setup() { device.InsertDisc(ThreeTrackDisc()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};
} // namespace

// Qt Test runs the private slots in the order declared and fills a test's table from the slot of
// the same name ending in _data.
class TestLabelCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportWritesTheStoredList();
    void exportKeepsAnExistingFileUnlessForced();
    void importNeverReplacesAStoredEntry();
    void exportRefusesAnythingButARegularFile();
    void anUnreadableSettingsFileIsNamedAndNothingIsWritten_data();
    void anUnreadableSettingsFileIsNamedAndNothingIsWritten();
    void anImportThatWouldOutgrowTheReaderIsRefused();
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
    // Label time is the track's start plus the time in the track, less the 2000 ms before track 1.
    // [02] 00:05.5 gives 185000 + 5500 - 2000 = 188500 ms, and [03] 00:01.0 gives 412500 + 1000 -
    // 2000 = 411500 ms. The loop mark L is not written, and an empty caption still leaves its tab.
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

    // The same request with force set: now the old contents are replaced.
    out = RunLabelCommand(Command(Arguments::Request::ExportLabels, s.Path("a.txt"), true), s.device, s.settings);
    QCOMPARE(out.Status, 0);
    QCOMPARE(Read(s.Path("a.txt")), QByteArray("10.000000\t11.000000\tx\n"));
}

void TestLabelCommands::importNeverReplacesAStoredEntry()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [01] 00:11.0 L  old"_s, u"[01] 00:20.0 - [01] 00:21.0     kept"_s});
    (void)s.settings.WriteSetting(u"Window"_s, u"X"_s, u"100"_s);
    // Six labels, one fate each. 8-9 is added; 10-11 has the times of "old"; 900 lies past the end
    // at 598 s; 8.02 rounds to 8.0 and so repeats the first label. The point at 30 would run to
    // 30.01, which is the same tenth, so it is too short. The point at 30.01 has no later label in
    // its track and runs to the track's end.
    Write(s.Path("in.txt"), "8\t9\tnew\n10\t11\tnot old\n900\t901\tpast the end\n"
                            "8.02\t9\tsame as new\n30\t30\tpoint\n30.01\t30.01\tsame tenth\n");

    const CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings);
    QCOMPARE(out.Err, QString());
    QCOMPARE(out.Status, 0);
    QCOMPARE(out.Out, u"2 entries added; labels skipped: 2 already in the list, 1 outside the disc, 1 too short\n"_s);

    SettingsFile again(s.settings.Path()); // as the next start reads it
    // "old" keeps its caption and its L although the file had other text for the same times. The
    // new entries are sorted in among the stored ones, not appended.
    QCOMPARE(ReadStoredList(again, s.Id).ToList(), (QStringList{u"[01] 00:08.0 - [01] 00:09.0     new"_s,
                                                    u"[01] 00:10.0 - [01] 00:11.0 L  old"_s,
                                                    u"[01] 00:20.0 - [01] 00:21.0     kept"_s,
                                                    u"[01] 00:30.0 - [01] 03:03.0     same tenth"_s}));
    QCOMPARE(again.ReadSetting(u"Window"_s, u"X"_s, {}), u"100"_s);

    // Nothing new: the file is not written at all.
    const QByteArray before = Read(s.settings.Path());
    // The two labels added by the first run now count as listed too, so 2 becomes 4. The other two
    // counts stay as they were.
    const CommandOutcome twice = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings);
    QCOMPARE(twice.Out, u"0 entries added; labels skipped: 4 already in the list, 1 outside the disc, 1 too short\n"_s);
    QCOMPARE(Read(s.settings.Path()), before);
}

void TestLabelCommands::exportRefusesAnythingButARegularFile()
{
    Setup s;
    WriteStoredList(s.settings, s.Id, {u"[01] 00:10.0 - [01] 00:11.0     x"_s});
    const QString fifo = s.Path("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link's target lies in a folder that does not exist, so following the link would find
    // nothing.
    QVERIFY(QFile::link(s.Path("nowhere/labels.txt"), s.Path("dangling")));
    // Force is on, so the refusal must come from the kind of file and not from the file already
    // being there.
    for (const QString& path : {fifo, s.Path("dangling")}) {
        const CommandOutcome out
            = RunLabelCommand(Command(Arguments::Request::ExportLabels, path, true), s.device, s.settings);
        QCOMPARE(out.Status, 1);
        QVERIFY2(out.Err.startsWith(u"tonewell: "_s + path + u": it is a"_s), qPrintable(out.Err));
    }
    // The FIFO was not replaced by a regular file, the link is still a link, and the folder it
    // points into was not created.
    QVERIFY(!QFileInfo(fifo).isFile());
    QVERIFY(QFileInfo(s.Path("dangling")).isSymLink());
    QVERIFY(!QFileInfo::exists(s.Path("nowhere")));
}

void TestLabelCommands::anUnreadableSettingsFileIsNamedAndNothingIsWritten_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export") << true;
    QTest::newRow("import") << false;
}

void TestLabelCommands::anUnreadableSettingsFileIsNamedAndNothingIsWritten()
{
    QFETCH(bool, exporting);
    Setup s;
    Write(s.settings.Path(), "[Window]\nX=1\n");
    // truncate lengthens the file with zero bytes to one byte over the limit, so the test need not
    // write 16 MiB itself.
    QCOMPARE(::truncate(QFile::encodeName(s.settings.Path()).constData(), SettingsFile::MaxFileSize + 1), 0);
    // For the export these are the contents to be kept, and force is on, so only the settings
    // error protects them. For the import they are valid input, so the labels cannot be the cause
    // of the failure.
    const QByteArray labels("10.000000\t11.000000\tmy own labels\n");
    Write(s.Path("labels.txt"), labels);

    const CommandOutcome out = RunLabelCommand(
        Command(exporting ? Arguments::Request::ExportLabels : Arguments::Request::ImportLabels, s.Path("labels.txt"), true),
        s.device, s.settings);
    QCOMPARE(out.Status, 1);
    QCOMPARE(out.Out, QString());
    QCOMPARE(out.Err, u"tonewell: the settings file \"%1\" cannot be read: it is larger than 16 MiB; nothing was %2\n"_s
                          .arg(s.settings.Path(), exporting ? u"written"_s : u"added"_s));
    QCOMPARE(Read(s.Path("labels.txt")), labels);
    QCOMPARE(QFileInfo(s.settings.Path()).size(), SettingsFile::MaxFileSize + 1);
}

void TestLabelCommands::anImportThatWouldOutgrowTheReaderIsRefused()
{
    Setup s;
    // Another disc's long list, some 15 MiB, and one entry of this disc's.
    QByteArray big = "[Window]\nX=1\n[0badcafe]\n";
    const QByteArray value = "[01] 00:00.0 - [01] 00:01.0     " + QByteArray(220, 'c');
    // Keys are padded to three digits but not cut, so they go on growing past 999 and stay
    // distinct.
    for (int i = 0; big.size() < 15 * 1024 * 1024; ++i)
        big += QByteArray::number(i).rightJustified(3, '0') + '=' + value + '\n';
    big += "[" + s.Id.toUtf8() + "]\n000=[01] 00:05.0 - [01] 00:06.0     mine\n";
    Write(s.settings.Path(), big);
    // Some 2 MiB of labels more.
    QByteArray labels;
    // Starts run from 10.0 to 509.9 and then begin again with the end moved from 550.0 to 550.1,
    // so no two labels share both times. None is dropped as a repeat, and they all add to the
    // size.
    for (int i = 0; i < 8000; ++i)
        labels += QByteArray::number(10 + (i % 5000) * 0.1, 'f', 1) + '\t' + QByteArray::number(550 + (i / 5000) * 0.1, 'f', 1)
            + '\t' + QByteArray(200, 'l') + '\n';
    Write(s.Path("in.txt"), labels);

    const CommandOutcome out = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings);
    QCOMPARE(out.Status, 1);
    QVERIFY2(out.Err.contains(u"MiB, more than the 16 MiB the program reads"_s), qPrintable(out.Err));
    QVERIFY2(out.Err.endsWith(u"nothing was added\n"_s), qPrintable(out.Err));
    // The old file could be read and had to survive byte for byte, the other disc's section
    // included.
    QCOMPARE(Read(s.settings.Path()), big);
    SettingsFile again(s.settings.Path());
    QCOMPARE(ReadStoredList(again, s.Id).ToList(), QStringList{u"[01] 00:05.0 - [01] 00:06.0     mine"_s});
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
    // The label file itself is valid, which leaves the missing disc as the reason to fail.
    Write(s.Path("in.txt"), "8\t9\tx\n");
    // The wait for a disc is bounded; the test does not need all of it to see the answer.
    const CommandOutcome out
        = RunLabelCommand(Command(Arguments::Request::ImportLabels, s.Path("in.txt")), s.device, s.settings, 300);
    QCOMPARE(out.Status, 1);
    QVERIFY2(out.Err.contains(u"no disc"_s), qPrintable(out.Err));
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLabelCommands)
#include "tst_labelcommands.moc"
