// Auto-paste of every object type into the simulated FileMaker of every version: what reaches
// FileMaker (menu commands, tabs, focus, keys), in order.
#include "AutomationTestSupport.h"
#include "clipboard/GetSetController.h"
#include "clips/QBGetClip.h"
#include "filemaker/FileMakerModelLink.h"
#include "platform/PasteboardDouble.h"

using namespace fmtest;

namespace {

// One complete Command-V as the synthetic input logs it: Command goes down, V (key number 9) is
// pressed with Command held, Command comes up. Tests compare the whole list, so a second paste, a
// stray key or a missing release fails them.
const QStringList kPasteKeys = {QStringLiteral("cmd down"), QStringLiteral("key v 9 +cmd"), QStringLiteral("cmd up")};

// One row of a table: the flavour is pasted once into each of the listed versions, and each of
// those runs must give the same log.
struct Cell {
    const char *flavour;
    QList<int> versions;
    QStringList fileMaker; // what reaches FileMaker; empty: nothing, not even an activation
};

class AutoPasteTest : public AutomationTest {};

} // namespace

// Runs each flavour against each listed version with an ordinary document window in front, and
// checks four things per run: FileMaker's log, the activations, the keys and the modifiers left
// held.
TEST_F(AutoPasteTest, EveryObjectTypeInEveryVersionFromADocumentWindow)
{
    // The log is compared entry by entry, so the second focus on the tables list is required.
    // There is no tab entry here; one appears only when Manage Database already shows its Fields
    // tab, as in TablesWithManageDatabaseOnItsFieldsTab.
    const QStringList tables = lines({"menu Manage Database", "focus tables", "focus tables", "paste into tables"});
    const QStringList fields = lines({"menu Manage Database", "tab Fields", "focus fields", "paste into fields"});
    const QStringList functions = lines({"menu Manage Custom Functions", "focus functions", "paste into functions"});
    const QStringList scripts = lines({"menu Manage Scripts", "focus scripts", "paste into scripts"});
    const QStringList themes = lines({"menu Manage Themes", "focus themes", "paste into themes"});
    // 19 covers the versions above 16: it gets the same FileMaker16Automator as 16, as
    // TheClassByVersion checks.
    const QList<int> all = {11, 12, 13, 14, 15, 16, 19};
    // The lower-case xmtb row shows that the flavour is matched without regard to case. XMTH takes
    // two rows because only the automators from version 13 on can open Manage Themes; in 11 and 12
    // the paste ends before FileMaker is even activated.
    const Cell cells[] = {
        {"XMTB", all, tables},
        {"xmtb", all, tables},
        {"XMFD", all, fields},
        {"XMFN", all, functions},
        {"XMSC", all, scripts},
        {"XMTH", {13, 14, 15, 16, 19}, themes},
        {"XMTH", {11, 12}, {}},
        {"XMSS", all, {}},  // no script window in front: activated, nothing else
        {"XMLO", all, {}},  // not in layout mode: not even activated
        {"XML2", all, {}},
        {"XMVL", all, {}},
        {"XMME", all, {}},
        {"XMMS", all, {}},
    };
    for (const Cell &cell : cells) {
        for (const int version : cell.versions) {
            SCOPED_TRACE(QStringLiteral("%1 in FileMaker %2").arg(QLatin1String(cell.flavour)).arg(version).toStdString());
            // gtest sets the fixture up once per test, so each combination renews it by hand.
            // TearDown has to come first: a second SetUp without it would save the test's own
            // clock in m_previousClock, and the real one would not be put back. The last SetUp is
            // matched by gtest's own TearDown.
            TearDown();
            SetUp();
            start(version);
            autoPaste(QString::fromLatin1(cell.flavour));
            EXPECT_EQ(fileMaker->log, cell.fileMaker);
            // An empty log has two meanings. XMSS activates FileMaker and then finds no script
            // window, while XMLO stops before the activation, so the flavour has to tell them
            // apart.
            const bool activates = !cell.fileMaker.isEmpty() || QLatin1String(cell.flavour) == QLatin1String("XMSS");
            // kPid is read after start(), which takes a new process number for each run. The list
            // must hold that one activation and no other.
            EXPECT_EQ(apps->activations, activates ? QList<qint64>{kPid} : QList<qint64>{});
            EXPECT_EQ(input(), cell.fileMaker.isEmpty() ? QStringList() : kPasteKeys);
            EXPECT_EQ(platform::SyntheticInput::instance().heldModifiers(), 0);
        }
    }
}

