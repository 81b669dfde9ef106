// The application's start-up and quit: the log of a run, the preferences file, the system
// version check, the twelve start-up steps in their order, and the quit sequence.
#include "AppTestSupport.h"

#include "platform/ApplicationEventsDouble.h"
#include "platform/WorkspaceDouble.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QRegularExpression>

using namespace apptest;

namespace {

// The text of a log entry line ("<date time>\t<level>\t<text>"), or empty when it is none.
struct Entry {
    // Level 0 with an empty text is what entryOf answers for a line that is no entry.
    int level = 0;
    QString text;
};

// Splits at the tabs and joins all from the third part on again, so a text that holds tabs stays
// whole: "d\t1006\ta\tb" gives level 1006 and the text "a\tb".
Entry entryOf(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    // The marker and the blank line have fewer than three parts and end here.
    if (parts.size() < 3)
        return {};
    return {parts.at(1).toInt(), parts.mid(2).join(QLatin1Char('\t'))};
}

} // namespace

// Runs on the application's own default services instead of the recording ones, so the log and the
// preferences file are really written. Only the main window comes from the fixture.
TEST_F(AppTest, ARunLogsItsMarkerOpeningAndClosingAndKeepsItsPreferences)
{
    // The real stand-ins, as the program starts before every subsystem exists.
    AppServices real;
    real.mainWindow = [this] { return mainWindow.get(); };
    start(real);
    // A start-up that gave up early would make every later check misleading; the messages shown
    // are printed as the reason.
    ASSERT_TRUE(quits.isEmpty()) << shownMessages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(App().applicationName(), QStringLiteral("Quillbox 6"));
    EXPECT_EQ(App().versionText(), QStringLiteral("6.0.1"));
    EXPECT_EQ(App().shortVersion(), QStringLiteral("6.0.1"));
    quit();

    EXPECT_EQ(quits, QList<int>{0});
    EXPECT_EQ(errorLog::logFile(), logPath());
    const QStringList lines = logLines();
    // Guards the fixed indexes below: marker, blank line, opening entry, and at least one line
    // more.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("**********"));
    EXPECT_EQ(lines.at(1), QString());
    const Entry opening = entryOf(lines.at(2));
    EXPECT_EQ(opening.level, 1006);
    EXPECT_EQ(opening.text, QStringLiteral("Opening Quillbox 6 (6.0.1)"));
    EXPECT_TRUE(opening.text.startsWith(QStringLiteral("Opening Quillbox 6 (")));
    QString lastEntry;
    // Skips blank lines, so a line break at the end of the log is not taken for the last entry.
    for (const QString &line : lines) {
        if (!line.isEmpty())
            lastEntry = line;
    }
    EXPECT_EQ(entryOf(lastEntry).level, 1006);
    EXPECT_EQ(entryOf(lastEntry).text, QStringLiteral("Closing Quillbox 6"));
    EXPECT_TRUE(QFileInfo::exists(prefsPath()));
}

TEST_F(AppTest, AQuitRunsTheClosingSequenceOnceAndNothingAfterIt)
{
    start();
    bool after = false;
    // Quit does not return to its caller: it leaves the running code, and runGuarded takes that
    // exit. This is why "after" stays false.
    toolkit::Application::runGuarded([&] {
        App().Quit(0);
        after = true;
    });
    quit(); // a second request only ends the running code
    EXPECT_FALSE(after);
    EXPECT_EQ(quits, QList<int>{0});
    // Counts the closing step and the log entry as well as the quit itself, since a repeated
    // closing could hide behind a single quit code.
    EXPECT_EQ(steps.count(QStringLiteral("stopFolderWatching")), 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("Closing Quillbox 6")).size(), 1);
}

TEST_F(AppTest, AnOldSystemGetsTheMessageAndAQuitWithoutLogOrPreferences)
{
    // Must be in place before start(), which asks for the version, and be held until the end of
    // the test.
    const auto system = platform::SystemVersionDouble::installNew(10, 7);
    start();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Your operating system is not supported. You need OS X 10.8 or later.")});
    ASSERT_EQ(boxes().shown.size(), 1);
    EXPECT_EQ(boxes().shown.first().icon, toolkit::MessageBoxIcon::None);
    EXPECT_EQ(quits, QList<int>{0});
    // The check comes after the file types are set up and before the log and the preferences. The
    // quit still runs its closing, which has to cope with both of them missing.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("initFileTypes"), QStringLiteral("stopFolderWatching")}))
        << "none of the application's own start-up ran; its closing did";
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_FALSE(QFileInfo::exists(prefsPath()));
    EXPECT_FALSE(Prefs::prefsInitialized());
}

