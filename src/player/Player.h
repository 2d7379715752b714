#pragma once
// Everything the player's operations work on: the window's state and the four pieces outside
// it (the device, the window, the settings file and the edit list). One instance per window;
// every operation in player/ takes it as its first argument.

#include "player/WindowState.h"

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

} // namespace tw
