// The Manage Database palette's control: its layout, the base-table popup and the occurrence
// list filled from a table report, the search, the base-table choice and the search texts
// remembered per file, the hover tooltip, and FileMaker selecting an occurrence.
#include "PaletteTestSupport.h"

#include "filemaker/FileMakerFile.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/PalletTabPanel.h"
#include "toolkit/HelpTag.h"
#include "toolkit/TabPanel.h"
#include "ui/NSSearchFieldControl.h"
#include "ui/UITooltipTimer.h"

#include <QTest>

using namespace pltest;

namespace {

// The helpers drive the palette from outside: FileMaker's side comes in as simulated reports and
// windows, the user's side as key events on the real search field. The tests then compare the
// control's widgets with what is stored on the file, so both the display and the per-file memory
// are covered.
class PaletteControlTest : public PaletteTest {
protected:
    // The palette shown over Manage Database, the file's tables reported.
    QBManageDatabasePalletControl &openPalette(const QString &tables = kInvoicesTables)
    {
        // Manage Database comes up first and the table report last, so the palette already exists
        // when the report arrives and has to fill itself from it. An empty tables string skips the
        // report and leaves the palette without data. A test that needs the opposite order makes
        // these calls itself.
        openManageDatabase();
        PalletWindow &w = PalletWindow::instance();
        w.show();
        EXPECT_TRUE(w.isVisible());
        if (!tables.isEmpty())
            tableReport(tables);
        return *w.mDatabasePalletController;
    }
    // The user types text into the search field and leaves it.
    static void search(QBManageDatabasePalletControl &c, const QString &text)
    {
        UISearchField *field = c.searchFieldController->View();
        field->setFocus();
        // With the old text selected the typed keys replace it. An empty text needs the Backspace,
        // because keyClicks with no characters sends no key and the old search would stay.
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // Return ends the edit. A test that needs a search still being typed sends the keys itself
        // and leaves this out.
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Another file's window becomes FileMaker's context, and its Manage Database comes up.
    void contextChangesTo(const QString &fileName, qint64 windowID)
    {
        // The document window report names the new context file, so it goes in before Manage
        // Database opens for that file. The ASSERT below ends just this helper on failure, not the
        // calling test.
        receive(kPid, fmtest::docWindowReport(windowID, fileName));
        fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageDatabase);
        ASSERT_TRUE(PalletWindow::existing() && PalletWindow::existing()->isVisible());
    }
};

} // namespace

// The cases take the file as Sales. A base file equal to it, in any case and ignoring a bracketed
// suffix, gives the bare table name: "Sales (Archive)" still counts as Sales. For another file the
// text after the opening bracket is shown if there is one, otherwise the whole file name, and a
// missing closing bracket is tolerated: "Stock (Ware" gives "Items (Ware)".
TEST(PaletteLabels, TheRowTextOfABaseTable)
{
    struct Case {
        const char *name;
        const char *baseTable;
        const char *baseFile;
        const char *row;
    };
    const Case cases[] = {
        {"the file's own", "Invoices", "Sales", "Invoices"},
        {"another file", "Contacts", "Customers", "Contacts (Customers)"},
        {"a data source with a name in brackets", "Items", "Stock (Warehouse)", "Items (Warehouse)"},
        {"the file's own with a suffix", "Orders", "Sales (Archive)", "Orders"},
        {"no data source", "Notes", "", "<data source missing>"},
        {"the file's own in another case", "Lines", "sales", "Lines"},
        {"an open bracket at the end", "Items", "Stock (", "Items ()"},
        {"no closing bracket", "Items", "Stock (Ware", "Items (Ware)"},
    };
    for (const Case &c : cases) {
        // The trace puts the case's name into a failure message, since the loop reports the same
        // source line for each case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaletteFileMemory::baseTableLabel(QString::fromUtf8(c.baseTable), QString::fromUtf8(c.baseFile),
                                                    QStringLiteral("Sales")),
                  QString::fromUtf8(c.row));
    }
}

