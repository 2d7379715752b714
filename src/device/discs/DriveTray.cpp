#include "device/discs/DriveTray.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <QDir>

#include "device/CdDevice.h"
#include "device/discs/DriveAccess.h"
#include "device/discs/DriveWorker.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

// A tray moving on the worker, and the drive's answer. The worker's job and the tray share it,
// so a move the tray stopped waiting for can still answer.
struct TrayMove {
    bool Opens = true;
    std::mutex Mutex;
    std::condition_variable Answered;
    bool Done = false;
    bool Moved = false;
    QString Why;

    bool WaitFor(int ms)
    {
        std::unique_lock lock(Mutex);
        return Answered.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done; });
    }
    bool Finished()
    {
        std::lock_guard lock(Mutex);
        return Done;
    }
};

DriveTray::DriveTray() = default;
DriveTray::~DriveTray() = default;

void DriveTray::Move(bool opens, const QString& path, const DriveAccess& access, DriveWorker& worker)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (m_kept)
        throw DeviceError(Failure(u"the tray has not answered yet"_s).About(shown));
    auto move = std::make_shared<TrayMove>();
    move->Opens = opens;
    worker.Post([move, path, tray = opens ? access.OpenTray : access.CloseTray] {
        const Result<> moved = tray(path);
        {
            std::lock_guard lock(move->Mutex);
            move->Moved = moved.Ok();
            move->Why = moved.Why();
            move->Done = true;
        }
        move->Answered.notify_all();
    });
    // The command has taken effect when it returns: the door is reported open only once the
    // tray is out, and a tray that stays put is a failure, not a door open for good.
    if (!move->WaitFor(access.TrayAnswerMs)) {
        m_kept = move;
        throw DeviceError(Failure(u"the tray does not answer"_s).About(shown));
    }
    if (!move->Moved)
        throw DeviceError(Failure(move->Why));
}

std::optional<bool> DriveTray::TakeAnswer()
{
    if (!m_kept || !m_kept->Finished())
        return std::nullopt;
    const std::shared_ptr<TrayMove> move = std::exchange(m_kept, nullptr);
    if (move->Moved)
        return move->Opens;
    Warn(move->Why);
    return std::nullopt;
}

} // namespace tw
