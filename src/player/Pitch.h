#pragma once
// How high the disc plays, the speed kept: the steps of the Pitch menu and its keys, and what the
// caption says about it. The device holds the pitch, in semitones up or down; like the speed it
// starts at normal every run, and disc time stays disc time at any pitch.

#include <QString>

namespace tw {

struct Player;

// What the caption adds after its own text (and after the speed's): nothing untransposed,
// " · +2 st" or " · −3 st" otherwise.
QString PitchCaptionSuffix(int semitones);
// The Pitch menu's line for a step: "−12 st" .. "0 st (normal)" .. "+12 st".
QString PitchStepText(int semitones);

// Sets the device to semitones (clamped to its range); the caption follows on the next status
// pass. False when the device refused it and plays on as it did.
bool ChangePitch(Player& p, int semitones);
void PitchDown(Player& p);
void PitchUp(Player& p);
void NormalPitch(Player& p);

} // namespace tw
