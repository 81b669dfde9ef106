/*
 * Keeps the one menu item under which everything else hangs, and settles who deletes it. Items and
 * submenus attach to theMenuItem, a guarded pointer that turns null if the toolkit destroys the
 * item first.
 */
#include "ui/UIMenuFrame.h"

#include "toolkit/RuntimeException.h"
#include "ui/UIMenuItem.h"

namespace {

void requireItem(const toolkit::MenuItem *item)
{
    if (!item)
        throw toolkit::NilObjectException(QStringLiteral("The menu has no menu item to append to"));
}

} // namespace

UIMenuFrame::UIMenuFrame() : theMenuItem(new toolkit::MenuItem), m_ownsMenuItem(true) {}

UIMenuFrame::~UIMenuFrame()
{
    // An item with a parent is left for that parent to delete; deleting it here would pull a
    // submenu out of a live menu.
    if (m_ownsMenuItem && theMenuItem && !theMenuItem->parent())
        delete theMenuItem.data();
}

void UIMenuFrame::appendItem(toolkit::MenuItem *item)
{
    if (!theMenuItem) {
        // The caller has already handed the item over, so it is freed before the throw.
        delete item;
        requireItem(nullptr);
    }
    theMenuItem->append(item);
}

void UIMenuFrame::appendSeparator()
{
    requireItem(theMenuItem);
    auto *separator = new UIMenuItem;
    separator->setText(QStringLiteral("-"));
    appendItem(separator);
}

void UIMenuFrame::hangSubmenu(const UIMenuFrame *submenu, const QString &text, bool enabled)
{
    if (!submenu || !submenu->theMenuItem)
        return;
    requireItem(theMenuItem);
    submenu->theMenuItem->setText(text);
    submenu->theMenuItem->setEnabled(enabled);
    theMenuItem->append(submenu->theMenuItem);
}
