#pragma once
// What assistive tools see of the ruler: a slider whose value is the position (in seconds, up
// to the disc's length, and as the caption shows it) and whose description tells the position
// as the caption shows it and names the two marks as the mark label shows them. Setting its value plays from there, as a left press on
// the ruler at that time does.

namespace tw {

// Makes every RulerWidget show itself so; the first call does it, later ones change nothing.
void InstallRulerAccessibility();

} // namespace tw
