// Beep: the system's alert sound, which the program plays where an action cannot be done (a key
// in a read-only text, a report it cannot use).
#pragma once

#include <functional>

namespace toolkit {

void beep();

// Replaces what beep() does (tests count the beeps); an empty handler restores the system's
// sound. Answers the previous handler.
std::function<void()> setBeepHandler(std::function<void()> handler);

} // namespace toolkit
