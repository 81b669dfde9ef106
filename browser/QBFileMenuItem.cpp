/*
 * Appends the clip-file list's commands in their fixed display order, pairing each with the flag
 * that enables it and the delegate it runs.
 */
#include "browser/QBFileMenuItem.h"

#include "strings/LocStrings.h"

void QBFileMenuItem::buildMenu()
{
    appendMenu(locMenu::kOpen.text(), defaultState, openClipDelegate);
    appendSeparator();
    // Only isQuillboxFile decides here; defaultState, the one-row condition, is not consulted.
    appendMenu(locMenu::kEditSetFMClipboard.text(), isQuillboxFile, setClipDelegate);
    appendSeparator();
    appendMenu(locMenu::kReveal.text(), multipleState, revealFileDelegate);
    appendSeparator();
    appendMenu(locMenu::kDuplicate.text(), defaultState, duplicateFileDelegate);
    appendMenu(locMenu::kDelete.text(), multipleState, deleteFileDelegate);
    appendSeparator();
    appendMenu(locMenu::kRefresh.text(), true, refreshDelegate);
}
