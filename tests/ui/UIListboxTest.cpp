// The hierarchical list box over row models: lazy children, sorting while loading, kept
// expansion and selection by state key, the change handler, contextual clicks, and the
// settings dictionary.
#include "ListTestSupport.h"

#include "toolkit/MenuItem.h"
#include "toolkit/RuntimeException.h"

#include <gtest/gtest.h>

using listtest::click;
using listtest::row;
using listtest::shown;

namespace {

// A list that records what it reports: each selection change, each load and each request for a
// contextual menu, with the selection at that moment.
class TreeList : public UIListbox {
public:
    TreeList()
    {
        // At 20 points a row, the six rows of the opened tree need 120 of the 300 points, so the
        // clicked rows are in view.
        setDefaultRowHeight(20);
        resize(300, 300);
        setSelectionType(SelectionType::Multiple);
        // An empty selection adds an empty string, so a report of nothing selected can be told
        // from no report at all.
        changeHandler = [this](const UIListBoxSourceArray &selected) {
            QStringList titles;
            for (const UIListBoxSourcePtr &model : selected)
                titles.append(model->title);
            changes.append(titles.join(QLatin1Char(',')));
        };
    }
    QStringList changes;                 // one entry per report: the selected titles
    int loaded = 0;
    QList<int> menuRows;                 // the rows createContextualMenu was asked for
    QList<QList<int>> selectionAtMenu;   // the selected rows then

    // Takes down the selection during the call, because afterwards it could no longer be seen
    // whether it was settled before the menu was built.
    bool createContextualMenu(int row, toolkit::MenuItem &) override
    {
        menuRows.append(row);
        selectionAtMenu.append(GetSelectedRows());
        return false;
    }
    void open() { Event_Open(); }
    void close() { Event_Close(); }

protected:
    void sourceLoaded() override { ++loaded; }
};

// Top: "A" (children A1, A2 with A2a below A2), "B", "C" (folder without children).
UIListBoxSourceArray tree()
{
    // Each call makes new models, so whatever survives a reload with tree() was carried over by
    // key and not by pointer.
    auto folder = row(QStringLiteral("C"));
    folder->folder = true;
    return {row(QStringLiteral("A"), {row(QStringLiteral("A1")), row(QStringLiteral("A2"), {row(QStringLiteral("A2a"))})}),
            row(QStringLiteral("B")), folder};
}

// Gives the present row of a title, since rows move as others expand. Rows without a model are
// skipped, and -1 means that the title is not among the rows, for instance below a collapsed
// parent.
int indexOf(const UIListbox &list, const QString &title)
{
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.getListBoxSource(i) && list.getListBoxSource(i)->title == title)
            return i;
    }
    return -1;
}

} // namespace

