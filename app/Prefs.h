// Prefs: the program-wide preferences, typed values by text key (matched without regard to
// letter case), loaded once at start-up over the defaults (QBDefaultPrefs) and written once at
// quit, only the keys changed in that run. The file is Prefs::preferencesDatabase.
//
// How the application uses it:
//   open:  Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", defaults) -- creating the file
//          the first time offers to migrate the previous version's preferences
//   run:   Prefs::GetPref(key) / Prefs::SetPref(key, value) from the main thread or a cooperative
//          thread; window frames through SaveWindowPositionPrefs / RestoreWindowPositionPrefs
//   quit:  if (Prefs::prefsInitialized()) Prefs::SavePrefs();
//   reset: the preferences window calls ResetPrefs() / ResetWindowPrefs() after the user
//          confirmed; both quit the application, and the save at quit deletes the stored
//          preferences (all, or only the window keys) instead of writing that run's changes.
//
// Creating the store also installs it as the UI library's preferences (UIPrefs), so a splitter's
// stored position and a search field's recent searches live in the same file.
//
// The application installs how to quit (setQuitHandler); until then a quit request asks the
// Qt event loop to exit with code 0.
//
// Before LoadPrefs, GetPref, SetPref, ResetPrefs, ResetWindowPrefs and SetQuillboxFolder raise
// toolkit::NilObjectException; SavePrefs does nothing.
#pragma once

#include "app/PrefsClass.h"
#include "toolkit/Dictionary.h"
#include "toolkit/FolderItem.h"
#include "toolkit/Screens.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace Prefs {

// -- the store
// Creates the store (once), then loads the stored values over the defaults.
void LoadPrefs(const QString &brandFolderName, const QString &applicationFolderName,
               const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults);
// Creates the store when there is none; always starts a new, empty BackupDictionary.
void Initialize(const QString &brandFolderName, const QString &applicationFolderName,
                const QString &previousApplicationFolderName, std::shared_ptr<toolkit::Dictionary> defaults);
[[nodiscard]] bool prefsInitialized();
// The store itself; null before LoadPrefs.
[[nodiscard]] PrefsClass *prefsinstance();

[[nodiscard]] QVariant GetPref(const QString &key);
void SetPref(const QString &key, const QVariant &value);
void SavePrefs();
void ResetPrefs();
void ResetWindowPrefs();

// Drops the store. The application never does (the store lives until the process ends); tests
// use it to play several runs in one process. The UI library then keeps its values in memory again.
void DiscardStore();

// -- quitting
using QuitHandler = std::function<void()>;
// Installs how the application quits with exit code 0; returns the previous handler (empty for
// the default). An empty handler restores the default.
QuitHandler setQuitHandler(QuitHandler handler);
void quitApplication();

// -- the clips folder (qbClipsFolder.h reads it)
// Stores the folder's path as "clipsPath"; it is written at quit. Raises NilObjectException for
// the null item or before LoadPrefs.
void SetQuillboxFolder(const toolkit::FolderItem &folder);

// -- window frames (PrefsWindowPosition.cpp)
// A window's frame is kept under <name>Screen<n>Width/Height/Top/Left, n the number of attached
// screens less one, so each screen arrangement keeps its own frame.

// An attached screen: its frame and the part of it windows may use, in global coordinates.
using ScreenArea = toolkit::ScreenArea;
// The attached screens, the main (primary) one first.
[[nodiscard]] QList<ScreenArea> attachedScreens();
// The frame values each key held before the last SaveWindowPositionPrefs replaced it (nil when
// it had none). In memory only; emptied by every Initialize.
[[nodiscard]] toolkit::Dictionary &BackupDictionary();

// The index of the first screen that holds the window's top-left corner (strictly inside: the
// corner's top below the screen's top and above the screen's available height; its left right
// of the available left and left of the screen's left plus its available width), else 0.
[[nodiscard]] int GetWindowScreen(QWidget *window);
[[nodiscard]] int GetWindowScreen(const QRect &frame, const QList<ScreenArea> &screens);
// Backs up and stores the window's frame for the present number of screens.
void SaveWindowPositionPrefs(QWidget *window, const QString &name);
void SaveWindowPositionPrefs(QWidget *window, const QString &name, const QList<ScreenArea> &screens);
// Applies the stored frame (storing the current one when there is none), then pulls the window
// into its screen, the window manager's frame around it included (toolkit::FrameMargins): on a
// secondary screen it is shrunk to the available size; on the main screen (or none) its left
// moves to the available left when it lies outside 0..available width or left of the available
// left; then, when its top-left lies on the main screen or on no screen, it is shrunk to the
// available size and moved until it lies wholly within the available area (a top on a screen
// below the main one stays, the window only shrunk). The fitted frame is stored at the next save.
void RestoreWindowPositionPrefs(QWidget *window, const QString &name, bool restoreBackup);
void RestoreWindowPositionPrefs(QWidget *window, const QString &name, bool restoreBackup,
                                const QList<ScreenArea> &screens);
// The frame as the restore fits it onto the screens; margins: the manager's frame around it.
[[nodiscard]] QRect fitWindowFrame(const QRect &frame, const QList<ScreenArea> &screens,
                                   const QMargins &margins = {});

} // namespace Prefs
