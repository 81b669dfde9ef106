/*
 * Builds a status-bar menu while recording each appended item in menuItemList as well as in the
 * native menu. The tag methods walk that list from the front, so when items share a tag the order
 * of appending decides which one EnableMenu and GetMenuEnabledState reach.
 */
#include "ui/UIStatusMenu.h"

UIStatusMenu::UIStatusMenu(const QString &title)
    : platform::NativeMenu(title)
{
}

UIStatusMenu::~UIStatusMenu() = default;

void UIStatusMenu::appendMenu(std::shared_ptr<UIStatusMenuItem> item)
{
    // A null item is dropped because the tag loops dereference each entry without a check.
    if (!item)
        return;
    // The list takes its copy of the pointer before the next line moves it away; swapped, the list
    // would receive null.
    menuItemList.append(item);
    addItem(std::move(item));
}

void UIStatusMenu::appendSeparator()
{
    auto item = std::make_shared<UIStatusMenuItem>();
    item->CreateSeparator();
    menuItemList.append(item);
    addItem(std::move(item));
}

void UIStatusMenu::appendSubMenu(const QString &title, bool enabled, const QImage &image,
                                 std::shared_ptr<UIStatusMenu> submenu)
{
    auto item = std::make_shared<UIStatusMenuItem>();
    item->CreateMenuItem(title, QString());
    item->setEnabled(enabled);
    if (!image.isNull())
        item->setImage(image);
    if (submenu)
        item->setSubmenu(std::move(submenu));
    menuItemList.append(item);
    addItem(std::move(item));
}

void UIStatusMenu::appendSubMenu(const QString &title, bool enabled, std::shared_ptr<UIStatusMenu> submenu)
{
    // The null QImage makes the full version skip setImage.
    appendSubMenu(title, enabled, QImage(), std::move(submenu));
}

void UIStatusMenu::EnableMenu(qint64 tag, bool enabled)
{
    // as_const keeps the loop from detaching the implicitly shared QList.
    for (const auto &item : std::as_const(menuItemList)) {
        if (item->tag() == tag) {
            item->setEnabled(enabled);
            return;
        }
    }
}

bool UIStatusMenu::GetMenuEnabledState(qint64 tag)
{
    for (const auto &item : std::as_const(menuItemList)) {
        if (item->tag() == tag)
            return item->Enabled();
    }
    // False also means an unknown tag, so callers cannot tell that from a disabled item.
    return false;
}

void UIStatusMenu::SetMenuState(qint64 tag, int state)
{
    // No early exit: with tags 5, 7, 5, a call for 5 changes the first and third items.
    for (const auto &item : std::as_const(menuItemList)) {
        if (item->tag() == tag)
            item->setState(state);
    }
}

void UIStatusMenu::SetMenuTitle(qint64 tag, const QString &title)
{
    for (const auto &item : std::as_const(menuItemList)) {
        if (item->tag() == tag)
            item->setTitle(title);
    }
}
