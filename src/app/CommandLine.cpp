#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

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
    u"\n"
    u"Edit lists and the window position are kept in tonewell.ini beside the program\n"
    u"when that directory is writable, otherwise in $XDG_CONFIG_HOME/tonewell/.\n"_s;

const QStringList HelpNames = {u"h"_s, u"help"_s};
const QStringList VersionNames = {u"v"_s, u"version"_s};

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
        if (!HelpNames.contains(name) && !VersionNames.contains(name))
            unknown << argument;
    }
    return unknown;
}

Arguments Refuse(const QString& argument)
{
    Arguments a;
    a.Ask = Arguments::Request::Refused;
    a.Refused = argument;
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
    parser.addOption(help);
    parser.addOption(version);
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
    if (!understood)
        return Refuse(UnknownOptions(arguments).value(0));
    const QStringList discs = parser.positionalArguments();
    if (discs.size() > 1)
        return Refuse(discs[1]);
    a.Disc = discs.value(0);
    return a;
}

Arguments ParseArgumentsEarly(const QStringList& arguments)
{
    const Arguments a = ParseArguments(arguments);
    if (a.Ask != Arguments::Request::Refused)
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
    case Arguments::Request::Help: return ArgumentsAnswer{0, Usage, {}};
    case Arguments::Request::Version:
        return ArgumentsAnswer{0, u"tonewell "_s + QLatin1StringView(TONEWELL_VERSION) + u'\n', {}};
    case Arguments::Request::Refused:
        return ArgumentsAnswer{
            2, {}, u"tonewell: unexpected argument '%1'\nTry 'tonewell --help'.\n"_s.arg(arguments.Refused)};
    case Arguments::Request::Run: break;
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
