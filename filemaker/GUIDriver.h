// GUIDriver: the fixed synthetic gestures of the automation (Command-V, Command plus a named
// key, Escape, Tab, a left click with a short hold), posted to the application in front.
//
// A modifier that a gesture presses is held by a ModifierHold, so it goes up again however the
// gesture ends: also when the automation thread that posts it is killed at the back-edge
// between the modifier and the key (the kill unwinds the thread's stack).
//
// Main thread only (cooperative threads included).
#pragma once

#include "platform/SyntheticInput.h"
#include "toolkit/Dictionary.h"

#include <QString>

namespace GUIDriver {

// The pause that MouseClick's hold is made of (guiDelay / 100 seconds).
inline constexpr float guiDelay = 0.3f;

void EscapeKey();
void Tab();
void Tab(bool shift, int count);
// Command plus the key of that name (any letter case); nothing for a name the layout lacks.
void PressCMDwith(const QString &keyName);
void Paste();
// Button down at (x, y), hold, button up; leavePointer keeps the pointer where it is.
void MouseClick(int x, int y, bool leavePointer);
// Key name to key code (0 to 127) in the current layout; made on first use.
[[nodiscard]] const toolkit::Dictionary &keycodes();

// Holds a modifier down for its own life.
class ModifierHold {
public:
    explicit ModifierHold(platform::SyntheticInput::Modifier modifier, bool hold = true);
    ~ModifierHold();
    ModifierHold(const ModifierHold &) = delete;
    ModifierHold &operator=(const ModifierHold &) = delete;

private:
    platform::SyntheticInput::Modifier m_modifier;
    bool m_held;
};

} // namespace GUIDriver