TEST(UIListboxTest, ChildrenAppearOnlyWhenTheirRowExpands)
{
    TreeList list;
    list.LoadSource(tree());
    EXPECT_EQ(shown(list), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(list.loaded, 1);
    // A is a folder because it has children, C because its folder flag is set, and B has neither.
    EXPECT_TRUE(list.RowIsFolder(0));
    EXPECT_FALSE(list.RowIsFolder(1));
    EXPECT_TRUE(list.RowIsFolder(2)) << "a folder without children still opens";

    list.setExpanded(0, true);
    EXPECT_EQ(shown(list), (QStringList{"A", ".A1", ".A2", "B", "C"}));
    // Row 2 is now A2, because opening A put A1 and A2 into rows 1 and 2.
    list.setExpanded(2, true);
    EXPECT_EQ(shown(list), (QStringList{"A", ".A1", ".A2", "..A2a", "B", "C"}));
    // Levels count from 1 at the top: A is 1, A2 is 2 and A2a is 3.
    EXPECT_EQ(list.getLevel(3), 3);
    list.setExpanded(indexOf(list, "C"), true);
    EXPECT_EQ(list.ListCount(), 6) << "expanding C adds nothing";
    ASSERT_TRUE(list.state);
    EXPECT_TRUE(list.state->lookup("C").toBool()) << "but it is remembered";

    list.setExpanded(0, false);
    EXPECT_EQ(shown(list), (QStringList{"A", "B", "C"}));
    // Collapsing removes only the row's own key. The key of A2 stays, so opening A again brings
    // A2a back without another step.
    EXPECT_FALSE(list.state->hasKey("A"));
    EXPECT_TRUE(list.state->hasKey("A2")) << "the descendants keep their keys";
    list.setExpanded(0, true);
    EXPECT_EQ(shown(list), (QStringList{"A", ".A1", ".A2", "..A2a", "B", "C"})) << "and open again with it";
}

TEST(UIListboxTest, LookupsOutsideTheRowsAnswerNothing)
{
    TreeList list;
    list.LoadSource(tree());
    EXPECT_EQ(list.getListBoxSource(-1), nullptr);
    EXPECT_EQ(list.getListBoxSource(list.ListCount()), nullptr);
    EXPECT_EQ(list.getLevel(-1), 0);
    EXPECT_EQ(list.getChildrenForExpandRow(-1), nullptr);
    // AddRow makes a row that has text but no model, so a valid row index can still answer null.
    list.AddRow(QStringLiteral("plain"));
    EXPECT_EQ(list.getListBoxSource(list.LastIndex()), nullptr) << "a row added without a model";
    // The upper bound is the last valid index, so -1 means that nothing is selected and even index
    // 0 is out of bounds.
    EXPECT_EQ(list.GetSelectedSourceUbound(), -1);
    EXPECT_THROW((void)list.GetSelectedSource(0), toolkit::OutOfBoundsException);
}

TEST(UIListboxTest, SortingWhileLoadingOrdersSiblingsByPaddedKeysAndSortsTheModelsArray)
{
    auto parent = row(QStringLiteral("P"), {row(QStringLiteral("ten")), row(QStringLiteral("nine")), row(QStringLiteral("minus"))});
    // The keys run against the given order: 10, 9, -5 must come out as -5, 9, 10.
    parent->values[0]->sortValue = 10;
    parent->values[1]->sortValue = 9;
    parent->values[2]->sortValue = -5;
    TreeList list;
    // The third argument asks for sorting, and the children are seen in order once their parent is
    // expanded.
    list.LoadSource({parent}, false, true);
    list.setExpanded(0, true);
    EXPECT_EQ(shown(list), (QStringList{"P", ".minus", ".nine", ".ten"}));
    EXPECT_EQ(parent->values[0]->title, "minus") << "the model's array is left sorted";

    struct Case {
        const char *name;
        QVariant value;
        QString key;
    };
    // Numbers are multiplied by 1000 and filled with zeros to 20 characters, so 7 ends in 7000.
    // Without the zeros "10000" would come before "9000" as text. The minus sign has a lower
    // character code than "0", which puts -5 first. Text is its own key, and no value gives an
    // empty key.
    const Case cases[] = {
        {"integer", 7, QStringLiteral("00000000000000007000")},
        {"negative", -5, QStringLiteral("000000000000000-5000")},
        {"true", true, QStringLiteral("00000000000000001000")},
        {"false", false, QStringLiteral("00000000000000000000")},
        {"text", QStringLiteral("B2"), QStringLiteral("B2")},
        {"none", QVariant(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIListbox::sortKey(c.value), c.key);
    }
}

TEST(UIListboxTest, KeepStateRestoresExpansionAndSelectionByStateKey)
{
    TreeList list;
    list.LoadSource(tree());
    list.setExpanded(0, true);
    list.setExpanded(indexOf(list, "A2"), true);
    list.setSelected(indexOf(list, "A2a"), true);
    // The report follows the order of the rows: A2a stands in row 3 and B in row 4.
    list.setSelected(indexOf(list, "B"), true);
    ASSERT_EQ(list.changes.last(), "A2a,B");
    // Drops the reports made so far, so that anything found later comes from the reload.
    list.changes.clear();

    // New models with the same titles: the state keys carry the arrangement over.
    list.LoadSource(tree(), true);
    EXPECT_EQ(shown(list), (QStringList{"A", ".A1", ".A2", "..A2a", "B", "C"}));
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{3, 4}));
    EXPECT_TRUE(list.changes.isEmpty()) << "the rebuild's own selection changes are not reported";
    EXPECT_FALSE(list.isRefreshing);

    // Without keep-state the rows remembered as expanded still open; the selection does not come back.
    list.LoadSource(tree());
    EXPECT_EQ(list.ListCount(), 6);
    EXPECT_EQ(list.SelCount(), 0);
}

