// QBSnippetsFolderMenu: the context menu of a snippet-folder row of the source browser (the
// SNIPPETS root and the snippet folders): New Folder, Move Folder To Trash, Rename... and
// Refresh, each calling its delegate with the menu's row model and number. disableHeader (the
// root) disables the two items that act on the folder itself.
#pragma once

#include "ui/UIMenu.h"

class QBSnippetsFolderMenu : public UIMenu {
public:
    using UIMenu::UIMenu;

    void buildMenu() override;

    UIMenuItem::UIMenuItemDelegate deleteFolderDelegate;
    bool disableHeader = false;
    UIMenuItem::UIMenuItemDelegate newFolderDelegate;
    UIMenuItem::UIMenuItemDelegate refreshDelegate;
    UIMenuItem::UIMenuItemDelegate renameFolderDelegate;
};
