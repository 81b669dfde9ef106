/*
 * Appends the commands of a snippet folder row; disableHeader and the delegates must be set before
 * buildMenu runs.
 */
#include "browser/QBSnippetsFolderMenu.h"

#include "strings/LocStrings.h"

void QBSnippetsFolderMenu::buildMenu()
{
    appendMenu(locMenu::kNewFolder, true, newFolderDelegate);
    appendSeparator();
    appendMenu(locMenu::kFileMoveFolderToTrash, !disableHeader, deleteFolderDelegate);
    appendMenu(locMenu::kRename, !disableHeader, renameFolderDelegate);
    appendSeparator();
    appendMenu(locMenu::kRefresh, true, refreshDelegate);
}
