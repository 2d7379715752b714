#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

#include "player/Bindings.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

const QString Usage =
    u"Usage: tonewell [OPTION]... [DISC]\n"
    u"Play an audio CD or a CD image and mark passages of it.\n"
    u"\n"
    u"DISC is a CD drive (for example /dev/cdrom), a CUE sheet, a cdrdao TOC file,\n"
    u"an NRG image or a single audio file. Without DISC the system's CD drive is used\n"
    u"when there is one, otherwise the built-in demo disc. With a ToneWell window\n"
    u"already open, DISC goes into that window and no other window opens.\n"
    u"\n"
    u"  -h, --help     display this help and exit\n"
    u"  -v, --version  output version information and exit\n"
    u"  --export-labels FILE DISC  write DISC's edit list to FILE as labels\n"
    u"                 (add --force to replace FILE); opens no window\n"
    u"  --import-labels FILE DISC  add the labels in FILE to DISC's edit list\n"
    u"  --export-audio OUT DISC FROM TO  write DISC from FROM to TO (\"[02] 01:23.4\")\n"
    u"                 to OUT, a .wav or .flac file; opens no window\n"
    u"  --list-passages [--json]   print every disc's stored passages, one a line\n"
    u"\n"
    u"Edit lists and the window position are kept in ~/.config/tonewell/tonewell.ini\n"
    u"($XDG_CONFIG_HOME/tonewell/), or in a tonewell.ini already beside the program.\n"_s;

const QStringList HelpNames = {u"h"_s, u"help"_s};
const QStringList VersionNames = {u"v"_s, u"version"_s};
const QString ExportName = u"export-labels"_s;
const QString ImportName = u"import-labels"_s;
const QString ForceName = u"force"_s;
const QString AudioName = u"export-audio"_s;
const QString ListName = u"list-passages"_s;
const QString JsonName = u"json"_s;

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
        const QString name = argument.mid(dashes).section(u'=', 0, 0);
        if (!HelpNames.contains(name) && !VersionNames.contains(name) && name != ExportName
            && name != ImportName && name != ForceName && name != AudioName && name != ListName
            && name != JsonName)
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

