#pragma once
// The keys the window handles itself (the key table in player/Bindings.cpp says which and what
// they run), and the hot-key entries F1-F12 store and play. Codes are the designed virtual-key
// codes; shift is a bit set: 1 Shift, 2 Ctrl, 4 Alt.

#include "player/Bindings.h"

#include <QString>

namespace tw {

struct Player;

// focus: the control a key row may be bound to, when it has the focus.
void KeyDown(Player& p, int keyCode, int shift, FocusedControl focus = FocusedControl::Other);
// Adds an entry captioned name ("F5") with the current marks and loop state.
void HotKeyStore(Player& p, const QString& name);
// Selects and plays the last entry whose caption is exactly name; nothing if there is none.
void HotKeyPlay(Player& p, const QString& name);

// The caption box's focus decides which button answers Enter.
void CaptionBoxGotFocus(Player& p);
void CaptionBoxLostFocus(Player& p);

} // namespace tw
