// MainMenuBar: the one menu bar of Quillbox: six menus (File, Edit, View, Go, Window, Help) with
// their items, the Find submenu and separators, each with a fixed name that handlers bind to.
// The texts follow the user's language (locMenu); the names never change.
//
// There is one instance, built on the first call of the accessor MainMenuBar() and kept until
// quit; the application installs it as its menu bar, and every window shows it
// (toolkit::MenuBarView). After the build, the only change to the tree is the Help item that the
// application appends while it opens; enabled states and checkmarks change at every refresh.
//
// The accessor shares the class's name, so the type is written `class MainMenuBar` where a
// declaration needs it; most code only calls MainMenuBar() or an item accessor.
//
// Item accessors (FileNewFolder(), EditFind(), ...) return the item of that name in the
// application's current menu bar, found in the whole tree (EditFind is the entry inside the
// Find submenu, not the submenu), or nullptr when there is none.
#pragma once

#include "toolkit/MenuItem.h"

class MainMenuBar : public toolkit::MenuItem {
public:
    MainMenuBar();

protected:
    // The builders of the menus, in the order of the bar; only the constructor calls them.
    virtual void FileMenu();
    virtual void EditMenu();
    virtual void ViewMenu();
    virtual void GoMenu();
    virtual void WindowMenu();
    virtual void HelpMenu();

private:
    // Creates a menu's own item and appends it to the bar.
    void addMenu(const QString &name, const QString &text);
    // Creates an entry and appends it to the menu of that name (or to its child submenu).
    toolkit::MenuItem *addEntry(const QString &menuName, const QString &name, const QString &text,
                                const QString &shortcut = {}, Role role = Role::Plain, bool autoEnable = true,
                                const QString &submenuName = {});
};

// The menu bar; built on the first call.
class MainMenuBar &MainMenuBar();
// Drops the instance, so the next call builds a new one. Tests use it to play several runs in
// one process; the program never does.
void DiscardMainMenuBar();

// -- item accessors
toolkit::MenuItem *HelpMenu();
toolkit::MenuItem *WindowShowMain();
toolkit::MenuItem *WindowProvideQuillboxFeedback();
toolkit::MenuItem *WindowCheckForUpdates();
toolkit::MenuItem *WindowAboutMenuItem();
toolkit::MenuItem *GoToLine();
toolkit::MenuItem *ViewXMLView();
toolkit::MenuItem *ViewClipView();
toolkit::MenuItem *ViewInspector();
toolkit::MenuItem *ViewInvisibleCharacters();
toolkit::MenuItem *ViewLineNumbers();
toolkit::MenuItem *EditOpenInExternalEditor();
toolkit::MenuItem *EditFindReplaceAll();
toolkit::MenuItem *EditFindReplace();
toolkit::MenuItem *EditFindAgain();
toolkit::MenuItem *EditFind();
toolkit::MenuItem *EditSelectAll();
toolkit::MenuItem *EditClear();
toolkit::MenuItem *EditPaste();
toolkit::MenuItem *EditCopyAutoPaste();
toolkit::MenuItem *EditCopy();
toolkit::MenuItem *EditCut();
toolkit::MenuItem *EditRedo();
toolkit::MenuItem *EditUndo();
toolkit::MenuItem *FileRevert();
toolkit::MenuItem *FileSaveAs();
toolkit::MenuItem *FileSave();
toolkit::MenuItem *FileDelete();
toolkit::MenuItem *FileReveal();
toolkit::MenuItem *FileNewFolder();
// The item of any name in the application's current menu bar, or nullptr.
toolkit::MenuItem *MenuBarItem(const QString &name);