TEST(UIListboxTest, ExpandFlagsDecideWithoutKeepStateAndSelectionKeysOfGoneRowsAreDropped)
{
    TreeList list;
    auto rows = tree();
    // B gets a child and the expand flag, and opens at the first load although no state was kept.
    rows[1]->values = {row(QStringLiteral("B1"))};
    rows[1]->expand = true;
    list.LoadSource(rows);
    EXPECT_EQ(shown(list), (QStringList{"A", "B", ".B1", "C"}));

    // The key "b1" differs in case from the title B1, and "gone" fits no row.
    list.LoadInitialSelection(std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{QStringLiteral("b1"), true}, {QStringLiteral("gone"), true}}));
    // The keep-state load applies the selection keys and removes those that found no row. B1
    // stands in row 2, after A and B.
    list.LoadSource(rows, true);
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{2})) << "keys match without regard to case";
    EXPECT_FALSE(list.selectedForPrefs->hasKey("gone"));
}

TEST(UIListboxTest, AKeepStateRebuildWithoutRowsClearsTheRefreshingFlag)
{
    TreeList list;
    list.LoadSource(tree());
    // With no rows there is nothing to restore, yet the flag that silences reports during a
    // rebuild must still be cleared.
    list.LoadSource({}, true);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_FALSE(list.isRefreshing) << "or every later selection change would go unreported";
    list.LoadSource(tree());
    list.changes.clear();
    // Proves that reports work again: selecting row 1 must be announced as "B".
    list.setSelected(1, true);
    EXPECT_EQ(list.changes, QStringList{"B"});
}

TEST(UIListboxTest, TheChangeHandlerGetsTheSelectionAfterEachChangeAlsoWhenEmpty)
{
    TreeList list;
    list.LoadSource(tree());
    list.show();
    // A plain click selects A, Ctrl adds B, Ctrl on B takes it away, and Ctrl on A leaves nothing,
    // which is reported as an empty entry.
    click(list, 0);
    click(list, 1, 0, Qt::LeftButton, Qt::ControlModifier);
    click(list, 1, 0, Qt::LeftButton, Qt::ControlModifier);
    click(list, 0, 0, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.changes, (QStringList{"A", "A,B", "A", ""}));
    EXPECT_TRUE(list.GetSelectedSource().isEmpty());
    // The selection kept for the preferences follows each change, so it ends as an empty
    // dictionary, not as a null one.
    ASSERT_TRUE(list.selectedForPrefs);
    EXPECT_TRUE(list.selectedForPrefs->isEmpty());

    list.changes.clear();
    list.pushChangeHandler();
    EXPECT_EQ(list.changes, QStringList{""}) << "announced again on demand";
}

TEST(UIListboxTest, ApplySelectedSelectsTheRowsOfTheGivenModels)
{
    TreeList list;
    // Kept in a variable because the selection is given as models. Another call of tree() would
    // make different objects.
    auto rows = tree();
    list.LoadSource(rows);
    // Hands over the models first. ApplySelected then finds their rows and selects them, and the
    // key of C is recorded as well.
    list.SetSelectedSource({rows[2]});
    list.ApplySelected();
    EXPECT_TRUE(list.Selected(2));
    EXPECT_FALSE(list.Selected(0));
    EXPECT_TRUE(list.selectedForPrefs->hasKey("C"));
}

