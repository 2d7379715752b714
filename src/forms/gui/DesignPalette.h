#pragma once
// The design's colours and font: the greys the window, its sunken frames and the picture strips
// are drawn in, and the palette and font every control of the main window takes, whatever the
// desktop's theme.

#include <QColor>
#include <QFont>
#include <QPalette>

namespace tw {

inline const QColor DesignGrey(0xC0, 0xC0, 0xC0);     // the window's and the strips' ground
inline const QColor DesignDarkGrey(0x80, 0x80, 0x80); // shadows, etched lines, disabled text
inline const QColor DesignEtchLight(0xE0, 0xE0, 0xE0); // the light half of the etched rule

// The colours the window and all its controls are drawn in, whatever the desktop's theme.
QPalette DesignPalette();
// The window's font: the desktop's general font at the design's 8.25 points.
QFont DesignFont();

} // namespace tw
