#pragma once
// The waveform behind the ruler: whether it is shown (the popup menu's "Show Waveform", kept in
// the settings file), asking the device to measure the disc, and drawing the ruler again as the
// measurement comes in.

#include "player/StatusPass.h"
#include "timeline/RulerView.h"

namespace tw {

struct Player;

// Start-up: shows the waveform if the settings file says so.
void RestoreWaveform(Player& p);
// The popup menu's line: shows or hides it, and keeps the choice.
void ToggleWaveform(Player& p);
// The status pass's part: every few passes, the ruler is drawn again if more of the disc has
// been measured since it was last drawn.
void RefreshWaveform(Player& p);
// DrawRuler's part: the loudness the background shows, if any.
void AddWaveform(Player& p, RulerBackground& background);

// Passes between two looks at the measurement: one a second.
inline constexpr int WaveformLookPasses = 1000 / StatusPassMs;

} // namespace tw
