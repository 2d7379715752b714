// ToneWell: builds the pieces, wires the window's intents to the controller, and runs.

#include "app/Controller.h"
#include "app/desktop/DesktopId.h"
#include "app/desktop/MprisService.h"
#include "app/desktop/SingleInstance.h"
#include "app/gui/Wiring.h"
#include "device/discs/DiscDrive.h"
#include "editlist/EditList.h"
#include "forms/gui/MainWindow.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr const char* Usage =
    "Usage: tonewell [OPTION]... [DISC]\n"
    "Play an audio CD or a CD image and mark passages of it.\n"
    "\n"
    "DISC is a CD drive (for example /dev/cdrom), a CUE sheet, a cdrdao TOC file,\n"
    "an NRG image or a single audio file. Without DISC the system's CD drive is used\n"
    "when there is one, otherwise the built-in demo disc. With a ToneWell window\n"
    "already open, DISC goes into that window and no other window opens.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -v, --version  output version information and exit\n"
    "\n"
    "Edit lists and the window position are kept in ~/.config/tonewell/tonewell.ini\n"
    "($XDG_CONFIG_HOME/tonewell/), or in a tonewell.ini already beside the program.\n";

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

int Run(int argc, char** argv)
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

    // One window per user: with a window already running, this start hands it the disc (or only
    // raises it) and ends, before it opens any device or settings file.
    const QString argument = args.disc ? QString::fromLocal8Bit(args.disc) : QString();
    tw::SingleInstance instance(QDBusConnection::sessionBus());
    const tw::SingleInstance::Claimed claimed = instance.Claim(tw::DiscToHandOver(argument, QDir::currentPath()));
    if (claimed.Result == tw::SingleInstance::Outcome::HandedOver)
        return 0;
    if (!claimed.Note.isEmpty())
        std::fprintf(stderr, "tonewell: %s\n", qPrintable(claimed.Note));

    const QString programDir = QCoreApplication::applicationDirPath();
    tw::SettingsFile settings(tw::LocateSettingsFile(programDir));
    tw::EditList edl;
    const QString disc = tw::DiscFromArgument(argument);
    std::unique_ptr<tw::CdDevice> device = tw::CreateCdDevice(disc);
    tw::MainWindow window;
    window.SetEditList(&edl);
    tw::Player player{{}, *device, window, settings, edl, programDir};
    tw::Controller controller(player);
    controller.SetNamedDisc(disc);

    // Before the controller's own handler, which asks the save question: a start while it is
    // asked opens a window of its own rather than handing its disc to a window on its way out.
    QObject::connect(&window, &tw::MainWindow::CloseRequested, &instance, &tw::SingleInstance::Release);
    tw::WireWindow(window, controller);

    // Media keys and sound menus reach the player over the session bus, when there is one.
    const auto raiseWindow = [&window] { window.showNormal(); window.raise(); window.activateWindow(); };
    tw::MprisService mpris(player, {.Raise = raiseWindow, .Quit = [&window] { window.close(); }});
    mpris.Register();

    // A disc another start hands over goes in as a dropped one does, never while a question or
    // a box is up (a drop cannot come then either).
    instance.SetHooks({.Raise = raiseWindow,
                       .OpenDisc = [&controller](const QString& path) { controller.DiscDropped(path); },
                       .Busy = [] { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }});

    // Start-up runs inside the event loop, so that closing the window while the device opens
    // ends the program.
    QTimer::singleShot(0, &controller, [&controller, &instance] {
        controller.Load();
        instance.Started();
    });
    const int status = app.exec();
    // The window may have been closed by the system rather than by the user.
    instance.Release();
    controller.QueryUnload();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const int status = Run(argc, argv);
    // Everything of ours is saved, closed and destroyed by now. The process then ends without
    // the libraries' exit-time destructors: Qt Multimedia's connection to the sound server is
    // torn down by one of them while its own thread may still be dispatching, which aborts now
    // and then after a lot of sound streams were opened and closed.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(status);
}
