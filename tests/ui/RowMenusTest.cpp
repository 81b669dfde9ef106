// Row context menus: items that carry their row, handlers with and without a param, enabled
// states applied at every preparation, submenus, GetAsMenuItem, and the multi-row twin whose
// lists are shared and whose row models live as long as its items.
#include "toolkit/RuntimeException.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuMultipleRows.h"

#include <gtest/gtest.h>

namespace {

// A menu as a folder row's: Open, a separator, Rename with a param.
class FolderMenu : public UIMenu {
public:
    using UIMenu::UIMenu;
    // The test owns the log and must set it before raising an item, because the handlers append to
    // it without a null check.
    QStringList *log = nullptr;
    // Handed to appendMenu() when buildMenu() runs, so a test sets it before building.
    bool renameEnabled = true;
    // On an empty base this gives Open at 0, the separator at 1 and Rename at 2. A second menu
    // built on the same base continues at 3.
    void buildMenu() override
    {
        appendMenu(QStringLiteral("Open"), true, [this](const UIListBoxSourcePtr &source, int row) {
            log->append(QStringLiteral("open %1 %2").arg(source->title).arg(row));
        });
        appendSeparator();
        appendMenu(
            QStringLiteral("Rename"), renameEnabled,
            [this](const UIListBoxSourcePtr &source, int row, const QVariant &param) {
                // This handler can be called with a null source once the row model is gone, hence
                // "none". The Open handler above reads the title directly, as it is not called in
                // that case.
                log->append(QStringLiteral("rename %1 %2 %3").arg(source ? source->title : QStringLiteral("none")).arg(row).arg(param.toString()));
            },
            QStringLiteral("p"));
    }
    int listed() const { return int(theList.size()); }
};

// Looks only at the direct children and returns the first exact match, or null. An item in a
// submenu is found by calling this again on the submenu's item.
toolkit::MenuItem *item(toolkit::MenuItem &base, const QString &text)
{
    for (toolkit::MenuItem *child : base.children()) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

} // namespace

TEST(RowMenuTest, ItemsCallTheirHandlersWithTheMenusRowAndSeparatorsAreNotListed)
{
    toolkit::MenuItem base;
    QStringList log;
    auto source = std::make_shared<UIListBoxSource>(QStringLiteral("Folder"));
    FolderMenu menu(&base, source, 4);
    menu.log = &log;
    menu.buildMenu();
    ASSERT_EQ(base.count(), 3);
    EXPECT_TRUE(base.item(1)->isSeparator());
    EXPECT_EQ(menu.listed(), 2);
    base.item(0)->raiseAction();
    base.item(2)->raiseAction();
    // Raising the separator must add nothing, so the log below holds two entries for three raises.
    base.item(1)->raiseAction();
    EXPECT_EQ(log, (QStringList{"open Folder 4", "rename Folder 4 p"}));

    // This menu shares the base with the first one, so its Open lands behind the three items
    // already there, at index 3.
    FolderMenu noRow(&base, source);
    noRow.log = &log;
    noRow.buildMenu();
    log.clear();
    base.item(3)->raiseAction();
    EXPECT_EQ(log, QStringList{"open Folder -1"}) << "no row number given: -1";
}

TEST(RowMenuTest, AMenuWithoutABaseItemFailsOnTheFirstAppend)
{
    UIMenu menu(nullptr, std::make_shared<UIListBoxSource>(QStringLiteral("F")), 0);
    // The delegate is empty, yet the append throws for the missing base. appendSeparator() must
    // throw as well, though it adds no listed item.
    EXPECT_THROW(menu.appendMenu(QStringLiteral("Open"), true, UIMenuItem::UIMenuItemDelegate()),
                 toolkit::NilObjectException);
    EXPECT_THROW(menu.appendSeparator(), toolkit::NilObjectException);
    EXPECT_EQ(menu.GetAsMenuItem(), nullptr) << "the failed item is not listed";
}

TEST(RowMenuTest, TheEnabledStateIsAppliedEveryTimeTheMenuIsPrepared)
{
    toolkit::MenuItem base;
    QStringList log;
    FolderMenu menu(&base, std::make_shared<UIListBoxSource>(QStringLiteral("F")), 0);
    menu.log = &log;
    menu.renameEnabled = false;
    menu.buildMenu();
    toolkit::MenuItem *rename = item(base, QStringLiteral("Rename"));
    base.prepareItems();
    EXPECT_FALSE(rename->enabled());
    // Enables the item from outside the menu. The next prepareItems() has to turn it off again,
    // which shows that the state is applied each time and not just at the first preparation.
    rename->setEnabled(true);
    base.prepareItems();
    EXPECT_FALSE(rename->enabled());
    EXPECT_TRUE(item(base, QStringLiteral("Open"))->enabled());
}

TEST(RowMenuTest, AfterTheRowModelIsFreedPlainItemsDoNothingAndParamItemsGetNoSource)
{
    toolkit::MenuItem base;
    QStringList log;
    {
        // The model is created inside the block so that nothing outside it owns the row. The
        // items, which stay with base, therefore must not keep the model alive.
        auto source = std::make_shared<UIListBoxSource>(QStringLiteral("F"));
        FolderMenu menu(&base, source, 2);
        menu.log = &log;
        menu.buildMenu();
    } // the menu and the last owner of the row model go
    item(base, QStringLiteral("Open"))->raiseAction();
    item(base, QStringLiteral("Rename"))->raiseAction();
    // Open leaves no entry. Rename still gets its row number 2 and its param "p", with a null
    // source.
    EXPECT_EQ(log, QStringList{"rename none 2 p"});
}

TEST(RowMenuTest, SubmenusShowUnderTheirTextWithItemsAppendedLater)
{
    toolkit::MenuItem base;
    QStringList log;
    auto source = std::make_shared<UIListBoxSource>(QStringLiteral("F"));
    UIMenu parent(&base, source, 1);
    // A null submenu appends nothing, not even an empty entry with its text.
    parent.appendSubMenu(QStringLiteral("Nothing"), true, static_cast<UIMenu *>(nullptr));
    EXPECT_EQ(base.count(), 0);

    auto submenu = std::make_unique<FolderMenu>(source, 1);
    submenu->log = &log;
    // The submenu is hung in before it is built, so its items must reach the parent's entry
    // although they are appended afterwards.
    parent.appendSubMenu(QStringLiteral("More"), false, submenu.get());
    submenu->buildMenu();
    ASSERT_EQ(base.count(), 1);
    EXPECT_EQ(base.item(0)->text(), "More");
    EXPECT_FALSE(base.item(0)->enabled());
    EXPECT_EQ(base.item(0)->count(), 3) << "appended after it was hung in";
    submenu.reset();
    EXPECT_EQ(base.count(), 1) << "the parent keeps the submenu's item";
}

TEST(RowMenuTest, GetAsMenuItemGivesANewItemEachCallOrNoneWithoutItems)
{
    toolkit::MenuItem base;
    QStringList log;
    auto source = std::make_shared<UIListBoxSource>(QStringLiteral("F"));
    UIMenu empty(&base, source, 0);
    // The separator goes into base but is not a listed item, so the menu still counts as empty for
    // GetAsMenuItem().
    empty.appendSeparator();
    EXPECT_EQ(empty.GetAsMenuItem(), nullptr);

    FolderMenu menu(&base, source, 7);
    menu.log = &log;
    menu.buildMenu();
    const std::unique_ptr<toolkit::MenuItem> first = menu.GetAsMenuItem();
    const std::unique_ptr<toolkit::MenuItem> second = menu.GetAsMenuItem();
    ASSERT_TRUE(first);
    ASSERT_NE(first.get(), second.get());
    // Only Open and Rename are carried over; the separator is not.
    ASSERT_EQ(first->count(), 2);
    EXPECT_EQ(first->item(0)->text(), "Open");
    first->item(0)->raiseAction();
    EXPECT_EQ(log, QStringList{"open F 7"});
    // One separator from the empty menu plus the three items of this one make four, so building
    // the new items took nothing out of base.
    EXPECT_EQ(base.count(), 4) << "the menu itself keeps its items";
}

TEST(MultiRowMenuTest, ItemsShareTheListsAndKeepTheRowModelsAlive)
{
    toolkit::MenuItem base;
    QStringList log;
    auto sources = std::make_shared<QList<UIListBoxSourcePtr>>(
        QList<UIListBoxSourcePtr>{std::make_shared<UIListBoxSource>(QStringLiteral("a")),
                                  std::make_shared<UIListBoxSource>(QStringLiteral("b"))});
    auto rows = std::make_shared<QList<int>>(QList<int>{0, 3});
    // A weak pointer watches the first model without keeping it alive, so it expires as soon as
    // the last owner lets go.
    std::weak_ptr<UIListBoxSource> watched = sources->at(0);
    {
        UIMenuMultipleRows menu(&base, sources, rows);
        menu.appendMenu(QStringLiteral("Mark"), true, [&](const QList<UIListBoxSourcePtr> &models, const QList<int> &numbers) {
            QStringList titles;
            for (const UIListBoxSourcePtr &m : models)
                titles.append(m->title);
            log.append(titles.join(QLatin1Char(',')) + QLatin1Char(' ') + QString::number(numbers.size()));
        });
        // The submenu is built over the very lists of its parent, so a later change to the rows is
        // seen in both.
        UIMenuMultipleRows submenu(menu.sources(), menu.rows());
        submenu.appendMenu(
            QStringLiteral("Red"), true,
            [&](const QList<UIListBoxSourcePtr> &models, const QList<int> &, const QVariant &param) {
                log.append(QStringLiteral("%1 %2").arg(models.size()).arg(param.toString()));
            },
            QStringLiteral("red"));
        menu.appendSubMenu(QStringLiteral("Label"), true, &submenu);
    }
    rows->append(5); // seen by every item
    sources.reset();  // the list lets its row models go while the menu is open
    EXPECT_FALSE(watched.expired()) << "the items hold the row models";
    item(base, QStringLiteral("Mark"))->raiseAction();
    // The first lookup finds Label in base, the second finds Red among Label's children.
    item(*item(base, QStringLiteral("Label")), QStringLiteral("Red"))->raiseAction();
    // The plain handler logs both titles and three row numbers (0, 3 and the 5 added later). The
    // param handler logs the number of models and its param.
    EXPECT_EQ(log, (QStringList{"a,b 3", "2 red"}));
}

TEST(MultiRowMenuTest, OverAnEmptySelectionAPlainItemStillCallsAndAParamItemDoesNot)
{
    toolkit::MenuItem base;
    int plain = 0;
    int withParam = 0;
    // No row numbers are given, and the plain handler then receives an empty list for them.
    UIMenuMultipleRows menu(&base, std::make_shared<QList<UIListBoxSourcePtr>>());
    menu.appendMenu(QStringLiteral("Plain"), true, [&](const QList<UIListBoxSourcePtr> &models, const QList<int> &numbers) {
        // Adds 1 for a call with both lists empty and 100 for any other call, so a total of 1
        // means exactly one call with the right arguments.
        plain += models.isEmpty() && numbers.isEmpty() ? 1 : 100;
    });
    menu.appendMenu(
        QStringLiteral("Param"), true,
        [&](const QList<UIListBoxSourcePtr> &, const QList<int> &, const QVariant &) { ++withParam; }, 1);
    base.item(0)->raiseAction();
    base.item(1)->raiseAction();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(withParam, 0);
}
