#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

#include <algorithm>


using namespace Qt::StringLiterals;

namespace tw {

namespace {

// clang-format off
constexpr CommandLineOption OptionTable[] = {
    // long             short  value    shown               does
    {u"help",           u"h",  u"",     u"",                u"display this help and exit"},
    {u"version",        u"v",  u"",     u"",                u"output version information and exit"},
    {u"export-labels",  u"",   u"FILE", u"FILE DISC",       u"write DISC's edit list to FILE as labels"},
    {u"force",          u"",   u"",     u"",                u"let --export-labels replace FILE"},
    {u"import-labels",  u"",   u"FILE", u"FILE DISC",       u"add the labels in FILE to DISC's edit list"},
    {u"export-audio",   u"",   u"OUT",  u"OUT DISC FROM TO", u"write DISC from FROM to TO (\"[02] 01:23.4\")\n"
                                                            u"to OUT, a .wav or .flac file"},
    {u"list-passages",  u"",   u"",     u"",                u"print every disc's stored passages"},
    {u"json",           u"",   u"",     u"",                u"print --list-passages as one JSON array"},
};
// clang-format on

const QString UsageHead =
    u"Usage: tonewell [OPTION]... [DISC]\n"
    u"Play an audio CD or a CD image and mark passages of it.\n"
    u"\n"
    u"DISC is a CD drive (for example /dev/cdrom), a CUE sheet, a cdrdao TOC file,\n"
    u"an NRG image or a single audio file. Without DISC the system's CD drive is used\n"
    u"when there is one, otherwise the built-in demo disc. With a ToneWell window\n"
    u"already open, DISC goes into that window and no other window opens.\n"
    u"\n"_s;

const QString UsageTail =
    u"--export-labels, --import-labels, --export-audio and --list-passages open no\n"
    u"window. Qt's own options (-platform, -style, -reverse ...) are taken as well.\n"
    u"\n"
    u"Edit lists and the window position are kept in ~/.config/tonewell/tonewell.ini\n"
    u"($XDG_CONFIG_HOME/tonewell/), or in a tonewell.ini already beside the program.\n"
    u"The keys of the window, every file kept and examples: man tonewell\n"_s;

const CommandLineOption* OptionNamed(const QString& name)
{
    for (const CommandLineOption& o : OptionTable) {
        if (name == QStringView(o.Long) || (*o.Short && name == QStringView(o.Short)))
            return &o;
    }
    return nullptr;
}

QString Dashed(const CommandLineOption& option)
{
    return u"--"_s + QString::fromUtf16(option.Long);
}

// The option lines of --help, their texts in one column after the longest synopsis.
QString OptionLines()
{
    qsizetype column = 0;
    for (const CommandLineOption& o : OptionTable)
        column = std::max(column, OptionSynopsis(o).size());
    column += 4; // two spaces before the synopsis, two after the longest
    QString lines;
    for (const CommandLineOption& o : OptionTable) {
        const QStringList does = QString::fromUtf16(o.Does).split(u'\n');
        lines += QString(u"  "_s + OptionSynopsis(o)).leftJustified(column) + does[0] + u'\n';
        for (const QString& more : does.mid(1))
            lines += QString(column, u' ') + more + u'\n';
    }
    return lines;
}

// "FILE and DISC", "OUT, DISC, FROM and TO": what an option needs after it.
QString NeededWords(const CommandLineOption& option)
{
    QStringList words = QString::fromUtf16(option.Shown).split(u' ', Qt::SkipEmptyParts);
    const QString last = words.takeLast();
    return words.isEmpty() ? last : words.join(u", "_s) + u" and "_s + last;
}

Failure Needs(const CommandLineOption& option)
{
    return Failure(Dashed(option) + u" needs "_s + NeededWords(option));
}

// The arguments after the program's name and before "--", where options may stand.
QStringList OptionPart(const QStringList& arguments)
{
    QStringList part = arguments.mid(1);
    if (const qsizetype end = part.indexOf(u"--"_s); end >= 0)
        part.resize(end);
    return part;
}

bool IsOptionWord(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(u'-');
}

// The options that are not ours, as typed, in their order.
QStringList UnknownOptions(const QStringList& arguments)
{
    QStringList unknown;
    for (const QString& argument : OptionPart(arguments)) {
        if (!IsOptionWord(argument))
            continue;
        const qsizetype dashes = argument.startsWith(u"--"_s) ? 2 : 1;
        if (!OptionNamed(argument.mid(dashes).section(u'=', 0, 0)))
            unknown << argument;
    }
    return unknown;
}

Arguments Refuse(const QString& argument, std::optional<Failure> why = std::nullopt)
{
    Arguments a;
    a.Ask = Arguments::Request::Refused;
    a.Refused = argument;
    a.Why = std::move(why);
    return a;
}

// What the parser could not take although every option is ours: an option that needs a value
// stands last with none, or one that takes none was given one ("--force=yes").
Arguments RefuseMisused(const QStringList& arguments)
{
    const QStringList part = OptionPart(arguments);
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (!IsOptionWord(part[i]))
            continue;
        const QString word = part[i].mid(part[i].startsWith(u"--"_s) ? 2 : 1);
        const CommandLineOption* option = OptionNamed(word.section(u'=', 0, 0));
        if (!option)
            continue;
        const bool valued = word.contains(u'=');
        if (!*option->Value && valued)
            return Refuse(part[i], Failure(Dashed(*option) + u" takes no value"_s));
        if (*option->Value && !valued && i + 1 == part.size())
            return Refuse(Dashed(*option), Needs(*option));
    }
    return Refuse(arguments.value(arguments.size() - 1));
}

// --export-audio OUT DISC FROM TO: one OUT, and exactly the three words after it.
Arguments ExportAudioArguments(const QStringList& outs, const QStringList& words, bool otherCommand)
{
    const CommandLineOption& audio = *OptionNamed(u"export-audio"_s);
    const QString option = Dashed(audio);
    if (otherCommand)
        return Refuse(option, Failure(option + u" cannot go with another command or --force"_s));
    if (outs.size() > 1)
        return Refuse(option, Failure(option + u" takes one OUT"_s));
    if (outs.value(0).isEmpty() || words.size() < 3)
        return Refuse(option, Needs(audio));
    if (words.size() > 3)
        return Refuse(words[3]);
    Arguments a;
    a.Ask = Arguments::Request::ExportAudio;
    a.AudioFile = outs[0];
    a.Disc = words[0];
    a.From = words[1];
    a.To = words[2];
    return a;
}

} // namespace

