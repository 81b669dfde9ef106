// AXToolbox: helpers over the Accessibility interface (children and roles of an element, the
// focused application and window, the text of a value, re-wrapping a value as an element), and
// the focused application as it was when the pasteboard was last read, whose menu the
// status-bar menu's copy commands press.
//
// Not finding is no error: none, 0, the empty text or false. Main thread only (cooperative
// threads included).
#pragma once

#include "filemaker/AXUIElement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace AXToolbox {

// Whether the interface exists and is enabled for the program.
[[nodiscard]] bool AXGetAssistiveAccess();
// The number of children; 0 when the element has no children value.
[[nodiscard]] qint64 AXGetChildCount(AXUIElement &element);
// All children, or none when there are none; count takes their number in every case.
[[nodiscard]] std::optional<CFArray> AXGetChildren(AXUIElement &element, qint64 &count);
// The application that has the keyboard focus, or null.
[[nodiscard]] AXUIElementPtr AXGetFocusedApplicationElement();
// The focused window of an application, or null.
[[nodiscard]] AXUIElementPtr AXGetFocusedWindowElement(const AXUIElementPtr &application);
// The element's role, or the empty text (also for a value that is no element).
[[nodiscard]] QString AXGetRole(const std::optional<platform::AXValue> &object);
// The non-empty roles of the children in child order; each one's child position is appended
// to positions.
[[nodiscard]] QStringList AXGetRoleArray(const std::optional<CFArray> &children, QList<qint64> &positions);
// Presses the item at itemIndex of the menu at menuIndex (both 0-based, counting every child)
// of the application cached at the last pasteboard read; true when the press went through.
// False, and nothing pressed, unless that application is a FileMaker.
bool AXSelectMenuItem(qint64 menuIndex, qint64 itemIndex);
// The text of a string value; the empty text for none and for every other kind.
[[nodiscard]] QString AXValueToString(const std::optional<platform::AXValue> &value);
// Caches element, or (for null) the application that has the focus now, which may be none.
void CacheFocusedApplicationElement(const AXUIElementPtr &element);
[[nodiscard]] AXUIElementPtr CachedFocusedApplicationElement();
// A new element wrapper on the value's element; null for none and for values of other kinds.
[[nodiscard]] AXUIElementPtr MakeAXUIElementWith(const std::optional<platform::AXValue> &value);

} // namespace AXToolbox
