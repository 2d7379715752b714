// ToneWell: builds the pieces, wires the window's intents to the controller, and runs.

#include "app/AudioCommand.h"
#include "app/CommandLine.h"
#include "app/Controller.h"
#include "app/EndSignals.h"
#include "app/LabelCommands.h"
#include "app/PassageCommands.h"
#include "app/desktop/DesktopId.h"
#include "app/desktop/MprisService.h"
#include "app/desktop/SingleInstance.h"
#include "app/gui/Wiring.h"
#include "device/discs/DiscDrive.h"
#include "device/discs/PassageWriter.h"
#include "editlist/EditList.h"
#include "forms/gui/MainWindow.h"
#include "player/Player.h"
#include "settings/DiscPlaces.h"
#include "settings/SettingsFile.h"
#include "types/Warn.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList CommandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int Answer(const tw::ArgumentsAnswer& answer)
{
    std::fputs(answer.Out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.Err.toLocal8Bit().constData(), stderr);
    return answer.Status;
}

bool IsLabelCommand(const tw::Arguments& args)
{
    return args.Ask == tw::Arguments::Request::ExportLabels || args.Ask == tw::Arguments::Request::ImportLabels
        || args.Ask == tw::Arguments::Request::ExportAudio;
}

// --export-labels, --import-labels and --export-audio: no window, no sound, no display needed.
int RunLabelCommand(const tw::Arguments& args)
{
    tw::SettingsFile settings(tw::LocateSettingsFile(QCoreApplication::applicationDirPath()));
    tw::DiscDrive drive(tw::AudioEngine::OutputChoice::SilentClock);
    // A disc that cannot be opened: the drive has said why.
    if (!drive.LoadDisc(tw::DiscFromArgument(args.Disc)))
        return 1;
    const tw::CommandOutcome outcome = args.Ask == tw::Arguments::Request::ExportAudio
        ? tw::RunAudioCommand(args, drive, tw::WritePassageAudio)
        : tw::RunLabelCommand(args, drive, settings);
    return Answer({outcome.Status, outcome.Out, outcome.Err});
}

// --list-passages: no window, no device, no display needed.
int ListPassages(const tw::Arguments& args)
{
    tw::SettingsFile settings(tw::LocateSettingsFile(QCoreApplication::applicationDirPath()));
    const tw::CommandOutcome outcome = tw::ListPassages(settings, tw::LocateDiscPlacesFile(), args.Json);
    return Answer({outcome.Status, outcome.Out, outcome.Err});
}

int Run(int argc, char** argv)
{
    // The application object needs a display: --help, --version and a plain mistake are
    // answered before it exists.
    const tw::Arguments early = tw::ParseArgumentsEarly(CommandLineOf(argc, argv));
    if (const auto answer = tw::AnswerArguments(early))
        return Answer(*answer);
    if (IsLabelCommand(early)) {
        QCoreApplication app(argc, argv);
        return RunLabelCommand(early);
    }
    if (early.Ask == tw::Arguments::Request::ListPassages) {
        QCoreApplication app(argc, argv);
        return ListPassages(early);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"tonewell"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(TONEWELL_VERSION));
    QApplication::setDesktopFileName(tw::DesktopFileId());
    // The application has taken the window system's options (-style, -platform ...) out of
    // the arguments; what is left is ours.
    const tw::Arguments args = tw::ParseArguments(QCoreApplication::arguments());
    if (const auto answer = tw::AnswerArguments(args))
        return Answer(*answer);
    if (IsLabelCommand(args))
        return RunLabelCommand(args);
    if (args.Ask == tw::Arguments::Request::ListPassages)
        return ListPassages(args);

    // One window per user: with a window already running, this start hands it the disc (or only
    // raises it) and ends, before it opens any device or settings file.
    const QString& argument = args.Disc;
    tw::SingleInstance instance(QDBusConnection::sessionBus());
    const tw::SingleInstance::Claimed claimed = instance.Claim(tw::DiscToHandOver(argument, QDir::currentPath()));
    if (claimed.Result == tw::SingleInstance::Outcome::HandedOver)
        return 0;
    if (!claimed.Note.isEmpty())
        tw::Warn(claimed.Note);

    const QString programDir = QCoreApplication::applicationDirPath();
    tw::SettingsFile settings(tw::LocateSettingsFile(programDir));
    tw::EditList edl;
    const QString disc = tw::DiscFromArgument(argument);
    std::unique_ptr<tw::CdDevice> device = tw::CreateCdDevice(disc);
    tw::MainWindow window;
    window.SetEditList(&edl);
    tw::Player player{{}, *device, window, settings, edl, programDir};
    player.S.WritePassage = tw::WritePassageAudio;
    tw::Controller controller(player);
    controller.SetNamedDisc(disc);
    controller.SetDiscInDrive(disc.isEmpty() ? tw::DefaultDrivePath() : disc);

    // The system ends the program (a logout, a closed terminal, Ctrl+C, kill): a changed list
    // goes to the recovery file, the device is closed, and the program ends as the signal asks,
    // with no question and no write of the settings file. Also while a box is up or a disc is
    // being read: the work runs from whatever event loop is running.
    tw::EndSignals endSignals;
    QObject::connect(&endSignals, &tw::EndSignals::Received, &controller, [&](int signal) {
        instance.Release();
        controller.EndedFromOutside();
        tw::EndSignals::Finish(signal);
    });
    endSignals.Install();
    // The session manager asks before the session ends: the same keeping, and nothing that
    // would hold up or cancel the logout.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller,
                     [&controller](QSessionManager&) { controller.SessionEnding(); }, Qt::DirectConnection);

    // Before the controller's own handler, which asks the save question: a start while it is
    // asked opens a window of its own rather than handing its disc to a window on its way out.
    QObject::connect(&window, &tw::MainWindow::Raised, &instance, [&instance](const tw::UserEvent& event) {
        if (std::holds_alternative<tw::CloseRequest>(event))
            instance.Release();
    });
    tw::WireWindow(window, controller);

    // Media keys and sound menus reach the player over the session bus, when there is one.
    const auto raiseWindow = [&window] { window.showNormal(); window.raise(); window.activateWindow(); };
    tw::MprisService mpris(player, {.Raise = raiseWindow,
                                    .Quit = [&window] { window.close(); },
                                    .OpenDisc = [&instance](const QString& path) { instance.OpenLater(path); }});
    mpris.Register();

    // A disc another start hands over goes in as a dropped one does, never while a question or
    // a box is up (a drop cannot come then either).
    instance.SetHooks({.Raise = raiseWindow,
                       .OpenDisc = [&controller](const QString& path) { controller.DiscHandedOver(path); },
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
    return Run(argc, argv);
}
