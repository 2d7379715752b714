// The command line: what each reading of it asks for, what a start that opens no window says
// and ends with, and the drive or file a DISC names.

#include "app/CommandLine.h"

#include <QRegularExpression>

#include <algorithm>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

using Request = Arguments::Request;
// QTest keeps a row's values as metatypes, so an enum has to be declared as one before it can be a
// column and be fetched by name.
Q_DECLARE_METATYPE(Request)

namespace {
// Splits at spaces and drops empty pieces, so an empty text leaves just the program's name. Quotes
// have no meaning here, and a word with a space in it cannot be written in these rows.
QStringList Line(const QString& arguments)
{
    return QStringList{u"tonewell"_s} + arguments.split(u' ', Qt::SkipEmptyParts);
}
} // namespace

// Two readings of the same words are compared with what they should ask for. ParseArguments judges
// a line from which Qt has already taken its options; ParseArgumentsEarly runs before that and
// must leave open what might still be Qt's. AnswerArguments then turns the result into text and an
// exit status, or into nothing when the start should go on. DiscFromArgument is tested apart, on
// single words.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseArguments_data();
    void parseArguments();
    void earlyReadingPutsOffWhatTheWindowSystemMayTake_data();
    void earlyReadingPutsOffWhatTheWindowSystemMayTake();
    void answers();
    void helpListsEveryOptionInOneColumn();
    void refusalsNameTheOptionAndWhatIsWrong_data();
    void refusalsNameTheOptionAndWhatIsWrong();
    void labelCommands_data();
    void labelCommands();
    void discFromArgument_data();
    void discFromArgument();
};

void TestCommandLine::parseArguments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Request>("ask");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("refused");

    QTest::newRow("nothing") << u""_s << Request::Run << u""_s << u""_s;
    QTest::newRow("an image") << u"album.cue"_s << Request::Run << u"album.cue"_s << u""_s;
    QTest::newRow("a drive") << u"/dev/cdrom"_s << Request::Run << u"/dev/cdrom"_s << u""_s;
    // A lone dash has no option name after it, so it counts as a disc like any other word.
    QTest::newRow("a dash alone is a file") << u"-"_s << Request::Run << u"-"_s << u""_s;
    QTest::newRow("-h") << u"-h"_s << Request::Help << u""_s << u""_s;
    QTest::newRow("--help") << u"--help"_s << Request::Help << u""_s << u""_s;
    QTest::newRow("-help, one dash") << u"-help"_s << Request::Help << u""_s << u""_s;
    QTest::newRow("-v") << u"-v"_s << Request::Version << u""_s << u""_s;
    QTest::newRow("--version") << u"--version"_s << Request::Version << u""_s << u""_s;
    // The disc that came before the option is dropped: a request for help carries no disc.
    QTest::newRow("help after a disc") << u"album.cue --help"_s << Request::Help << u""_s << u""_s;
    // The unknown option and the extra word both come first, yet help is given. The whole line has
    // to be looked through before a mistake is reported.
    QTest::newRow("help wins over a mistake") << u"--bogus one two --help"_s << Request::Help << u""_s << u""_s;
    // Help is preferred whatever the order, so the version asked for first gives way.
    QTest::newRow("help before version") << u"--version --help"_s << Request::Help << u""_s << u""_s;
    QTest::newRow("unknown option") << u"--bogus"_s << Request::Refused << u""_s << u"--bogus"_s;
    QTest::newRow("unknown after a disc") << u"a.cue -x"_s << Request::Refused << u""_s << u"-x"_s;
    // One mistake is reported at a time, and it is the leftmost.
    QTest::newRow("the first of two unknown") << u"--one --two"_s << Request::Refused << u""_s << u"--one"_s;
    // Short options cannot be joined: -hv is taken as one unknown word, not as -h and -v.
    QTest::newRow("one word, one option") << u"-hv"_s << Request::Refused << u""_s << u"-hv"_s;
    // Once the application has taken its own options out, a single-dash word left is a mistake.
    QTest::newRow("-style left over") << u"-style fusion"_s << Request::Refused << u""_s << u"-style"_s;
    // The second disc is the one named as wrong, and the first is not kept in the result either.
    QTest::newRow("two discs") << u"one.cue two.cue"_s << Request::Refused << u""_s << u"two.cue"_s;
    // After -- the dash loses its meaning, so -h is the name of a disc here and not a request for
    // help.
    QTest::newRow("after --, options are discs") << u"-- -h"_s << Request::Run << u"-h"_s << u""_s;
    QTest::newRow("after --, still one disc") << u"-- a.cue b.cue"_s << Request::Refused << u""_s << u"b.cue"_s;
}