// The layout type changes between versions 11 and 12: XMLO pastes in 11 only, XML2 from 12 on. The
// type that does not fit the version must do nothing at all, even in layout mode.
TEST_F(AutoPasteTest, LayoutObjectsOnlyInLayoutModeAndOnlyOfTheVersionsType)
{
    // No list is given the focus before this paste, only the Tab key is sent, so the simulated
    // FileMaker has no named target to log.
    const QStringList pasted = lines({"tab key", "paste into nothing"});
    const Cell cells[] = {
        {"XMLO", {11}, pasted},
        {"XML2", {11}, {}},
        {"XMLO", {12, 13, 16}, {}},
        {"XML2", {12, 13, 14, 16}, pasted},
    };
    for (const Cell &cell : cells) {
        for (const int version : cell.versions) {
            SCOPED_TRACE(QStringLiteral("%1 in FileMaker %2").arg(QLatin1String(cell.flavour)).arg(version).toStdString());
            TearDown();
            SetUp();
            // Window mode 4 is layout mode; the default of start() is 1, under which the test
            // above expects both layout types to do nothing.
            start(version, 4);
            autoPaste(QString::fromLatin1(cell.flavour));
            EXPECT_EQ(fileMaker->log, cell.fileMaker);
            // No activation for the wrong type means that the version is checked before FileMaker
            // is brought forward.
            EXPECT_EQ(apps->activations, cell.fileMaker.isEmpty() ? QList<qint64>{} : QList<qint64>{kPid});
        }
    }
}

// Script steps open no window of their own: the expected log has no menu entry, only the focus on
// the steps and the paste. Up to 13 the target is the Edit Scripts window, from 14 on the Script
// Workspace.
TEST_F(AutoPasteTest, ScriptStepsGoOnlyIntoTheScriptInFront)
{
    struct StepCase {
        int version;
        SimulatedFileMaker::Kind window;
        int scrollAreas;
    };
    const StepCase cases[] = {
        {11, SimulatedFileMaker::Kind::EditScripts, 2},
        {13, SimulatedFileMaker::Kind::EditScripts, 2},
        {14, SimulatedFileMaker::Kind::ScriptWorkspace, 2}, // two scroll areas: the first
        {16, SimulatedFileMaker::Kind::ScriptWorkspace, 3}, // three: the second
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.version);
        TearDown();
        SetUp();
        start(c.version);
        fileMaker->workspaceScrollAreas = c.scrollAreas;
        fileMaker->open(c.window);
        // Clears what opening the window may have logged, so that the comparison below covers the
        // paste alone.
        fileMaker->log.clear();
        autoPaste(QStringLiteral("XMSS"));
        EXPECT_EQ(fileMaker->log, lines({"focus steps", "paste into steps"}));
        EXPECT_EQ(input(), kPasteKeys);
    }
}

TEST_F(AutoPasteTest, TablesWithManageDatabaseOnItsFieldsTab)
{
    start(14);
    // Tab 1 is Fields. The dialog is already open when the paste begins, so the expected log
    // starts with the press on the Tables tab and has no menu command.
    fileMaker->manageDatabaseTab = 1;
    fileMaker->open(SimulatedFileMaker::Kind::ManageDatabase);
    fileMaker->log.clear();
    // Calls the automator directly, because the autoPaste() helper would wait for the thread and
    // the check on the next line could no longer see the log still empty.
    automator->AutoPaste(QStringLiteral("XMTB"));
    EXPECT_TRUE(fileMaker->log.isEmpty()) << "the caller returns at once; the thread does the work";
    finishThread();
    EXPECT_EQ(fileMaker->log, lines({"tab Tables", "focus tables", "focus tables", "paste into tables"}));
    EXPECT_EQ(waits, (QList<double>{0.5})); // after the tab press only
}

TEST_F(AutoPasteTest, ADisabledMenuCommandEndsTheSequence)
{
    start(12);
    fileMaker->disabledCommands.insert(QStringLiteral("Manage Database"));
    // The menus are refreshed after the command is disabled, so that the automator meets the
    // changed state.
    fileMaker->refreshMenus();
    autoPaste(QStringLiteral("XMTB"));
    EXPECT_EQ(fileMaker->log, QStringList());
    // The activation comes before the menu is tried, so FileMaker is in front although nothing was
    // pasted.
    EXPECT_EQ(apps->activations, QList<qint64>{kPid});
    EXPECT_EQ(input(), QStringList());
    EXPECT_TRUE(waits.isEmpty()) << "no pause without a press";
}

TEST_F(AutoPasteTest, NothingIsPressedOrTypedWhileFileMakerIsNotInFront)
{
    start(16);
    // The user clicks back into the program while FileMaker opens Manage Database.
    platform::Delay::install([this](double) { apps->bringToFront(apps->currentPid()); });
    // The pause after the menu press runs the clock installed above, which puts the program in
    // front. The next step finds FileMaker behind and stops, so the menu command is the only
    // entry.
    autoPaste(QStringLiteral("XMFD"));
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Database"})); // no tab press, no focus, no keys
    EXPECT_EQ(input(), QStringList());

    // The first paste failed half-way; this one must fail at its first step. The activation is
    // refused, so not even the menu command may be pressed.
    apps->refuseActivation = true; // and a window manager that keeps the program in front
    fileMaker->log.clear();
    autoPaste(QStringLiteral("XMFN"));
    EXPECT_EQ(fileMaker->log, QStringList());
    EXPECT_EQ(input(), QStringList());
    EXPECT_TRUE(logText().contains(FileMakerAutomator::kNotInFront)) << "the log says why nothing was pasted";
}