// Major and minor are compared as whole numbers, major first. Read as decimals, 10.15 would fall
// below 10.8; compared by minor alone, 9.9 would pass and 11.0 would fail.
TEST(ZRApplicationVersion, ComparesInVersionOrder)
{
    struct Case {
        const char *name;
        int major, minor;
        bool passes;
    };
    const Case cases[] = {
        {"10.7 is too old", 10, 7, false}, {"10.8 is the minimum", 10, 8, true}, {"10.15 passes", 10, 15, true},
        {"11.0 passes", 11, 0, true},      {"9.9 is too old", 9, 9, false},    {"12.7 passes", 12, 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZRApplication::versionAtLeast(c.major, c.minor, 10, 8), c.passes);
    }
    EXPECT_EQ(ZRApplication::osNotSupportedMessage(10, 8),
              QStringLiteral("Your operating system is not supported. You need OS X 10.8 or later."));
}

TEST_F(AppTest, TheLinuxSystemPassesTheCheck)
{
    start();
    EXPECT_TRUE(App().checkOS());
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(AppTest, StartUpRunsTheTwelveStepsInOrder)
{
    // A count other than zero shows that the number from countUnread is the one handed to the
    // dock.
    unread = 3;
    start();
    ASSERT_TRUE(quits.isEmpty());
    // The whole list is compared, so an extra, missing or moved step fails. Step 6 leaves no entry
    // because it calls no recorded service; the Help menu is checked instead.
    const QStringList expected = {
        QStringLiteral("initFileTypes"),
        // 1, 2, 3
        QStringLiteral("cocoaInitialize"),
        QStringLiteral("sparkleInitialize"),
        QStringLiteral("getUserDefault:SUCheckAtStartup:Boolean"),
        QStringLiteral("sparkleCheckInBackGround"),
        // 4
        QStringLiteral("setClipSavedHandler"),
        QStringLiteral("runHistoryController"),
        // 5
        QStringLiteral("dockInitialize"),
        QStringLiteral("countUnread"),
        QStringLiteral("dockSetWithValue:3"),
        // 6 (the Help item, checked below), 7, 8
        QStringLiteral("newStatusMenu"),
        QStringLiteral("BuildMenu"),
        QStringLiteral("newApplicationDelegate"),
        // 9, 10
        QStringLiteral("vexIniProperties"),
        QStringLiteral("vexInitialiseCache"),
        QStringLiteral("vexInitWorkSpace"),
        QStringLiteral("listenForQuillboxHelper"),
        // 11: no "ShowPalletPref", no palette; 12
        QStringLiteral("activateAllFileMakers"),
    };
    EXPECT_EQ(steps, expected);
    ASSERT_NE(HelpMenu(), nullptr);
    EXPECT_EQ(HelpMenu()->count(), 1);
    EXPECT_NE(App().statusMenu, nullptr);
    EXPECT_NE(App().applicationDelegate, nullptr);
    EXPECT_TRUE(Prefs::prefsInitialized()) << "the preferences are loaded before the application's own steps";
}

TEST_F(AppTest, UpdateCheckOnlyWhenTheUserDefaultSaysSo)
{
    struct Case {
        const char *name;
        bool readable;
        QVariant value;
        bool checks;
    };
    // The unreadable case carries the value true on purpose: a default that cannot be read counts
    // as "no", whatever value comes with it.
    const Case cases[] = {{"true", true, true, true},
                          {"false", true, false, false},
                          {"unreadable", false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a run of its own inside one test, so the last application and its recorded
        // steps must be cleared before the next start.
        resetGlobals();
        steps.clear();
        userDefaultReadable = c.readable;
        userDefaultCheckAtStartup = c.value;
        // The services are built again after the two answers above have been set for this case.
        start(recordingServices());
        EXPECT_EQ(steps.contains(QStringLiteral("sparkleCheckInBackGround")), c.checks);
    }
}

// The listener is the last part of step 10. When it fails, the quit leaves start-up from within,
// so the steps after it do not run while the closing sequence does.
TEST_F(AppTest, WithoutTheCompanionListenerTheApplicationSaysSoAndQuits)
{
    listenerInstalls = false;
    start();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Unable to listen to quillbox helper")});
    EXPECT_EQ(boxes().shown.first().icon, toolkit::MessageBoxIcon::None);
    EXPECT_EQ(quits, QList<int>{0});
    EXPECT_FALSE(steps.contains(QStringLiteral("activateAllFileMakers"))) << "nothing further runs";
    EXPECT_EQ(steps.last(), QStringLiteral("stopFolderWatching")) << "the closing sequence ran";
    // value(0) answers an empty string when the log has no such line, so the check fails instead
    // of reading past the list.
    EXPECT_EQ(entryOf(logLines().filter(QStringLiteral("Closing")).value(0)).text, QStringLiteral("Closing Quillbox 6"));
}

TEST_F(AppTest, WithoutASessionBusTheStandInListenerRefuses)
{
    // The stand-in's answer is the session bus itself: connected under the test session.
    AppServices real;
    // Compares with the bus itself and not with a fixed answer, so the test holds with and without
    // a session bus.
    EXPECT_EQ(real.listenForQuillboxHelper(), QDBusConnection::sessionBus().isConnected());
}

// Help and Provide Feedback open their page in the browser; when no browser takes it, at once or
// only after the desktop's opener has looked for one, a box says so and names the page.
TEST_F(AppTest, APageThatNoBrowserTakesIsToldWithItsAddress)
{
    const auto workspace = platform::WorkspaceDouble::installNew();
    AppServices real;
    const QUrl page(QStringLiteral("https://www.example.com/help"));

    real.openURL(page);
    // The workspace took the address, so no box yet. It also keeps a callback for the case that
    // the opener fails later.
    EXPECT_EQ(workspace->workspace->urls, QList<QUrl>{page});
    EXPECT_TRUE(boxes().shown.isEmpty()) << "handed to the browser";
    ASSERT_FALSE(workspace->workspace->failures.isEmpty());
    ASSERT_TRUE(workspace->workspace->failures.last());
    // Plays the late failure: the first box appears now, after openURL has long returned.
    workspace->workspace->failures.last()(); // the opener found no browser
    ASSERT_EQ(boxes().shown.size(), 1);

    // From here the workspace refuses at once, and the box comes from within openURL itself.
    workspace->workspace->openAnswer = false; // no opener at all
    real.openURL(page);
    ASSERT_EQ(boxes().shown.size(), 2);
    // Both ways of failing must tell the user the same thing.
    for (const toolkit::MessageBoxRequest &box : boxes().shown) {
        EXPECT_EQ(box.message, AppServices::kPageNotOpenedMessage);
        EXPECT_TRUE(box.explanation.contains(page.toString())) << box.explanation.toStdString();
    }
}

TEST_F(AppTest, ThePalettePreferenceOpensThePalette)
{
    // Set from within the run, because SetPref throws until the store is loaded, and step 11 must
    // find the value when it reads it.
    beforeRecorder = [] { Prefs::SetPref(QStringLiteral("ShowPalletPref"), true); };
    start();
    const qsizetype palette = steps.indexOf(QStringLiteral("showPalette"));
    ASSERT_GE(palette, 0);
    // The palette is step 11, directly before the last step.
    EXPECT_EQ(palette, steps.indexOf(QStringLiteral("activateAllFileMakers")) - 1);
}

// With recordDock off the dock is still told 0, which clears an old number, and the clips are not
// even counted.
TEST_F(AppTest, TheDockShowsUnreadClipsOnlyWhenRecordDockIsOn)
{
    unread = 7;
    beforeRecorder = [] { Prefs::SetPref(QStringLiteral("recordDock"), false); };
    start();
    EXPECT_TRUE(steps.contains(QStringLiteral("dockSetWithValue:0")));
    EXPECT_FALSE(steps.contains(QStringLiteral("countUnread")));

    steps.clear();
    Prefs::SetPref(QStringLiteral("recordDock"), true);
    // The preference is read anew at each update, so a change takes effect without a new start.
    App().updateDock();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("countUnread"), QStringLiteral("dockSetWithValue:7")}));
}

