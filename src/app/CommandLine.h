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

namespace tw {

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

// The drive or file a DISC names: "cdda://sr0", "cdda:sr0" and "cdda:///dev/sr0" the drive
// /dev/sr0, "file:///path" the local file; anything else is a path, taken as it is. A file: or
// cdda: URL that names no local file or drive ("file://", "cdda://", "file://host/a.cue") is
// also taken as it is, so that opening it fails and says what was given.
QString DiscFromArgument(const QString& argument);

} // namespace tw
