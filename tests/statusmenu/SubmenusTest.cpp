// The Snippets and History submenus over real history and snippet databases: what they list, in
// which order, with which titles and tooltips, when entries are disabled, that every opening
// rebuilds them, and that a chosen clip goes onto the pasteboard and into the simulated FileMaker.
#include "StatusMenuTestSupport.h"

#include "clipboard/GetSetController.h"
#include "statusmenu/QBStatusSubmenus.h"

using namespace smtest;

namespace {

// The cast gives null both for an item without a submenu and for a submenu of another type, so a
// test should assert the result before using it.
std::shared_ptr<QBClipStatusMenu> clipMenu(const std::shared_ptr<platform::NativeMenu> &menu)
{
    return std::dynamic_pointer_cast<QBClipStatusMenu>(menu);
}

} // namespace

// Entries 10 and 11 of the status menu are the Snippets and History submenus, here and in the
// tests below. With nothing stored the first has no entries at all, while the second keeps its two
// fixed titles and disables them.
TEST_F(StatusMenuTest, EmptyStoresGiveAnEmptySnippetsMenuAndDisabledHistoryLists)
{
    buildMenu();
    open();
    EXPECT_EQ(submenu(10)->count(), 0);
    EXPECT_EQ(titles(*submenu(11)), (QStringList{"Recent Clips", "Favorites"}));
    EXPECT_EQ(enabled(*submenu(11)), (QList<bool>{false, false}));
}

TEST_F(StatusMenuTest, HistoryListsTheTenNewestAndTheFavourites)
{
    QList<qint64> ids;
    for (int i = 1; i <= 25; ++i)
        ids << addHistory(QStringLiteral("clip %1").arg(i), kStepXml, i == 3 || i == 7);
    // Saved last, so it takes the first of the ten places. The loop's clips 25 down to 17 fill the
    // other nine, and clip 16 is the first one left out.
    addHistory(QStringLiteral("   "), kFieldXml); // 26: a name of blanks stays as it is
    buildMenu();
    open();
    const std::shared_ptr<platform::NativeMenu> history = submenu(11);
    EXPECT_EQ(enabled(*history), (QList<bool>{true, true}));
    const std::shared_ptr<platform::NativeMenu> recent = history->item(0)->submenu();
    QStringList expected = {QStringLiteral("   ")};
    for (int i = 25; i >= 17; --i)
        expected << QStringLiteral("clip %1").arg(i);
    EXPECT_EQ(titles(*recent), expected) << "the 10 newest, newest first";
    // Favourites are drawn from the whole history: clips 7 and 3 are too old for the recent list,
    // yet both appear, the newer first.
    EXPECT_EQ(titles(*history->item(1)->submenu()), (QStringList{"clip 7", "clip 3"}));

    // Each item stands for its row: tooltip the clip's plain text, the row kept on the item.
    const auto *item = dynamic_cast<const QBStatusMenuItem *>(recent->item(1));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->clip);
    // Entry 0 is the clip named with blanks, so entry 1 is clip 25, whose id sits at index 24
    // because the list starts with clip 1.
    EXPECT_EQ(item->clip->info(QStringLiteral("id")).toLongLong(), ids.at(24));
    EXPECT_EQ(item->ToolTip(), item->clip->info(QStringLiteral("tooltip")).toString());
    EXPECT_FALSE(item->ToolTip().isEmpty());
    EXPECT_TRUE(item->Enabled());
}

TEST_F(StatusMenuTest, AClipItemsTooltipIsAFewLinesOfItsText)
{
    // A long script's text: 433 steps, one a line, and one line far wider than a screen.
    QStringList steps;
    for (int i = 1; i <= 433; ++i)
        steps << QStringLiteral("Set Variable [ $step%1 ; Value: %1 ]").arg(i);
    auto clip = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(clip->setClipboard(kStepXml, false));
    clip->clipName = QStringLiteral("long script");
    // The wide line and the 433 steps make 434 lines, so the width limit and the line limit are
    // both exceeded. They are joined with carriage returns, while the tooltip is split at line
    // feeds below, so the line ends must also have been converted.
    clip->clipInfo = QStringLiteral("x").repeated(5000) + u'\r' + steps.join(u'\r');
    QBHistory::save(clip, false);
    addHistory(QStringLiteral("short"), kStepXml);
    buildMenu();
    open();
    const std::shared_ptr<platform::NativeMenu> recent = submenu(11)->item(0)->submenu();
    ASSERT_EQ(titles(*recent), (QStringList{"short", "long script"}));

    const auto *longItem = dynamic_cast<const QBStatusMenuItem *>(recent->item(1));
    const auto *shortItem = dynamic_cast<const QBStatusMenuItem *>(recent->item(0));
    ASSERT_TRUE(longItem && shortItem);
    const QStringList longTip = longItem->ToolTip().split(u'\n');
    // The extra line is the closing one, which holds nothing but an ellipsis to show that text was
    // left out.
    EXPECT_EQ(longTip.size(), QBClipStatusMenu::kTooltipLines + 1);
    // The ellipsis comes on top of the permitted length, so a shortened line is one character
    // longer than the limit.
    EXPECT_EQ(longTip.first(), QStringLiteral("x").repeated(QBClipStatusMenu::kTooltipLineLength) + QChar(0x2026));
    EXPECT_EQ(longTip.at(1), steps.first());
    EXPECT_EQ(longTip.last(), QString(QChar(0x2026)));
    EXPECT_EQ(shortItem->ToolTip(), shortItem->clip->info(QStringLiteral("tooltip")).toString()) << "a short text stays whole";
}

