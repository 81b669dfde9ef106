// The process tracker: which applications count as FileMaker, which model is current, what the
// workspace notifications post, what ends with a FileMaker, and the Accessibility checker.
#include "FileMakerTestSupport.h"

using namespace fmtest;

namespace {

class TrackerTest : public ModelTest {};

const QString kSelected = QBNotification::kBecameSelectedFileMaker;
const QString kMovedAway = QBNotification::kMovedAwayFromFileMakerAction;
const QString kAppKey = QBNotification::kApplicationKey;

} // namespace

TEST_F(TrackerTest, ActivationsOfApplicationsByTheirBundles)
{
    struct Case {
        const char *name;
        const char *identifier;
        const char *principalClass; // "" leaves the key out
        bool writeBundle;           // false: the bundle does not open
        bool tracked;               // a model is made and becomes current
        QStringList posted;
    };
    const Case cases[] = {
        {"a FileMaker", "com.filemaker.client.pro12", "NSApplication", true, true, {kSelected, kAppKey}},
        {"the prefix in other letter case", "COM.FileMaker.Client.advanced", "nsapplication", true, true,
         {kSelected, kAppKey}},
        {"another application", "org.gnome.gedit", "NSApplication", true, false, {kAppKey}},
        {"a FileMaker of another principal class", "com.filemaker.client.pro", "NSObject", true, false, {kAppKey}},
        {"a FileMaker without a principal class", "com.filemaker.client.pro", "", true, false, {kAppKey}},
        {"a FileMaker whose bundle does not open", "com.filemaker.client.pro", "NSApplication", false, false, {}},
    };
    qint64 pid = 5000;
    // Between the cases, an application that is no FileMaker takes the front.
    apps->launch(platform::RunningApplication{4999, QStringLiteral("Editor"), QString(), {QStringLiteral("org.example.editor"), {}, {}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++pid;
        platform::RunningApplication app;
        app.pid = pid;
        app.bundle.identifier = QString::fromLatin1(c.identifier);
        app.bundle.path = c.writeBundle ? writeBundle(home.file(QStringLiteral("apps/%1").arg(pid)), app.bundle.identifier,
                                                      QStringLiteral("16.0.4"), QString::fromLatin1(c.principalClass))
                                        : home.file(QStringLiteral("apps/missing.app"));
        apps->launch(app);
        apps->bringToFront(4999); // the previous case's application steps back
        const std::shared_ptr<FileMakerApp> before = VEX::vexCurrentApp();
        recorder.clear();
        apps->bringToFront(pid);
        EXPECT_EQ(recorder.actions(), c.posted);
        EXPECT_EQ(VEX::vexFileMakers().contains(pid), c.tracked);
        if (c.tracked) {
            EXPECT_EQ(VEX::vexCurrentApp(), VEX::vexFileMakers().value(pid));
        } else {
            EXPECT_EQ(VEX::vexCurrentApp(), before); // another application leaves the current FileMaker
        }
        if (const platform::Notification *key = recorder.last(kAppKey)) {
            EXPECT_EQ(key->userInfo->lookup(QStringLiteral("BundleIdentifier")).toString(), app.bundle.identifier);
        }
    }
}

TEST_F(TrackerTest, CurrentFileMakerThroughActivationsDeactivationsAndTerminations)
{
    launchFileMaker(101);
    launchFileMaker(102);

    // A FileMaker that runs but was never activated is unknown; deactivating it makes its model
    // without making it current.
    EXPECT_TRUE(VEX::vexFileMakers().isEmpty());
    apps->launch(platform::RunningApplication{778, QStringLiteral("Editor"), QString(), {QStringLiteral("org.example.editor"), {}, {}}});
    apps->bringToFront(101);
    apps->bringToFront(778); // 101 loses the front
    EXPECT_EQ(recorder.actions(), (QStringList{kSelected, kAppKey, kMovedAway, kAppKey}));
    EXPECT_EQ(VEX::vexCurrentApp()->PID, 101); // a deactivation leaves it current
    const std::shared_ptr<FileMakerApp> first = VEX::vexCurrentApp();

    // Activated again: the same model, announced again.
    recorder.clear();
    apps->bringToFront(101);
    EXPECT_EQ(VEX::vexCurrentApp(), first);
    EXPECT_EQ(recorder.count(kSelected), 1);

    // The second becomes current; ending the first leaves the second current.
    apps->bringToFront(102);
    const std::shared_ptr<FileMakerApp> second = VEX::vexCurrentApp();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->PID, 102);
    recorder.clear();
    apps->terminate(101);
    EXPECT_EQ(VEX::vexCurrentApp(), second);
    EXPECT_FALSE(VEX::vexFileMakers().contains(101));
    EXPECT_EQ(recorder.count(QBNotification::kFileMakerTerminated), 0) << "not the current one";

    // Ending a process that is no FileMaker of ours changes nothing; ending the current one
    // leaves none current.
    apps->launch(platform::RunningApplication{777, QStringLiteral("Other"), QString(), {}});
    apps->terminate(777);
    EXPECT_EQ(VEX::vexCurrentApp(), second);
    apps->terminate(102);
    EXPECT_FALSE(VEX::vexCurrentApp());
    EXPECT_TRUE(VEX::vexFileMakers().isEmpty());
    // The end of the current FileMaker is told, so that what follows it goes with it.
    EXPECT_EQ(recorder.count(QBNotification::kFileMakerTerminated), 1);
}

TEST_F(TrackerTest, ANewModelStartsAsTheFileMakerItModels)
{
    automation->makeAutomators = true;
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(301, QStringLiteral("16.0.4"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->PID, 301);
    EXPECT_EQ(app->bundleDict.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("16.0.4"));
    EXPECT_EQ(app->applicationProperties.name, QStringLiteral("FileMaker Pro"));
    EXPECT_EQ(app->searchStrings, (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(app->lastMenuKeyCode, -1);
    EXPECT_TRUE(app->debugAppExpanded && app->debugFilesExpanded);
    EXPECT_FALSE(app->debugAppPropertiesExpanded || app->debugFrontWindowExpanded || app->debugMenuExpanded);
    EXPECT_FALSE(app->axObserved);
    EXPECT_TRUE(app->files().isEmpty());
    ASSERT_TRUE(app->FRGScrollBarTimer);
    EXPECT_EQ(app->FRGScrollBarTimer->period(), 300);
    EXPECT_EQ(app->FRGScrollBarTimer->mode(), toolkit::Timer::Mode::Off);
    EXPECT_EQ(app->automator, automation->automators.value(0));
    EXPECT_TRUE(app->isFrontProcess());

    // With the program's own stand-in there is no automator at all.
    const std::shared_ptr<FileMakerAutomation> previous = FileMakerAutomation::install(nullptr);
    const std::shared_ptr<FileMakerApp> plain = activeFileMaker(302);
    FileMakerAutomation::install(previous);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->automator);
}

TEST_F(TrackerTest, AnEndedFileMakerStopsItsTimerAndItsObserverAndIsFreed)
{
    automation->trusted = true;
    std::weak_ptr<FileMakerApp> weak;
    {
        const std::shared_ptr<FileMakerApp> app = activeFileMaker(401);
        ASSERT_TRUE(app);
        VEX::axCheckObservers();
        ASSERT_TRUE(app->accessibiltyObserver);
        receive(401, docWindowReport(7));
        ASSERT_TRUE(app->axObserved);
        app->FRGScrollBarTimer->setMode(toolkit::Timer::Mode::Multiple); // as an open Manage Database does
        weak = app;
        apps->terminate(401);
        EXPECT_EQ(app->FRGScrollBarTimer->mode(), toolkit::Timer::Mode::Off);
        EXPECT_FALSE(app->FRGScrollBarTimer->actionHandler);
        EXPECT_FALSE(app->accessibiltyObserver);
        EXPECT_FALSE(app->axObserved);
    }
    // Its files and windows refer back weakly: nothing keeps the model.
    EXPECT_TRUE(weak.expired());
}

TEST_F(TrackerTest, TheCheckerFollowsAccessibilityTrust)
{
    const std::shared_ptr<FileMakerApp> a = activeFileMaker(501);
    const std::shared_ptr<FileMakerApp> b = activeFileMaker(502);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(VEX::vexAXChecker());
    EXPECT_EQ(VEX::vexAXChecker()->period(), 1000);
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Multiple);

    // Not trusted: no observer is ever asked for.
    VEX::axCheckObservers();
    EXPECT_TRUE(automation->observerRequests.isEmpty());

    // Trusted, but the platform cannot make the observer: none is kept, and the next tick tries
    // again.
    automation->trusted = true;
    automation->observerError = FileMakerAutomation::kAXErrorAPIDisabled;
    VEX::axCheckObservers();
    EXPECT_FALSE(a->accessibiltyObserver || b->accessibiltyObserver);
    automation->observerError = 0;
    VEX::axCheckObservers();
    EXPECT_EQ(automation->observerRequests, (QList<qint64>{501, 502, 501, 502}));
    ASSERT_TRUE(a->accessibiltyObserver && b->accessibiltyObserver);
    EXPECT_TRUE(a->accessibiltyObserver->AXObserverHandler); // set before anything is registered

    // The first main window registers the notifications once.
    receive(502, docWindowReport(9));
    receive(502, docWindowReport(9));
    EXPECT_TRUE(b->axObserved);
    EXPECT_EQ(automation->observers.last()->registrations, 1);

    // A tick with observers in place asks for none; trust revoked drops them all.
    VEX::axCheckObservers();
    EXPECT_EQ(automation->observerRequests.size(), 4);
    automation->trusted = false;
    VEX::axCheckObservers();
    EXPECT_FALSE(a->accessibiltyObserver || b->accessibiltyObserver);
    EXPECT_FALSE(b->axObserved);
}

TEST_F(TrackerTest, TheCheckerRunsOnlyWhileFileMakersAreTracked)
{
    // Without a FileMaker the checker has nothing to check, and does not wake an idle program.
    ASSERT_TRUE(VEX::vexAXChecker());
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Off);
    ASSERT_TRUE(activeFileMaker(601));
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Multiple);
    ASSERT_TRUE(activeFileMaker(602));
    apps->terminate(601);
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Multiple) << "one is still tracked";
    apps->terminate(602);
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Off);
    ASSERT_TRUE(activeFileMaker(603));
    EXPECT_EQ(VEX::vexAXChecker()->mode(), toolkit::Timer::Mode::Multiple) << "a new FileMaker starts it again";
    EXPECT_EQ(VEX::vexAXChecker()->period(), 1000);
}

