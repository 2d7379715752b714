#pragma once
// The command line, `tonewell [OPTION]... [DISC]`, and the drive or file a DISC names. It is
// read twice. Before the application object exists: --help and --version, and a mistake no
// option of the window system's could explain, answer there, without a display. Once the
// application has taken out the window system's own options (-style fusion, -platform xcb,
// -reverse), the rest is read again and decides.

#include "types/Result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tw {

// One option of ours, as the parser takes it and as --help and the manual page show it. The
// parser, the check for words not ours and the option lines of --help are all made from the
// one table, so an option cannot be taken and left out of the help, or the other way round.
struct CommandLineOption {
    const char16_t* Long;  // "export-labels"; typed with one dash or two
    const char16_t* Short; // "h", or empty
    const char16_t* Value; // the value the option itself takes ("FILE"), or empty for none
    const char16_t* Shown; // the words after the names in --help: "FILE DISC", or empty
    const char16_t* Does;  // what it does, for --help; a '\n' starts a continuation line
};
std::span<const CommandLineOption> CommandLineOptions();
// "-h, --help" or "--export-labels FILE DISC": the option as --help and the manual page name it.
QString OptionSynopsis(const CommandLineOption& option);

struct Arguments {
    enum class Request {
        Run,     // open the window, on Disc when one is named
        Help,    // print the usage text
        Version, // print the version
        Refused, // Refused names the first argument that is no option and no DISC
        ExportLabels, // write DISC's stored list to LabelsFile as a label file; no window
        ImportLabels, // add the labels of LabelsFile to DISC's stored list; no window
        ExportAudio,  // write DISC's passage From .. To to AudioFile; no window
        ListPassages, // print every disc's stored passages (as JSON with Json); no window, no DISC
    };
    Request Ask = Request::Run;
    QString Disc;       // DISC as given; empty without one
    QString Refused;    // as typed
    std::optional<Failure> Why; // with Refused: what is wrong, when it is more than an unexpected word
    QString LabelsFile; // ExportLabels, ImportLabels: the label file as given
    bool Force = false; // ExportLabels: replace LabelsFile when it exists
    QString AudioFile;  // ExportAudio: OUT as given
    QString From;       // ExportAudio: the passage's times as given, "[02] 01:23.4"
    QString To;
    bool Json = false;  // ListPassages: a JSON array rather than lines of tab-separated fields
};

// arguments begins with the program's name, as QCoreApplication::arguments() does. -h, --help,
// -v and --version may stand anywhere before "--" and win over any mistake; "--" makes every
// later argument a DISC. An option takes one dash or two (-help is --help).
Arguments ParseArguments(const QStringList& arguments);
// The reading before the application object exists. As ParseArguments, except that a refusal
// is put off (Run, no Disc read) when a single-dash word not ours stands before "--": the
// window system may take it out, and the value after it, once the application exists. Its
// options are single-dash words in Qt's documentation, so a two-dash word not ours is refused
// at once, and so are two DISCs with no such word before them: a script without a display
// still learns of its mistake.
Arguments ParseArgumentsEarly(const QStringList& arguments);

// What a start that opens no window prints, and the status it ends with: 0 for help and
// version, 2 for a refused argument. None for Run.
struct ArgumentsAnswer {
    int Status = 0;
    QString Out; // for standard output
    QString Err; // for standard error
};
std::optional<ArgumentsAnswer> AnswerArguments(const Arguments& arguments);

// A refusal or failure as every command-line message says it: "tonewell: " and one line with
// no closing full stop ("tonewell: --force goes only with --export-labels").
QString CommandLineMessage(const QString& why);

// The drive or file a DISC names: "cdda://sr0", "cdda:sr0" and "cdda:///dev/sr0" the drive
// /dev/sr0, "file:///path" the local file; anything else is a path, taken as it is. A file: or
// cdda: URL that names no local file or drive ("file://", "cdda://", "file://host/a.cue", a
// NUL as "%00", "cdda:.." outside /dev) is also taken as it is, so that opening it fails and
// says what was given.
QString DiscFromArgument(const QString& argument);

} // namespace tw
