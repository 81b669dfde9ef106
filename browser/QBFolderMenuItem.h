// QBFolderMenuItem: the context menu of a clip-folder row of the source browser (the BROWSER root
// and the folders on disk below it): New Folder, Reveal, Duplicate, Make Alias, Move Folder To
// Trash, Rename... and Refresh, each calling its delegate with the menu's row model and number.
// disableHeader (a root row) disables the items that act on the folder itself. The list makes a
// menu for each showing, sets the delegates and disableHeader, and calls buildMenu once.
#pragma once

#include "ui/UIMenu.h"

class QBFolderMenuItem : public UIMenu {
public:
    using UIMenu::UIMenu;

    void buildMenu() override;

    UIMenuItem::UIMenuItemDelegate deleteFolderDelegate;
    bool disableHeader = false;
    UIMenuItem::UIMenuItemDelegate duplicateFolderDelegate;
    UIMenuItem::UIMenuItemDelegate makeAliasDelegate;
    UIMenuItem::UIMenuItemDelegate newFolderDelegate;
    UIMenuItem::UIMenuItemDelegate refreshDelegate;
    UIMenuItem::UIMenuItemDelegate renameFolderDelegate;
    UIMenuItem::UIMenuItemDelegate revealFolderDelegate;
};
