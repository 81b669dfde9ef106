// DBusValues: the program's values on the session bus and back, for every message Quillbox sends
// or receives there (distributed notifications, scripting requests and replies).
//
// To the bus (toDBus): text, Boolean, integers, doubles and bytes as themselves; a date as its
// ISO 8601 text; a colour as "#rrggbb"; a file URL as its local path; a list as an array of
// variants (av); a toolkit::Dictionary or QVariantMap as a dictionary of variants (a{sv}), keys as
// text. An invalid value becomes the empty text (D-Bus has no null).
// From the bus (fromDBus): the basic types as themselves; arrays as QVariantList (an array of
// texts as QVariantList of QString); dictionaries as toolkit::Dictionary (QVariant::fromValue), at
// any depth; variants unwrapped. Structures become a QVariantList of their members.
#pragma once

#include "toolkit/Dictionary.h"

#include <QVariant>
#include <QVariantMap>

namespace platform::DBusValues {

// A value ready to be appended to a QDBusMessage (inside a QDBusVariant where a{sv} asks for one).
[[nodiscard]] QVariant toDBus(const QVariant &value);
// A dictionary as a{sv}.
[[nodiscard]] QVariantMap toDBusMap(const toolkit::Dictionary &dictionary);
// A received argument (possibly a QDBusArgument or QDBusVariant) as a plain value.
[[nodiscard]] QVariant fromDBus(const QVariant &value);
// A received a{sv} argument as a dictionary; empty when the argument is no dictionary.
[[nodiscard]] toolkit::Dictionary dictionaryFromDBus(const QVariant &value);

} // namespace platform::DBusValues