TEST_F(PaletteControlTest, OpensEmptyWithItsLayout)
{
    QBManageDatabasePalletControl &c = openPalette(QString());
    // Before a table report even the "All Tables" row is missing, so an empty popup means that
    // nothing is known about the file yet.
    EXPECT_EQ(c.popupBaseTables->ListCount(), 0);
    EXPECT_EQ(c.occurrenceList->RowCount(), 0);
    EXPECT_EQ(c.popupBaseTables->Top(), 39);
    EXPECT_EQ(c.searchFieldController->Top(), 63);
    EXPECT_EQ(c.occurrenceList->Top(), 97);
    EXPECT_EQ(c.occurrenceList->Height(), 415);
    EXPECT_EQ(c.popupBaseTables->HelpTag(), QStringLiteral("filter by base table"));
    // The size is asserted, not just expected, because first() on an empty list is undefined and
    // would bring the test program down.
    ASSERT_EQ(c.tabControlCanvas->buttons.size(), 1);
    EXPECT_EQ(c.tabControlCanvas->buttons.first()->lookup(QStringLiteral("label")).toString(),
              QStringLiteral("Table Occurences"));
    EXPECT_EQ(c.tabControlCanvas->buttons.first()->lookup(QStringLiteral("width")).toInt(), 120);
    EXPECT_EQ(c.mainTabPanel->Value(), 0);
    EXPECT_FALSE(c.mainTabPanel->tabBar()->isVisible()) << "the palette's own bar replaces the tabs";
    // The list grows with the palette; the popup and the field only widen.
    PalletWindow::existing()->setContentSize(400, 620);
    // The list takes the added height, going from 415 to 515, while the search field above it
    // keeps its top at 63.
    EXPECT_EQ(c.occurrenceList->Height(), 515);
    EXPECT_EQ(c.occurrenceList->Width(), 381);
    EXPECT_EQ(c.searchFieldController->Top(), 63);
}

TEST_F(PaletteControlTest, ATableReportFillsThePopupAndTheList)
{
    QBManageDatabasePalletControl &c = openPalette();
    // Six occurrences give five base tables: Invoices and Invoices_Open share one, so it is listed
    // once. Two fixed rows come first, which puts the base tables at row 2 and up; the row numbers
    // used in the other tests count from there.
    EXPECT_EQ(rows(*c.popupBaseTables),
              (QStringList{"All Tables", "-", "Invoices", "Contacts (Customers)", "Items (Warehouse)",
                           "<data source missing>", "Orders"}));
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 0) << "a file seen for the first time: All Tables";
    // The row's text shortens "Stock (Warehouse)" to "Warehouse", so the full names have to travel
    // in the row's tag. "All Tables" stands for no base table and therefore has no tag.
    const toolkit::Dictionary tag = c.popupBaseTables->RowTag(4).value<toolkit::Dictionary>();
    EXPECT_EQ(tag.lookup(QStringLiteral("BaseTableName")).toString(), QStringLiteral("Items"));
    EXPECT_EQ(tag.lookup(QStringLiteral("BaseFileName")).toString(), QStringLiteral("Stock (Warehouse)"));
    EXPECT_FALSE(c.popupBaseTables->RowTag(0).isValid());
    EXPECT_EQ(rows(*c.occurrenceList),
              (QStringList{"Invoices", "Invoices_Open", "Contacts", "Line_inv", "Notes", "Orders"}));
    // The occurrence rows carry their whole record as well. Row 2 is Contacts, the third in the
    // report's order, which this list keeps instead of sorting by name.
    const toolkit::Dictionary record = c.occurrenceList->RowTag(2).value<toolkit::Dictionary>();
    EXPECT_EQ(record.lookup(QStringLiteral("TableID")).toString(), QStringLiteral("3"));
    EXPECT_EQ(record.lookup(QStringLiteral("BaseFileName")).toString(), QStringLiteral("Customers"));
    EXPECT_EQ(c.occurrenceList->ListIndex(), -1);
}

TEST_F(PaletteControlTest, ASearchFiltersTheOccurrencesByName)
{
    QBManageDatabasePalletControl &c = openPalette();
    search(c, QStringLiteral("INV"));
    // A substring anywhere in the occurrence's name, any case; a base table (Items) or a base
    // file (Invoices (Archive) of Orders) never makes an occurrence match.
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Invoices", "Invoices_Open", "Line_inv"}));
    // In an SQL LIKE pattern a percent sign would match every name; the empty list shows that it
    // is looked for as an ordinary character.
    search(c, QStringLiteral("%"));
    EXPECT_TRUE(rows(*c.occurrenceList).isEmpty()) << "matched literally";
    // Emptying the field lifts the filter, so the six occurrences are back.
    search(c, QString());
    EXPECT_EQ(c.occurrenceList->RowCount(), 6);
}

