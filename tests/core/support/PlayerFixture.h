#pragma once
// A whole player on the simulated device, a fake window and a settings file in a temporary
// directory: what most core tests start from.

#include "FakeWindow.h"

#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QTemporaryDir>

#include <memory>

namespace tw {

// The three-track disc most examples use: starts 2000, 185000, 412500; length 600000.
SimulatedDisc ThreeTrackDisc();
// A disc of n tracks of 3 minutes each, track 1 at 2000.
SimulatedDisc EvenDisc(int n);

// A track table as ReadTOC leaves it, for the pure functions that only read one.
TrackTable MakeToc(const QList<TimeMs>& starts, TimeMs length);
// The table of ThreeTrackDisc.
TrackTable ThreeTracks();

struct PlayerFixture {
    QTemporaryDir dir;
    SimulatedDevice device;
    FakeWindow window;
    std::unique_ptr<SettingsFile> settings;
    EditList edl;
    std::unique_ptr<Player> player;

    // The settings file is dir/tonewell.ini; the recovery dir is dir/state/tonewell.
    PlayerFixture();

    // Opens the device (no start-up sequence), loads disc and reads it as start-up would.
    void OpenWith(const SimulatedDisc& disc);
    // Advances the simulated clock by 200 ms and runs one status pass.
    void Pass(int count = 1);
    QString SettingsText() const;
};

} // namespace tw
