#pragma once
// The design places its controls in twips; the widgets stand in whole pixels. These turn one
// into the other, rounding to the nearest pixel, for the window and everything it lays out.

#include <QRect>

#include "types/Twips.h"

namespace tw {

inline int Px(int twips) { return qRound(double(twips) / TwipsPerPixel); }

inline QRect PxRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

} // namespace tw