std::span<const CommandLineOption> CommandLineOptions()
{
    return OptionTable;
}

QString OptionSynopsis(const CommandLineOption& option)
{
    QString synopsis = *option.Short ? u"-"_s + QString::fromUtf16(option.Short) + u", "_s : QString();
    synopsis += Dashed(option);
    if (*option.Shown)
        synopsis += u' ' + QString::fromUtf16(option.Shown);
    return synopsis;
}

Arguments ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // One dash or two, one word one option, as the window system's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CommandLineOption& o : OptionTable) {
        QStringList names{QString::fromUtf16(o.Long)};
        if (*o.Short)
            names.prepend(QString::fromUtf16(o.Short));
        parser.addOption(QCommandLineOption(names, {}, QString::fromUtf16(o.Value)));
    }
    // The parser needs a program name to skip, even when it was given none.
    const bool understood = parser.parse(arguments.isEmpty() ? QStringList{u"tonewell"_s} : arguments);
    const auto set = [&parser](const char16_t* name) { return parser.isSet(QString::fromUtf16(name)); };

    Arguments a;
    if (set(u"help")) {
        a.Ask = Arguments::Request::Help;
        return a;
    }
    if (set(u"version")) {
        a.Ask = Arguments::Request::Version;
        return a;
    }
    if (!understood) {
        // An option of ours without its value is no unknown word: say what it misses.
        const QStringList unknown = UnknownOptions(arguments);
        return unknown.isEmpty() ? RefuseMisused(arguments) : Refuse(unknown.value(0));
    }
    const QStringList discs = parser.positionalArguments();
    const bool exporting = set(u"export-labels");
    const bool importing = set(u"import-labels");
    const bool forced = set(u"force");
    const bool listing = set(u"list-passages");
    if (set(u"export-audio"))
        return ExportAudioArguments(parser.values(u"export-audio"_s), discs, exporting || importing || forced);
    if (discs.size() > 1)
        return Refuse(discs[1]);
    a.Disc = discs.value(0);

    if (exporting && importing)
        return Refuse(u"--import-labels"_s, Failure(u"--import-labels cannot go with --export-labels"_s));
    if (set(u"json") && !listing)
        return Refuse(u"--json"_s, Failure(u"--json goes only with --list-passages"_s));
    if (listing) {
        if (exporting || importing || forced)
            return Refuse(u"--list-passages"_s,
                          Failure(u"--list-passages cannot go with --export-labels, --import-labels or --force"_s));
        if (!a.Disc.isEmpty())
            return Refuse(a.Disc, Failure(u"--list-passages lists every disc and takes no DISC"_s));
        a.Ask = Arguments::Request::ListPassages;
        a.Json = set(u"json");
        return a;
    }
    if (forced && !exporting)
        return Refuse(u"--force"_s, Failure(u"--force goes only with --export-labels"_s));
    if (exporting || importing) {
        const CommandLineOption& labels = *OptionNamed(exporting ? u"export-labels"_s : u"import-labels"_s);
        const QString option = Dashed(labels);
        const QStringList files = parser.values(QString::fromUtf16(labels.Long));
        a.Ask = exporting ? Arguments::Request::ExportLabels : Arguments::Request::ImportLabels;
        a.LabelsFile = files.value(files.size() - 1);
        a.Force = forced;
        if (files.size() > 1)
            return Refuse(option, Failure(option + u" takes one FILE"_s));
        if (a.LabelsFile.isEmpty() || a.Disc.isEmpty())
            return Refuse(option, Needs(labels));
    }
    return a;
}

