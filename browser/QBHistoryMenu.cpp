/*
 * Fills the context menu of a clip list from states and delegates that its owner must set before
 * buildMenu runs. When the Mark submenu is wanted, markMenu reads the rows' own data to word its
 * two items.
 */
#include "browser/QBHistoryMenu.h"

#include "strings/LocStrings.h"
#include "toolkit/Dictionary.h"

void QBHistoryMenu::buildMenu()
{
    appendMenu(locMenu::kOpen.text(), defaultState, openClipDelegate);
    appendSeparator();
    appendMenu(locMenu::kEditSetFMClipboard.text(), defaultState, setClipDelegate);
    if (showMarkMenu) {
        appendSeparator();
        markMenu();
    }
    appendSeparator();
    appendMenu(locMenu::kDuplicate.text(), defaultState, duplicateDelegate);
    appendMenu(locMenu::kDelete.text(), multipleState, deleteDelegate);
    appendMenu(locMenu::kExport.text(), multipleState, saveClipDelegate);
    appendSeparator();
    appendMenu(locMenu::kRefresh.text(), true, refreshDelegate);
}

// Both wordings start at the answer for no deciding row, and the first row that decides switches
// one. With rows read, unread, read, the second row makes the first item "As Read"; the scan then
// goes on only for the other item.
void QBHistoryMenu::markMenu()
{
    UIMenuMultipleRows submenu(theSource, theRows);
    QString first = locMenu::kAsUnread.text();
    QString second = locMenu::kAsUnfavorite.text();
    bool firstDecided = false, secondDecided = false;
    for (const UIListBoxSourcePtr &row : theSource ? *theSource : QList<UIListBoxSourcePtr>()) {
        if (firstDecided && secondDecided)
            break;
        if (!row || !row->extendedInfo)
            continue;
        const toolkit::Dictionary &info = *row->extendedInfo;
        if (!firstDecided && info.hasKey(QStringLiteral("unread")) && info.value(QStringLiteral("unread")).toBool()) {
            first = locMenu::kAsRead.text();
            firstDecided = true;
        }
        // Only a stored false counts: a row without "flag" is passed over, not taken for a clip
        // that is no favourite.
        if (!secondDecided && info.hasKey(QStringLiteral("flag")) && !info.value(QStringLiteral("flag")).toBool()) {
            second = locMenu::kAsFavorite.text();
            secondDecided = true;
        }
    }
    submenu.appendMenu(first, multipleState, unreadDelegate);
    submenu.appendMenu(second, multipleState, favoritesDelegate);
    appendSubMenu(locMenu::kMark.text(), true, &submenu);
}
