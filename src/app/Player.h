#pragma once
// Everything the player's operations work on: the window's state and the four pieces outside
// it (the device, the window, the settings file and the edit list). One instance per window;
// every operation of every room takes it as its first argument.

#include "app/WindowState.h"

namespace tw {

class CdDevice;
class EditList;
class SettingsFile;
class WindowPort;

struct Player {
    WindowState S;
    CdDevice& CD;
    WindowPort& Window;
    SettingsFile& Settings;
    EditList& EDL;
    // The directory the program file lives in (the help document is found from it).
    QString ProgramDir;
};

// Runs one step of a pass that must go on when a step fails: a DeviceError or any other
// exception thrown inside fn abandons fn only. Returns false when fn failed.
template <typename Fn>
bool RunStep(Fn&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tw