void TestCommandLine::parseArguments()
{
    QFETCH(QString, line);
    QFETCH(Request, ask);
    QFETCH(QString, disc);
    QFETCH(QString, refused);
    const Arguments a = ParseArguments(Line(line));
    QCOMPARE(a.Ask, ask);
    QCOMPARE(a.Disc, disc);
    QCOMPARE(a.Refused, refused);
}

// At this point it is not known whether a single-dash word belongs to Qt, nor whether the word
// after it is its value. Such lines are let through as Run, and the later reading judges them once
// Qt has taken its share.
void TestCommandLine::earlyReadingPutsOffWhatTheWindowSystemMayTake_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Request>("ask");
    QTest::addColumn<QString>("refused");

    // Help is answered straight away, even next to words that cannot be judged yet.
    QTest::newRow("help beside a style") << u"-style fusion --help"_s << Request::Help << u""_s;
    QTest::newRow("version") << u"-v"_s << Request::Version << u""_s;
    QTest::newRow("a disc") << u"album.cue"_s << Request::Run << u""_s;
    // The full reading refuses this same line in parseArguments, because there Qt would already
    // have removed the option had it been one of its own.
    QTest::newRow("a style and its value") << u"-style fusion"_s << Request::Run << u""_s;
    QTest::newRow("a platform, a disc") << u"-platform xcb album.cue"_s << Request::Run << u""_s;
    // Here a.cue may be the value of -reverse, so two plain words do not yet prove that two discs
    // were given.
    QTest::newRow("two discs after a single-dash word") << u"-reverse a.cue b.cue"_s << Request::Run << u""_s;
    QTest::newRow("a two-dash word not ours") << u"--bogus"_s << Request::Refused << u"--bogus"_s;
    // The single-dash word puts off judgement on itself and on plain words, but a two-dash word
    // that is not known is refused at once.
    QTest::newRow("a two-dash word beside a style")
        << u"-style fusion --bogus"_s << Request::Refused << u"--bogus"_s;
    // With no single-dash word on the line, neither name can be an option's value, so the second
    // disc is surely one too many.
    QTest::newRow("two discs, no option") << u"one.cue two.cue"_s << Request::Refused << u"two.cue"_s;
    // The -- settles it: -style is now the disc and fusion a second one, with nothing left for Qt
    // to claim.
    QTest::newRow("after --, no option of anyone's") << u"-- -style fusion"_s << Request::Refused << u"fusion"_s;
}

void TestCommandLine::earlyReadingPutsOffWhatTheWindowSystemMayTake()
{
    QFETCH(QString, line);
    QFETCH(Request, ask);
    QFETCH(QString, refused);
    const Arguments a = ParseArgumentsEarly(Line(line));
    QCOMPARE(a.Ask, ask);
    QCOMPARE(a.Refused, refused);
}

void TestCommandLine::answers()
{
    // Set by hand, so this test depends on the answer alone and not on how the words are read.
    Arguments help;
    help.Ask = Request::Help;
    const auto helpAnswer = AnswerArguments(help);
    QVERIFY(helpAnswer);
    QCOMPARE(helpAnswer->Status, 0);
    QVERIFY(helpAnswer->Out.startsWith(u"Usage: tonewell [OPTION]... [DISC]\n"_s));
    QVERIFY(helpAnswer->Out.contains(u"display this help and exit\n"_s));
    QVERIFY(helpAnswer->Out.contains(u"Qt's own options (-platform, -style"_s));
    QVERIFY(helpAnswer->Out.contains(u"man tonewell"_s));
    QVERIFY(helpAnswer->Out.endsWith(u'\n'));
    // Requested text goes to standard output with status 0, and nothing goes to standard error.
    QCOMPARE(helpAnswer->Err, QString());

    Arguments version;
    version.Ask = Request::Version;
    const auto versionAnswer = AnswerArguments(version);
    QVERIFY(versionAnswer);
    QCOMPARE(versionAnswer->Status, 0);
    // The pattern is anchored at both ends, so the output is the name, three numbers and a line
    // break, with nothing around them that a script would have to strip.
    QVERIFY2(QRegularExpression(u"^tonewell \\d+\\.\\d+\\.\\d+\\n$"_s).match(versionAnswer->Out).hasMatch(),
             qPrintable(versionAnswer->Out));

    const auto refused = AnswerArguments(ParseArguments(Line(u"--bogus"_s)));
    QVERIFY(refused);
    QCOMPARE(refused->Status, 2);
    // The reverse of help: a refusal leaves standard output empty, so a program reading it does
    // not take the message for data.
    QCOMPARE(refused->Out, QString());
    QCOMPARE(refused->Err, u"tonewell: unexpected argument '--bogus'\nTry 'tonewell --help'\n"_s);

    // A line that asks for a normal start has no answer, which tells the caller to carry on and
    // open the window.
    QVERIFY(!AnswerArguments(ParseArguments(Line(u"album.cue"_s))));
}