TEST_F(PaletteControlTest, ChoosingABaseTableFiltersAndIsRememberedPerFile)
{
    QBManageDatabasePalletControl &c = openPalette();
    // Setting the index from here counts as a choice: the row number is stored on the file and the
    // list is filtered again. Row 2 is the first base table after "All Tables" and the separator.
    c.popupBaseTables->setListIndex(2); // the user chooses Invoices
    EXPECT_EQ(invoices()->selectedBaseTableIndex, 2);
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Invoices", "Invoices_Open"}));
    // Row 5 is "<data source missing>", whose base file is empty. The filter has to treat that as
    // a value to match, not as the absence of a filter, or the six occurrences would be listed
    // instead of Notes.
    c.popupBaseTables->setListIndex(5);
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Notes"})) << "an empty base file filters too";

    // Another file becomes the context: its own first row; back to Invoices: its row again.
    contextChangesTo(QStringLiteral("Contacts"), 90);
    EXPECT_EQ(c.popupBaseTables->ListCount(), 0) << "no table report for Contacts yet";
    // People belongs to the base file Contacts, which is now the context file itself, so its row
    // shows no file in brackets.
    tableReport(QStringLiteral("People\t1\tPeople\tContacts\t1"), QStringLiteral("Contacts"));
    EXPECT_EQ(rows(*c.popupBaseTables), (QStringList{"All Tables", "-", "People"}));
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 0);
    contextChangesTo(QStringLiteral("Invoices"), 91);
    // No new table report was sent for Invoices: its rows come from what was reported before, and
    // row 5, stored on the file, is selected again although Contacts stood on row 0 in between.
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 5);
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Notes"}));
}

TEST_F(PaletteControlTest, AStoredRowBeyondThePopupFallsBackOnAllTables)
{
    QBManageDatabasePalletControl &c = openPalette();
    // Row 6, Orders, is the last of the seven rows. The shorter report below leaves rows 0 to 2,
    // so the stored number then points past the end.
    c.popupBaseTables->setListIndex(6);
    ASSERT_EQ(invoices()->selectedBaseTableIndex, 6);
    // The file loses base tables: the stored row names none any more.
    tableReport(QStringLiteral("Invoices\t1\tInvoices\tInvoices\t2"));
    EXPECT_EQ(rows(*c.popupBaseTables), (QStringList{"All Tables", "-", "Invoices"}));
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 0);
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Invoices"}));
    // Rebuilding is the code's own change: the stored row stays, nothing refreshed twice.
    EXPECT_EQ(invoices()->selectedBaseTableIndex, 6);
    // Clearing the recorder makes the count below cover this one report. Filling the popup,
    // reselecting row 6 and filling the list must together log a single refresh.
    recorder.clear();
    tableReport(kInvoicesTables);
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 6) << "the row comes back by number";
    EXPECT_EQ(recorder.debugMessages().count(QStringLiteral("Refresh occurenceList")), 1)
        << "a programmatic popup change never refreshes (or loops) by itself";
}

TEST_F(PaletteControlTest, SearchTextsAreRememberedPerFile)
{
    QBManageDatabasePalletControl &c = openPalette();
    UISearchField *field = c.searchFieldController->View();
    search(c, QStringLiteral("abc"));
    search(c, QStringLiteral("def"));
    search(c, QStringLiteral("abc"));
    // The list keeps the order of first use: the second "abc" is neither added again nor moved
    // behind "def".
    EXPECT_EQ(PaletteFileMemory::recentSearches(*invoices(), 1), (QStringList{"abc", "def"}));
    EXPECT_EQ(invoices()->currentSearch->lookup(1).toString(), QStringLiteral("abc"));
    EXPECT_EQ(field->recentSearches(), (QStringList{"abc", "def"}));
    EXPECT_EQ(field->menuTexts(), (QStringList{"Clear", "-", "Recent Searches", "abc", "def"}));
    // Compared without case, this equals the last search "abc", so the remembered spelling stays.
    search(c, QStringLiteral("ABC"));
    EXPECT_EQ(c.lastSearch(), QStringLiteral("abc")) << "equal to the last search in another case";
    // "DEF" differs from the last search and becomes the file's current text, which the return to
    // Invoices below brings back. The recent list already holds it in lower case and keeps that
    // entry.
    search(c, QStringLiteral("DEF"));
    EXPECT_EQ(PaletteFileMemory::recentSearches(*invoices(), 1), (QStringList{"abc", "def"}));

    // Another file starts empty; coming back shows the file's text and list again.
    contextChangesTo(QStringLiteral("Contacts"), 90);
    EXPECT_EQ(field->StringValue(), QString());
    EXPECT_TRUE(field->recentSearches().isEmpty());
    contextChangesTo(QStringLiteral("Invoices"), 91);
    EXPECT_EQ(field->StringValue(), QStringLiteral("DEF"));
    EXPECT_EQ(field->recentSearches(), (QStringList{"abc", "def"}));
    // None of the six occurrence names contains "def", so the empty list proves that the restored
    // text is applied as a filter and not merely displayed.
    EXPECT_EQ(rows(*c.occurrenceList), QStringList()) << "filtered with the restored text";
}

