#pragma once
// A player on the simulated device with the core tests' fake window, and the media-player
// service over it (not put on any bus): what the desktop tests start from.

#include "core/support/FakeWindow.h"

#include "app/desktop/MprisService.h"
#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QTemporaryDir>

#include <memory>

namespace tw {

// Three tracks: 2000, 185000, 412500; length 600000.
SimulatedDisc ThreeTrackDisc();

struct DesktopFixture {
    QTemporaryDir dir;
    SimulatedDevice device;
    FakeWindow window;
    std::unique_ptr<SettingsFile> settings;
    EditList edl;
    std::unique_ptr<Player> player;
    std::unique_ptr<MprisService> service;
    int raised = 0;
    int quitted = 0;
    QStringList opened; // the discs OpenUri handed to the window

    DesktopFixture();
    // Opens the device and reads the disc as start-up would.
    void OpenWith(const SimulatedDisc& disc);
    // Advances the simulated clock by 200 ms and runs one status pass, then the service's.
    void Pass(int count = 1);
    MediaControl& Control() { return service->Control(); }
};

} // namespace tw
