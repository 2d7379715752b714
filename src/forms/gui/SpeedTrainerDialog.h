#pragma once
// "Speed Trainer": the dialog that sets a tempo ladder (the speed to start at, the target, the
// step, and how many passes of the loop at each speed).

#include <optional>

#include "player/LoopPractice.h"

class QWidget;

namespace tw {

// Shows the dialog over parent with suggested filled in; the ladder set, or none when cancelled.
std::optional<SpeedLadder> AskSpeedLadder(QWidget* parent, const SpeedLadder& suggested);

} // namespace tw