void TestCommandLine::helpListsEveryOptionInOneColumn()
{
    const QString help = AnswerArguments(ParseArguments(Line(u"--help"_s)))->Out;
    const QStringList lines = help.split(u'\n');
    // -1 until the first option has been found; its line sets the column that the others are held
    // to.
    qsizetype column = -1;
    for (const CommandLineOption& option : CommandLineOptions()) {
        const QString synopsis = OptionSynopsis(option);
        // The two spaces after the synopsis make sure it ends there. Without them an option could
        // be matched by the line of a longer one that begins the same way.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(u"  "_s + synopsis + u"  "_s);
        });
        QVERIFY2(line != lines.end(), qPrintable(u"--help does not list "_s + synopsis));
        // The description is the first word after the run of spaces.
        static const QRegularExpression gap(u"\\S\\s{2,}(\\S)"_s);
        // Matching starts at 2, past the indent, and looks for the first run of two or more
        // spaces; single spaces inside the synopsis do not count. A line without a description
        // gives -1, which fails against a column already found.
        const qsizetype at = gap.match(*line, 2).capturedStart(1);
        QVERIFY2(column < 0 || at == column, qPrintable(*line));
        column = at;
        // Every option the help names is one the command line takes.
        const Arguments a = ParseArgumentsEarly(Line(u"--"_s + QString::fromUtf16(option.Long)));
        // Fails just when the option is refused as an unknown word: refused by this very name and
        // with no reason in Why. An option that is known but lacks its FILE or its companion, like
        // --json alone, is also refused, but with a reason.
        QVERIFY2(a.Ask != Request::Refused || a.Refused != u"--"_s + QString::fromUtf16(option.Long) || a.Why,
                 qPrintable(synopsis));
    }
    // Guards against an empty list of options, for which the loop above would have checked
    // nothing.
    QVERIFY(column > 0);
    // A line with three or more leading spaces counts as the continuation of a description, since
    // option lines are indented by two.
    for (const QString& line : lines) {
        QVERIFY2(line.size() <= 79, qPrintable(line));
        // A continuation line stands in the column too.
        if (line.startsWith(u"   "_s))
            QCOMPARE(line.indexOf(QRegularExpression(u"\\S"_s)), column);
    }
}

void TestCommandLine::refusalsNameTheOptionAndWhatIsWrong_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("says"); // the first line of standard error, whole

    QTest::newRow("labels, nothing after") << u"--export-labels"_s << u"tonewell: --export-labels needs FILE and DISC"_s;
    QTest::newRow("labels, no DISC") << u"--import-labels in.txt"_s << u"tonewell: --import-labels needs FILE and DISC"_s;
    // The = gives the option a value, but an empty one, and that counts as no FILE. The next word
    // is then not taken in its place.
    QTest::newRow("labels, empty FILE") << u"--export-labels= a.cue"_s << u"tonewell: --export-labels needs FILE and DISC"_s;
    QTest::newRow("labels, two FILEs") << u"--export-labels a --export-labels b c.cue"_s
                                       << u"tonewell: --export-labels takes one FILE"_s;
    QTest::newRow("audio, nothing after") << u"a.cue --export-audio"_s
                                          << u"tonewell: --export-audio needs OUT, DISC, FROM and TO"_s;
    // --force would be allowed beside this command, so the one thing wrong is the value given to
    // it.
    QTest::newRow("a value for --force") << u"--force=yes --export-labels a b.cue"_s
                                         << u"tonewell: --force takes no value"_s;
    // Typed with one dash but reported with two: the message uses the option's own name and leaves
    // out the value.
    QTest::newRow("a value for -json") << u"--list-passages -json=1"_s << u"tonewell: --json takes no value"_s;
    QTest::newRow("json alone") << u"--json"_s << u"tonewell: --json goes only with --list-passages"_s;
    QTest::newRow("a second disc") << u"a.cue b.cue"_s << u"tonewell: unexpected argument 'b.cue'"_s;
}