TEST_F(AppTest, QuitMarksEveryClipReadOnlyWhenAsked)
{
    start();
    // Drops the start-up steps, leaving just what the quit records.
    steps.clear();
    Prefs::SetPref(QStringLiteral("recordSetUnreadOnClose"), true);
    quit();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("markAsUnreadAll"), QStringLiteral("stopFolderWatching")}));

    // The closing sequence runs once for an application, so the second case needs a fresh fixture,
    // taken down and set up by hand.
    TearDown();
    SetUp();
    start();
    steps.clear();
    Prefs::SetPref(QStringLiteral("recordSetUnreadOnClose"), false);
    quit();
    EXPECT_EQ(steps, QStringList{QStringLiteral("stopFolderWatching")}) << "unread marks survive the quit";
}

TEST_F(AppTest, AQuitBeforeThePreferencesExistSavesNothing)
{
    // Makes the application object without loading preferences or opening the log, the earliest
    // point at which a quit can arrive.
    _EarlyStartup(services);
    // start() is not used here, so the hook that records the quit codes has to be set by hand.
    App().setQuitHook([this](int code) { quits.append(code); });
    quit();
    EXPECT_EQ(quits, QList<int>{0});
    EXPECT_EQ(steps, (QStringList{QStringLiteral("initFileTypes"), QStringLiteral("stopFolderWatching")}));
    EXPECT_FALSE(QFileInfo::exists(prefsPath()));
    EXPECT_FALSE(QFileInfo::exists(logPath())) << "the log is not named before the opening";
}

