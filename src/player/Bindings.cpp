/*
 * Binds keys, popup menu lines and desktop requests to operations through constant tables, and
 * answers lookups over them. A key code with its shift bits and the focus is matched to a row by
 * RowOfKey; KeyOperation turns that row into a numbered operation, while KeyTakenFromFocus reads
 * the same row to decide whether the focused control misses the key. The two agree as long as they
 * are given the same code, bits and focus. A separate table, keyed by operation, says whether it
 * waits for a new disc and how its failure is named. Nothing here changes at run time, so the
 * lookups can be called in any order and the spans and references they return stay valid.
 */
#include "player/Bindings.h"

#include "input/KeyCodes.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// One row per key or run of keys; the first row that takes a key wins.
// clang-format off
constexpr KeyBinding KeyTable[] = {
    // keys                              modifiers   acts                      operation         first name                          does
    {Keys(Vk::F1, Vk::F12),              Mods::None, Where::Anywhere,          Op::HotKeyPlay,   1, u"F1 .. F12",                    u"play the entry captioned with the key's name"},
    {Keys(Vk::F1, Vk::F12),              Mods::Some, Where::Anywhere,          Op::HotKeyStore,  1, u"Shift/Ctrl/Alt+F1 .. F12",     u"store the marked passage captioned with the key's name"},
    {Keys(Vk::Digit0, Vk::Digit9),       Mods::Any,  Where::OutsideCaptionBox, Op::TrackDigit,   0, u"0 .. 9",                       u"type a track number"},
    {Keys(Vk::Pad0, Vk::Pad9),           Mods::Any,  Where::OutsideCaptionBox, Op::TrackDigit,   0, u"keypad 0 .. 9",                u"type a track number"},
    {Key(Vk::BracketLeft),               Mods::NoShift, Where::OutsideCaptionBox, Op::SlowerSpeed, 0, u"[",                      u"one speed step slower"},
    {Key(Vk::BracketRight),              Mods::NoShift, Where::OutsideCaptionBox, Op::FasterSpeed, 0, u"]",                      u"one speed step faster"},
    {Key(Vk::Backslash),                 Mods::NoShift, Where::OutsideCaptionBox, Op::NormalSpeed, 0, u"\\",                     u"normal speed"},
    {Key(Vk::BracketLeft),               Mods::Shift, Where::OutsideCaptionBox, Op::PitchDown,    0, u"{",                        u"one semitone lower"},
    {Key(Vk::BracketRight),              Mods::Shift, Where::OutsideCaptionBox, Op::PitchUp,      0, u"}",                        u"one semitone higher"},
    {Key(Vk::Backslash),                 Mods::Shift, Where::OutsideCaptionBox, Op::NormalPitch,  0, u"|",                        u"normal pitch"},
    {Key(Vk::Minus),                     Mods::Any,  Where::OutsideCaptionBox, Op::VolumeDown,   0, u"-",                            u"volume down"},
    {Key(Vk::PadMinus),                  Mods::Any,  Where::OutsideCaptionBox, Op::VolumeDown,   0, u"keypad -",                     u"volume down"},
    {Key(Vk::EqualsPlus),                Mods::Any,  Where::OutsideCaptionBox, Op::VolumeUp,     0, u"= or +",                       u"volume up"},
    {Key(Vk::PadPlus),                   Mods::Any,  Where::OutsideCaptionBox, Op::VolumeUp,     0, u"keypad +",                     u"volume up"},
    {Key(Vk::Pause),                     Mods::Any,  Where::Anywhere,          Op::PauseOrResume, 0, u"Pause",                       u"pause, or play on"},
    {Key(Vk::Left),                      Mods::Alt,      Where::InsteadOfFocus, Op::NudgeStart, -1, u"Alt+Left",              u"start mark a tenth earlier, and play from it"},
    {Key(Vk::Right),                     Mods::Alt,      Where::InsteadOfFocus, Op::NudgeStart, +1, u"Alt+Right",             u"start mark a tenth later, and play from it"},
    {Key(Vk::Comma),                     Mods::Alt,      Where::InsteadOfFocus, Op::NudgeEnd,   -1, u"Alt+,",                 u"end mark a tenth earlier, and play up to it"},
    {Key(Vk::Period),                    Mods::Alt,      Where::InsteadOfFocus, Op::NudgeEnd,   +1, u"Alt+.",                 u"end mark a tenth later, and play up to it"},
    {Key(Vk::Left),                      Mods::AltShift, Where::InsteadOfFocus, Op::NudgeEnd,   -1, u"Alt+Shift+Left",        u"end mark a tenth earlier, and play up to it"},
    {Key(Vk::Right),                     Mods::AltShift, Where::InsteadOfFocus, Op::NudgeEnd,   +1, u"Alt+Shift+Right",       u"end mark a tenth later, and play up to it"},
    {Key(Vk::Left),                      Mods::None, Where::OnRuler,    Op::SeekBy,      -5000, u"Left (ruler)",              u"play from 5 s earlier"},
    {Key(Vk::Right),                     Mods::None, Where::OnRuler,    Op::SeekBy,      +5000, u"Right (ruler)",             u"play from 5 s later"},
    {Key(Vk::Home),                      Mods::None, Where::OnRuler,    Op::SeekToDiscStart, 0, u"Home (ruler)",              u"play from the disc's start"},
    {Key(Vk::End),                       Mods::None, Where::OnRuler,    Op::SeekToLastTrack, 0, u"End (ruler)",               u"play from the last track's start"},
    {Key(Vk::Space),                     Mods::Shift, Where::OnJumpCell, Op::JumpBack,      2, u"Shift+Space (JUMP)",        u"JUMP back 6 s, as the right button does"},
    {Key(Vk::Space),                     Mods::Ctrl, Where::OnJumpCell, Op::JumpBack,       4, u"Ctrl+Space (JUMP)",         u"JUMP back 12 s, as the middle button does"},
    {Key(Vk::Menu),                      Mods::Any,  Where::OutsideCaptionBox, Op::PopupAtFocus, 0, u"Menu",                 u"open the popup menu by the focused control"},
};
// clang-format on

