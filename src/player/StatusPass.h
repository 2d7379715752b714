#pragma once
// The status pass, run on every status event of the device (every 200 ms): notices a disc
// arriving or leaving, ends or repeats the marked passage, starts a typed track, keeps a
// zoomed ruler on the playing track, shows the position in the caption and redraws the
// ruler's overlay. A failing step is skipped; the next pass runs as usual.

namespace tw {

struct Player;

// How often the device raises the status event that runs the pass.
inline constexpr int StatusPassMs = 200;

void StatusPass(Player& p);

} // namespace tw
