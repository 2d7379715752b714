// ToneWell: builds the pieces, wires the window's intents to the controller, and runs.

#include "app/Controller.h"
#include "app/Player.h"
#include "app/gui/Wiring.h"
#include "app/desktop/DesktopId.h"
#include "app/desktop/MprisService.h"
#include "device/discs/DiscDrive.h"
#include "editlist/EditList.h"
#include "forms/gui/MainWindow.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* Usage =
    "Usage: tonewell [OPTION]... [DISC]\n"
    "Play an audio CD or a CD image and mark passages of it.\n"
    "\n"
    "DISC is a CD drive (for example /dev/cdrom), a CUE sheet, a cdrdao TOC file,\n"
    "an NRG image or a single audio file. Without DISC the system's CD drive is used\n"
    "when there is one, otherwise the built-in demo disc.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -v, --version  output version information and exit\n"
    "\n"
    "Edit lists and the window position are kept in tonewell.ini beside the program\n"
    "when that directory is writable, otherwise in $XDG_CONFIG_HOME/tonewell/.\n";

// Parsed before the application object exists, so --help works without a display.
struct Arguments {
    bool help = false;
    bool version = false;
    const char* disc = nullptr;
    const char* error = nullptr;
};

Arguments ParseArguments(int argc, char** argv)
{
    Arguments a;
    bool onlyPositional = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!onlyPositional && std::strcmp(arg, "--") == 0) {
            onlyPositional = true;
        } else if (!onlyPositional && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
            a.help = true;
        } else if (!onlyPositional && (std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--version") == 0)) {
            a.version = true;
        } else if (!onlyPositional && arg[0] == '-' && arg[1] != '\0') {
            a.error = arg;
        } else if (!a.disc) {
            a.disc = arg;
        } else {
            a.error = arg;
        }
    }
    return a;
}

// A desktop hands over an audio CD as "cdda://sr0" (or "cdda:///dev/sr0"), a file as
// "file:///path": the drive or the file itself.
QString DiscFromArgument(const QString& argument)
{
    const QUrl url(argument);
    if (url.scheme() == u"file"_s)
        return url.toLocalFile();
    if (url.scheme() == u"cdda"_s) {
        const QString device = url.host().isEmpty() ? url.path() : url.host();
        return device.startsWith(u'/') ? device : u"/dev/"_s + device;
    }
    return argument;
}

} // namespace

int main(int argc, char** argv)
{
    const Arguments args = ParseArguments(argc, argv);
    if (args.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (args.version) {
        std::printf("tonewell %s\n", TONEWELL_VERSION);
        return 0;
    }
    if (args.error) {
        std::fprintf(stderr, "tonewell: unexpected argument '%s'\nTry 'tonewell --help'.\n", args.error);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"tonewell"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(TONEWELL_VERSION));
    QApplication::setDesktopFileName(tw::DesktopFileId());

    const QString programDir = QCoreApplication::applicationDirPath();
    tw::SettingsFile settings(tw::LocateSettingsFile(programDir));
    tw::EditList edl;
    const QString disc = args.disc ? DiscFromArgument(QString::fromLocal8Bit(args.disc)) : QString();
    std::unique_ptr<tw::CdDevice> device = tw::CreateCdDevice(disc);
    tw::MainWindow window;
    window.SetEditList(&edl);
    tw::Player player{{}, *device, window, settings, edl, programDir};
    tw::Controller controller(player);
    controller.SetNamedDisc(disc);

    tw::WireWindow(window, controller);

    // Media keys and sound menus reach the player over the session bus, when there is one.
    tw::MprisService mpris(player, {.Raise = [&window] { window.showNormal(); window.raise(); window.activateWindow(); },
                                    .Quit = [&window] { window.close(); }});
    mpris.Register();

    // Start-up runs inside the event loop, so that closing the window while the device opens
    // ends the program.
    QTimer::singleShot(0, &controller, &tw::Controller::Load);
    const int status = app.exec();
    // The window may have been closed by the system rather than by the user.
    controller.QueryUnload();
    return status;
}