constexpr MenuLine PopupTable[] = {
    {LineKind::Item, u"mnuTOC", u"Copy &TOC", Op::CopyToc},
    {LineKind::Item, u"mnuEDL", u"Copy &EDL", Op::CopyEdl},
    {LineKind::Separator, u"mnuNull", u"", Op::CopyToc},
    {LineKind::Checkable, u"mnuOnTop", u"Stay On Top", Op::StayOnTop},
    {LineKind::Separator, u"mnuLabels", u"", Op::CopyToc},
    {LineKind::NeedsDisc, u"mnuExportLabels", u"Export Edit List\u2026", Op::ExportLabels},
    {LineKind::NeedsDisc, u"mnuImportLabels", u"Import Edit List\u2026", Op::ImportLabels},
    {LineKind::NeedsDisc, u"mnuExportAudio", u"Export Passage Audio\u2026", Op::ExportPassageAudio},
    {LineKind::Item, u"mnuAllPassages", u"All Passages\u2026", Op::AllPassages},
    {LineKind::Separator, u"mnuSpeedLine", u"", Op::CopyToc},
    {LineKind::SpeedSteps, u"mnuSpeed", u"Speed", Op::Speed},
    {LineKind::InLastSubmenu, u"mnuSpeedTrainer", u"Speed Trainer\u2026", Op::SpeedTrainer},
    {LineKind::PitchSteps, u"mnuPitch", u"Pitch", Op::Pitch},
    {LineKind::LoopChoices, u"mnuLoop", u"Loop", Op::LoopPasses},
    {LineKind::Separator, u"mnuWaveformLine", u"", Op::CopyToc},
    {LineKind::Checkable, u"mnuWaveform", u"Show &Waveform", Op::ShowWaveform},
};

// One row for each DesktopRequest value, found by BindingOf; a new value needs a row here and, if
// its operation is new, one in OperationTable too. Rate and Volume are the two that act without a
// disc.
constexpr RequestBinding RequestTable[] = {
    {DesktopRequest::Play, Op::PlayFromCurrent, true, "Play from the desktop"},
    {DesktopRequest::Pause, Op::PauseWhilePlaying, true, "Pause from the desktop"},
    {DesktopRequest::PlayPause, Op::PlayOrPause, true, "PlayPause from the desktop"},
    {DesktopRequest::Stop, Op::StopAtTrackStart, true, "Stop from the desktop"},
    {DesktopRequest::Next, Op::SkipForward, true, "Next from the desktop"},
    {DesktopRequest::Previous, Op::SkipBack, true, "Previous from the desktop"},
    {DesktopRequest::Seek, Op::PlayFrom, true, "Seek from the desktop"},
    {DesktopRequest::SetPosition, Op::PlayFrom, true, "SetPosition from the desktop"},
    {DesktopRequest::Rate, Op::Speed, false, "a speed from the desktop"},
    {DesktopRequest::Volume, Op::Volume, false, "a volume from the desktop"},
    {DesktopRequest::LoopTrack, Op::LoopTrack, true, "looping the track from the desktop"},
    {DesktopRequest::LoopPlaylist, Op::LoopDisc, true, "looping the disc from the desktop"},
    {DesktopRequest::LoopNone, Op::EndLoop, true, "ending the loop from the desktop"},
};

