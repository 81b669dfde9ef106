// The automator itself: the class by FileMaker version, its weak hold on the FileMaker, the
// tests of what FileMaker shows, the menu paths of the dialogs, typing, the start-up activation,
// and the synthetic gestures and typing underneath.
#include "AutomationTestSupport.h"
#include "filemaker/FileMaker12Automator.h"
#include "filemaker/FileMaker13Automator.h"
#include "filemaker/FileMaker14Automator.h"
#include "filemaker/FileMaker16Automator.h"
#include "filemaker/GUIDriver.h"
#include "filemaker/OSXTypist.h"

#include <typeinfo>

using namespace fmtest;

namespace {

class AutomatorTest : public AutomationTest {};

} // namespace

// Pairs version texts with the exact automator class and the major number read from them. Trailing
// parts are ignored, so "13.0v9" gives 13. No automator is made in three ways: a version too old
// (10), an empty text (-1) and a text without a number (0).
TEST_F(AutomatorTest, TheClassByVersion)
{
    struct Case {
        const char *version;
        const std::type_info *type; // null: no automator
        qint64 major;
    };
    const Case cases[] = {
        {"16.0.4", &typeid(FileMaker16Automator), 16}, {"19.1.2", &typeid(FileMaker16Automator), 19},
        {"15.0.1", &typeid(FileMaker15Automator), 15}, {"14.0", &typeid(FileMaker14Automator), 14},
        {"13.0v9", &typeid(FileMaker13Automator), 13}, {"12.0", &typeid(FileMaker12Automator), 12},
        {"11", &typeid(FileMakerAutomator), 11},       {"10.0v3", nullptr, 10},
        {"", nullptr, -1},                             {"Pro", nullptr, 0},
    };
    qint64 pid = 900;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        launchFileMaker(++pid, QString::fromLatin1(c.version));
        // The tracker learns of a FileMaker when it is activated, so the lookup below would find
        // nothing without this.
        apps->bringToFront(pid);
        const std::shared_ptr<FileMakerApp> model = VEX::vexFileMakers().value(pid);
        // A model must exist even for versions that get no automator; those cases differ only in
        // the empty automator field.
        ASSERT_TRUE(model);
        EXPECT_EQ(FileMakerAutomator::getFileMakerVersion(model), c.major);
        if (c.type) {
            ASSERT_TRUE(model->automator);
            // typeid compares the exact class. A dynamic_cast would not do, since the classes
            // build on each other and the one for 16 would also pass as a FileMaker13Automator.
            EXPECT_EQ(typeid(*model->automator), *c.type);
        } else {
            EXPECT_FALSE(model->automator);
        }
    }
    EXPECT_FALSE(FileMakerAutomator::NewFileMakerAutomator(nullptr));
    // No FileMaker gives the same -1 as an empty version text.
    EXPECT_EQ(FileMakerAutomator::getFileMakerVersion(nullptr), -1);
}

TEST_F(AutomatorTest, TheDialogsMenuPathsByVersion)
{
    // Each command of the simulated FileMaker sits where the version's menus have it: the
    // automator's path reaches it only when the path is right.
    struct Case {
        int version;
        bool themes;
    };
    for (const Case c : {Case{11, false}, Case{12, false}, Case{13, true}, Case{14, true}, Case{15, true}, Case{16, true}}) {
        SCOPED_TRACE(c.version);
        TearDown();
        SetUp();
        start(c.version);
        // start() leaves the program in front, and the automator presses nothing while FileMaker
        // is behind.
        apps->bringToFront(kPid);
        EXPECT_TRUE(automator->OpenManageDatabase());
        EXPECT_TRUE(automator->OpenManageCustomFunctions());
        EXPECT_TRUE(automator->OpenScriptWorkSpace());
        QStringList expected = {QStringLiteral("menu Manage Database"), QStringLiteral("menu Manage Custom Functions"),
                                QStringLiteral("menu Manage Scripts")};
        // OpenManageThemes is reached through the class for 13, from which the later ones inherit
        // it.
        if (auto *v13 = dynamic_cast<FileMaker13Automator *>(automator.get())) {
            EXPECT_TRUE(v13->OpenManageThemes());
            expected.append(QStringLiteral("menu Manage Themes"));
        }
        // Without this check a wrong class would skip the block above and the themes path would go
        // untested in silence.
        EXPECT_EQ(dynamic_cast<FileMaker13Automator *>(automator.get()) != nullptr, c.themes);
        EXPECT_EQ(fileMaker->log, expected);
        // One pause for each menu press: three in 11 and 12, four from 13 on.
        EXPECT_EQ(waits.size(), expected.size());
    }
}