TEST_F(PaletteControlTest, OpenedAfterTheTableReportItListsWhatTheModelHolds)
{
    // Manage Database in front and the file's tables reported before the palette is asked for.
    openManageDatabase();
    tableReport(kInvoicesTables);
    // If the palette existed by now, it could have received the report itself, and the test would
    // no longer show that a new palette reads the stored tables when it opens.
    ASSERT_FALSE(PalletWindow::existing());
    PalletWindow &w = PalletWindow::instance();
    w.show();
    ASSERT_TRUE(w.isVisible());
    QBManageDatabasePalletControl &c = *w.mDatabasePalletController;
    EXPECT_EQ(rows(*c.occurrenceList),
              (QStringList{"Invoices", "Invoices_Open", "Contacts", "Line_inv", "Notes", "Orders"}));
    EXPECT_EQ(c.popupBaseTables->ListCount(), 7);
    EXPECT_EQ(c.popupBaseTables->ListIndex(), 0);
}

TEST_F(PaletteControlTest, AReportOfTheSameFileKeepsTheSearchBeingTypedAndTheOccurrenceChosen)
{
    QBManageDatabasePalletControl &c = openPalette();
    UISearchField *field = c.searchFieldController->View();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("in")); // typed, the edit not ended
    // The list is already filtered without Return: "in" is found in both Invoices names and in the
    // middle of Line_inv.
    ASSERT_EQ(rows(*c.occurrenceList), (QStringList{"Invoices", "Invoices_Open", "Line_inv"}));
    // A partial selection shows whether the field is really left alone; text written back with the
    // same characters would look right but could lose the selection.
    field->setSelection(0, 1);
    c.occurrenceList->setListIndex(2); // Line_inv
    recorder.clear();

    // FileMaker reports its document window again, then Manage Database: the same context file.
    contextChangesTo(QStringLiteral("Invoices"), 91);
    // Without this check the expectations below would also pass if the context notification had
    // never been posted.
    ASSERT_GE(recorder.count(QBNotification::kContextFileChanged), 1);
    EXPECT_EQ(field->StringValue(), QStringLiteral("in"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("i"));
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Invoices", "Invoices_Open", "Line_inv"}));
    EXPECT_EQ(c.occurrenceList->ListIndex(), 2) << "the occurrence chosen stays chosen";

    // A table report keeps the choice too, while the occurrence is listed.
    tableReport(QStringLiteral("Line_inv\t4\tItems\tStock (Warehouse)\t2\rInvoices\t1\tInvoices\tInvoices\t1"));
    // The choice follows the occurrence, not the row number: Line_inv moves from row 2 to row 0
    // and the index goes with it. The search "in" is still active and matches both names.
    EXPECT_EQ(rows(*c.occurrenceList), (QStringList{"Line_inv", "Invoices"}));
    EXPECT_EQ(c.occurrenceList->ListIndex(), 0);
    tableReport(QStringLiteral("Invoices\t1\tInvoices\tInvoices\t1"));
    // When Line_inv disappears the choice is dropped, rather than passing to Invoices, which now
    // stands on row 0.
    EXPECT_EQ(c.occurrenceList->ListIndex(), -1) << "gone from the list, nothing chosen";
}

