#pragma once
// How loud the disc plays, in whole percent of the sound server's perceptual scale (100 =
// unchanged). The device applies it; the settings file keeps it from one run to the next in a
// section of its own ("Sound", which no disc id can be: those are hexadecimal digits).

namespace tw {

struct Player;

constexpr int VolumeStepPercent = 5;

// The device's volume in whole percent.
int VolumePercent(const Player& p);
// Sets the device to percent (clamped to 0 .. 100); false when the device refused it.
bool ChangeVolume(Player& p, int percent);
// steps of VolumeStepPercent up (positive) or down (negative).
void StepVolume(Player& p, int steps);

// The stored volume (100 when the file says nothing, or nothing that is a volume).
int StoredVolumePercent(Player& p);
// Called at start-up once the device is open.
void RestoreVolume(Player& p);
// Called inside the shutdown's settings update with the volume the device had before it was
// closed: writes it only when it differs from the stored one, so a file that never had one
// gets none while the volume stays at 100.
void WriteVolumeIfChanged(Player& p, int percent);

} // namespace tw
