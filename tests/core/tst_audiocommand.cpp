// --export-audio on the command line: how its words are read, and what the command asks of the
// writer or refuses, on the simulated three-track disc (track 1 at 2000 ms, track 2 at 185000,
// track 3 at 412500, the disc 600000 ms long) with a writer that records its order.

#include "support/PlayerFixture.h"

#include "app/AudioCommand.h"
#include "app/CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// Puts the program's name first, as a real argument list has it, and splits the rest the way
// QProcess reads a command string. Text in double quotes stays one word, so "[02] 01:23.4" reaches
// the parser whole although it holds a space.
QStringList Words(const QString& line)
{
    return QStringList{u"tonewell"_s} + QProcess::splitCommand(line);
}

} // namespace

// The first test stops at the parsed words and the answer to them; the other two run the command
// against a simulated device and a writer given as a lambda, so no sound file is made. QTest pairs
// a slot with the _data slot of the same name and runs it once for each row, with a new set of
// local objects every time.
class TestAudioCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wordsAreRead_data();
    void wordsAreRead();
    void thePassageNamedGoesToTheWriter();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
};

void TestAudioCommand::wordsAreRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("err"); // part of the message of a refusal
    QTest::newRow("all four") << u"--export-audio out.flac a.cue \"[02] 01:23.4\" \"[02] 01:31.0\""_s << true << u""_s;
    QTest::newRow("one dash") << u"-export-audio out.wav a.cue \"[01] 0:1\" \"[01] 0:2\""_s << true << u""_s;
    // Three words follow the option where four are needed, so the message lists the whole set
    // instead of guessing which one is absent.
    QTest::newRow("no TO") << u"--export-audio out.wav a.cue \"[01] 00:01.0\""_s << false << u"needs OUT, DISC, FROM and TO"_s;
    QTest::newRow("no OUT") << u"--export-audio"_s << false << u"--export-audio"_s;
    // The refusal names 'extra', not 1 or 2: at this stage FROM and TO are just words, and whether
    // they read as times is settled later, when the command runs.
    QTest::newRow("a fifth word") << u"--export-audio out.wav a.cue 1 2 extra"_s << false << u"'extra'"_s;
    QTest::newRow("with --force") << u"--export-audio out.wav a.cue 1 2 --force"_s << false << u"cannot go with another command or --force"_s;
    QTest::newRow("with labels") << u"--export-audio out.wav --export-labels l.txt a.cue 1 2"_s << false << u"cannot go with another command or --force"_s;
}

void TestAudioCommand::wordsAreRead()
{
    QFETCH(QString, line);
    QFETCH(bool, accepted);
    QFETCH(QString, err);
    // The early reading is used because this command opens no window, so it has to be decided
    // before a display is needed.
    const Arguments a = ParseArgumentsEarly(Words(line));
    if (accepted) {
        QCOMPARE(a.Ask, Arguments::Request::ExportAudio);
        QCOMPARE(a.Disc, u"a.cue"_s);
        // The accepted rows differ in file and times, so here it is enough that none of the three
        // is left empty.
        QVERIFY(!a.AudioFile.isEmpty() && !a.From.isEmpty() && !a.To.isEmpty());
        // No answer means there is nothing to print and no status to end with yet: the command
        // itself still has to run.
        QVERIFY(!AnswerArguments(a));
        return;
    }
    const auto answer = AnswerArguments(a);
    QVERIFY(answer);
    // Status 2 marks a command line that could not be accepted; a command that was understood but
    // could not be carried out ends with 1, as refusalsWriteNothing checks.
    QCOMPARE(answer->Status, 2);
    QVERIFY2(answer->Err.contains(err), qPrintable(answer->Err));
}