// Every operation the window can ask for waits for the new disc: the list and the marks then
// belong to no disc. The desktop's own are refused meanwhile instead (there is no disc to
// control), and never reach here from the window.
struct OperationRow {
    Op Name;
    // Set per operation and not by who asks: ShowWaveform and LoopPasses stand in the popup menu
    // but have false here, so they run at once during a disc change, while Speed has true although
    // a desktop request maps to it as well.
    bool Waits;
    // Distinct from the Step of a RequestBinding: PlayFromCurrent is "playing on" here and "Play
    // from the desktop" there.
    const char* Step;
};
// Rows are found by Name, so their order carries no meaning. Each operation named in the key,
// popup and request tables has its row here, and a new one must get its own before WaitsForNewDisc
// or StepName is asked about it.
constexpr OperationRow OperationTable[] = {
    {Op::PlayFromCurrent, true, "playing on"},
    {Op::PauseOrResume, true, "pausing or playing on"},
    {Op::SkipBack, true, "skipping back"},
    {Op::SkipForward, true, "skipping forward"},
    {Op::PauseWhilePlaying, false, "pausing"},
    {Op::PlayOrPause, false, "playing or pausing"},
    {Op::StopAtTrackStart, false, "stopping"},
    {Op::PlayFrom, false, "playing from a time"},
    {Op::LoopTrack, false, "looping the track"},
    {Op::LoopDisc, false, "looping the disc"},
    {Op::EndLoop, false, "ending the loop"},
    {Op::StoreEntry, true, "storing the passage"},
    {Op::PlaySelectedEntry, true, "playing the selected entry"},
    {Op::DeleteEntry, true, "deleting the entry"},
    {Op::ClearEntries, true, "clearing the list"},
    {Op::HotKeyPlay, true, "playing a hot key"},
    {Op::HotKeyStore, true, "storing a hot key"},
    {Op::TrackDigit, true, "typing a track"},
    {Op::SlowerSpeed, true, "a slower speed"},
    {Op::FasterSpeed, true, "a faster speed"},
    {Op::NormalSpeed, true, "normal speed"},
    {Op::Speed, true, "a speed"},
    {Op::PitchDown, true, "a lower pitch"},
    {Op::PitchUp, true, "a higher pitch"},
    {Op::NormalPitch, true, "normal pitch"},
    {Op::Pitch, true, "a pitch"},
    {Op::VolumeDown, true, "turning the volume down"},
    {Op::VolumeUp, true, "turning the volume up"},
    {Op::VolumeSteps, true, "turning the volume"},
    {Op::Volume, true, "a volume"},
    {Op::CopyToc, true, "copying the table of contents"},
    {Op::CopyEdl, true, "copying the edit list"},
    {Op::StayOnTop, true, "Stay On Top"},
    {Op::ExportLabels, true, "exporting the edit list"},
    {Op::ImportLabels, true, "importing labels"},
    {Op::ExportPassageAudio, true, "exporting the passage as audio"},
    {Op::AllPassages, true, "playing a passage from the list of all"},
    {Op::NudgeStart, true, "nudging the start mark"},
    {Op::NudgeEnd, true, "nudging the end mark"},
    {Op::ShowWaveform, false, "showing the waveform"},
    {Op::LoopPasses, false, "choosing the loop's repeats"},
    {Op::LoopWait, false, "choosing the wait before a repeat"},
    {Op::SpeedTrainer, true, "the speed trainer"},
    {Op::SeekBy, true, "playing from a time nearby"},
    {Op::SeekToDiscStart, true, "playing from the disc's start"},
    {Op::SeekToLastTrack, true, "playing from the last track"},
    {Op::JumpBack, true, "jumping back"},
    {Op::PopupAtFocus, true, "opening the popup menu"},
};

const OperationRow& RowOf(Op op)
{
    const auto row = std::find_if(std::begin(OperationTable), std::end(OperationTable),
                                  [op](const OperationRow& r) { return r.Name == op; });
    // Q_ASSERT is compiled out of release builds, so a row for every operation asked about is a
    // precondition: the next line dereferences the result.
    Q_ASSERT(row != std::end(OperationTable));
    return *row;
}

// Tests the bit set that ShiftState builds: 1 Shift, 2 Ctrl, 4 Alt. Shift, Ctrl, Alt and AltShift
// compare the whole set, so a further modifier makes the row fail: Ctrl+Alt+Left is 6 and matches
// none of the rows for Left.
bool TakesModifiers(Mods mods, int shift)
{
    switch (mods) {
    case Mods::None: return shift == 0;
    case Mods::Some: return shift != 0;
    case Mods::Any: return true;
    case Mods::Shift: return shift == 1;
    // Looks at the Shift bit alone, so Ctrl+[ (2) still slows the speed. Ctrl+Shift+[ is 3, which
    // fails here and also fails Mods::Shift, so it is bound to nothing.
    case Mods::NoShift: return (shift & 1) == 0;
    case Mods::Alt: return shift == 4;
    case Mods::AltShift: return shift == 5;
    case Mods::Ctrl: return shift == 2;
    }
    // Each enumerator returns above; this line gives the function a result for a value outside the
    // enum.
    return false;
}

} // namespace

