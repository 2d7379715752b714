#pragma once
// How the drive reaches a physical drive: which paths name one, reading the disc in it and
// moving its tray. All but IsDrive may take seconds, so the drive calls them only on its worker
// thread. The defaults reach the system's drives; tests put a drive of their own here.

#include <functional>

#include <QString>

#include "device/discs/DiscSource.h"

namespace tw {

struct DriveAccess {
    std::function<bool(const QString& path)> IsDrive = IsDeviceNode;
    std::function<OpenedDisc(const QString& path)> ReadDisc = OpenDisc;
    std::function<Result<>(const QString& path)> OpenTray = EjectDriveTray;
    std::function<Result<>(const QString& path)> CloseTray = CloseDriveTray;
    // How long Eject waits for the tray to move before it stops waiting and fails. A tray takes
    // a second or two; a drive that takes more than twice that is not answering.
    int TrayAnswerMs = 5000;
};

} // namespace tw
