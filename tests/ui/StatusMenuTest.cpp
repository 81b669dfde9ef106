// Status-bar menus: items found by tag, submenus, the status item with and without a status bar
// (a tray), and choosing items through the menu as the desktop shows it.
#include "platform/StatusBarDouble.h"
#include "toolkit/InstalledService.h"
#include "ui/UIStatusItem.h"
#include "ui/UIStatusMenu.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

// A menu as the status-bar menu builds its own: an item of tag 0 first, then a separator and a
// submenu (both tag 0), then items of tags 2 and 7.
class TestMenu : public UIStatusMenu {
public:
    // Titles of the chosen items in the order they were chosen, the submenu's item included,
    // because one handler serves them all.
    QStringList log;
    // Goes up by one each time the menu is about to open, so a test can tell that the hook ran
    // exactly once.
    int openings = 0;

    // The order is fixed: 0 "Show Quillbox", 1 the separator, 2 "History", 3 "Copy to Quillbox", 4
    // "Palette", 5 "No tag". The tests address items by these indexes, so a new item belongs at
    // the end, or the indexes below must change with it.
    void buildMenu() override
    {
        // The handler holds a plain pointer to this menu, so the menu must still exist when an
        // item is chosen.
        auto chosen = [this](UIStatusMenuItem &item) { log << item.Title(); };
        appendMenu(std::make_shared<UIStatusMenuItem>(QStringLiteral("Show Quillbox"), 0, chosen, false));
        appendSeparator();
        // The submenu is a plain UIStatusMenu: opening it does not count in openings, while its
        // item still writes to this menu's log.
        auto sub = std::make_shared<UIStatusMenu>();
        sub->appendMenu(std::make_shared<UIStatusMenuItem>(QStringLiteral("Clip A"), 2, chosen, true));
        appendSubMenu(QStringLiteral("History"), true, sub);
        appendMenu(std::make_shared<UIStatusMenuItem>(QStringLiteral("Copy to Quillbox"), 2, QStringLiteral("tip"), chosen, true));
        appendMenu(std::make_shared<UIStatusMenuItem>(QStringLiteral("Palette"), 7, chosen, true));
        // Two edge cases in one item: a tag of -1, which is not taken over, and a null handler,
        // which choosing the item must survive.
        appendMenu(std::make_shared<UIStatusMenuItem>(QStringLiteral("No tag"), -1, nullptr, true));
    }

protected:
    void Event_EnableMenuItems() override { ++openings; }
};

// Separators come out as "-" whatever title they carry, so a title set on a separator does not
// show in the lists compared below.
QStringList titles(const UIStatusMenu &menu)
{
    QStringList out;
    for (const auto &item : menu.menuItems())
        out << (item->isSeparatorItem() ? QStringLiteral("-") : item->Title());
    return out;
}

} // namespace

