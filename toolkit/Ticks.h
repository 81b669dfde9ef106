// Ticks: the toolkit's tick counter, sixtieths of a second on the machine's monotonic clock, for
// timing what users do at human speed: double and triple clicks, drag scrolling, and the runs of
// typing that undo takes back as one step.
//
// Promise: Ticks() never goes back and is never 0 (it counts from the machine's start, not the
// program's), so a tick count can stand for "something" where 0 means "nothing".
#pragma once

#include <QtGlobal>
#include <functional>

namespace toolkit {

inline constexpr qint64 TicksPerSecond = 60;

[[nodiscard]] qint64 Ticks();

// Replaces the clock behind Ticks(), so that tests step time by hand; an empty source restores
// the machine's clock. Answers the previous source (empty for the machine's).
std::function<qint64()> setTickSource(std::function<qint64()> source);

} // namespace toolkit
