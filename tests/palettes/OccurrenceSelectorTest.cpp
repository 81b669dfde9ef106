// The occurrence selector: filled from the schema cache as the plug-in's reports arrive (it
// follows FileMaker by itself), its base-table filter and search fields, names typed into
// FileMaker only while FileMaker is in front, moving off and back on the screen, its placement
// beside FileMaker's front window, and its close.
#include "PaletteTestSupport.h"

#include "filemaker/FileMakerFile.h"
#include "filemaker/FileMakerWindow.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/vexSearchController.h"
#include "toolkit/Screens.h"
#include "toolkit/HelpTag.h"
#include "toolkit/PushButton.h"
#include "toolkit/TabPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace pltest;

namespace {

class OccurrenceSelectorTest : public PaletteTest {
protected:
    // The selector opened, FileMaker's table report of Invoices arrived.
    vexWindow &openSelector()
    {
        vexWindow &w = vexWindow::instance();
        EXPECT_TRUE(w.isVisible());
        tableReport(kInvoicesTables);
        return w;
    }
    static void type(vexSearchController &field, const QString &text)
    {
        field.View()->setFocus();
        field.View()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field.View(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field.View(), text);
    }
};

} // namespace

TEST_F(OccurrenceSelectorTest, ATableReportFillsTheOccurrenceListByItself)
{
    vexWindow &w = openSelector();
    // The cache's order: by name, any case, then by base file.
    EXPECT_EQ(rows(*w.occurrenceList),
              (QStringList{"Contacts", "Invoices", "Invoices_Open", "Line_inv", "Notes", "Orders"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VEX 5 - (6)"));
    EXPECT_EQ(w.fileNameOfOccurenceList, QStringLiteral("Invoices"));
    EXPECT_EQ(w.occurrenceList->CellTag(0, 0).toString(), QStringLiteral("Contacts\ntable: Contacts\nfile: Customers"));
    const QStringList popup = rows(*w.popupBaseTables);
    ASSERT_EQ(popup.size(), 7);
    EXPECT_EQ(popup.mid(0, 2), (QStringList{"No Filter", "-"}));
    for (const char *row : {"Invoices", "Contacts (Customers)", "Items (Warehouse)", "<data source missing>", "Orders"})
        EXPECT_TRUE(popup.contains(QString::fromUtf8(row))) << row;
    EXPECT_EQ(w.popupBaseTables->ListIndex(), -1) << "a file seen for the first time: no filter";
    EXPECT_EQ(w.btnCurrentLayoutOccurrence->Caption(), QStringLiteral("<unknown>"));
}

TEST_F(OccurrenceSelectorTest, OpenedAfterTheTableReportItListsTheCachedOccurrencesAtOnce)
{
    tableReport(kInvoicesTables);
    vexWindow &w = vexWindow::instance();
    EXPECT_EQ(rows(*w.occurrenceList),
              (QStringList{"Contacts", "Invoices", "Invoices_Open", "Line_inv", "Notes", "Orders"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VEX 5 - (6)"));
}

TEST_F(OccurrenceSelectorTest, TheSearchAndTheBaseTableFilterTheList)
{
    vexWindow &w = openSelector();
    type(*w.searchFieldController00, QStringLiteral("INV"));
    EXPECT_EQ(rows(*w.occurrenceList), (QStringList{"Invoices", "Invoices_Open", "Line_inv"}));
    type(*w.searchFieldController00, QStringLiteral("zzz"));
    EXPECT_TRUE(rows(*w.occurrenceList).isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VEX 5 - (0)"));
    EXPECT_EQ(w.fileNameOfOccurenceList, QStringLiteral("Invoices"));
    type(*w.searchFieldController00, QString());

    const int contacts = rows(*w.popupBaseTables).indexOf(QStringLiteral("Contacts (Customers)"));
    recorder.clear();
    w.popupBaseTables->setListIndex(contacts);
    EXPECT_EQ(rows(*w.occurrenceList), (QStringList{"Contacts"}));
    EXPECT_EQ(invoices()->selectedBaseTableIndex, contacts);
    EXPECT_EQ(w.popupBaseTables->ListIndex(), contacts) << "the rebuilt popup keeps the choice";
    // "No Filter" is no filter: the popup goes back to no selection, stored as -1.
    w.popupBaseTables->setListIndex(0);
    EXPECT_EQ(w.popupBaseTables->ListIndex(), -1);
    EXPECT_EQ(invoices()->selectedBaseTableIndex, -1);
    EXPECT_EQ(w.occurrenceList->RowCount(), 6);
    // A remembered row beyond the popup selects nothing.
    invoices()->selectedBaseTableIndex = 7;
    w.UpdateWindow(QString());
    EXPECT_EQ(w.popupBaseTables->ListIndex(), -1);
    EXPECT_EQ(w.occurrenceList->RowCount(), 6);
}

TEST_F(OccurrenceSelectorTest, ClickingAFieldTypesTableAndFieldIntoFileMaker)
{
    vexWindow &w = openSelector();
    apps->bringToFront(kPid); // FileMaker's document window in front
    // A plain click on an occurrence opens its fields (Manage Database is not in front).
    w.occurrenceList_CellClick(0, 5, 5, false);
    EXPECT_EQ(w.selectedTable, QStringLiteral("Contacts"));
    EXPECT_EQ(w.TabPanel1->Value(), 1);
    EXPECT_EQ(w.currentPanel, 1);
    EXPECT_EQ(requestNames().last(), QStringLiteral("GetFields"));
    EXPECT_EQ(requests().last().second.lookup(QStringLiteral("SetCurrentTableName")).toString(), QStringLiteral("Contacts"));
    fieldReport(QStringLiteral("Contacts"), QStringLiteral("Name\rCustomerID\rCity"));
    EXPECT_EQ(rows(*w.fieldList), (QStringList{"City", "CustomerID", "Name"}));

    fileMaker->typed.clear();
    w.fieldList_CellClick(1);
    EXPECT_EQ(fileMaker->typed, QStringLiteral("Contacts::CustomerID"));

    // Another application in front: nothing is typed anywhere.
    fileMaker->typed.clear();
    const qint64 other = kPid + 50;
    launchFileMaker(other, QStringLiteral("16.0.4"), QStringLiteral("org.example.editor"));
    apps->bringToFront(other);
    const QStringList before = input();
    w.fieldList_CellClick(0);
    EXPECT_EQ(fileMaker->typed, QString());
    EXPECT_EQ(input(), before) << "no key reached the other application";
}

TEST_F(OccurrenceSelectorTest, AClickWhileManageDatabaseIsInFrontTypesTheOccurrence)
{
    vexWindow &w = openSelector();
    openManageDatabase();
    fileMaker->typed.clear();
    w.occurrenceList_CellClick(2, 5, 5, false); // Invoices_Open
    EXPECT_EQ(fileMaker->typed, QStringLiteral("Invoices_Open"));
    EXPECT_EQ(w.TabPanel1->Value(), 0);
    EXPECT_TRUE(w.selectedTable.isEmpty());
    // Layout lists type their names unchanged.
    w.PopulateLayoutFieldList({QStringLiteral("Invoices::Date"), QStringLiteral("Invoices::Date")});
    EXPECT_EQ(rows(*w.layoutFieldsList), (QStringList{"Invoices::Date", "Invoices::Date"}));
    fileMaker->typed.clear();
    w.layoutList_CellClick(*w.layoutFieldsList, 0);
    EXPECT_EQ(fileMaker->typed, QStringLiteral("Invoices::Date"));
}

TEST_F(OccurrenceSelectorTest, RecentSearchesPerFileAndTabShareTheFieldsTabWithThePalette)
{
    vexWindow &w = openSelector();
    w.TabPanel1->setValue(1);
    type(*w.searchFieldController01, QStringLiteral("Orders"));
    QTest::keyClick(w.searchFieldController01->View(), Qt::Key_Return);
    type(*w.searchFieldController01, QStringLiteral("Customers"));
    QTest::keyClick(w.searchFieldController01->View(), Qt::Key_Return);
    type(*w.searchFieldController01, QStringLiteral("orders"));
    QTest::keyClick(w.searchFieldController01->View(), Qt::Key_Return);
    EXPECT_EQ(PaletteFileMemory::recentSearches(*invoices(), 1), (QStringList{"Orders", "Customers"}));
    EXPECT_EQ(w.searchFieldController01->View()->recentSearches(), (QStringList{"Orders", "Customers"}));
    EXPECT_EQ(w.searchFieldController01->View()->maximumRecents(), 10);
    // The palette keeps its own searches under the same key: one list.
    PaletteFileMemory::recordRecentSearch(*invoices(), 1, QStringLiteral("Lines"));
    w.TabPanel1->setValue(0);
    EXPECT_TRUE(w.searchFieldController00->View()->recentSearches().isEmpty());
    w.TabPanel1->setValue(1);
    EXPECT_EQ(w.searchFieldController01->View()->recentSearches(), (QStringList{"Orders", "Customers", "Lines"}));
}

TEST_F(OccurrenceSelectorTest, OffAndBackOnTheScreen)
{
    vexWindow &w = openSelector();
    const int onScreenTop = w.top();
    w.WindowHide(QStringLiteral("vex_window_DocWindow"), false);
    EXPECT_TRUE(w.isParked());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Visible()) << "parking is no change of the user's visibility";
    EXPECT_EQ(w.top(), vexWindow::kOffScreenTop);
    EXPECT_EQ(w.windowTop, onScreenTop);
    w.WindowHide(QStringLiteral("vex_window_DocWindow"), false);
    EXPECT_EQ(w.windowTop, onScreenTop) << "a second hide keeps the first top";
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("vex_window_DocWindow")).isValid()) << "save false writes nothing";
    w.WindowShow(QStringLiteral("vex_window_DocWindow"));
    EXPECT_FALSE(w.isParked());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.top(), onScreenTop);
    EXPECT_TRUE(Prefs::GetPref(vexWindow::kFollowPref).toBool());
    EXPECT_TRUE(Prefs::GetPref(QStringLiteral("vex_window_DocWindow")).toBool());

    // A hide with its save flag while FileMaker is in front turns the following off.
    apps->bringToFront(kPid);
    w.WindowHide(QStringLiteral("vex_window_DocWindow"), true);
    EXPECT_FALSE(Prefs::GetPref(vexWindow::kFollowPref).toBool());
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("vex_window_DocWindow")).toBool());
}

TEST_F(OccurrenceSelectorTest, ItStandsAtTheRightEdgeOfFileMakersFrontWindowAndOnTheScreen)
{
    vexWindow &w = openSelector();
    apps->bringToFront(kPid);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int S = screen.height();
    // FileMaker's frames as its plug-in reports them: y counts upward from the screen's bottom.
    struct Case {
        const char *name;
        double x, y, w, h;
        QPoint expected;
    };
    // Windows without a frame, as offscreen: an earlier test's window manager may have left the
    // frame it put around its windows noted.
    toolkit::NoteFrameMargins({});
    const Case cases[] = {
        {"room to the right", 100, 200, 300, S - 260.0, {400, 80}},
        {"FileMaker as wide as the screen", 0, S - 350.0, double(screen.width()), 300,
         {available.right() + 1 - w.Width(), 70}},
        {"FileMaker's top near the screen's bottom", 100, -250, 200, 300, {300, available.bottom() + 1 - w.Height()}},
        {"FileMaker's top above the screen", 50, double(S) - 100, 100, 300, {150, available.top()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->frontMostWindow->bounds = {{"x", c.x}, {"y", c.y}, {"w", c.w}, {"h", c.h}};
        w.WindowHide(QStringLiteral("vex_window_DocWindow"), false);
        QBNotification::postNotification(QBNotification::kFileMakerWindowBecameFrontmost, QString(),
                                         QStringLiteral("DocWindow"));
        EXPECT_EQ(w.lastShowHidePrefsKey, QStringLiteral("vex_window_DocWindow"));
        EXPECT_FALSE(w.isParked()) << "placing brings it back on the screen";
        EXPECT_EQ(QPoint(w.Left(), w.top()), c.expected);
        EXPECT_TRUE(available.contains(w.geometry())) << "the whole window on the screen";
    }
    // With the following off, the same action hides it.
    Prefs::SetPref(vexWindow::kFollowPref, false);
    QBNotification::postNotification(QBNotification::kFileMakerWindowBecameFrontmost, QString(),
                                     QStringLiteral("DocWindow"));
    EXPECT_TRUE(w.isParked());
}

TEST_F(OccurrenceSelectorTest, ClosingClosesItAndKeepsItsFrame)
{
    {
        vexWindow &w = openSelector();
        w.setGeometry(QRect(120, 140, 260, 500));
        EXPECT_TRUE(w.Close());
    }
    EXPECT_FALSE(vexWindow::existing());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("vexWindow.Left")).toInt(), 120);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("vexWindow.Width")).toInt(), 260);
    // The next one opens on the stored frame; a frame stored below the screen comes back up.
    Prefs::SetPref(QStringLiteral("vexWindow.Top"), qint64(25000));
    vexWindow &w = vexWindow::instance();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w.Left(), 120);
    EXPECT_TRUE(available.contains(w.geometry().topLeft()));
    EXPECT_FALSE(w.isParked());
}

