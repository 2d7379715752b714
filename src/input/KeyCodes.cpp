/*
 * Maps Qt's key, mouse button and modifier values to plain integer codes, with no state beyond
 * constant tables. A key is first tried against the runs that allow arithmetic (F keys, digits,
 * letters), then against the symbols whose code depends on the keypad or on Shift, and last
 * against the table of position-free keys. The modifiers steer which code a key gets but are not
 * part of it; ShiftState turns them into a separate bit set. Key bindings match on the two values
 * together.
 */
#include "input/KeyCodes.h"

#include <array>
#include <utility>

namespace tw {

namespace {

// Keys whose code does not depend on where they sit.
constexpr std::array<std::pair<int, int>, 42> FixedKeys{{
    {Qt::Key_Backspace, Vk::Backspace},   {Qt::Key_Tab, Vk::Tab},           {Qt::Key_Backtab, Vk::Tab},
    {Qt::Key_Clear, Vk::Clear},           {Qt::Key_Return, Vk::Return},     {Qt::Key_Enter, Vk::Return},
    {Qt::Key_Shift, Vk::Shift},           {Qt::Key_Control, Vk::Control},   {Qt::Key_Alt, Vk::Alt},
    {Qt::Key_AltGr, Vk::Alt},             {Qt::Key_Pause, Vk::Pause},       {Qt::Key_CapsLock, Vk::CapsLock},
    {Qt::Key_Escape, Vk::Escape},         {Qt::Key_Space, Vk::Space},       {Qt::Key_PageUp, Vk::PageUp},
    {Qt::Key_PageDown, Vk::PageDown},     {Qt::Key_End, Vk::End},           {Qt::Key_Home, Vk::Home},
    {Qt::Key_Left, Vk::Left},             {Qt::Key_Up, Vk::Up},             {Qt::Key_Right, Vk::Right},
    {Qt::Key_Down, Vk::Down},             {Qt::Key_Select, Vk::Select},     {Qt::Key_Print, Vk::Print},
    {Qt::Key_Insert, Vk::Insert},         {Qt::Key_Delete, Vk::Delete},     {Qt::Key_Help, Vk::Help},
    {Qt::Key_Meta, Vk::SuperLeft},        {Qt::Key_Super_L, Vk::SuperLeft}, {Qt::Key_Super_R, Vk::SuperRight},
    {Qt::Key_Menu, Vk::Menu},             {Qt::Key_NumLock, Vk::NumLock},   {Qt::Key_ScrollLock, Vk::ScrollLock},
    {Qt::Key_Semicolon, Vk::Semicolon},   {Qt::Key_Equal, Vk::EqualsPlus},  {Qt::Key_Comma, Vk::Comma},
    {Qt::Key_Slash, Vk::Slash},           {Qt::Key_QuoteLeft, Vk::Grave},   {Qt::Key_BracketLeft, Vk::BracketLeft},
    {Qt::Key_Backslash, Vk::Backslash},   {Qt::Key_BracketRight, Vk::BracketRight}, {Qt::Key_Apostrophe, Vk::Apostrophe},
}};

// With Shift held, the digit row reports its symbols; the core wants the key, whatever the
// modifiers (a US layout, the common case).
constexpr std::array<int, 10> ShiftedDigits{
    Qt::Key_ParenRight, Qt::Key_Exclam,    Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
    Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,  Qt::Key_ParenLeft,
};

// And the symbol keys theirs: Shift+[ is reported as {, and so on.
constexpr std::array<std::pair<int, int>, 9> ShiftedSymbols{{
    {Qt::Key_BraceLeft, Vk::BracketLeft}, {Qt::Key_BraceRight, Vk::BracketRight}, {Qt::Key_Bar, Vk::Backslash},
    {Qt::Key_Colon, Vk::Semicolon},       {Qt::Key_Less, Vk::Comma},              {Qt::Key_Greater, Vk::Period},
    {Qt::Key_Question, Vk::Slash},        {Qt::Key_AsciiTilde, Vk::Grave},        {Qt::Key_QuoteDbl, Vk::Apostrophe},
}};

} // namespace

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Both numberings run without gaps, so the offset carries over: Key_F5 gives 112 + 4 = 116.
    // F25 and above match nothing further down and end as 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return Vk::F1 + (qtKey - Qt::Key_F1);
    // Qt has one key value for both sets of digits and tells them apart by the keypad flag alone:
    // Key_7 gives 96 + 7 = 103 on the keypad and 48 + 7 = 55 elsewhere.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? Vk::Pad0 : Vk::Digit0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return Vk::LetterA + (qtKey - Qt::Key_A);
    // Key_Minus is 109 here and 189 in the other branch. Keypad keys not listed, such as Enter or
    // the arrows, go on to FixedKeys.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return Vk::PadMultiply;
        case Qt::Key_Plus: return Vk::PadPlus;
        case Qt::Key_Minus: return Vk::PadMinus;
        case Qt::Key_Period: return Vk::PadDecimal;
        case Qt::Key_Comma: return Vk::PadDecimal; // the keypad's decimal key in some layouts
        case Qt::Key_Slash: return Vk::PadDivide;
        default: break;
        }
    } else {
        switch (qtKey) {
        // Plus and underscore share a key with = and -, and are taken without asking for Shift.
        case Qt::Key_Plus: return Vk::EqualsPlus;
        case Qt::Key_Minus: return Vk::Minus;
        case Qt::Key_Underscore: return Vk::Minus;
        case Qt::Key_Period: return Vk::Period;
        default: break;
        }
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            // The index is the digit itself, so the order of ShiftedDigits matters: Key_Ampersand
            // sits at index 7 and gives 48 + 7 = 55, the same code as an unshifted 7.
            for (int digit = 0; digit < int(ShiftedDigits.size()); ++digit) {
                if (ShiftedDigits[digit] == qtKey)
                    return Vk::Digit0 + digit;
            }
            for (const auto& [key, code] : ShiftedSymbols) {
                if (key == qtKey)
                    return code;
            }
        }
    }
    for (const auto& [key, code] : FixedKeys) {
        if (key == qtKey)
            return code;
    }
    // No Vk constant is 0, so callers can tell an unmapped key from a mapped one.
    return 0;
}

int MouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Modifiers other than these three leave no bit: a keypad key or one held with Meta counts as
// unmodified. Alt+Shift gives 4 + 1 = 5.
int ShiftState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state |= Mod::Shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        state |= Mod::Ctrl;
    if (modifiers.testFlag(Qt::AltModifier))
        state |= Mod::Alt;
    return state;
}

} // namespace tw
