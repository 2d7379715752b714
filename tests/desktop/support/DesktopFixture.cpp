/*
 * Sets a player and its media-player service going on a simulated device, with no real drive or
 * window. OpenWith puts a disc in and has its tracks read, and Pass moves the clock before it
 * raises the status event, so the player and then the service see the new position.
 */
#include "DesktopFixture.h"

#include "player/Disc.h"
#include "player/StatusPass.h"

namespace tw {

SimulatedDisc ThreeTrackDisc()
{
    return {{2000, 185000, 412500}, 600000};
}

DesktopFixture::DesktopFixture()
{
    settings = std::make_unique<SettingsFile>(dir.filePath(QStringLiteral("tonewell.ini")));
    player = std::unique_ptr<Player>(new Player{{}, device, window, *settings, edl, dir.path()});
    // The status pass runs first on each status event, as the controller connects first.
    QObject::connect(&device, &CdDevice::StatusUpdate, &device, [this] { StatusPass(*player); });
    // The hooks only count or record, so a test can tell when the service asked for the window.
    service = std::make_unique<MprisService>(
        *player, MprisService::WindowHooks{[this] { ++raised; }, [this] { ++quitted; },
                                             [this](const QString& disc) { opened.append(disc); }});
}

void DesktopFixture::OpenWith(const SimulatedDisc& disc)
{
    device.InsertDisc(disc);
    device.Command(DeviceCommand::Open);
    player->S.Loaded = true;
    ReadTOC(*player);
}

void DesktopFixture::Pass(int count)
{
    for (int i = 0; i < count; ++i) {
        device.Advance(200);
        device.RaiseStatusUpdate();
    }
}

} // namespace tw
