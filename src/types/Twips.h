#pragma once
// Window geometry is kept in twips, the unit the stored window position and every layout rule
// use: 15 to the pixel at 96 dpi, whatever the screen.

namespace tw {

inline constexpr int TwipsPerPixel = 15;

} // namespace tw
