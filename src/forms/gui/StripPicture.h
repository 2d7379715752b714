#pragma once
// The picture the two strips show: raised button faces in the old three-dimensional manner,
// each with its symbol and a caption under it, painted as vectors so it stays crisp at any
// device pixel ratio.

#include "forms/gui/ButtonStrip.h"

class QPainter;

namespace tw {

inline constexpr int StripPitch = 34;      // cell to cell, in pixels
inline constexpr int StripFaceWidth = 33;  // a face; the pixel between faces is the strip's ground
inline constexpr int StripFaceHeight = 21; // the face fills the top rows, the caption lies under it

// Paints the strip's whole picture with its top-left corner at the painter's origin.
void PaintStripPicture(QPainter& painter, ButtonStrip::Kind kind);

} // namespace tw
