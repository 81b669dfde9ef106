// Appearance: whether the desktop shows a dark appearance, asked by every piece of drawing that
// picks its colours by it (at each paint or set-up that depends on it).
//
// The answer comes from the application palette: a window colour darker than mid-grey is a dark
// appearance. Tests force either answer with setDarkModeOverride and clear it with nullopt.
#pragma once

#include <optional>

namespace toolkit {

[[nodiscard]] bool IsDarkMode();

// Forces IsDarkMode's answer (tests); nullopt goes back to the palette. Returns the previous one.
std::optional<bool> setDarkModeOverride(std::optional<bool> dark);

} // namespace toolkit