// The rows come in matching order, the order in which RowOfKey tries them.
std::span<const KeyBinding> KeyBindings()
{
    return KeyTable;
}

namespace {
// Whether a row acts with the focus where it is: a row bound to a control only on it.
bool ActsAt(Where acts, FocusedControl focus)
{
    switch (acts) {
    case Where::OnRuler: return focus == FocusedControl::Ruler;
    case Where::OnJumpCell: return focus == FocusedControl::JumpCell;
    // OutsideCaptionBox passes here as well, because FocusedControl has no value for the caption
    // box; KeyOperation applies that rule from its own captionFocused argument.
    default: return true;
    }
}

// The first row that takes keyCode with the shift bits with the focus where it is; nullptr when
// none does.
const KeyBinding* RowOfKey(int keyCode, int shift, FocusedControl focus)
{
    // A row must pass the code, modifier and focus tests together, and a failed one does not end
    // the search: Alt+F5 fails the first row, which wants no modifiers, and is taken by the
    // second. Plain Left passes over the two Alt rows and reaches its ruler row, or yields nullptr
    // when the ruler lacks the focus. Where two rows could take the same key, the upper one hides
    // the lower.
    for (const KeyBinding& b : KeyTable) {
        if (keyCode >= b.Codes.First && keyCode <= b.Codes.Last && TakesModifiers(b.Modifiers, shift)
            && ActsAt(b.Acts, focus))
            return &b;
    }
    return nullptr;
}
} // namespace

std::optional<Operation> KeyOperation(int keyCode, int shift, bool captionFocused, FocusedControl focus)
{
    const KeyBinding* b = RowOfKey(keyCode, shift, focus);
    // The caption box is checked after the row is chosen, so a key refused here is not offered to
    // later rows. With the caption box focused a 5 is left for typing, while F5, bound Anywhere,
    // still plays.
    if (!b || (captionFocused && b->Acts == Where::OutsideCaptionBox))
        return std::nullopt; // bound to nothing, or the caption box types it
    // The distance into the run is added to the row's first number: F5 is 1 + (116 - 112) = 5,
    // keypad 7 is 0 + (103 - 96) = 7. A single key adds 0, so Left on the ruler keeps its -5000.
    return Operation{b->Operation, b->FirstNumber + (keyCode - b->Codes.First)};
}

bool KeyTakenFromFocus(int keyCode, int shift, FocusedControl focus)
{
    // A key bound to the focused control acts in its place: Shift+Space on JUMP is not also the
    // strip's own press of the cell.
    const KeyBinding* b = RowOfKey(keyCode, shift, focus);
    // Rows marked Anywhere or OutsideCaptionBox give false, so the focused control gets the key
    // too. That is why no caption argument is needed: the one rule that depends on the caption box
    // cannot make this true. Alt+Left gives true wherever the focus is, and KeyOperation runs its
    // nudge even from the caption box.
    return b && (b->Acts == Where::InsteadOfFocus || b->Acts == Where::OnRuler || b->Acts == Where::OnJumpCell);
}

// The order of the lines is part of their meaning: an InLastSubmenu line belongs to the submenu
// made before it, so mnuSpeedTrainer has to stay between mnuSpeed and mnuPitch. Separators carry
// CopyToc merely to fill the field, so Kind must be looked at before Operation is used.
std::span<const MenuLine> PopupLines()
{
    return PopupTable;
}

// Unlike a key row, the row returned holds no number, so the time of a Seek or the value of a Rate
// or Volume has to come from the request itself. Whether a disc is present is not checked here
// either; NeedsDisc leaves that to the caller.
const RequestBinding& BindingOf(DesktopRequest request)
{
    const auto row = std::find_if(std::begin(RequestTable), std::end(RequestTable),
                                  [request](const RequestBinding& r) { return r.Asked == request; });
    Q_ASSERT(row != std::end(RequestTable));
    return *row;
}

// Gives the rule alone and does not know whether a disc change is under way: StoreEntry is true
// and PauseWhilePlaying false at any time.
bool WaitsForNewDisc(Op op)
{
    return RowOf(op).Waits;
}

// The result points at a string literal, so it may be kept and must not be freed.
const char* StepName(Op op)
{
    return RowOf(op).Step;
}

} // namespace tw
