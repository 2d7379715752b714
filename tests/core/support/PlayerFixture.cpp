/*
 * Builds discs and track tables from plain numbers and drives a Player by hand on the simulated
 * device. A test constructs the fixture, calls OpenWith to load a disc, then Pass to move the
 * clock and let the player react.
 */
#include "PlayerFixture.h"

#include "player/Disc.h"
#include "player/StatusPass.h"

#include <QFile>

namespace tw {

SimulatedDisc ThreeTrackDisc()
{
    return {{2000, 185000, 412500}, 600000};
}

SimulatedDisc EvenDisc(int n)
{
    SimulatedDisc disc;
    for (int i = 0; i < n; ++i)
        disc.TrackStarts.append(2000 + i * 180000);
    // With n = 3 the tracks start at 2000, 182000 and 362000, and the disc ends at 542000.
    disc.Length = 2000 + n * 180000;
    return disc;
}

TrackTable MakeToc(const QList<TimeMs>& starts, TimeMs length)
{
    TrackTable toc;
    toc.TrackCount = int(starts.size());
    toc.DiscLength = length;
    for (int i = 0; i < starts.size(); ++i)
        toc.SetTrackStart(i + 1, starts[i]);
    // The entry past the last track holds the disc's end, so the last track's length is a
    // subtraction like the others: 600000 - 412500 = 187500.
    toc.SetTrackStart(toc.TrackCount + 1, length);
    return toc;
}

TrackTable ThreeTracks()
{
    return MakeToc({2000, 185000, 412500}, 600000);
}

PlayerFixture::PlayerFixture()
{
    settings = std::make_unique<SettingsFile>(dir.filePath(QStringLiteral("tonewell.ini")));
    player = std::unique_ptr<Player>(new Player{{}, device, window, *settings, edl, dir.path()});
    // Lists whose save failed are kept here, never in the home of whoever runs the tests.
    player->S.RecoveryDir = dir.filePath(QStringLiteral("state/tonewell"));
    player->S.DiscPlacesFile = dir.filePath(QStringLiteral("data/tonewell/discs.ini"));
}

void PlayerFixture::OpenWith(const SimulatedDisc& disc)
{
    // The disc goes in before the device is opened, and ReadTOC comes last because it needs both.
    device.InsertDisc(disc);
    device.Command(DeviceCommand::Open);
    player->S.Loaded = true;
    ReadTOC(*player);
}

void PlayerFixture::Pass(int count)
{
    for (int i = 0; i < count; ++i) {
        // Clock first, so each status pass runs 200 ms after the one before; Pass(5) covers one
        // second.
        device.Advance(200);
        StatusPass(*player);
    }
}

QString PlayerFixture::SettingsText() const
{
    QFile f(settings->Path());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace tw
