// CFUtil: reads of the Accessibility interface's values as a boolean, a number or a text, with a
// harmless fallback instead of a failure: a value of another kind, or none, reads as false, 0
// or "x". Callers can always use the answer.
#pragma once

#include "platform/Accessibility.h"

#include <QString>
#include <optional>

namespace CFUtil {

[[nodiscard]] bool asCFBooleanMBS(const std::optional<platform::AXValue> &value);
[[nodiscard]] double asCFNumberMBS(const std::optional<platform::AXValue> &value);
[[nodiscard]] QString asCFStringMBS(const std::optional<platform::AXValue> &value);

} // namespace CFUtil
