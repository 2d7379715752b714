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

// A disc image standing in for the disc in a drive, so that the drive's own path (paranoia's
// reads, the table and CD-Text as a drive reports them, its messages) runs without a drive.
// The program itself only ever opens the system's drives; tests open their images this way.
struct DriveImage {
    // A CUE sheet (its BIN named as the sheet is), a cdrdao TOC or an NRG image; empty: no disc
    // is in the drive.
    QString Image;
    // The sectors, counted from the start of the program area, that a read of the medium fails
    // on, as on a scratched disc; called on the thread that reads.
    std::function<bool(qint64 sector)> Unreadable;
};

// Reads medium as the disc in the drive at drivePath (which names the drive in messages).
OpenedDisc OpenDriveOn(const QString& drivePath, const DriveImage& medium);

} // namespace tw
