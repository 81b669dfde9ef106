// Manage Database driven in the simulated FileMaker: its tabs and lists, selecting a table
// occurrence from the palette, and the relationship graph's scroll position.
#include "AutomationTestSupport.h"

using namespace fmtest;

namespace {

// Runs the automation against a simulated FileMaker with Manage Database open and compares the
// simulator's log with the steps expected. openManageDatabase starts a version, chooses the tab
// before the window opens, brings the process to the front and then empties the logs, so that the
// lists compared later hold just what the call under test did. Tab 0 is Tables, 1 is Fields and 2
// is the relationship graph. Tests that loop over cases rebuild the whole fixture for each one,
// because the simulator keeps its state between calls.
class ManageDatabaseTest : public AutomationTest {
protected:
    void openManageDatabase(int version, int tab)
    {
        start(version);
        fileMaker->manageDatabaseTab = tab;
        fileMaker->open(SimulatedFileMaker::Kind::ManageDatabase);
        apps->bringToFront(kPid);
        fileMaker->log.clear();
        apps->activations.clear();
        waits.clear();
        platform::SyntheticInput::instance().clearEvents();
    }
    // Holds just the base table name, the one value of a table record that these selections are
    // shown to depend on.
    static toolkit::DictionaryPtr record(const QString &baseTable)
    {
        auto info = std::make_shared<toolkit::Dictionary>();
        info->setValue(QStringLiteral("BaseTableName"), baseTable);
        return info;
    }
};

} // namespace

TEST_F(ManageDatabaseTest, TabTestsAndSelection)
{
    openManageDatabase(14, 1);
    EXPECT_TRUE(automator->isManageDatabaseWindowFront());
    EXPECT_TRUE(automator->isManageFields());
    EXPECT_FALSE(automator->isManageTables());
    EXPECT_TRUE(automator->SelectManageFields()) << "already in front: no press";
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_TRUE(automator->SelectManageFRG());
    EXPECT_TRUE(automator->isManageFRG());
    EXPECT_EQ(fileMaker->log, lines({"tab Relationships"}));
    EXPECT_TRUE(automator->isManageDatabaseSubWindowFront());

    // A dialog in front of Manage Database: no tab operation acts, the test still sees it open.
    fileMaker->open(SimulatedFileMaker::Kind::OccurrenceDialog);
    // Opening the dialog may leave entries of its own; clearing them lets the empty log below
    // prove that the refused tab change pressed nothing.
    fileMaker->log.clear();
    EXPECT_FALSE(automator->SelectManageTables());
    EXPECT_FALSE(automator->isManageFRG());
    EXPECT_TRUE(automator->isManageDatabaseSubWindowFront());
    EXPECT_EQ(fileMaker->log, QStringList());
}

