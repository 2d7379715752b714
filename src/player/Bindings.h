#pragma once
// Every input the program answers, bound once to a named operation: the window's keys (with
// their modifiers, and whether they act while the caption box has the focus), the popup menu's
// lines and a desktop media controller's requests; and, per operation, whether it waits for
// the new disc while one is being read. Keys.cpp looks keys up here, the popup menu is built
// from here, the media controller asks here, and --help and the help document's key list are
// checked against here. A new key is one row of the key table in Bindings.cpp.
//
// Space and Enter alone are not here: they belong to the focused control (Space presses the
// PAUSE cell or the focused button, Enter the window's default button), which only the window
// knows. The window says which of the few controls that rows name has the focus.

#include "player/Operation.h"

#include <QString>

#include <optional>
#include <span>

namespace tw {

// The modifiers a key row takes: none of Shift, Ctrl and Alt; at least one of them; any; Alt
// alone; Alt with Shift; Shift alone; any without Shift (its shifted key is another row's);
// Ctrl alone.
enum class Mods { None, Some, Any, Alt, AltShift, Shift, NoShift, Ctrl };
// Where a key acts: wherever the focus is (the focused control still gets the key), only
// outside the caption box (where it types), or wherever the focus is in place of the focused
// control (which never sees the key: a nudge moves no cursor and types nothing); only while
// the ruler has the focus; only while the transport strip's JUMP cell has it, in place of the
// strip's own press.
enum class Where { Anywhere, OutsideCaptionBox, InsteadOfFocus, OnRuler, OnJumpCell };
// The controls a row can be bound to, when one of them has the keyboard focus.
enum class FocusedControl { Other, Ruler, JumpCell };

// A run of virtual-key codes in code order; a single key is a run of one.
struct KeyRun {
    int First;
    int Last;
};
constexpr KeyRun Key(int code) { return {code, code}; }
constexpr KeyRun Keys(int first, int last) { return {first, last}; }

struct KeyBinding {
    KeyRun Codes;
    Mods Modifiers;
    Where Acts;
    Op Operation;
    // The operation's number for Codes.First; each later key of the run counts one up.
    int FirstNumber;
    // The keys as the help document and --help name them, and what they do.
    const char16_t* Name;
    const char16_t* Does;
};
std::span<const KeyBinding> KeyBindings();
// What keyCode with the shift bits runs, with the caption box focused or not and focus on the
// control it names; nothing when the key is bound to nothing there.
std::optional<Operation> KeyOperation(int keyCode, int shift, bool captionFocused,
                                      FocusedControl focus = FocusedControl::Other);
// Whether the window keeps keyCode with the shift bits from the focused control.
bool KeyTakenFromFocus(int keyCode, int shift, FocusedControl focus = FocusedControl::Other);

// The popup menu, top to bottom.
enum class LineKind {
    Item,
    Checkable,  // its check mark is the core's to set
    NeedsDisc,  // enabled by the core while a disc is in
    Separator,
    SpeedSteps, // a submenu of the speed steps, one checkable line each, each running Speed(step)
    InLastSubmenu, // a line at the end of the submenu made just before it
    LoopChoices, // the Loop submenu: the passes (LoopPasses(n)) and the waits (LoopWait(ms))
    PitchSteps, // a submenu of the semitones -12 .. 12, one checkable line each, running Pitch(step)
};
struct MenuLine {
    LineKind Kind;
    const char16_t* ObjectName;
    const char16_t* Text;
    Op Operation; // not for a separator
};
std::span<const MenuLine> PopupLines();

// A desktop media controller's requests (the MPRIS methods and writable properties).
// LoopTrack, LoopPlaylist and LoopNone are the three values of the LoopStatus property.
enum class DesktopRequest {
    Play, Pause, PlayPause, Stop, Next, Previous, Seek, SetPosition, Rate, Volume,
    LoopTrack, LoopPlaylist, LoopNone,
};
struct RequestBinding {
    DesktopRequest Asked;
    Op Operation;
    // Refused unless a disc is there to control; the others act with or without one.
    bool NeedsDisc;
    const char* Step; // the name its failure is reported under
};
const RequestBinding& BindingOf(DesktopRequest request);

// Whether what the window asks for waits, while a disc change is under way, for the new disc
// (and then runs on it, in order); the others run at once.
bool WaitsForNewDisc(Op op);
// The name a failure of the operation is reported under ("copying the table of contents").
const char* StepName(Op op);

} // namespace tw