TEST(UIStatusMenu, FindsItemsByTagInTheOrderAppended)
{
    TestMenu menu;
    menu.buildMenu();
    ASSERT_EQ(titles(menu), (QStringList{"Show Quillbox", "-", "History", "Copy to Quillbox", "Palette", "No tag"}));
    EXPECT_EQ(menu.menuItems().at(5)->tag(), 0) << "tag -1 leaves 0";

    // Each case makes one change to a fresh menu and gives the titles, enabled flags and states of
    // all six items afterwards.
    struct Case {
        const char *name;
        std::function<void(UIStatusMenu &)> change;
        QStringList titles;
        QList<bool> enabled;
        QList<int> states;
    };
    const Case cases[] = {
        {"EnableMenu 0 changes only the first item", [](UIStatusMenu &m) { m.EnableMenu(0, true); },
         {"Show Quillbox", "-", "History", "Copy to Quillbox", "Palette", "No tag"},
         {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0}},
        {"SetMenuTitle 0 reaches separators, submenu items and untagged items",
         [](UIStatusMenu &m) { m.SetMenuTitle(0, QStringLiteral("X")); },
         {"X", "-", "X", "Copy to Quillbox", "Palette", "X"}, {false, true, true, true, true, true}, {0, 0, 0, 0, 0, 0}},
        {"SetMenuState marks every item of the tag", [](UIStatusMenu &m) { m.SetMenuState(7, 1); },
         {"Show Quillbox", "-", "History", "Copy to Quillbox", "Palette", "No tag"},
         {false, true, true, true, true, true}, {0, 0, 0, 0, 1, 0}},
        {"an unknown tag changes nothing",
         [](UIStatusMenu &m) {
             // Tag 4 belongs to no item. Nor does -1: "No tag" was made with it but kept 0, so the
             // title "Y" must not appear anywhere.
             m.EnableMenu(4, false);
             m.SetMenuTitle(-1, QStringLiteral("Y"));
             m.SetMenuState(4, 1);
         },
         {"Show Quillbox", "-", "History", "Copy to Quillbox", "Palette", "No tag"},
         {false, true, true, true, true, true}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, so that no change carries over into the next one.
        TestMenu m;
        m.buildMenu();
        c.change(m);
        EXPECT_EQ(titles(m), c.titles);
        QList<bool> enabled;
        QList<int> states;
        for (const auto &item : m.menuItems()) {
            enabled << item->Enabled();
            states << item->state();
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(states, c.states);
    }
    // Four items have tag 0 and only the first is disabled, so the answer false shows that the
    // first match decides.
    EXPECT_FALSE(menu.GetMenuEnabledState(0));
    EXPECT_TRUE(menu.GetMenuEnabledState(7));
    // An unknown tag reads as disabled, the same answer as for a disabled item.
    EXPECT_FALSE(menu.GetMenuEnabledState(4));
    EXPECT_FALSE(UIStatusMenu().GetMenuEnabledState(0)) << "an empty menu";
}

TEST(UIStatusMenu, ItemsRunTheirHandlerWhenChosenInTheShownMenu)
{
    auto menu = std::make_shared<TestMenu>();
    menu->buildMenu();
    // The menu as the desktop shows it: EnableMenuItems, then the items as they stand.
    QMenu shown;
    menu->presentIn(shown);
    // Qt emits this signal just before a menu pops up. Emitting it by hand runs the opening steps
    // without putting a menu on the screen.
    emit shown.aboutToShow();
    EXPECT_EQ(menu->openings, 1);
    const QList<QAction *> actions = shown.actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    // Stops the test here on a null submenu, because it is dereferenced further down.
    ASSERT_NE(actions.at(2)->menu(), nullptr);
    EXPECT_FALSE(actions.at(0)->isEnabled());
    EXPECT_EQ(actions.at(3)->toolTip(), QStringLiteral("tip"));
    // The action runs its handler before trigger returns, so the log can be read without an event
    // loop.
    actions.at(3)->trigger();
    actions.at(5)->trigger(); // no handler: nothing
    QMenu *history = actions.at(2)->menu();
    // The submenu is opened the same way as its parent before its single entry is read.
    emit history->aboutToShow();
    ASSERT_EQ(history->actions().size(), 1);
    history->actions().at(0)->trigger();
    EXPECT_EQ(menu->log, (QStringList{"Copy to Quillbox", "Clip A"}));
}

TEST(UIStatusItem, WithoutAStatusBarTheMenuStillWorks)
{
    // The same steps run with and without a bar, and only the results of Available and CreateItem
    // and the number of items in the bar may differ.
    for (bool available : {true, false}) {
        SCOPED_TRACE(available ? "a status bar" : "no status bar");
        // Declared outside the inner block, so the double outlives the status item and can still
        // be asked for its items after the item is gone.
        toolkit::InstalledDouble<platform::StatusBarDouble, platform::StatusBar> bar;
        bar->available = available;
        auto menu = std::make_shared<TestMenu>();
        menu->buildMenu();
        {
            UIStatusItem item;
            EXPECT_EQ(UIStatusItem::Available(), available);
            // CreateItem reports false without a bar, yet the tooltip and the menu are set
            // afterwards all the same and must be accepted.
            EXPECT_EQ(item.CreateItem(), available);
            item.setToolTip(QStringLiteral("Orvenna Quillbox 6  ( 6.0.1 )"));
            item.setMenu(menu);
            EXPECT_EQ(bar->items.size(), available ? 1 : 0);
            // A click on the item: the menu opens and an item is chosen.
            item.menu()->prepareToOpen();
            // Index 3 is "Copy to Quillbox", the title expected in the log.
            item.menu()->item(3)->raiseAction();
            EXPECT_EQ(menu->openings, 1);
            EXPECT_EQ(menu->log, QStringList{"Copy to Quillbox"});
        }
        EXPECT_TRUE(bar->items.isEmpty()) << "the item leaves the bar when it goes";
    }
}