void TestCommandLine::refusalsNameTheOptionAndWhatIsWrong()
{
    QFETCH(QString, line);
    QFETCH(QString, says);
    // These mistakes are certain before Qt has taken its options, so the early reading already
    // finds them.
    const auto answer = AnswerArguments(ParseArgumentsEarly(Line(line)));
    QVERIFY(answer);
    QCOMPARE(answer->Status, 2);
    // The whole text is compared, so a further line or a changed hint fails as well.
    QCOMPARE(answer->Err, says + u"\nTry 'tonewell --help'\n"_s);
}

void TestCommandLine::labelCommands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Request>("ask");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("says"); // a refusal's message, in part

    QTest::newRow("export") << u"--export-labels out.txt a.cue"_s << Request::ExportLabels << u"out.txt"_s
                            << u"a.cue"_s << false << u""_s;
    // FILE is the word right after the option, wherever the option stands, so a disc may come
    // before it and --force in between.
    QTest::newRow("export, forced, disc first") << u"a.cue --force --export-labels out.txt"_s
                                                << Request::ExportLabels << u"out.txt"_s << u"a.cue"_s << true << u""_s;
    QTest::newRow("export=FILE") << u"--export-labels=out.txt /dev/cdrom"_s << Request::ExportLabels
                                 << u"out.txt"_s << u"/dev/cdrom"_s << false << u""_s;
    QTest::newRow("import, one dash") << u"-import-labels in.txt a.cue"_s << Request::ImportLabels << u"in.txt"_s
                                      << u"a.cue"_s << false << u""_s;
    // The file name already read is dropped along with the command once help is asked for.
    QTest::newRow("help wins") << u"--import-labels in.txt --help"_s << Request::Help << u""_s << u""_s << false
                               << u""_s;
    // With a single word after the option, that word is taken as FILE, so DISC is what is missing.
    QTest::newRow("no DISC") << u"--export-labels out.txt"_s << Request::Refused << u""_s << u""_s << false
                             << u"needs FILE and DISC"_s;
    QTest::newRow("no FILE") << u"a.cue --import-labels"_s << Request::Refused << u""_s << u""_s << false
                             << u"import-labels"_s;
    QTest::newRow("both") << u"--export-labels a --import-labels b c.cue"_s << Request::Refused << u""_s << u""_s
                          << false << u"--import-labels cannot go with --export-labels"_s;
    // The disc alone would start the player, but an option that would have no effect is refused
    // instead of being ignored.
    QTest::newRow("force alone") << u"--force a.cue"_s << Request::Refused << u""_s << u""_s << false
                                 << u"--force goes only with --export-labels"_s;
    // Importing has no use for --force, even though it is a label command too.
    QTest::newRow("force with import") << u"--force --import-labels in.txt a.cue"_s << Request::Refused << u""_s
                                       << u""_s << false << u"--force goes only with --export-labels"_s;
    QTest::newRow("two discs") << u"--export-labels out.txt a.cue b.cue"_s << Request::Refused << u""_s << u""_s
                               << false << u"unexpected argument 'b.cue'"_s;
}

void TestCommandLine::labelCommands()
{
    QFETCH(QString, line);
    QFETCH(Request, ask);
    QFETCH(QString, file);
    QFETCH(QString, disc);
    QFETCH(bool, force);
    QFETCH(QString, says);
    // The commands open no window: the early reading, without a display, decides them.
    for (const Arguments& a : {ParseArguments(Line(line)), ParseArgumentsEarly(Line(line))}) {
        // Both readings must give the same result. For a refused line that includes an empty file,
        // an empty disc and no force, so nothing half read is left for a caller to act on.
        QCOMPARE(a.Ask, ask);
        QCOMPARE(a.LabelsFile, file);
        QCOMPARE(a.Disc, disc);
        QCOMPARE(a.Force, force);
        if (ask == Request::Refused) {
            const auto answer = AnswerArguments(a);
            QVERIFY(answer);
            QCOMPARE(answer->Status, 2);
            QVERIFY2(answer->Err.contains(says), qPrintable(answer->Err));
        }
    }
}

