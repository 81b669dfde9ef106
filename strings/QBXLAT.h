// QBXLAT: the FileMaker strings database "FMStrs" (~/.local/share/Orvenna/Quillbox 6/FMStrs).
//
// FileMaker's own words by FileMaker's numeric key in eleven languages ("en", "de", "es", "fr",
// "it", "ja", "ko", "nl", "pt", "sv", "zh1"), in three tables of the columns key NUMERIC, lang
// TEXT, value TEXT: DBEngineStrings (database-engine words), ScriptStepRows (script-step names by
// step id) and FMStrings (texts of the Manage Database and Manage Custom Functions dialogs); and
// the table xibs of FileMaker window titles that the window identification reads.
//
// A script-mode data source (see dataSourceClass): the content comes from FMStrsScript, and a
// file whose PRAGMA user_version is below 60000007 is built again from it. One instance per
// process, created on first use by initialize() and kept until quit.
//
// Outside knowledge comes through two hooks that the application plugs in:
// - the preference `language` (setLanguageSource; "en", its default, until one is installed);
// - the interface language of the current FileMaker (setCurrentAppLanguageSource; none until
//   installed, and without a current FileMaker every window identification is "unknown").
//
// Every value reaches SQL as a bound parameter; a language text holding a quote is just a code
// that no row has.
//
// Cooperative threads: nothing here yields, so a fill or an identification runs to its end
// before another thread runs; a message box shown while the instance is being made does not
// start a second one (callers in that moment get the nil-object failure).
#pragma once

#include "strings/dataSourceClass.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QBXLAT : public dataSourceClass {
public:
    // The base contract revision this class was written against; must equal dataSourceClass::version.
    static inline qint64 xlatVersion = 5;
    static constexpr qint64 kSchemaVersion = 60000007;

    QBXLAT(); // "Orvenna", "Quillbox 6", "FMStrs", 60000007, "Custom", the populate script

    // The single instance, or nullptr before initialize() (or when making it failed).
    [[nodiscard]] static QBXLAT *QBXLATInstance();
    // Creates, opens and checks the single instance unless it exists. Shows "Internal error:
    // version mismatch between QBXLAT and its superclass" and creates nothing when xlatVersion
    // differs from the base's version.
    static void initialize();

    // A new dictionary of one table's rows for the preference `language`: key (qint64) -> text,
    // a NULL text as a null QVariant. Empty when the query fails or finds no row. Raise
    // toolkit::NilObjectException when the instance could not be made.
    [[nodiscard]] static toolkit::Dictionary GetDBEngineStringDictionary();
    [[nodiscard]] static toolkit::Dictionary GetFMStringDictionary();
    [[nodiscard]] static toolkit::Dictionary GetScriptStepDictionary();
    // The language codes of ScriptStepRows, each once, in the order of their first row.
    [[nodiscard]] static QStringList GetLanguages();

    // Runs the whole script in one call; true when it failed, with the connection's error.
    bool PopulateDatabase(const QString &script, int &errorCode, QString &errorMessage) override;

    // -- FileMaker window identification
    // The interface file ("IDD_DEFINE_DATABASE.xib") of the window with this title and class
    // for the current FileMaker's language, or "unknown".
    [[nodiscard]] static QString vexGetWindowIdentification(const QString &title, const QString &windowClass);
    // The title without its variable parts: quoted and parenthesised parts, double blanks, the
    // outer white space and a trailing "for" in the languages FileMaker speaks.
    [[nodiscard]] static QString vexPrepareForWindowTitleSearch(const QString &title);
    // Sets fileName from the first matching xibs row; leaves it untouched when none matches.
    static void vexQueryXib(const QString &appLanguage, const QString &windowTitle, QString &fileName);
    static void vexQueryXib(const QString &appLanguage, const QString &windowTitle, const QString &windowClass,
                            QString &fileName);
    // Cuts " " + word from the end of title, compared without regard to case.
    static void vexStripTrailingWord(QString &title, const QString &word);
    // The title with its variable parts replaced by numbered placeholders (U+E005 and a digit).
    [[nodiscard]] static QString xvexPatternise01(const QString &title);
    [[nodiscard]] static QString xvexPatternise02(const QString &title);

    // -- hooks (the application installs them; each returns the previous one)
    using LanguageSource = std::function<QString()>;
    using AppLanguageSource = std::function<std::optional<QString>()>; // nullopt: no current FileMaker
    static LanguageSource setLanguageSource(LanguageSource source);
    static AppLanguageSource setCurrentAppLanguageSource(AppLanguageSource source);

    // Closes the database and forgets the instance (and a failed attempt); the next use makes a
    // new one. The dictionaries keep what they were filled with. For quit and for tests, which
    // give each case a fresh home folder.
    static void shutdown();

private:
    toolkit::Dictionary loadDictionary(const QString &table);
    static toolkit::Dictionary dictionaryOf(const QString &table);
    static void queryXib(const QString &sql, const QStringList &values, QString &fileName);
};