// --export-audio OUT DISC FROM TO: one OUT, and exactly the three words after it.
Arguments ExportAudioArguments(const QStringList& outs, const QStringList& words, bool otherCommand)
{
    const QString option = u"--export-audio"_s;
    if (otherCommand)
        return Refuse(option, Failure(option + u" goes with no other command and no --force"_s));
    if (outs.size() > 1)
        return Refuse(option, Failure(option + u" takes one OUT"_s));
    if (outs.value(0).isEmpty())
        return Refuse(option, Failure(option + u" needs an OUT"_s));
    if (words.size() < 3)
        return Refuse(option, Failure(option + u" needs a DISC, a FROM and a TO after OUT"_s));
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

Arguments ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // One dash or two, one word one option, as the window system's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(HelpNames);
    const QCommandLineOption version(VersionNames);
    const QCommandLineOption exportLabels(ExportName, {}, u"FILE"_s);
    const QCommandLineOption importLabels(ImportName, {}, u"FILE"_s);
    const QCommandLineOption force(ForceName);
    const QCommandLineOption exportAudio(AudioName, {}, u"OUT"_s);
    const QCommandLineOption listPassages(ListName);
    const QCommandLineOption json(JsonName);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(exportLabels);
    parser.addOption(importLabels);
    parser.addOption(force);
    parser.addOption(exportAudio);
    parser.addOption(listPassages);
    parser.addOption(json);
    // The parser needs a program name to skip, even when it was given none.
    const bool understood = parser.parse(arguments.isEmpty() ? QStringList{u"tonewell"_s} : arguments);

    Arguments a;
    if (parser.isSet(help)) {
        a.Ask = Arguments::Request::Help;
        return a;
    }
    if (parser.isSet(version)) {
        a.Ask = Arguments::Request::Version;
        return a;
    }
    if (!understood) {
        // A label option without its FILE is no unknown word: say what it misses.
        const QStringList unknown = UnknownOptions(arguments);
        if (unknown.isEmpty() && !parser.errorText().isEmpty())
            return Refuse(arguments.value(arguments.size() - 1), Failure(parser.errorText()));
        if (unknown.isEmpty())
            return Refuse(arguments.value(arguments.size() - 1));
        return Refuse(unknown.value(0));
    }
    const QStringList discs = parser.positionalArguments();
    if (parser.isSet(exportAudio))
        return ExportAudioArguments(parser.values(exportAudio), discs,
                                    parser.isSet(exportLabels) || parser.isSet(importLabels) || parser.isSet(force));
    if (discs.size() > 1)
        return Refuse(discs[1]);
    a.Disc = discs.value(0);

    const bool exporting = parser.isSet(exportLabels);
    const bool importing = parser.isSet(importLabels);
    if (exporting && importing)
        return Refuse(u"--import-labels"_s, Failure(u"--export-labels and --import-labels cannot go together"_s));
    if (parser.isSet(json) && !parser.isSet(listPassages))
        return Refuse(u"--json"_s, Failure(u"--json goes with --list-passages only"_s));
    if (parser.isSet(listPassages)) {
        if (exporting || importing || parser.isSet(force))
            return Refuse(u"--list-passages"_s,
                          Failure(u"--list-passages cannot go with the label options"_s));
        if (!a.Disc.isEmpty())
            return Refuse(a.Disc, Failure(u"--list-passages lists every disc and takes no DISC"_s));
        a.Ask = Arguments::Request::ListPassages;
        a.Json = parser.isSet(json);
        return a;
    }
    if (parser.isSet(force) && !exporting)
        return Refuse(u"--force"_s, Failure(u"--force goes with --export-labels only"_s));
    if (exporting || importing) {
        const QString option = exporting ? u"--export-labels"_s : u"--import-labels"_s;
        a.Ask = exporting ? Arguments::Request::ExportLabels : Arguments::Request::ImportLabels;
        a.LabelsFile = parser.value(exporting ? exportLabels : importLabels);
        a.Force = parser.isSet(force);
        if (parser.values(exporting ? exportLabels : importLabels).size() > 1)
            return Refuse(option, Failure(option + u" takes one FILE"_s));
        if (a.LabelsFile.isEmpty())
            return Refuse(option, Failure(option + u" needs a FILE"_s));
        if (a.Disc.isEmpty())
            return Refuse(option, Failure(option + u" needs a DISC"_s));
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
    case Arguments::Request::Help: return ArgumentsAnswer{0, Usage + u'\n' + KeyListText(), {}};
    case Arguments::Request::Version:
        return ArgumentsAnswer{0, u"tonewell "_s + QLatin1StringView(TONEWELL_VERSION) + u'\n', {}};
    case Arguments::Request::Refused:
        if (arguments.Why)
            return ArgumentsAnswer{2, {}, u"tonewell: %1\nTry 'tonewell --help'.\n"_s.arg(arguments.Why->Why())};
        return ArgumentsAnswer{
            2, {}, u"tonewell: unexpected argument '%1'\nTry 'tonewell --help'.\n"_s.arg(arguments.Refused)};
    case Arguments::Request::Run:
    case Arguments::Request::ExportLabels:
    case Arguments::Request::ImportLabels:
    case Arguments::Request::ExportAudio: break;
    case Arguments::Request::ListPassages: break;
    }
    return std::nullopt;
}

QString DiscFromArgument(const QString& argument)
{
    const QUrl url(argument);
    if (url.scheme() == u"file"_s) {
        const bool local = url.host().isEmpty() || url.host() == u"localhost"_s;
        const QString file = local ? url.adjusted(QUrl::RemoveAuthority).toLocalFile() : QString();
        return file.isEmpty() ? argument : file;
    }
    if (url.scheme() == u"cdda"_s) {
        const QString device = url.host().isEmpty() ? url.path() : url.host();
        if (device.isEmpty())
            return argument;
        return device.startsWith(u'/') ? device : u"/dev/"_s + device;
    }
    return argument;
}

} // namespace tw
