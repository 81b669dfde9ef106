/*
 * Builds a folder row's context menu in one pass, with one flag switching all the folder-specific
 * commands together.
 */
#include "browser/QBFolderMenuItem.h"

#include "strings/LocStrings.h"

void QBFolderMenuItem::buildMenu()
{
    appendMenu(locMenu::kNewFolder, true, newFolderDelegate);
    appendSeparator();
    // The flag is inverted: disableHeader true passes false here, while New Folder and Refresh
    // stay enabled.
    appendMenu(locMenu::kReveal, !disableHeader, revealFolderDelegate);
    appendSeparator();
    appendMenu(locMenu::kDuplicate, !disableHeader, duplicateFolderDelegate);
    appendMenu(locMenu::kAlias, !disableHeader, makeAliasDelegate);
    appendMenu(locMenu::kFileMoveFolderToTrash, !disableHeader, deleteFolderDelegate);
    appendMenu(locMenu::kRename, !disableHeader, renameFolderDelegate);
    appendSeparator();
    appendMenu(locMenu::kRefresh, true, refreshDelegate);
}
