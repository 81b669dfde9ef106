// UITheme: three questions about how the desktop draws, asked by every piece of code that paints
// its own pictures.
//
// ScalingFactor: the screen's backing scale factor (1.0 standard, 2.0 double density), measured
// once per run from the primary screen's device pixel ratio and then answered from memory.
// Callers that size pixels truncate it to a whole number; a ratio below 1 counts as 1, so a
// picture is never made smaller than its point size. Without a GUI application (command-line
// tools, benchmarks of models) the factor is 1.
//
// Appearance: the control tint that picks the blue (1, and every other value) or the graphite (6)
// selection colours of the list cells. It is asked of the Cocoa run time at every call until the
// run time fails to answer; its classes are fixed for the run, so from then on the answer is -1
// (the query failed) without asking. The run-time stand-in of this platform knows no NSColor, so
// the answer here is -1, which the cells treat as blue. Tests set a tint to reach the graphite
// colours.
//
// rowSizeStyle: the sidebar row size, 1 small, 2 medium, 3 large. Linux desktops have no such
// setting, so the answer is medium (2) unless a test sets another.
//
// Main thread only; nothing here takes a lock.
#pragma once

#include <optional>

namespace UITheme {

[[nodiscard]] float ScalingFactor();
[[nodiscard]] int Appearance();
[[nodiscard]] int rowSizeStyle();

// The whole-number factor that pictures are made at: ScalingFactor truncated, at least 1.
[[nodiscard]] int WholeScalingFactor();

// -- test settings
// Replaces the measured factor (a value of 0 or less measures again at the next call).
void setScalingFactor(float factor);
// Forces Appearance's answer (nullopt asks the run time again); returns the previous setting.
std::optional<int> setAppearanceOverride(std::optional<int> tint);
// Forces rowSizeStyle's answer (nullopt gives the desktop's medium); returns the previous setting.
std::optional<int> setRowSizeStyleOverride(std::optional<int> style);

} // namespace UITheme
