#pragma once
// What the caption says after the position: nothing, " - Paused" or " - Looping". The words are
// kept here only; every operation that changes what the caption says goes through
// SetCaptionSuffix, and the status pass shows it.

namespace tw {

struct Player;

enum class CaptionState { Plain, Paused, Looping };

void SetCaptionSuffix(Player& p, CaptionState state);
// The caption says state now.
bool CaptionSays(const Player& p, CaptionState state);

} // namespace tw
