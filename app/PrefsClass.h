// Prefs::PrefsClass: the one preferences store of Quillbox, behind the module functions of
// Prefs.h (the rest of the program reaches it only through those).
//
// Promise: reads and writes are in-memory dictionary operations on `preferences`, the defaults
// dictionary handed to the constructor itself (not a copy), overlaid by the stored values at
// load and by every value set at run time. Keys match without regard to letter case. Only the
// keys set since the last successful save are written, by savePreferencesFromInstance.
//
// Invariant: every key of preferencesState() is a key of preferences().
//
// Failures of the file are told to the user in a message box and do not reach the caller:
//   the file cannot be created or opened -> "could not create", then the application quits;
//                                           the store has no file and neither loads nor saves
//   the file cannot be read               -> "unable to read"; the store runs on the defaults
//   the file cannot be written            -> "unable to save"; the changed keys stay marked
// Empty keys and nil values raise Prefs::preferencesException (200, 100, 101) to the caller.
#pragma once

#include "app/PrefsPreferencesDatabase.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace Prefs {

class PrefsClass {
public:
    PrefsClass(const QString &brandFolderName, const QString &applicationFolderName,
               const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults);
    ~PrefsClass();
    PrefsClass(const PrefsClass &) = delete;
    PrefsClass &operator=(const PrefsClass &) = delete;

    // The value of key, or nil (an invalid QVariant) when it has none. Raises 200 for "".
    [[nodiscard]] QVariant getPreferenceFromInstance(const QString &key) const;
    // Lays the stored values over the current ones; they do not count as changed.
    void loadPreferencesFromInstance();
    // Ask the file to delete every row, or the window keys, at the next save instead of writing.
    void resetPreferencesFromInstance();
    void resetWindowPreferencesFromInstance();
    // Writes the changed keys (or carries out a pending reset); on success nothing stays marked.
    void savePreferencesFromInstance();
    // Sets key and marks it changed, even when the value is the one it had. Raises 100 for ""
    // (whatever the value), then 101 for a nil value.
    void setPreferenceFromInstance(const QString &key, const QVariant &value);

    [[nodiscard]] const toolkit::Dictionary &preferences() const { return *m_preferences; }
    [[nodiscard]] const toolkit::Dictionary &preferencesState() const { return m_preferencesState; }
    // The file; null when it could not be created or opened in this run.
    [[nodiscard]] preferencesDatabase *preferencesDB() const { return m_preferencesDB.get(); }

    void checkInvariants() const; // throws std::logic_error naming the broken rule

private:
    std::shared_ptr<toolkit::Dictionary> m_preferences;   // shared with the application (its defaults)
    std::unique_ptr<preferencesDatabase> m_preferencesDB; // owned; null when it could not be opened
    toolkit::Dictionary m_preferencesState;               // changed keys -> true
};

} // namespace Prefs
