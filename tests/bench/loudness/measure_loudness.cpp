// Measures the loudness of one disc with the meter, as the player would on a disc it has not
// seen, and says how long it took: for the CPU figures of the ruler's waveform.
//   tonewell_bench_loudness DISC
// The cache is a fresh empty folder, so the whole disc is read; the meter's thread is the one
// that works, at its own low priority. Prints the sectors, the seconds of wall time, and the
// size of the cache file written.

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "device/discs/DiscDrive.h"
#include "device/discs/LoudnessCache.h"

using namespace tw;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DISC\n", argv[0]);
        return 2;
    }
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication app(argc, argv);
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    const QString disc = QString::fromLocal8Bit(argv[1]);
    if (!drive.LoadDisc(disc))
        return 1;
    QElapsedTimer clock;
    clock.start();
    drive.SetLoudnessWanted(true);
    while (!drive.Loudness().Complete) {
        if (!drive.Meter().Measuring() && !drive.Loudness().Complete) {
            std::fprintf(stderr, "the meter stopped before the end\n");
            return 1;
        }
        QThread::msleep(20);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const DiscLoudness l = drive.Loudness();
    const QString file = PeaksCachePath(DiscIdOfLayout(OpenDisc(disc).Take()->Layout()));
    // The meter writes its cache file after the last peaks are handed over.
    while (drive.Meter().Measuring())
        QThread::msleep(5);
    std::printf("sectors %lld, measured by the meter: %lld, %.3f s wall, cache file %lld bytes\n",
                qint64(l.Peaks.size()), drive.Meter().SectorsRead(), seconds, QFileInfo(file).size());
    return 0;
}