TEST_F(AutoPasteTest, ThePasteWaitsForTheWindowManagerToBringFileMakerForward)
{
    // The program is in front when the paste begins; the activation it asks for arrives later.
    start(16);
    // Both assertions guard the premise: if activations were answered at once, or FileMaker were
    // already in front, the paste would have nothing to wait for and the test would prove nothing.
    ASSERT_TRUE(apps->hasWindowManager());
    ASSERT_FALSE(fileMakerInFront());
    automator->AutoPaste(QStringLiteral("XMFD"));
    // Either state will do: the event loop may have answered the activation before the condition
    // is looked at.
    ASSERT_TRUE(qbtest::waitUntil([this] { return apps->pendingActivations() > 0 || fileMakerInFront(); }, 5000));
    finishThread();
    EXPECT_TRUE(fileMakerInFront());
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Database", "tab Fields", "focus fields", "paste into fields"}));
    EXPECT_EQ(input(), kPasteKeys);
    EXPECT_FALSE(logText().contains(FileMakerAutomator::kNotInFront));
}

TEST_F(AutoPasteTest, KillingAPasteInTheMiddleOfCommandVLeavesNoModifierHeld)
{
    start(16);
    // The handler runs on the thread that sends the input, so current() is the auto-paste thread
    // itself. It is killed between Command down and the V key.
    fileMaker->onInput = [](const platform::SyntheticInput::Event &event) {
        if (event.kind == platform::SyntheticInput::Event::Kind::ModifierDown)
            toolkit::Thread::current()->Kill(); // a new request comes while Command is down
    };
    autoPaste(QStringLiteral("XMFN"));
    EXPECT_EQ(platform::SyntheticInput::instance().heldModifiers(), 0);
    // V is skipped, but Command is still released. Without that release the user's next key would
    // act as a shortcut.
    EXPECT_EQ(input(), lines({"cmd down", "cmd up"}));
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Custom Functions", "focus functions"}));
}

TEST_F(AutoPasteTest, ANewRequestReplacesOneThatWaitsAfterAMenuPress)
{
    start(16);
    // The fixture's clock takes no time, so the first paste would run on before a second request
    // could arrive. This one really sleeps, 0.5 seconds becoming 500 milliseconds, and holds the
    // first paste in its pause.
    platform::Delay::install([this](double seconds) {
        waits.append(seconds);
        toolkit::Thread::sleepCurrent(int(seconds * 1000));
    });
    automator->AutoPaste(QStringLiteral("XMTB"));
    ASSERT_TRUE(qbtest::waitUntil([this] { return fileMaker->log.contains(QStringLiteral("menu Manage Database")); }, 5000));
    automator->AutoPaste(QStringLiteral("XMFN"));
    finishThread();
    // Of the first request only the menu press remains; no focus on the tables follows it. The
    // single Command-V belongs to the second.
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Database", "menu Manage Custom Functions", "focus functions",
                                     "paste into functions"}));
    EXPECT_EQ(input(), kPasteKeys);
}

TEST_F(AutoPasteTest, TheGetSetControllersLinkPastesThroughTheCurrentFileMaker)
{
    start(13);
    // The link is shared by the whole process, so the previous one is kept and put back before the
    // test ends.
    const std::shared_ptr<FileMakerLink> previous = FileMakerLink::install(std::make_shared<FileMakerModelLink>());
    EXPECT_TRUE(FileMakerLink::instance().autoPaste(QStringLiteral("XMTH")));
    // Waits on the thread of the automator that start() found, so the log is complete only if the
    // link pasted through that same automator.
    finishThread();
    FileMakerLink::install(previous);
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Themes", "focus themes", "paste into themes"}));
}

// The whole way from clip to paste: the snippet's BaseTable gives the clip the flavour XMTB, and
// set() with autopaste on starts the paste for it.
TEST_F(AutoPasteTest, AClipSetWithAutoPasteLandsInFileMaker)
{
    start(16);
    const std::unique_ptr<platform::PasteboardDouble::Guard> board = platform::PasteboardDouble::installNew();
    const std::shared_ptr<FileMakerLink> previous = FileMakerLink::install(std::make_shared<FileMakerModelLink>());
    {
        GetSetController controller;
        controller.autopaste = true;
        auto clip = std::make_shared<QBGetClip>();
        ASSERT_TRUE(clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><BaseTable id=\"1\" "
                                                      "name=\"Customers\"></BaseTable></fmxmlsnippet>"),
                                       false));
        ASSERT_EQ(clip->clipFlavor(), QStringLiteral("XMTB"));
        controller.set(clip);
        // The log is awaited first because finishThread() returns at once while the automator has
        // no thread yet; it then lets a paste that has begun run to its end.
        EXPECT_TRUE(qbtest::waitUntil([this] { return fileMaker->log.contains(QStringLiteral("paste into tables")); }, 5000));
        finishThread();
    }
    FileMakerLink::install(previous);
    EXPECT_EQ(fileMaker->log, lines({"menu Manage Database", "focus tables", "focus tables", "paste into tables"}));
}
