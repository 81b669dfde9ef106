// UIPrefs: the preferences store as the UI library reaches it (a splitter's stored position, a
// search field's recent searches).
//
// The store is the application shell's (Prefs), which sits above the UI library; the shell
// installs it here whenever it creates its store, so these calls reach the same values and the
// same file. Until then a stand-in keeps the values in memory for the run. The rules are the
// store's: GetPref answers an invalid QVariant (nil) for a key without a value; an empty key or
// a nil value is refused by the store with its exception. Main thread only.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace UIPrefs {

struct Store {
    std::function<QVariant(const QString &key)> get;
    std::function<void(const QString &key, const QVariant &value)> set;
};

[[nodiscard]] QVariant GetPref(const QString &key);
void SetPref(const QString &key, const QVariant &value);

// Installs the store (an empty one restores the in-memory stand-in); returns the previous one.
Store install(Store store);

} // namespace UIPrefs
