// Keyboard: the key string of the toolkit's key events, and the live state of the modifier keys.
//
// A key string is the text the key types; keys that type nothing carry the classic key codes as
// one character: 1 Home, 3 Enter (keypad), 4 End, 8 Backspace, 9 Tab, 11 Page Up, 12 Page Down,
// 13 Return, 27 Escape, 28 Left, 29 Right, 30 Up, 31 Down, 127 forward Delete. Other keys that
// type nothing (function keys, a modifier alone) give the empty string, and so does a key whose
// text is a control code (Ctrl with a letter): only the keys above carry those codes.
//
// The Async... queries read the modifiers held now, not those of an event. On Linux the Command
// key of the design is Ctrl, Option is Alt and Control is the Meta (Super) key.
#pragma once

#include <QString>

class QKeyEvent;

namespace toolkit::Keyboard {

[[nodiscard]] QString KeyString(const QKeyEvent &event);

[[nodiscard]] bool AsyncShiftKey();
[[nodiscard]] bool AsyncCommandKey();
[[nodiscard]] bool AsyncOptionKey();
[[nodiscard]] bool AsyncControlKey();

} // namespace toolkit::Keyboard