void TestCommandLine::discFromArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("disc");

    // In this form sr0 stands where a URL has its host; it is still read as the name of a drive
    // under /dev.
    QTest::newRow("cdda host") << u"cdda://sr0"_s << u"/dev/sr0"_s;
    QTest::newRow("cdda path") << u"cdda:///dev/sr1"_s << u"/dev/sr1"_s;
    QTest::newRow("cdda, no slashes") << u"cdda:sr0"_s << u"/dev/sr0"_s;
    // A file URL is percent-decoded, so %20 becomes a space in the path.
    QTest::newRow("file URL") << u"file:///srv/cd/a%20b.cue"_s << u"/srv/cd/a b.cue"_s;
    // The host localhost means this machine and is dropped, whereas the row for another host shows
    // such a URL left untouched.
    QTest::newRow("file URL of localhost") << u"file://localhost/srv/a.cue"_s << u"/srv/a.cue"_s;
    // The escapes are the bytes of UTF-8: C3 A9 together make one é.
    QTest::newRow("file URL, not ASCII") << u"file:///srv/%C3%A9tude.cue"_s << u"/srv/étude.cue"_s;
    // QUrl's own decoding made each of these three U+FFFD, another file's name.
    QTest::newRow("file URL, a noncharacter") << u"file:///srv/a%EF%BF%BF%EF%B7%90.cue"_s
                                              << u"/srv/a\uFFFF\uFDD0.cue"_s;
    // A relative path is not made absolute here; it comes back letter for letter.
    QTest::newRow("relative path") << u"album.cue"_s << u"album.cue"_s;
    QTest::newRow("relative, up") << u"../cd/album.cue"_s << u"../cd/album.cue"_s;
    QTest::newRow("absolute path") << u"/srv/cd/a.cue"_s << u"/srv/cd/a.cue"_s;
    QTest::newRow("a drive's path") << u"/dev/cdrom"_s << u"/dev/cdrom"_s;
    // A plain name is not a URL, so the hash, the percent sign and the question mark are ordinary
    // characters and nothing is decoded.
    QTest::newRow("hash, percent, question mark") << u"my #1 100%?.cue"_s << u"my #1 100%?.cue"_s;
    // The part before the colon looks like a scheme but is neither file nor cdda, so the word
    // stays a file name.
    QTest::newRow("a colon in a name") << u"disc:2.cue"_s << u"disc:2.cue"_s;
    QTest::newRow("empty") << QString() << QString();
    // Junk names no disc; taken as given, it fails to open and says what it was.
    QTest::newRow("file URL of nothing") << u"file://"_s << u"file://"_s;
    QTest::newRow("cdda of nothing") << u"cdda://"_s << u"cdda://"_s;
    QTest::newRow("a file on another host") << u"file://otherhost/a.cue"_s << u"file://otherhost/a.cue"_s;
    QTest::newRow("another scheme") << u"http://example.org/a.cue"_s << u"http://example.org/a.cue"_s;
    // A NUL would cut the name short where it is opened; a drive's name stays in /dev.
    QTest::newRow("file URL with a NUL") << u"file:///srv/a.cue%00.txt"_s << u"file:///srv/a.cue%00.txt"_s;
    QTest::newRow("cdda with a NUL") << u"cdda:///dev/sr0%00x"_s << u"cdda:///dev/sr0%00x"_s;
    // A dot would lead to the directory /dev and not to a drive in it, so the argument comes back
    // as it was given.
    QTest::newRow("cdda of /dev itself") << u"cdda:."_s << u"cdda:."_s;
    // Put behind /dev/, these steps would end at /etc/passwd. The argument is not turned into a
    // drive's path and comes back unchanged.
    QTest::newRow("cdda up out of /dev") << u"cdda:sr0/../../etc/passwd"_s << u"cdda:sr0/../../etc/passwd"_s;
}

void TestCommandLine::discFromArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, disc);
    QCOMPARE(DiscFromArgument(argument), disc);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
