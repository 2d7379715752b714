// Plays a disc through the drive and its sound path, with nothing else of the program around
// it, at a speed (and a volume, and transposed by a number of semitones) given on the command
// line, for a number of seconds; then prints where the disc got to. For measuring what playing
// at another speed or pitch costs, beside a player that plays the same file.
//
//   play_at_speed [--pitch=SEMITONES] DISC SPEED SECONDS [VOLUME]

#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

#include "device/discs/DiscDrive.h"

using namespace Qt::StringLiterals;
using namespace tw;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int pitch = 0;
    if (args.size() > 1 && args[1].startsWith(u"--pitch="_s)) {
        bool number = false;
        pitch = args[1].mid(8).toInt(&number);
        if (!number) {
            std::fprintf(stderr, "play_at_speed: %s is no number of semitones\n", qPrintable(args[1]));
            return 2;
        }
        args.removeAt(1);
    }
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: play_at_speed [--pitch=SEMITONES] DISC SPEED SECONDS [VOLUME]\n");
        return 2;
    }
    DiscDrive drive(AudioEngine::OutputChoice::DefaultDevice);
    if (!drive.LoadDisc(args[1]))
        return 1;
    drive.SetUpdateInterval(200); // the player's status passes
    drive.Command(DeviceCommand::Open);
    if (!drive.SetSpeed(args[2].toInt())) {
        std::fprintf(stderr, "play_at_speed: speed %s refused\n", qPrintable(args[2]));
        return 2;
    }
    if (!drive.SetPitch(pitch)) {
        std::fprintf(stderr, "play_at_speed: pitch %d refused\n", pitch);
        return 2;
    }
    if (args.size() > 4 && !drive.SetVolume(args[4].toDouble())) {
        std::fprintf(stderr, "play_at_speed: volume %s refused\n", qPrintable(args[4]));
        return 2;
    }
    const TimeMs from = drive.Position();
    drive.Command(DeviceCommand::Play);
    QTimer::singleShot(int(args[3].toDouble() * 1000), Qt::PreciseTimer, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("played %d ms of disc from %d ms\n", drive.Position() - from, from);
    return 0;
}