TEST_F(ManageDatabaseTest, SelectingAnOccurrenceInTheTablesTab)
{
    struct Case {
        const char *name;
        QString occurrence;
        toolkit::DictionaryPtr record;
        bool exact;
        QString selected; // empty: nothing selected
    };
    // The record's base table goes before the occurrence's name, so "Customers 2" selects
    // Customers. Without exact, the text must be the beginning of a row's name: "cust" begins both
    // Customers and Custody, and Customers is taken. It does not work the other way round, so
    // "Customers and more" finds nothing.
    const Case cases[] = {
        {"by the record's base table", QStringLiteral("Customers 2"), record(QStringLiteral("Customers")), true, QStringLiteral("Customers")},
        {"a beginning, in any case", QStringLiteral("cust"), nullptr, false, QStringLiteral("Customers")},
        {"the same beginning, exact", QStringLiteral("cust"), nullptr, true, {}},
        {"longer than the row's name", QStringLiteral("Customers and more"), nullptr, false, {}},
        {"an empty base table: the occurrence's name", QStringLiteral("Custody"), record(QString()), true, QStringLiteral("Custody")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand so that each case gets a fresh simulator, with no selection or log left
        // from the case before.
        TearDown();
        SetUp();
        openManageDatabase(13, 0);
        automator->SelectTableOccurrence(c.occurrence, c.record, c.exact);
        // The list gets the focus before the search, so this entry is there even when no row
        // matches.
        QStringList expected = lines({"focus tables"});
        if (!c.selected.isEmpty())
            expected.append(QStringLiteral("select table ") + c.selected);
        EXPECT_EQ(fileMaker->log, expected);
    }
}

TEST_F(ManageDatabaseTest, SelectingAnOccurrenceFromTheFieldsTab)
{
    openManageDatabase(16, 1);
    automator->SelectTableOccurrence(QStringLiteral("Invoices"), nullptr, true);
    // The list of tables is in another tab, so the call goes there and then back to Fields, where
    // the user was. The second half shows that it also goes back when no row was found.
    EXPECT_EQ(fileMaker->log, lines({"tab Tables", "focus tables", "select table Invoices", "tab Fields"}));

    fileMaker->log.clear();
    automator->SelectTableOccurrence(QStringLiteral("Nothing"), nullptr, true);
    EXPECT_EQ(fileMaker->log, lines({"tab Tables", "focus tables", "tab Fields"}));
}

TEST_F(ManageDatabaseTest, SelectingAnOccurrenceInTheGraphTypesItsName)
{
    openManageDatabase(16, 2);
    automator->SelectTableOccurrence(QStringLiteral("Invoices 2017"), record(QStringLiteral("Invoices")), false);
    // The click point is 110 + 800 / 2 = 510 across and 90 + 600 / 2 = 390 down.
    EXPECT_EQ(fileMaker->log, lines({"click graph"}));
    // The graph shows occurrences, so the occurrence's own name is typed and the record's base
    // table Invoices is not used.
    EXPECT_EQ(fileMaker->typed, QStringLiteral("Invoices 2017"));
    // Manage Database at (110, 90), 800 by 600: the click lands in its middle, the pointer stays.
    EXPECT_EQ(platform::SyntheticInput::instance().log().first(), QStringLiteral("click 510,390 (pointer stays)"));

    fileMaker->typed.clear();
    // In UTF-8 the é takes two bytes, so "Café" is five bytes for four characters. The call
    // answers with a beep and types nothing, not even the plain second word.
    automator->SelectTableOccurrence(QStringLiteral("Caf\u00e9 Orders"), nullptr, false);
    EXPECT_TRUE(fileMaker->typed.isEmpty()) << "a first word of more than one byte a character is refused";
    EXPECT_EQ(platform::SyntheticInput::instance().log().last(), QStringLiteral("beep"));

    automator->SelectTableOccurrence(QString(), nullptr, false);
    EXPECT_EQ(apps->activations.size(), 4) << "twice a name; an empty name does not even activate FileMaker";
}

TEST_F(ManageDatabaseTest, NothingIsSelectedWhileManageDatabaseIsNotInFront)
{
    start(16);
    automator->SelectTableOccurrence(QStringLiteral("Customers"), nullptr, true);
    EXPECT_EQ(fileMaker->log, QStringList());
    // FileMaker is activated before the check for the window, so one activation remains although
    // nothing is selected.
    EXPECT_EQ(apps->activations, QList<qint64>{kPid});
}

TEST_F(ManageDatabaseTest, TheGraphsScrollPositionPerVersion)
{
    // The two versions lie on either side of a change: from 13 on, a key sequence goes out before
    // the scroll bars are written.
    for (const int version : {12, 13}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        openManageDatabase(version, 2);
        const QList<float> read = automator->GetFRGScrollbarValues();
        EXPECT_EQ(read, (QList<float>{0.25f, 0.5f}));
        // 0.75 and 0.125 are exact in binary, so they survive the step from float to double and
        // can be compared for equality.
        automator->SetFRGScrollBarValues({0.75f, 0.125f});
        EXPECT_EQ(fileMaker->graphScroll, (QList<double>{0.75, 0.125}));
        if (version >= 13)
            EXPECT_EQ(fileMaker->log, lines({"key down 65535", "key down 126", "key up 126", "key up 65535",
                                             "scroll 0 to 0.75", "scroll 1 to 0.125"}));
        else
            EXPECT_EQ(fileMaker->log, lines({"scroll 0 to 0.75", "scroll 1 to 0.125"}));

        // Values that do not fit the scroll bars found write nothing.
        fileMaker->log.clear();
        // One value for two scroll bars: the counts differ, so neither bar moves, not even the
        // first.
        automator->SetFRGScrollBarValues({0.5f});
        EXPECT_EQ(fileMaker->graphScroll, (QList<double>{0.75, 0.125}));
    }
}

TEST_F(ManageDatabaseTest, TheGraphsScrollPositionOutsideTheGraph)
{
    openManageDatabase(14, 0);
    EXPECT_TRUE(automator->GetFRGScrollbarValues().isEmpty());
    automator->SetFRGScrollBarValues({0.1f, 0.2f});
    EXPECT_EQ(fileMaker->log, lines({"key down 65535", "key down 126", "key up 126", "key up 65535"}))
        << "the keys go even when no scroll bar is found";
}

namespace {

// The verifying way of selecting in the graph, which nothing in the program calls.
struct VerifyingGraphSelection : FileMakerAutomator {
    // Naming the method through a derived class gives access to a protected member. The pointer
    // still has the type of the class that declares the method, so it can be called on an
    // automator that is not a VerifyingGraphSelection.
    static auto operation() { return &VerifyingGraphSelection::SelectTableOccurrenceInFRGFancy; }
};

} // namespace

TEST_F(ManageDatabaseTest, TheVerifyingWayTypesUntilTheGraphShowsTheOccurrence)
{
    openManageDatabase(11, 2);
    fileMaker->selectedOccurrence = QStringLiteral("Customers");
    ((*automator).*VerifyingGraphSelection::operation())(QStringLiteral("Invoices"), nullptr);
    // The first command o shows Customers, which is not the name wanted, so the dialog is closed
    // and the name typed; the second shows Invoices and ends the search. Both times escape closes
    // the dialog again.
    EXPECT_EQ(fileMaker->log, lines({"click graph", "command o", "escape", "command o", "escape"}));
    EXPECT_EQ(fileMaker->typed, QStringLiteral("Invoices"));
    EXPECT_EQ(fileMaker->front(), SimulatedFileMaker::Kind::ManageDatabase);
    EXPECT_EQ(waits.count(0.5), 6); // the click's pause, then one after each step
}
