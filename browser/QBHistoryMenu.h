// QBHistoryMenu: the context menu of the history and the snippet clip lists, built anew for each
// contextual click over the rows selected at that moment. The list sets the two states and one
// delegate per command, each an operation of the list, then calls buildMenu, which appends:
//
//   Open                      enabled with defaultState     openClipDelegate
//   -
//   Set FileMaker Clipboard   enabled with defaultState     setClipDelegate
//   (with showMarkMenu: a separator and the Mark submenu, always enabled, see markMenu)
//   -
//   Duplicate                 enabled with defaultState     duplicateDelegate
//   Delete                    enabled with multipleState    deleteDelegate
//   Export                    enabled with multipleState    saveClipDelegate
//   -
//   Refresh                   always enabled                refreshDelegate
//
// Every item calls its delegate with the menu's rows and row numbers; an item without a delegate
// does nothing. The states and delegates are read only while buildMenu runs. Main thread only.
#pragma once

#include "ui/UIMenuMultipleRows.h"

class QBHistoryMenu : public UIMenuMultipleRows {
public:
    using UIMenuMultipleRows::UIMenuMultipleRows;

    bool defaultState = true; // the commands for exactly one row are available
    UIMenuItemMultipleRows::UIMenuItemDelegate deleteDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate duplicateDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate favoritesDelegate; // second item of Mark
    bool multipleState = true; // the commands for one or more rows are available
    UIMenuItemMultipleRows::UIMenuItemDelegate openClipDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate refreshDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate saveClipDelegate;
    UIMenuItemMultipleRows::UIMenuItemDelegate setClipDelegate;
    bool showMarkMenu = false;
    UIMenuItemMultipleRows::UIMenuItemDelegate unreadDelegate; // first item of Mark

    void buildMenu() override;
    // The Mark submenu over the menu's rows: "As Read" when at least one row is unread, else
    // "As Unread"; "As Favorite" when at least one row is not a favourite, else "As Unfavorite";
    // both enabled with multipleState. Rows without the keys decide nothing.
    void markMenu();
};
