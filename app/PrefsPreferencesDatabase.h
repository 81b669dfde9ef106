// Prefs::preferencesDatabase: the SQLite file that keeps Quillbox's preferences.
//
// The file is <ApplicationData>/<brand>/<application>/<file name>, for Quillbox
// ~/.local/share/Orvenna/Quillbox 6/prefs. It holds one table:
//
//   CREATE TABLE prefs (K1_ID INTEGER PRIMARY KEY, prefskey TEXT, prefsvalue TEXT,
//                       prefsType TEXT, comment TEXT)
//
// one row per key: the value as text and its type code as decimal text, so every value comes
// back with its kind. Type codes and stored texts:
//   1 integer      decimal digits ("-12")           reads back as qint64
//   2 text         the text unchanged               QString
//   3 Boolean      "True" / "False"                 bool
//   4 colour       "&hTTRRGGBB" (TT = 255 - alpha)  QColor
//   5 double       shortest text that reads back    double
//   6 dictionary   its keys joined by CR            toolkit::Dictionary, every key -> true
//   7 array        "2" CR then each string CR       QStringList
//                  "1" CR then each integer CR      QVariantList of qint64
//                  "0" (empty or other arrays)      nil (an invalid QVariant)
// Any other code reads back as the text. Values of other kinds (nil, float, dates, bytes, maps
// other than toolkit::Dictionary) have no code and are refused by SavePrefs.
//
// Promises:
// - The constructor creates the brand and application folders when missing and opens the
//   file. A missing file is built under a temporary name and renamed into place when complete,
//   so a file called "prefs" is never half made. Building it offers to copy the previous
//   version's preferences (the "Migrate"/"Cancel" question); a cancelled or completed
//   migration is final, a failed one leaves no file behind, so the next start asks again.
//   The previous version's file is only ever opened read-only.
// - SavePrefs writes all given keys in one transaction after checking that every value has a
//   type code: it either writes every key or changes nothing, so a bad value never costs a
//   stored one. A pending reset replaces the write: a full reset deletes every row, a window
//   reset the rows whose key begins with one of windowKeyPrefixes() (ASCII case ignored).
// - Every value reaches SQL as a bound parameter.
//
// State: prefsReset / windowReset, both false until ResetPrefs / ResetWindowPrefs; the next
// SavePrefs carries out the full reset when both are set, and clears a flag only once its
// deletion was committed.
#pragma once

#include "app/PrefsPreferencesException.h"
#include "toolkit/Database.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Prefs {

class preferencesDatabase {
public:
    // Raises preferencesException 12 (folders) or 13 (file, migration included).
    preferencesDatabase(const QString &brandFolderName, const QString &applicationFolderName,
                        const QString &previousApplicationFolderName, const QString &prefsDBName);
    ~preferencesDatabase();
    preferencesDatabase(const preferencesDatabase &) = delete;
    preferencesDatabase &operator=(const preferencesDatabase &) = delete;

    // Every stored key with its decoded value, in the order SQLite returns the rows (a later row
    // of the same key wins). Raises 14.
    [[nodiscard]] toolkit::Dictionary loadPrefs();
    // Carries out a pending reset, or else writes every entry of changes. Raises 14, 16 or 17.
    void SavePrefs(const toolkit::Dictionary &changes);
    void ResetPrefs() { m_prefsReset = true; }
    void ResetWindowPrefs() { m_windowReset = true; }

    [[nodiscard]] bool prefsReset() const { return m_prefsReset; }
    [[nodiscard]] bool windowReset() const { return m_windowReset; }
    [[nodiscard]] QString filePath() const { return m_filePath; }

    // -- the stored forms, shared by reading and writing
    // The type code of a value (1 to 7), 0 when the file cannot keep it.
    [[nodiscard]] static int getType(const QVariant &value);
    // The stored text of a value that has a type code.
    [[nodiscard]] static QString convertToString(const QVariant &value);
    // The value of a stored text with its type code.
    [[nodiscard]] static QVariant convertToVariant(const QString &text, int typeCode);
    // The key prefixes of window frames and splitters, whose rows a window reset deletes.
    [[nodiscard]] static const QStringList &windowKeyPrefixes();
    // Keys the migration leaves behind (settings of a notification system that is gone).
    [[nodiscard]] static bool checkKey(const QString &key);

private:
    QString checkPrefsFolder();                  // the application folder; raises 12
    // The failure 13 of the file, with what was wrong with it for the user.
    [[nodiscard]] preferencesException fileFailure(const QString &reason) const;
    void openDatabaseFile();                     // raises 13
    void createDatabaseFile();                   // raises 13
    void keepCommitsOffTheDisk();                // the open file's saves wait for no disk
    void UpgradeDatabase(toolkit::Database &target); // the migration; raises preferencesException

    // -- configuration: fixed by the constructor
    QString m_brandFolderName;
    QString m_applicationFolderName;
    QString m_previousApplicationFolderName; // empty: no migration
    QString m_prefsDBName;
    QString m_folderPath;                    // the application folder
    QString m_filePath;                      // m_folderPath / m_prefsDBName

    // -- state
    toolkit::Database m_db;    // connected from construction to destruction
    bool m_prefsReset = false;  // the next save deletes every row
    bool m_windowReset = false; // the next save deletes the window keys
};

} // namespace Prefs
