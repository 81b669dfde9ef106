/*
 * Keeps the preferences in memory and turns to the database only to load, save or request a reset.
 * Setting a value also marks its key in a second dictionary; saving collects the marked keys with
 * their current values and clears the marks once the write has succeeded. When the file cannot be
 * opened the database pointer stays null, and loading, saving and resetting do nothing, while
 * reading and setting values still work.
 */
#include "app/PrefsClass.h"

#include "app/Prefs.h"
#include "strings/LocStrings.h"
#include "toolkit/MessageBoxService.h"

#include <stdexcept>

namespace Prefs {

namespace {

void showMessage(const QString &text, const QString &explanation = QString())
{
    toolkit::MessageBoxService::showNotice(toolkit::MessageBoxIcon::Note, text, explanation);
}

// Both an invalid variant, which has no type, and a typed one that reports null count as nil.
bool isNil(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

// A null defaults pointer is replaced by an empty dictionary, so m_preferences can be used without
// a check everywhere else.
PrefsClass::PrefsClass(const QString &brandFolderName, const QString &applicationFolderName,
                       const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults)
    : m_preferences(defaults ? std::move(defaults) : std::make_shared<toolkit::Dictionary>())
{
    try {
        m_preferencesDB = std::make_unique<preferencesDatabase>(brandFolderName, applicationFolderName,
                                                                previousApplicationFolderName,
                                                                QStringLiteral("prefs"));
    } catch (const preferencesException &error) {
        // 12: a folder could not be made; 13: the folders are there, the file is what failed.
        if (error.errorNumber() == 13)
            showMessage(locPref::kCouldNotOpenFile.text(), error.reason());
        else
            showMessage(locPref::kCouldNotCreate.text());
        // This only requests the quit. Once it returns, construction completes with a null
        // database, and the store serves the defaults until the application ends.
        quitApplication();
    }
}

PrefsClass::~PrefsClass() = default;

QVariant PrefsClass::getPreferenceFromInstance(const QString &key) const
{
    if (key.isEmpty())
        throw preferencesException(200, QStringLiteral("Preference could not be read. Key is empty."));
    return m_preferences->lookup(key);
}

void PrefsClass::loadPreferencesFromInstance()
{
    if (!m_preferencesDB)
        return; // no file in this run: the application is quitting
    try {
        // The whole file is read into a separate dictionary first, so a read that throws leaves
        // the defaults untouched.
        const toolkit::Dictionary stored = m_preferencesDB->loadPrefs();
        const QList<QVariant> values = stored.values();
        // Keys and values are paired by position. Writing to the dictionary directly, not through
        // setPreferenceFromInstance, keeps loaded keys unmarked.
        for (int i = 0; i < stored.count(); ++i)
            m_preferences->setValue(stored.key(i), values.at(i));
    } catch (const preferencesException &) {
        showMessage(locPref::kUnableToReadPrefs.text());
    }
}

// The values in memory stay as they are, so reads after a reset still return them.
void PrefsClass::resetPreferencesFromInstance()
{
    if (m_preferencesDB)
        m_preferencesDB->ResetPrefs();
}

void PrefsClass::resetWindowPreferencesFromInstance()
{
    if (m_preferencesDB)
        m_preferencesDB->ResetWindowPrefs();
}

void PrefsClass::savePreferencesFromInstance()
{
    if (!m_preferencesDB)
        return; // no file in this run
    try {
        // Values are looked up now, not when they were set: a key set to 1 and then to 2 is
        // written once, as 2.
        toolkit::Dictionary toSave;
        for (const QVariant &key : m_preferencesState.keys())
            toSave.setValue(key, m_preferences->lookup(key));
        // Called also with nothing to write: a pending reset is carried out here.
        m_preferencesDB->SavePrefs(toSave);
        // Reached only if the write did not throw; after a failure the marks remain and the next
        // save tries those keys again.
        m_preferencesState.clear();
    } catch (const preferencesException &) {
        showMessage(locPref::kUnableToSavePrefs.text());
    }
}

void PrefsClass::setPreferenceFromInstance(const QString &key, const QVariant &value)
{
    if (key.isEmpty())
        throw preferencesException(100, QStringLiteral("Preference could not be set. Key is empty."));
    if (isNil(value))
        throw preferencesException(101, QStringLiteral("Preference could not be set. Value is a nil object."));
    // The value goes in before the mark, so a marked key always has an entry to save.
    m_preferences->setValue(key, value);
    m_preferencesState.setValue(key, true);
}

void PrefsClass::checkInvariants() const
{
    // A marked key without an entry would make the next save look up a value that is not there.
    for (const QVariant &key : m_preferencesState.keys()) {
        if (!m_preferences->hasKey(key))
            throw std::logic_error("PrefsClass: changed key '" + key.toString().toStdString()
                                   + "' is not a key of the preferences");
    }
    m_preferences->checkInvariants();
    m_preferencesState.checkInvariants();
}

} // namespace Prefs
