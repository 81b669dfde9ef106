// The context menus of the clip lists as built from their states: the clip-file list's menu with
// its own enabling rules, and the history menu's defaults and its items' delegates.
#include "ClipListsFixture.h"

#include "browser/QBFileMenuItem.h"
#include "browser/QBHistoryMenu.h"
#include "toolkit/MenuItem.h"

#include <gtest/gtest.h>

namespace {

// Sources titled "row 0" up to count - 1 in a shared list; a count of zero gives an empty list,
// not a null one.
UIListBoxSourceList rows(int count)
{
    auto list = std::make_shared<QList<UIListBoxSourcePtr>>();
    for (int i = 0; i < count; ++i)
        list->append(std::make_shared<UIListBoxSource>(QStringLiteral("row %1").arg(i)));
    return list;
}

} // namespace

TEST(ClipListMenus, TheClipFileMenuEnablesByItsThreeStates)
{
    // Expected lines use the format of menuLines, so "&" stays in the text. Open and Duplicate
    // follow defaultState, Reveal and Delete follow multipleState, and Refresh stays enabled in
    // all four cases. The first two cases differ only in quillboxFile, which alone turns the
    // clipboard item off.
    const struct {
        const char *name;
        bool defaultState, multipleState, quillboxFile;
        QStringList expected;
    } cases[] = {
        {"one current clip file", true, true, true,
         {"Open", "-", "&Set FileMaker Clipboard", "-", "Reveal", "-", "Duplicate", "&Delete", "-", "Refresh"}},
        {"one old clip file", true, true, false,
         {"Open", "-", "&Set FileMaker Clipboard:disabled", "-", "Reveal", "-", "Duplicate", "&Delete", "-", "Refresh"}},
        {"two files", false, true, false,
         {"Open:disabled", "-", "&Set FileMaker Clipboard:disabled", "-", "Reveal", "-", "Duplicate:disabled", "&Delete",
          "-", "Refresh"}},
        {"below the rows", false, false, false,
         {"Open:disabled", "-", "&Set FileMaker Clipboard:disabled", "-", "Reveal:disabled", "-", "Duplicate:disabled",
          "&Delete:disabled", "-", "Refresh"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new base for each case, so the comparison sees only the items this case built.
        toolkit::MenuItem base;
        // One row in every case, even "two files": the flags set below decide what is enabled, not
        // the row count.
        QBFileMenuItem menu(&base, rows(1));
        menu.defaultState = c.defaultState;
        menu.multipleState = c.multipleState;
        menu.isQuillboxFile = c.quillboxFile;
        menu.buildMenu();
        EXPECT_EQ(cltest::menuLines(base), c.expected);
    }
}

TEST(ClipListMenus, HistoryMenuItemsCallTheirDelegatesWithTheMenusRowsAndWithoutOneDoNothing)
{
    toolkit::MenuItem base;
    QBHistoryMenu menu(&base, rows(2));
    EXPECT_TRUE(menu.defaultState);
    EXPECT_TRUE(menu.multipleState);
    EXPECT_FALSE(menu.showMarkMenu);
    QStringList calls;
    // The only delegate set here, so every other item is raised without one and must add nothing
    // to calls.
    menu.deleteDelegate = [&](const QList<UIListBoxSourcePtr> &sources, const QList<int> &numbers) {
        calls << QStringLiteral("delete %1 %2").arg(sources.size()).arg(numbers.size());
    };
    menu.buildMenu();
    ASSERT_EQ(base.count(), 9) << "no Mark submenu unless asked";
    for (int i = 0; i < base.count(); ++i)
        base.item(i)->raiseAction();
    // Exactly one entry: both sources from rows(2) arrive, and the number list is empty as the
    // menu was given no row numbers.
    EXPECT_EQ(calls, QStringList{"delete 2 0"});
}
