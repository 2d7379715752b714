#pragma once
// The one place where Qt's keys, mouse buttons and modifiers become the codes the core speaks:
// the designed virtual-key codes, button codes 1 left, 2 right, 4 middle, and the shift bit set
// 1 Shift, 2 Ctrl, 4 Alt.

#include <Qt>

namespace tw {

// The virtual-key code of a Qt key; 0 for a key that has none.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle; 0 for any other button.
int MouseButtonCode(Qt::MouseButton button);
// 1 Shift, 2 Ctrl, 4 Alt, added together.
int ShiftState(Qt::KeyboardModifiers modifiers);

} // namespace tw