TEST_F(AppTest, TheAccessorAnswersTheOneApplicationObject)
{
    EXPECT_THROW(App(), toolkit::NilObjectException);
    start();
    // "class" is needed because the function App hides the type of the same name.
    class App *first = &App();
    EXPECT_EQ(first, &App());
    EXPECT_NE(dynamic_cast<QBApplication *>(first), nullptr);
    EXPECT_NE(dynamic_cast<ZRApplication *>(first), nullptr);
    EXPECT_EQ(first->menuBar(), &MainMenuBar());
}

// The badges are updated for every recorded clip, but the done handler is called just for the
// first: it removes itself, and the second clip has to find it gone without failing.
TEST_F(AppTest, ARecordedClipUpdatesTheBadgesThenTellsTheStatusMenu)
{
    start();
    // The handler was handed over in step 4 of the start-up; calling an empty one would throw.
    ASSERT_TRUE(clipSavedHandler);
    QList<std::pair<bool, QString>> done;
    App().copyToQuillboxDoneHandler = [&done](bool saved, const QString &flavor) {
        App().copyToQuillboxDoneHandler = nullptr; // as the status-bar menu's handler does
        done.append({saved, flavor});
    };
    steps.clear();
    clipSavedHandler(true, QStringLiteral("XMSS"));
    clipSavedHandler(false, QStringLiteral("XMFD"));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("updateHistoryBadges:false"), QStringLiteral("updateHistoryBadges:false")}));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done.first().first);
    EXPECT_EQ(done.first().second, QStringLiteral("XMSS"));
}

TEST_F(AppTest, DocumentsAndScriptingRequestsReachTheirServices)
{
    auto events = std::make_shared<platform::ApplicationEventsDouble>();
    // Has to be replaced before start(), which takes the services over.
    services.applicationEvents = events;
    start();
    // Events are listened to from this call on, not from start(), so the application is complete
    // before the first document arrives.
    StartApplicationEvents();
    ASSERT_EQ(events->starts, 1);
    steps.clear();
    events->openDocument(home.file(QStringLiteral("Documents/clip.xmss")));
    toolkit::AppleEvent known{QStringLiteral("QVBX"), QStringLiteral("getc"), {}, {}, {}};
    toolkit::AppleEvent unknown{QStringLiteral("abcd"), QStringLiteral("efgh"), {}, {}, {}};
    EXPECT_TRUE(events->appleEvent(known));
    // The unknown event does reach the handler, as the steps below show; it is the handler's
    // answer that comes back as false.
    EXPECT_FALSE(events->appleEvent(unknown)) << "an event of an unknown class is not handled";
    EXPECT_EQ(steps, (QStringList{QStringLiteral("openDocument:clip.xmss"), QStringLiteral("handleAppleEvent:QVBX:getc"),
                                  QStringLiteral("handleAppleEvent:abcd:efgh")}));

    // A second start of the program brings this one's main window forward.
    steps.clear();
    events->reopen();
    // The position is restored before the window is shown, so it does not appear in one place and
    // jump to another.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("restoreMainWindowPosition"), QStringLiteral("visibleOnActivate:true")}));
    ASSERT_NE(mainWindow.window, nullptr);
    EXPECT_TRUE(mainWindow.window->isVisible());
}

TEST_F(AppTest, TheLateStartUpMakesTheMainWindow)
{
    // Normally this step already brings the main window into being. Emptied before start(), it
    // leaves the window unmade, so _LateStartup has to make it.
    services.runHistoryController = [] {}; // a recorder that does not reach the window
    start();
    EXPECT_EQ(mainWindow.window, nullptr);
    _LateStartup();
    EXPECT_NE(mainWindow.window, nullptr);
}