TEST_F(AutomatorTest, WhatFileMakerShows)
{
    // Version 14 with its document window in mode 4, which is layout mode.
    start(14, 4);
    EXPECT_TRUE(automator->isDocWindowFront());
    EXPECT_TRUE(automator->isLayoutMode());
    EXPECT_FALSE(automator->isManageDatabaseSubWindowFront());
    fileMaker->open(SimulatedFileMaker::Kind::ManageDatabase);
    EXPECT_TRUE(automator->isManageDatabaseWindowFront());
    EXPECT_TRUE(automator->isLayoutMode()) << "a dialog in front of a document window in layout mode";
    fileMaker->open(SimulatedFileMaker::Kind::ScriptWorkspace);
    EXPECT_TRUE(automator->isScriptWorkspaceFront());
    EXPECT_FALSE(automator->isManageDatabaseWindowFront());
    // The SubWindow test asks whether Manage Database is open anywhere, the plain one whether it
    // is the front window. With the workspace on top the two differ.
    EXPECT_TRUE(automator->isManageDatabaseSubWindowFront()) << "open behind the workspace";
    EXPECT_FALSE(automator->isManageTables()) << "whatever tab it shows";

    // The front window's function compares without regard to case; the empty text never does.
    app->frontMostWindow->wFunction = QStringLiteral("idd_define_database");
    EXPECT_TRUE(automator->isManageDatabaseWindowFront());
    // The line above has shown the first half to be true, so this one fails only if the same front
    // window also counts as a document window.
    EXPECT_FALSE(automator->isManageDatabaseWindowFront() && automator->isDocWindowFront());

    // After its FileMaker went, the automator answers false to everything.
    const std::shared_ptr<FileMakerAutomator> kept = automator;
    // A null argument is ignored, so the automator cannot be cut loose this way; its link ends
    // only when the model itself goes.
    automator->setFileMaker(nullptr);
    EXPECT_EQ(kept->FileMaker(), app) << "writing nothing keeps the FileMaker";
    apps->terminate(kPid);
    // The automator holds its FileMaker weakly. This reference of the test's own would keep the
    // model alive after the process ended, and FileMaker() would still find it. The copy in kept
    // is what lets the automator outlive it.
    app.reset();
    automator.reset();
    EXPECT_FALSE(kept->FileMaker());
    EXPECT_FALSE(kept->ActivateFileMaker());
    EXPECT_FALSE(kept->isManageDatabaseSubWindowFront());
    EXPECT_FALSE(kept->isLayoutMode());
    EXPECT_FALSE(kept->isScriptWorkspaceFront());
}

