#pragma once
// How fast the disc plays, the pitch kept: the steps of the Speed menu and its keys, and what
// the caption says about it. The device holds the speed; disc time stays disc time at any speed
// (the caption, the ruler, the marks and every jump count in ms of the disc).

#include <QString>

#include <span>

namespace tw {

struct Player;

// The steps offered, slowest first; 100 is normal speed.
std::span<const int> SpeedSteps();
// The next step below or above percent (which need not be a step); percent itself at either end.
int SlowerSpeedStep(int percent);
int FasterSpeedStep(int percent);
// What the caption adds after its own text: nothing at normal speed, " · 75%" otherwise.
QString SpeedCaptionSuffix(int percent);

// Sets the device to percent (clamped to its range); the caption follows on the next status
// pass. False when the device refused it and plays on as it did.
bool ChangeSpeed(Player& p, int percent);
void SlowerSpeed(Player& p);
void FasterSpeed(Player& p);
void NormalSpeed(Player& p);

} // namespace tw
