#pragma once
// A physical drive for the drive's tests, reached through DriveAccess: the disc in it is an image
// the test wrote (read by the real back ends), and its tray opens, refuses or hangs as the test
// says. Everything but the setters runs on the drive's worker thread.

#include <condition_variable>
#include <mutex>

#include <QString>

#include "device/discs/DiscDrive.h"

namespace tw::fixtures {

class FakeDrive {
public:
    static constexpr QStringView Path = u"/dev/fake-cd";

    // image: what a read of the drive opens while its tray is in.
    explicit FakeDrive(QString image) : m_image(std::move(image)) { }

    // The drive's way to this one. Each tray move takes trayMs; Eject waits answerMs for it.
    DriveAccess Access(int answerMs = 10000, int trayMs = 40);

    void SetTrayRefuses(bool refuses);
    // Tray moves wait until ReleaseTray.
    void HoldTray();
    void ReleaseTray();
    // Each read of the disc takes this long.
    void SetReadMs(int ms);

    bool TrayOut();
    int ReadsBegun();
    int ReadsFinished();
    // True once a read began while the tray was out or still moving.
    bool ReadWithTrayNotIn();

private:
    OpenedDisc Read();
    Result<> MoveTray(bool out, int trayMs);

    const QString m_image;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_refuses = false;
    bool m_held = false;
    bool m_out = false;
    bool m_moving = false;
    bool m_readNotIn = false;
    int m_readMs = 0;
    int m_readsBegun = 0;
    int m_readsFinished = 0;
};

} // namespace tw::fixtures
