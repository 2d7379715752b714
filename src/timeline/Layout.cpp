#include "timeline/Layout.h"

#include <algorithm>

namespace tw {

WindowLayout ComputeLayout(int windowWidth, bool expanded)
{
    WindowLayout layout;
    layout.Width = std::max(windowWidth, MinimumWidth);
    layout.Height = expanded ? ExpandedHeight : CompactHeight;
    layout.RulerWidth = layout.Width - RulerMargin;
    // The transport strip's right edge lines up with the ruler's.
    layout.ButtonsLeft = RulerLeft + layout.RulerWidth - ButtonsWidth;
    return layout;
}

} // namespace tw