TEST_F(StatusMenuTest, SnippetsListFoldersThenLooseSnippets)
{
    const qint64 alpha = QBSnippets::addFolder(QStringLiteral("Alpha"));
    QBSnippets::addFolder(QStringLiteral("Beta")); // empty
    const qint64 gamma = QBSnippets::addFolder(QStringLiteral("Gamma"));
    addSnippet(QStringLiteral("totals"), kStepXml, alpha);
    addSnippet(QStringLiteral("address"), kFieldXml, alpha);
    addSnippet(QStringLiteral("pi"), kFunctionsXml, gamma);
    addSnippet(QStringLiteral("loose"), kStepXml);
    addSnippet(QString(), kStepXml);          // no name: its type code
    addSnippet(QStringLiteral("  "), kFieldXml); // blanks only: its type code too
    buildMenu();
    open();
    const std::shared_ptr<platform::NativeMenu> snippets = submenu(10);
    EXPECT_EQ(titles(*snippets), (QStringList{"Alpha", "Beta", "Gamma", "-", "XMFD", "loose", "XMSS"}));
    // The separator at index 3 counts as enabled; only Beta, at index 1, is not.
    EXPECT_EQ(enabled(*snippets), (QList<bool>{true, false, true, true, true, true, true})) << "an empty folder is disabled";
    // Sorted by name, unlike the history lists: "totals" was saved first but comes second.
    EXPECT_EQ(titles(*snippets->item(0)->submenu()), (QStringList{"address", "totals"}));
    EXPECT_EQ(titles(*snippets->item(2)->submenu()), (QStringList{"pi"}));

    // Each opening rebuilds from the stores.
    addSnippet(QStringLiteral("new"), kStepXml, gamma);
    open();
    EXPECT_EQ(titles(*submenu(10)->item(2)->submenu()), (QStringList{"new", "pi"}));
}

TEST_F(StatusMenuTest, SnippetsWithoutFoldersOrWithoutLooseSnippetsHaveNoSeparator)
{
    addSnippet(QStringLiteral("loose"), kStepXml);
    buildMenu();
    open();
    EXPECT_EQ(titles(*submenu(10)), (QStringList{"loose"}));
    // Relies on a fresh database, where the only snippet saved has id 1. Deleting it leaves the
    // opposite case, a folder with no loose snippets.
    QBSnippets::Delete(QBSnippets::getClipAsSnippetsClip(1));
    QBSnippets::addFolder(QStringLiteral("Alpha"));
    open();
    EXPECT_EQ(titles(*submenu(10)), (QStringList{"Alpha"}));
}

TEST_F(StatusMenuTest, ChoosingAClipPastesItIntoFileMaker)
{
    start(16);
    apps->bringToFront(kPid);
    addHistory(QStringLiteral("steps"), kStepXml);
    const qint64 functions = addHistory(QStringLiteral("functions"), kFunctionsXml);
    buildMenu();
    open();
    const auto recent = clipMenu(submenu(11)->item(0)->submenu());
    ASSERT_TRUE(recent);
    ASSERT_EQ(titles(*recent), (QStringList{"functions", "steps"}));
    // Entry 0 is "functions", the clip saved last. The controller is asked for only after this
    // choice.
    recent->item(0)->raiseAction();
    ASSERT_TRUE(recent->getSetController());
    EXPECT_TRUE(recent->getSetController()->autopaste);
    // Written under its type with the marker, then pasted into Manage Custom Functions.
    ASSERT_TRUE(qbtest::waitUntil([this] { return fileMaker->log.contains(QStringLiteral("paste into functions")); }, 8000))
        << fileMaker->log.join(u'\n').toStdString();
    // The expected text is read from the store again by id, so this compares the pasteboard with
    // the saved record and not with the XML constant.
    EXPECT_EQ(pasteboardText(QStringLiteral("XMFN")),
              QBHistory::getClipAsHistoryClip(functions)->clipBoardAsClipBoardString());
    EXPECT_FALSE(pasteboardText(QStringLiteral("RVQB")).isEmpty());
    EXPECT_EQ(fileMaker->front(), fmtest::SimulatedFileMaker::Kind::ManageCustomFunctions);

    // A second choice in the same submenu uses the same controller; another submenu its own.
    GetSetController *first = recent->getSetController();
    recent->item(1)->raiseAction();
    EXPECT_EQ(recent->getSetController(), first);
    addHistory(QStringLiteral("favourite"), kStepXml, true);
    // The variable recent still holds the earlier submenu, so the menu that handed out the first
    // controller outlives this rebuild.
    open();
    const auto favourites = clipMenu(submenu(11)->item(1)->submenu());
    // The other two clips were saved without the flag, so the new one is the only favourite and
    // stands at entry 0.
    favourites->item(0)->raiseAction();
    ASSERT_TRUE(favourites->getSetController());
    EXPECT_NE(favourites->getSetController(), first);
}

TEST_F(StatusMenuTest, ChoosingAClipWhoseRecordIsGoneDoesNothing)
{
    const qint64 id = addSnippet(QStringLiteral("gone"), kStepXml);
    buildMenu();
    open();
    const auto snippets = clipMenu(submenu(10));
    ASSERT_EQ(titles(*snippets), (QStringList{"gone"}));
    // Deleted after the menu was opened and without opening it again, so the entry still stands
    // for a row that no longer exists.
    ASSERT_TRUE(QBSnippets::Delete(QBSnippets::getClipAsSnippetsClip(id)));
    const qint64 changes = board().changeCount();
    snippets->item(0)->raiseAction();
    ASSERT_TRUE(snippets->getSetController());
    // The controller exists even for a failed choice; the absent write thread shows that it
    // stopped early. With no thread running, the change count can be compared at once, without
    // waiting.
    EXPECT_FALSE(snippets->getSetController()->writeThread()) << "nothing is written";
    EXPECT_EQ(board().changeCount(), changes);
}
