// QBMenuTools: lets any part of the program enable or disable a control of the main window's
// toolbar by its code (0 back, 1 forward, 3 Get, 4 both Set segments, 9 and 11 the inspector
// button; other codes change nothing). It reaches the single main window, made on first use.
#pragma once

namespace QBMenuTools {

void EnableToolbarItem(int code, bool enabled);

} // namespace QBMenuTools