TEST(UIListboxTest, AContextualClickKeepsASelectionItFallsInAndOtherwiseSelectsOnlyItsRow)
{
    struct Case {
        const char *name;
        QList<int> before;
        int clicked;
        QList<int> after;
    };
    // Each case gives the rows selected before, the row clicked with the right button and the rows
    // selected after it.
    const Case cases[] = {
        {"on the second of three selected rows", {0, 1, 2}, 1, {0, 1, 2}},
        {"on an unselected row beside two selected", {0, 2}, 1, {1}},
        {"with nothing selected", {}, 2, {2}},
    };
    const toolkit::MenuItem::PopupPresenter previous = toolkit::MenuItem::setPopupPresenter(
        [](toolkit::MenuItem &, const QPoint &) { return static_cast<toolkit::MenuItem *>(nullptr); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TreeList list;
        list.LoadSource(tree());
        list.show();
        for (const int r : c.before)
            list.setSelected(r, true);
        list.changes.clear();
        click(list, c.clicked, 0, Qt::RightButton);
        // Asks each row in turn, so the selection shown in the rows and the list from
        // GetSelectedRows are checked separately and must agree.
        QList<int> selected;
        for (int r = 0; r < list.ListCount(); ++r) {
            if (list.Selected(r))
                selected.append(r);
        }
        EXPECT_EQ(selected, c.after);
        EXPECT_EQ(list.GetSelectedRows(), c.after);
        // The menu is asked for exactly once, and for the clicked row.
        ASSERT_EQ(list.menuRows, QList<int>{c.clicked});
        EXPECT_EQ(list.selectionAtMenu.value(0), c.after) << "the menu is built for the kept selection";
        EXPECT_FALSE(list.isRefreshing);
    }
    toolkit::MenuItem::setPopupPresenter(previous);
}

TEST(UIListboxTest, SortingAColumnUsesTheCollator)
{
    TreeList list;
    // By character codes "File 10" would come first. The collator compares the digits as numbers,
    // so both 9s precede 10, and the upper-case spelling goes first between equal names.
    list.LoadSource({row(QStringLiteral("File 10")), row(QStringLiteral("file 9")), row(QStringLiteral("File 9"))});
    list.setSortedColumn(0);
    list.setColumnSortDirection(0, 1);
    list.Sort();
    EXPECT_EQ(shown(list), (QStringList{"File 9", "file 9", "File 10"}));
}

TEST(UIListboxTest, SettingsAreTakenOnlyWhenComplete)
{
    TreeList list;
    list.setColumnCount(2);
    toolkit::Dictionary settings = list.getListBoxSettings();
    // With nothing expanded or selected yet, only the columns are given out, and a dictionary like
    // that is refused when handed back.
    EXPECT_EQ(settings.keys(), QList<QVariant>{QStringLiteral("columns")}) << "no expansion or selection yet";
    EXPECT_FALSE(list.setListBoxSettings(&settings));
    EXPECT_FALSE(list.setListBoxSettings(nullptr));

    // All three entries are present, and an empty dictionary for the columns is enough. The values
    // false and 1 are chosen to show that only the keys count.
    toolkit::Dictionary complete{
        {QStringLiteral("selectedrows"), QVariant::fromValue(toolkit::Dictionary{{QStringLiteral("B"), false}})},
        {QStringLiteral("expandedrows"), QVariant::fromValue(toolkit::Dictionary{{QStringLiteral("A"), 1}})},
        {QStringLiteral("columns"), QVariant::fromValue(toolkit::Dictionary{})}};
    list.columnWidthPrefsName = QStringLiteral("SettingsTestWidths");
    EXPECT_TRUE(list.setListBoxSettings(&complete));
    EXPECT_TRUE(list.selectedForPrefs->lookup("B").toBool()) << "every given key becomes true";
    EXPECT_TRUE(list.state->lookup("A").toBool());
    // The settings only fill the remembered keys. The load with keep-state turns them into an open
    // A and a selected B, which stands in row 3 after A, A1 and A2.
    list.LoadSource(tree(), true);
    EXPECT_EQ(shown(list), (QStringList{"A", ".A1", ".A2", "B", "C"}));
    EXPECT_EQ(list.GetSelectedRows(), QList<int>{3});

    // The same settings, now with column widths, which must reach the list and come out unchanged
    // when its settings are read.
    complete.setValue(QStringLiteral("columns"),
                      QVariant::fromValue(toolkit::Dictionary{{QStringLiteral("columnwidth"), QStringLiteral("40,*")}}));
    EXPECT_TRUE(list.setListBoxSettings(&complete));
    EXPECT_EQ(list.ColumnWidths(), "40,*");
    EXPECT_EQ(list.getListBoxSettings().value("columns").value<toolkit::Dictionary>().value("columnwidth"), "40,*");
}

TEST(UIListboxTest, CloseForgetsExpandedRowsThatNoLongerExist)
{
    TreeList list;
    list.setName(QStringLiteral("Tree"));
    list.open();
    // "A2" lies below A, which stays collapsed, so it exists in the models but not among the rows.
    // "Deleted" exists in neither.
    list.LoadInitialState(std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{QStringLiteral("A2"), true}, {QStringLiteral("Deleted"), true}}));
    list.LoadSource(tree(), true);
    list.close();
    ASSERT_TRUE(list.state);
    // The key of the hidden A2 is kept and only "Deleted" goes, so closing judges by the models
    // and not by the rows in view.
    EXPECT_EQ(list.state->keys(), QList<QVariant>{QStringLiteral("A2")});
}