Arguments ParseArgumentsEarly(const QStringList& arguments)
{
    const Arguments a = ParseArguments(arguments);
    // The label commands open no window, so nothing of the window system's is taken out.
    if (a.Ask != Arguments::Request::Refused || a.Why)
        return a;
    const QStringList unknown = UnknownOptions(arguments);
    for (const QString& option : unknown) {
        if (option.startsWith(u"--"_s))
            return Refuse(option);
    }
    // A single-dash word may be the window system's, and the argument after it its value.
    if (!unknown.isEmpty())
        return {};
    return a;
}

std::optional<ArgumentsAnswer> AnswerArguments(const Arguments& arguments)
{
    switch (arguments.Ask) {
    case Arguments::Request::Help: return ArgumentsAnswer{0, UsageHead + OptionLines() + UsageTail, {}};
    case Arguments::Request::Version:
        return ArgumentsAnswer{0, u"tonewell "_s + QLatin1StringView(TONEWELL_VERSION) + u'\n', {}};
    case Arguments::Request::Refused:
    {
        const QString why = arguments.Why ? arguments.Why->Why() : u"unexpected argument '%1'"_s.arg(arguments.Refused);
        return ArgumentsAnswer{2, {}, CommandLineMessage(why) + u"Try 'tonewell --help'\n"_s};
    }
    case Arguments::Request::Run:
    case Arguments::Request::ExportLabels:
    case Arguments::Request::ImportLabels:
    case Arguments::Request::ExportAudio: break;
    case Arguments::Request::ListPassages: break;
    }
    return std::nullopt;
}

QString CommandLineMessage(const QString& why)
{
    // A reason may come as a sentence; an ellipsis is not a full stop.
    QString line = why;
    if (line.endsWith(u'.') && !line.endsWith(u".."_s))
        line.chop(1);
    return u"tonewell: "_s + line + u'\n';
}

namespace {
// The path a URL names, its escapes decoded as UTF-8. QUrl's own decoding (toLocalFile) makes a
// noncharacter (U+FFFE, U+FFFF, U+FDD0 ...) three replacement characters, so a file named with
// one reached the running window as another name.
QString DecodedPath(const QUrl& url)
{
    return QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}
} // namespace

QString DiscFromArgument(const QString& argument)
{
    const QUrl url(argument);
    if (url.scheme() == u"file"_s) {
        const bool local = url.host().isEmpty() || url.host() == u"localhost"_s;
        const QString file = local ? DecodedPath(url) : QString();
        // "%00" would cut the name short where the file is opened: another file.
        return file.isEmpty() || file.contains(QChar(0)) ? argument : file;
    }
    if (url.scheme() == u"cdda"_s) {
        const QString device = url.host().isEmpty() ? url.path() : url.host();
        if (device.isEmpty() || device.contains(QChar(0)))
            return argument;
        if (device.startsWith(u'/'))
            return device;
        // A name of a drive lies in /dev: "cdda:.." or "cdda:sr0/../../etc" names no drive.
        const QString drive = u"/dev/"_s + device;
        const QString clean = QDir::cleanPath(drive);
        return clean.startsWith(u"/dev/"_s) ? drive : argument;
    }
    return argument;
}

} // namespace tw