TEST_F(TrackerTest, TheApplicationElementIsKeptOnlyWhenFileMakerHasTheFocus)
{
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(601);
    ASSERT_TRUE(app);
    automation->focusedPid = apps->currentPid(); // the program itself is focused
    EXPECT_FALSE(app->AXApplicationElement());
    automation->focusedPid = 601;
    const std::shared_ptr<AXElementInterface> element = app->AXApplicationElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->pid(), 601);
    automation->focusedPid = 0;
    EXPECT_EQ(app->AXApplicationElement(), element); // kept
}

TEST_F(TrackerTest, RefocusBringsTheProgramAndThenFileMakerForward)
{
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(701);
    ASSERT_TRUE(app);
    apps->activations.clear();
    EXPECT_TRUE(app->Refocus());
    EXPECT_EQ(apps->activations, (QList<qint64>{apps->currentPid(), 701}));
    EXPECT_TRUE(app->isFrontProcess());

    // A FileMaker that has quit cannot come forward; the program stays in front.
    apps->terminate(701);
    EXPECT_FALSE(app->Refocus());
    EXPECT_EQ(apps->frontmost, apps->currentPid());
}

TEST_F(TrackerTest, GoingToTheProgramsOwnWindowsIsNoLeavingFileMaker)
{
    // FileMaker 101 in front; then the fronts in order, and after which of them FileMaker was
    // said to be left.
    struct Case {
        const char *name;
        QList<qint64> fronts; // 0: this program
        QList<int> movedAwayAfter;
    };
    const Case cases[] = {
        {"to the program", {0}, {}},
        {"to the program and back", {0, 101}, {}},
        {"to the program, then to another application", {0, 777}, {1}},
        {"to the program, then to another FileMaker", {0, 102}, {1}},
        {"to another application at once", {777}, {0}},
    };
    launchFileMaker(101);
    launchFileMaker(102);
    apps->launch(platform::RunningApplication{777, QStringLiteral("Editor"), QString(), {QStringLiteral("org.example.editor"), {}, {}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apps->bringToFront(101);
        QList<int> movedAway;
        for (int i = 0; i < c.fronts.size(); ++i) {
            recorder.clear();
            apps->bringToFront(c.fronts[i] == 0 ? apps->currentPid() : c.fronts[i]);
            if (recorder.count(kMovedAway) > 0)
                movedAway.append(i);
        }
        EXPECT_EQ(movedAway, c.movedAwayAfter);
        EXPECT_EQ(VEX::vexFileMakers().value(101)->PID, 101);
    }
}