void TestAudioCommand::thePassageNamedGoesToTheWriter()
{
    QTemporaryDir dir;
    SimulatedDevice device;
    device.InsertDisc(ThreeTrackDisc());
    QList<PassageOrder> orders;
    // Stands in for the real writer: it keeps the order and reports a made-up count of 4321, which
    // can then be looked for in the printed text.
    const PassageWriterFn write = [&](const PassageOrder& order, PassageProgress&) -> Result<PassageWritten> {
        orders.append(order);
        return PassageWritten{false, 4321};
    };
    const Arguments a = ParseArguments(Words(u"--export-audio %1 three.cue \"[01] 02:50.5\" \"[02] 00:04.0\""_s.arg(
        dir.filePath(u"out.flac"_s))));
    const CommandOutcome out = RunAudioCommand(a, device, write, 2000);
    QCOMPARE(out.Err, QString());
    QCOMPARE(out.Status, 0);
    QCOMPARE(orders.size(), 1);
    // A time is counted from the start of its own track. 02:50.5 is 170500 ms, and with track 1 at
    // 2000 the passage starts at 172500 on the disc.
    QCOMPARE(orders[0].From, 2000 + 170500);
    // 4 s into track 2 is 189000, so this passage runs across a track boundary and still reaches
    // the writer as one order.
    QCOMPARE(orders[0].To, 185000 + 4000);
    QCOMPARE(orders[0].DiscLength, 600000);
    QCOMPARE(orders[0].Speed, 100);
    QVERIFY(out.Out.contains(u"4321 frames"_s));
}

void TestAudioCommand::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("err");
    QTest::newRow("mp3") << u"out.mp3"_s << u"[01] 00:01.0"_s << u"[01] 00:02.0"_s << u"out.mp3: the file name must end in .wav or .flac"_s;
    // The name ends in .wav, so it passes the check on the ending and is refused for what stands
    // at that path.
    QTest::newRow("a folder") << u"folder.wav"_s << u"[01] 00:01.0"_s << u"[01] 00:02.0"_s << u"it is a folder, not a regular file"_s;
    QTest::newRow("unreadable") << u"out.wav"_s << u"soon"_s << u"[01] 00:02.0"_s << u"does not read as two times"_s;
    QTest::newRow("no such track") << u"out.wav"_s << u"[04] 00:01.0"_s << u"[04] 00:02.0"_s << u"the disc has no track 4"_s;
    // Just the end is out of range: 412500 + 180000 = 592500 lies on the disc, while 412500 +
    // 200000 = 612500 lies beyond 600000.
    QTest::newRow("past the end") << u"out.wav"_s << u"[03] 03:00.0"_s << u"[03] 03:20.0"_s << u"past the end of the disc"_s;
    QTest::newRow("end before start") << u"out.wav"_s << u"[02] 00:05.0"_s << u"[02] 00:04.0"_s << u"is not after the start"_s;
    // Equal times would make a passage of no length, so the end has to be strictly later than the
    // start.
    QTest::newRow("end at start") << u"out.wav"_s << u"[02] 00:05.0"_s << u"[02] 00:05.0"_s << u"is not after the start"_s;
}

void TestAudioCommand::refusalsWriteNothing()
{
    QFETCH(QString, out);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, err);
    QTemporaryDir dir;
    // Made for every row, though a single row names it; the others give a file that does not exist
    // yet.
    QVERIFY(QDir(dir.path()).mkdir(u"folder.wav"_s));
    SimulatedDevice device;
    device.InsertDisc(ThreeTrackDisc());
    int writes = 0;
    const PassageWriterFn write = [&](const PassageOrder&, PassageProgress&) -> Result<PassageWritten> {
        ++writes;
        return PassageWritten{};
    };
    // Filled in by hand rather than parsed, so that the refusal comes from RunAudioCommand and not
    // from the reading of the command line.
    Arguments a;
    a.Ask = Arguments::Request::ExportAudio;
    a.AudioFile = dir.filePath(out);
    a.Disc = u"three.cue"_s;
    a.From = from;
    a.To = to;
    const CommandOutcome outcome = RunAudioCommand(a, device, write, 2000);
    QCOMPARE(outcome.Status, 1);
    QVERIFY2(outcome.Err.startsWith(u"tonewell: "_s) && outcome.Err.contains(err), qPrintable(outcome.Err));
    // One line break means one line of message: the hint to try --help belongs to refusals of the
    // command line itself.
    QCOMPARE(outcome.Err.count(u'\n'), 1);
    // A refused command must not have called the writer even once, so the checks have to come
    // before it.
    QCOMPARE(writes, 0);
}

// Runs the class with a QCoreApplication, so the test needs no display. The .moc file is included
// below because a Q_OBJECT class declared in a .cpp has its generated code compiled here.
QTEST_GUILESS_MAIN(TestAudioCommand)
#include "tst_audiocommand.moc"
