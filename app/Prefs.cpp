/*
 * Puts free functions in front of the single preferences store and keeps the window-frame backup
 * and the quit handler beside it. Creating the store also routes the UI library's reads and writes
 * through GetPref and SetPref, so both share one set of values. A reset only leaves a request with
 * the store and then quits; the save made while quitting carries it out.
 */
#include "app/Prefs.h"

#include "ui/UIPrefs.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Prefs {

namespace {

std::unique_ptr<PrefsClass> &store()
{
    static std::unique_ptr<PrefsClass> instance;
    return instance;
}

toolkit::Dictionary &backup()
{
    static toolkit::Dictionary dictionary;
    return dictionary;
}

QuitHandler &quitHandler()
{
    static QuitHandler handler;
    return handler;
}

// Turns a missing store into an exception the caller can handle, where using the pointer directly
// would dereference null.
PrefsClass &requireStore()
{
    if (!store())
        throw toolkit::NilObjectException(QStringLiteral("The preferences store has not been loaded."));
    return *store();
}

} // namespace

void Initialize(const QString &brandFolderName, const QString &applicationFolderName,
                const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults)
{
    // A later call keeps the existing store and ignores the folder names and defaults passed to
    // it. The pointer is assigned only after the constructor returns, so a quit handler called
    // from inside the constructor still finds no store, and SavePrefs does nothing there.
    if (!store())
        store() = std::make_unique<PrefsClass>(brandFolderName, applicationFolderName, previousApplicationFolderName,
                                               std::move(defaults));
    backup() = toolkit::Dictionary();
    // The UI library keeps its positions and recent searches here too.
    UIPrefs::install({[](const QString &key) { return GetPref(key); },
                      [](const QString &key, const QVariant &value) { SetPref(key, value); }});
}

void LoadPrefs(const QString &brandFolderName, const QString &applicationFolderName,
               const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults)
{
    Initialize(brandFolderName, applicationFolderName, previousApplicationFolderName, std::move(defaults));
    // On a repeated call this reads the file again and lays its values over those set in memory
    // meanwhile.
    store()->loadPreferencesFromInstance();
}

bool prefsInitialized()
{
    return store() != nullptr;
}

PrefsClass *prefsinstance()
{
    return store().get();
}

QVariant GetPref(const QString &key)
{
    return requireStore().getPreferenceFromInstance(key);
}

void SetPref(const QString &key, const QVariant &value)
{
    requireStore().setPreferenceFromInstance(key, value);
}

void SavePrefs()
{
    if (store())
        store()->savePreferencesFromInstance();
}

void ResetPrefs()
{
    // The request has to come before quitting, because a quit handler may save at once.
    requireStore().resetPreferencesFromInstance();
    quitApplication();
}

void ResetWindowPrefs()
{
    requireStore().resetWindowPreferencesFromInstance();
    quitApplication();
}

void DiscardStore()
{
    // Nothing is written here, so values set since the last save are lost.
    store().reset();
    backup() = toolkit::Dictionary();
    // The UI library goes back to its in-memory stand-in rather than reach a store that is gone.
    UIPrefs::install({});
}

QuitHandler setQuitHandler(QuitHandler handler)
{
    // The moved-from handler is left in an unspecified state, so it must be assigned anew right
    // away.
    QuitHandler previous = std::move(quitHandler());
    quitHandler() = std::move(handler);
    return previous;
}

void quitApplication()
{
    // Runs a copy, so a handler that installs another one does not destroy itself while running.
    if (const QuitHandler handler = quitHandler()) {
        handler();
        return;
    }
    // Queued, so a quit asked for before the event loop runs still ends it once it starts.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void SetQuillboxFolder(const toolkit::FolderItem &folder)
{
    if (folder.isNull())
        throw toolkit::NilObjectException(QStringLiteral("No folder was given for the clips folder."));
    SetPref(QStringLiteral("clipsPath"), folder.nativePath());
}

toolkit::Dictionary &BackupDictionary()
{
    return backup();
}

} // namespace Prefs
