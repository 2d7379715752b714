#pragma once
// What assistive tools see of a picture strip: a tool bar of push buttons, one per cell, each
// with its name, its place on the screen and a press action (JUMP's also its 6 s and 12 s jumps).

namespace tw {

// Makes every ButtonStrip show itself so; the first call does it, later ones change nothing.
void InstallStripAccessibility();

} // namespace tw