TEST_F(OccurrenceSelectorTest, UnderAWindowManagerAClickKeepsItOnScreenAndTypesOnceFileMakerIsBack)
{
    // Activation arrives later, and a click into the selector makes the program the front
    // application, as on an X11 desktop.
    apps->setWindowManager(true);
    vexWindow &w = openSelector();
    openManageDatabase();
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->pendingActivations() == 0; }, 5000));
    ASSERT_FALSE(w.isParked());
    ASSERT_TRUE(w.isVisible());

    toolkit::Listbox &list = *w.occurrenceList;
    const auto rowCenter = [&list](int row) { return list.visualRect(list.model()->index(row, 0)).center(); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 2)); // below the rows
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->frontmost == apps->currentPid(); }, 5000));
    EXPECT_FALSE(w.isParked()) << "its own activation is no leaving FileMaker";
    EXPECT_TRUE(w.isVisible());

    // A click on an occurrence gives FileMaker the keyboard back, and the name goes in once
    // FileMaker's activation has arrived.
    fileMaker->typed.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCenter(2)); // Invoices_Open
    EXPECT_TRUE(qbtest::waitUntil([this] { return fileMaker->typed == QStringLiteral("Invoices_Open"); }, 5000))
        << fileMaker->typed.toStdString();
    EXPECT_EQ(apps->frontmost, kPid);
    EXPECT_FALSE(w.isParked());

    // A window manager that never brings FileMaker back: nothing is typed, and the selector says so.
    toolkit::HelpTag::Hide();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 2));
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->frontmost == apps->currentPid(); }, 5000));
    apps->refuseActivation = true;
    fileMaker->typed.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCenter(2));
    EXPECT_TRUE(w.isWaitingToType());
    EXPECT_TRUE(qbtest::waitUntil([] { return toolkit::HelpTag::Text() == vexWindow::kNothingTyped; }, 5000));
    EXPECT_FALSE(w.isWaitingToType());
    EXPECT_EQ(fileMaker->typed, QString());
}
