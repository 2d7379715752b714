#pragma once
// What the user does to the window, as the window reports it: one value per event, the only
// thing the window raises, and the controller takes each in one place. Buttons are 1 left,
// 2 right, 4 middle; shift is a bit set 1 Shift, 2 Ctrl, 4 Alt; geometry is in twips.

#include "player/Bindings.h"
#include "player/Operation.h"

#include <QString>

#include <variant>

namespace tw {

// A press on the transport strip or on the other strip, at x of the strip's width.
struct TransportPress {
    int Button, Shift;
    double XTwips, WidthTwips;
};
struct MorePress {
    int Button, Shift;
    double XTwips, WidthTwips;
};
// A press on the ruler, x in ruler units of the scale last drawn.
struct RulerPress {
    int Button, Shift;
    double X;
};
// A release over the window's own surface, not over a control; client twips.
struct SurfaceRelease {
    int Button, Shift, XTwips, YTwips;
};
// Every key press, seen before the focused control gets it (which it still does unless the key
// is bound in its place), and the control of the key rows' that has the focus, if any.
struct KeyPress {
    int Code, Shift;
    FocusedControl Focus = FocusedControl::Other;
};
// A list button, an entry's double click, a popup-menu line: the operation it names.
struct Chosen {
    Operation What;
};
// The mouse wheel over the strips, in notches up (positive) or down.
struct WheelTurn {
    int Notches;
};
struct CaptionBoxFocus {
    bool Focused;
};
// The edit of the mark times over the mark label: asked for (a double click on the label),
// its text entered (Enter), or left without setting anything (Escape, or the focus gone).
struct MarkTimesTyping {
    enum class Step { Open, Enter, Leave };
    Step What;
    QString Text; // what the edit holds, for Enter
};
// The size changed, or the window came back from minimised.
struct Resize { };
// Sent before the window closes; the close always goes ahead.
struct CloseRequest { };
// A local file dropped on the window, once the drop itself has finished.
struct Drop {
    QString Path;
};

using UserEvent = std::variant<TransportPress, MorePress, RulerPress, SurfaceRelease, KeyPress, Chosen,
                               WheelTurn, CaptionBoxFocus, MarkTimesTyping, Resize, CloseRequest, Drop>;

// Takes an event apart, one handler per kind: std::visit(Each{[](const KeyPress& k) {...}, ...}, e).
template <typename... Handlers>
struct Each : Handlers... {
    using Handlers::operator()...;
};

} // namespace tw