namespace {

// Rows made on demand: each row's model is made when the row is first read (none for row 3).
class RowsOnDemand : public TreeList {
public:
    // Counts the requests for a model, not the models, so the request for row 3 is included
    // although it returns null.
    int made = 0;

protected:
    // A null result is allowed: the row then exists without a model and its cell stays empty.
    UIListBoxSourcePtr rowSourceToFill(int index) override
    {
        ++made;
        if (index == 3)
            return nullptr;
        auto model = row(QStringLiteral("R%1").arg(index));
        model->id = index;
        return model;
    }
};

} // namespace

TEST(UIListboxTest, RowsMadeOnDemandGetTheirModelsWhenFirstReadAndReportThemWhenSelected)
{
    RowsOnDemand list;
    list.LoadSource(tree());
    // Replaces the tree by 50000 rows without making a single model, so the cost of loading does
    // not grow with models nobody reads.
    list.LoadRowsToFill(50000);
    EXPECT_EQ(list.ListCount(), 50000);
    EXPECT_EQ(list.loaded, 2) << "a load like any other";
    EXPECT_TRUE(list.sourceArray.isEmpty());
    EXPECT_EQ(list.made, 0);
    const UIListBoxSourcePtr far = list.getListBoxSource(40000);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->title, QStringLiteral("R40000"));
    // A new model has level 0, and the list sets it to 1 because the row stands at the top.
    EXPECT_EQ(far->level, 1);
    EXPECT_EQ(list.Cell(40000, 0), QStringLiteral("R40000")) << "filled by SetRowItems";
    // The same pointer comes back, so whoever holds the model shares it with the list.
    EXPECT_EQ(list.getListBoxSource(40000), far) << "made once";
    EXPECT_EQ(list.getListBoxSource(3), nullptr);
    EXPECT_EQ(list.Cell(3, 0), QString());
    EXPECT_FALSE(list.RowIsFolder(2));

    list.setSelected(2, true);
    // Selecting a row needs its model for the report, so this makes the model of a row that was
    // not read before.
    list.setSelected(40001, true);
    EXPECT_EQ(list.changes.last(), QStringLiteral("R2,R40001"));
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{2, 40001}));
    // The four are rows 40000, 3, 2 and 40001. Row 3 was read twice but asked for once, so a null
    // answer is remembered too.
    EXPECT_EQ(list.made, 4) << "the rows read and selected, no other";

    // An ordinary load ends the filling on demand, and the rows come from the given models again.
    list.LoadSource(tree());
    EXPECT_EQ(shown(list), (QStringList{"A", "B", "C"}));
}