TEST_F(PaletteControlTest, TheHoverTooltipDescribesTheOccurrence)
{
    QBManageDatabasePalletControl &c = openPalette();
    toolkit::Listbox &list = *c.occurrenceList;
    // Two full row heights plus 5 pixels land inside the row with index 2, counted from 0.
    const int y = list.RowHeight() * 2 + 5; // the third row, Contacts
    c.occurrenceList_MouseMove(20, y);
    EXPECT_EQ(c.lastTooltipRow, 2);
    EXPECT_EQ(c.TooltipTimer->helpTag, QStringLiteral("Contacts\ntable: Contacts\nfile: Customers"));
    // The tag's position is in screen coordinates, one row height below the pointer.
    EXPECT_EQ(c.TooltipTimer->y, list.mapToGlobal(QPoint(20, y)).y() + list.RowHeight());
    // The tag appears through a timer, so the test waits for it instead of checking at once; the
    // same goes for its removal after the mouse leaves.
    EXPECT_TRUE(qbtest::waitUntil([] { return !toolkit::HelpTag::Text().isEmpty(); }, 5000));
    c.occurrenceList_MouseExit();
    EXPECT_EQ(c.lastTooltipRow, -1);
    EXPECT_TRUE(qbtest::waitUntil([] { return toolkit::HelpTag::Text().isEmpty(); }, 5000));
}

TEST_F(PaletteControlTest, ADoubleClickSelectsTheOccurrenceInFileMaker)
{
    fileMaker->manageDatabaseTab = 1; // the Tables tab
    // The order matters, because the simulated FileMaker reports its selection as a row in this
    // list: Contacts is 0, Invoices 1 and Items 2. Line_inv is based on Items, hence the expected
    // row 2.
    fileMaker->tables = {QStringLiteral("Contacts"), QStringLiteral("Invoices"), QStringLiteral("Items")};
    QBManageDatabasePalletControl &c = openPalette();
    c.occurrenceList->setListIndex(3); // Line_inv, of the base table Items
    c.occurrenceList_DoubleClick();
    EXPECT_EQ(fileMaker->selectedTableRow, 2);
    // Return in the search field: the text stands for the base table's name, its beginning.
    fileMaker->selectedTableRow = -1;
    // "cont" finds Contacts at row 0 by its beginning, ignoring case. The row was set back to -1
    // before, so an earlier selection can't pass for this one.
    c.commitSearchAction(QString(QChar(13)), QStringLiteral("cont"));
    EXPECT_EQ(fileMaker->selectedTableRow, 0);
    fileMaker->selectedTableRow = -1;
    // Both calls are covered by the one check below: the -1 set just before has to survive
    // character 3 as well as Return with an empty text.
    c.commitSearchAction(QString(QChar(3)), QStringLiteral("cont"));
    c.commitSearchAction(QString(QChar(13)), QString());
    EXPECT_EQ(fileMaker->selectedTableRow, -1) << "Enter and an empty field do nothing";
}

TEST(PaletteTabBar, AClickStrictlyInsideATabTurnsThePage)
{
    PalletTabPanel bar;
    toolkit::TabPanel pages;
    pages.Append(QStringLiteral("A"));
    pages.Append(QStringLiteral("B"));
    const auto tab = [](int width, int index) {
        auto t = std::make_shared<toolkit::Dictionary>();
        t->setValue(QStringLiteral("width"), width);
        t->setValue(QStringLiteral("index"), index);
        return t;
    };
    // The first tab starts at x = 10 and reaches 60, the second runs from 60 to 100. The null
    // entry and the tab of width 0 take no room and are passed over. The edges 10, 60 and 100
    // belong to no tab.
    bar.buttons = {tab(50, 0), nullptr, tab(0, 1), tab(40, 1)};
    struct Case {
        const char *name;
        int x;
        int index; // -1: no tab
    };
    const Case cases[] = {
        {"left of the first tab", 5, -1}, {"on the first tab's left edge", 10, -1}, {"inside the first", 11, 0},
        {"on the boundary", 60, -1},      {"inside the second (width 0 skipped)", 61, 1},
        {"right of the last", 100, -1},   {"on the last's right edge", 100, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const toolkit::DictionaryPtr hit = bar.buttonAt(c.x);
        // A miss comes back as a null pointer and is turned into -1 here, so that it compares with
        // the table.
        EXPECT_EQ(hit ? hit->lookup(QStringLiteral("index")).toInt() : -1, c.index);
    }
    bar.resize(300, 20);
    bar.show();
    // x = 61 lies just inside the second tab, so the same click is used with and without a panel
    // and the panel is the sole difference.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(61, 5));
    EXPECT_EQ(bar.selectedIndex, 0) << "without a panel a click turns nothing";
    bar.panel = &pages;
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(61, 5));
    // The bar's own index and the panel's page have to change together, or the highlighted tab and
    // the visible page would disagree.
    EXPECT_EQ(bar.selectedIndex, 1);
    EXPECT_EQ(pages.Value(), 1);
}
