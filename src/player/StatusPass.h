#pragma once
// The status pass, run on every status event of the device (every 200 ms): notices a disc
// arriving or leaving, ends or repeats the marked passage, starts a typed track, keeps a
// zoomed ruler on the playing track, shows the position in the caption and redraws the
// ruler's overlay. A failing step is skipped; the next pass runs as usual.
// A pass that leaves nothing for the next one to change says so: the status events may then
// rest (CdDevice::RestStatusUpdates) until something the user or the device does wakes them.

namespace tw {

struct Player;

// How often the device raises the status event that runs the pass.
inline constexpr int StatusPassMs = 200;

// True when the next pass could only show and do what this one did: paused or stopped with
// nothing counting down, or no disc in a drive whose mode says empty.
bool StatusPass(Player& p);

} // namespace tw
