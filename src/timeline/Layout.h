#pragma once
// The window's two heights, its minimum width and the controls that follow the width.
// All sizes are twips of the whole window.

namespace tw {

inline constexpr int CompactHeight = 1350;
inline constexpr int ExpandedHeight = 3585;
inline constexpr int MinimumWidth = 5700;
inline constexpr int RulerLeft = 60;
inline constexpr int RulerMargin = 220; // window width - ruler width
inline constexpr int ButtonsWidth = 3555;

struct WindowLayout {
    int Width = 0;       // the window width after the minimum is applied
    int Height = 0;      // the height of the chosen layout
    int RulerWidth = 0;  // also the width of the two frames about the ruler
    int ButtonsLeft = 0; // left edge of the transport strip
};

WindowLayout ComputeLayout(int windowWidth, bool expanded);

} // namespace tw