// Typing is checked from both ends: what arrives in the simulated FileMaker and what the synthetic
// input logs, with a beep for what cannot be typed.
TEST_F(AutomatorTest, TypingIntoFileMaker)
{
    start(16);
    apps->bringToFront(kPid);
    struct Case {
        QString text;
        QString typed;
        int beeps;
    };
    // The place of the é decides. With more text after it nothing arrives at all; as the last
    // character it costs only itself, so "Orders Caf" remains. Either way there is one beep.
    const Case cases[] = {
        {QString(), QString(), 0},
        {QStringLiteral("Invoices 2017"), QStringLiteral("Invoices 2017"), 0},
        {QStringLiteral("Caf\u00e9 Orders"), QString(), 1},
        {QStringLiteral("Orders Caf\u00e9"), QStringLiteral("Orders Caf"), 1}, // typed whole; the layout has no é
        {QStringLiteral("a:B!"), QStringLiteral("a:B!"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // One FileMaker serves all the rows, so its text and the input log are emptied before
        // each.
        fileMaker->typed.clear();
        platform::SyntheticInput::instance().clearEvents();
        automator->EmulateKeyPressesWith(c.text);
        EXPECT_EQ(fileMaker->typed, c.typed);
        EXPECT_EQ(platform::SyntheticInput::instance().log().count(QStringLiteral("beep")), c.beeps);
        EXPECT_EQ(platform::SyntheticInput::instance().heldModifiers(), 0);
    }
    platform::SyntheticInput::instance().clearEvents();
    automator->EmulateKeyPressesWith(QStringLiteral("B"));
    // A capital is the plain key, number 11, wrapped in its own Shift down and up, with the Shift
    // flag on the key as well.
    EXPECT_EQ(platform::SyntheticInput::instance().log(),
              (QStringList{QStringLiteral("shift down"), QStringLiteral("key B 11 +shift"), QStringLiteral("shift up")}));

    apps->bringToFront(apps->currentPid());
    fileMaker->typed.clear();
    automator->EmulateKeyPressesWith(QStringLiteral("Customers"));
    EXPECT_TRUE(fileMaker->typed.isEmpty()) << "nothing typed while FileMaker is not in front";
}

TEST_F(AutomatorTest, TheStartUpActivation)
{
    FileMakerAutomation::delayVersionPluginCheck = true;
    FileMakerAutomator::ActivateAllFileMakers();
    // With no FileMaker running, the program still activates itself, and the call clears the delay
    // flag set above.
    EXPECT_EQ(apps->activations, QList<qint64>{apps->currentPid()});
    EXPECT_FALSE(FileMakerAutomation::delayVersionPluginCheck);

    apps->activations.clear();
    // Launched out of order on purpose, so that the order of activation below cannot be the order
    // of launch.
    launchFileMaker(812, QStringLiteral("16.0"), QStringLiteral("com.filemaker.client.pro"));
    launchFileMaker(811, QStringLiteral("12.0"), QStringLiteral("com.filemaker.client.advanced12"));
    launchFileMaker(810, QStringLiteral("16.0"), QStringLiteral("com.filemaker.client.pro"));
    launchFileMaker(813, QStringLiteral("16.0"), QStringLiteral("org.example.notfilemaker"));
    FileMakerAutomation::instance().ActivateAllFileMakers();
    // 811, the only advanced12, comes before both pro ones, and 810 before 812 although it was
    // launched later. 813 is left out because its identifier is not FileMaker's. The program
    // activates itself last, which brings it back to the front.
    EXPECT_EQ(apps->activations, (QList<qint64>{811, 810, 812, apps->currentPid()}));
    // Each becomes known to the tracker as the window manager answers its activation.
    EXPECT_TRUE(qbtest::waitUntil([] { return VEX::vexFileMakers().size() == 3; }, 5000))
        << VEX::vexFileMakers().size() << " became known to the tracker";
}

TEST_F(AutomatorTest, Gestures)
{
    platform::SyntheticInput &input = platform::SyntheticInput::instance();
    GUIDriver::Tab(true, 0);
    // The second argument is a number of presses, and anything below one still gives one: both 0
    // and -2 log a single key.
    GUIDriver::Tab(false, -2);
    // Tab and Escape carry their key number as the character (48 is "0", 53 is "5").
    EXPECT_EQ(input.log(), (QStringList{QStringLiteral("shift down"), QStringLiteral("key 0 48 +shift"),
                                        QStringLiteral("shift up"), QStringLiteral("key 0 48")}));
    input.clearEvents();
    // The key is looked up before Command goes down, so a text that is no key cannot leave the
    // modifier held.
    GUIDriver::PressCMDwith(QStringLiteral("not a key"));
    EXPECT_TRUE(input.events().isEmpty()) << "not even Command";
    GUIDriver::PressCMDwith(QStringLiteral("O"));
    // Both cases of the letter use key 31 and neither adds Shift, so PressCMDwith("O") is
    // Command-O and not Command-Shift-O.
    GUIDriver::PressCMDwith(QStringLiteral("o"));
    GUIDriver::EscapeKey();
    EXPECT_EQ(input.log(), (QStringList{QStringLiteral("cmd down"), QStringLiteral("key O 31 +cmd"), QStringLiteral("cmd up"),
                                       QStringLiteral("cmd down"), QStringLiteral("key o 31 +cmd"), QStringLiteral("cmd up"),
                                       QStringLiteral("key 5 53")}));
    input.clearEvents();
    GUIDriver::MouseClick(5, 6, false);
    EXPECT_EQ(input.pointer(), QPoint(5, 6));
    // With true the click at 7, 8 puts the pointer back where the click before it had left it.
    GUIDriver::MouseClick(7, 8, true);
    EXPECT_EQ(input.pointer(), QPoint(5, 6)) << "the pointer stays";
    // Counts the pauses of the whole test so far: two, with the Tab, Command and Escape presses
    // included.
    EXPECT_EQ(waits.size(), 2);

    input.clearEvents();
    OSXTypist::InitTyper();
    // The emoji takes two UTF-16 units in a QString but must give one beep, not two, and the
    // typing goes on with the A after it.
    OSXTypist::Type(QStringLiteral("a\U0001F600A"));
    EXPECT_EQ(input.log(), (QStringList{QStringLiteral("key a 0"), QStringLiteral("beep"), QStringLiteral("shift down"),
                                        QStringLiteral("key A 0 +shift"), QStringLiteral("shift up")}));
    input.clearEvents();
    OSXTypist::Type(QString());
    EXPECT_TRUE(input.events().isEmpty());
}

TEST_F(AutomatorTest, TheObserverHearsTheFocusedFileMaker)
{
    start(16);
    // The observer registers on the element that has the focus, so its FileMaker must be in front
    // before AddAllNotifications.
    apps->bringToFront(kPid);
    // Starts at a value other than 0, so the check for 0 passes only if createObserver has written
    // its result.
    int error = -1;
    const std::shared_ptr<AXObserverInterface> observer = FileMakerAutomation::instance().createObserver(kPid, error);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(observer);
    QStringList heard;
    observer->AXObserverHandler = [&heard](const std::shared_ptr<AXElementInterface> &element, const QString &name) {
        heard.append(name + QStringLiteral(" of ") + QString::number(element->pid()));
    };
    EXPECT_TRUE(observer->AddAllNotifications());
    fileMaker->open(SimulatedFileMaker::Kind::ManageThemes);
    ASSERT_TRUE(qbtest::waitUntil([&heard] { return !heard.isEmpty(); }, 2000));
    // Exactly one notification, carrying the process number of the FileMaker that opened the
    // window.
    EXPECT_EQ(heard, QStringList{QStringLiteral("AXFocusedWindowChanged of %1").arg(kPid)});

    // Registered on whatever has the focus: another application's element is refused.
    apps->bringToFront(apps->currentPid());
    EXPECT_FALSE(observer->AddAllNotifications());

    EXPECT_FALSE(FileMakerAutomation::instance().createObserver(999999, error));
    EXPECT_NE(error, 0);
    // The same process was accepted above, so the missing trust is the only cause of the refusal,
    // and it has its own error code.
    platform::Accessibility::instance().processTrusted = false;
    EXPECT_FALSE(FileMakerAutomation::instance().isTrusted());
    EXPECT_FALSE(FileMakerAutomation::instance().createObserver(kPid, error));
    EXPECT_EQ(error, FileMakerAutomation::kAXErrorAPIDisabled);
}
