#pragma once
// What assistive tools see of the main window beyond its controls' own: the window as a frame
// named after the program (its caption, which is the status line, as its description), the
// caption box and the edit list by name, and each entry of the list as an item whose first
// action plays it, as the list's Play button does.

namespace tw {

struct WindowControls;

// Makes every main window and edit list show themselves so; the first call does it, later ones
// change nothing.
void InstallWindowAccessibility();
// Names the controls that show no words of their own.
void NameControlsForAssistiveTools(const WindowControls& controls);

} // namespace tw
