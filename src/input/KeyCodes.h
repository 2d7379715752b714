#pragma once
// The one place where Qt's keys, mouse buttons and modifiers become the codes the core speaks:
// the designed virtual-key codes, button codes 1 left, 2 right, 4 middle, and the shift bit set
// 1 Shift, 2 Ctrl, 4 Alt. The key numbers are written here once, by name.

#include <Qt>

namespace tw {

// The virtual-key codes the program names.
namespace Vk {
inline constexpr int Backspace = 8, Tab = 9, Clear = 12, Return = 13;
inline constexpr int Shift = 16, Control = 17, Alt = 18, Pause = 19, CapsLock = 20, Escape = 27;
inline constexpr int Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Select = 41, Print = 44;
inline constexpr int Insert = 45, Delete = 46, Help = 47;
inline constexpr int Digit0 = 48, Digit9 = 57; // the main keyboard's digits, in order
inline constexpr int LetterA = 65;             // A .. Z in order
inline constexpr int SuperLeft = 91, SuperRight = 92, Menu = 93;
inline constexpr int Pad0 = 96, Pad9 = 105; // the keypad's digits, in order
inline constexpr int PadMultiply = 106, PadPlus = 107, PadMinus = 109, PadDecimal = 110, PadDivide = 111;
inline constexpr int F1 = 112, F12 = 123, F24 = 135; // F1 .. F24 in order
inline constexpr int NumLock = 144, ScrollLock = 145;
inline constexpr int Semicolon = 186, EqualsPlus = 187, Comma = 188, Minus = 189, Period = 190;
inline constexpr int Slash = 191, Grave = 192, BracketLeft = 219, Backslash = 220;
inline constexpr int BracketRight = 221, Apostrophe = 222;
} // namespace Vk

// The shift bits.
namespace Mod {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
} // namespace Mod

// The virtual-key code of a Qt key; 0 for a key that has none.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle; 0 for any other button.
int MouseButtonCode(Qt::MouseButton button);
// 1 Shift, 2 Ctrl, 4 Alt, added together.
int ShiftState(Qt::KeyboardModifiers modifiers);

} // namespace tw
