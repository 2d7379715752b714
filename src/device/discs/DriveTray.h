#pragma once
// The tray of a physical drive. A move runs on the drive's worker and is waited for a while: one
// that has not answered by then is kept, and its answer is taken in on a later status event.

#include <memory>
#include <optional>

#include <QString>

namespace tw {

struct DriveAccess;
class DriveWorker;
struct TrayMove;

class DriveTray {
public:
    DriveTray();
    ~DriveTray();

    // Moves the tray of the drive at path out (opens) or in, and returns once it has moved.
    // Throws DeviceError with the drive's reason when it refuses, and when it has not answered
    // within TrayAnswerMs (the move is then kept, see TakeAnswer); while a move is kept, another
    // is refused at once.
    void Move(bool opens, const QString& path, const DriveAccess& access, DriveWorker& worker);
    // The way a kept move went, once it has answered: true when the tray came out, false when it
    // went in. Nothing while it has not answered, or when it did not move (its reason goes to
    // standard error).
    std::optional<bool> TakeAnswer();
    // A move is kept that has not answered yet.
    bool Moving() const { return m_kept != nullptr; }
    // The kept move's answer no longer counts (the disc was taken out).
    void Forget() { m_kept.reset(); }

private:
    std::shared_ptr<TrayMove> m_kept;
};

} // namespace tw
