// Window, menu and tab events: the files and windows they model, the context file, the front
// windows, and what each posts.
#include "FileMakerTestSupport.h"

using namespace fmtest;

namespace {

// Fixture for the event tests. The tests feed reports to a modelled FileMaker under process id
// 501, then compare what the recorder collected and what state the app, its files and its windows
// hold. The id has to be the same in SetUp, in window() and in the direct receive calls, or a
// report would not belong to the app under test.
class WindowEventsTest : public ModelTest {
protected:
    // The recorder is emptied last, so notifications posted while the app came up do not count in
    // a test's lists. A failed ASSERT_TRUE here makes GoogleTest skip the test body, which is why
    // the bodies use app without checking it again.
    void SetUp() override
    {
        ModelTest::SetUp();
        app = activeFileMaker(501);
        ASSERT_TRUE(app);
        recorder.clear();
    }
    // Sends a windowEvent report made from just the entries given, so a test leaves an entry out
    // to see how its absence is handled. The values are QVariants: a window number may come as
    // text or as an integer.
    void window(std::initializer_list<std::pair<QVariant, QVariant>> entries)
    {
        receive(501, report(QStringLiteral("windowEvent"), entries));
    }
    std::shared_ptr<FileMakerApp> app;
};

// The file name stands between curly quotes, not straight ones, and is read from there when a
// dialog looks for its file.
const QString kManageDatabaseTitle = QStringLiteral("Manage Database for \u201CInvoices\u201D");

} // namespace

TEST_F(WindowEventsTest, TheFirstDocumentWindowOfAFile)
{
    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"WindowMode", "1"}}));
    // The comparison covers order and repeats: the context file is announced before the window's
    // function, and kLayoutTableNameSet is posted twice, once on each side of the mode change. A
    // new post anywhere in this path has to be added at its exact place.
    EXPECT_EQ(recorder.actions(),
              (QStringList{QBNotification::kContextFileChanged, QBNotification::kFileMakerwFunctionSet,
                           QBNotification::kLayoutTableNameSet, QBNotification::kWindowModeChanged,
                           QBNotification::kLayoutTableNameSet, QBNotification::kFileMakerDocWindowBecameContext,
                           QBNotification::kFileMakerWindowBecameFrontmost, QBNotification::kFileMakerBecameMainWIndow,
                           QBNotification::kAnalyseWindowNotification}));
    ASSERT_EQ(app->files().size(), 1);
    const FileMakerFilePtr file = app->files().first();
    EXPECT_EQ(file->name, QStringLiteral("Invoices"));
    EXPECT_EQ(file->path, QStringLiteral("file:/Users/dev/Invoices.fmp12"));
    EXPECT_EQ(app->contextFile, file);
    EXPECT_EQ(recorder.last(QBNotification::kContextFileChanged)->userInfo->lookup("file").value<FileMakerFilePtr>(), file);
    // Document windows are kept by window number. value() gives a null pointer for a number that
    // is not there, so the assertion has to come before the window is used.
    const FileMakerDocWindowPtr window = file->FMDocWindows.value(3);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->file(), file);
    EXPECT_EQ(window->FMDocWindow(), window);
    EXPECT_EQ(window->wFunction, QStringLiteral("DocWindow"));
    EXPECT_EQ(recorder.last(QBNotification::kFileMakerwFunctionSet)->userInfo->lookup("wFunction").toString(),
              QStringLiteral("DocWindow"));
    EXPECT_EQ(window->layoutName, QStringLiteral("Invoice List"));
    EXPECT_EQ(window->layoutTableName(), QStringLiteral("Invoices"));
    // The report carries the mode as the text "1"; the model holds it as a number.
    EXPECT_EQ(window->windowMode, 1);
    EXPECT_EQ(app->frontMostWindow, window);
    EXPECT_EQ(app->frontMostDocWindow, window);
    EXPECT_EQ(file->contextDocWindow, window);
    EXPECT_EQ(app->language, QStringLiteral("en"));
    EXPECT_EQ(app->pluginVersion(), 3000024);
    EXPECT_EQ(requestNames(), QStringList{QStringLiteral("GetTableChecksum")});

    // The same window again: nothing new, the same file stays (and is its own previous).
    recorder.clear();
    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"WindowMode", "1"}, {"language", "de"}}));
    EXPECT_EQ(app->files().size(), 1);
    EXPECT_EQ(file->FMDocWindows.size(), 1);
    EXPECT_EQ(app->contextFilePrevious, file);
    // The context notification is posted again although the file is the same, so a listener can't
    // take it as proof that the file differs. The mode notification behaves otherwise: mode 1
    // after mode 1 posts nothing.
    EXPECT_EQ(recorder.count(QBNotification::kContextFileChanged), 1);
    EXPECT_EQ(recorder.count(QBNotification::kWindowModeChanged), 0);
    EXPECT_EQ(app->language, QStringLiteral("en")); // the first language stays
}

TEST_F(WindowEventsTest, ADocumentWindowReportWithoutItsFileOrItsNumber)
{
    // The answer is put in place before the report, because the update box comes up while the
    // report is being handled.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};
    window({{"command", "becomeMainWindow"}, {"class", "FMDocWindowCocoa"}, {"windowID", "4"}});
    EXPECT_EQ(recorder.actions(), QStringList());
    EXPECT_EQ(recorder.debugMessages(), QStringList{QStringLiteral("AnalyseWindowNotification: no FilePath!")});
    EXPECT_EQ(app->pluginVersion(), FileMakerApp::kAssumedPluginVersion); // taken before the file is looked at
    EXPECT_EQ(boxes->box->shown.size(), 1); // and an old plug-in is offered an update
    EXPECT_TRUE(app->files().isEmpty());

    recorder.clear();
    // The first of these reports lacks the class, the second the window number. Together they give
    // two beeps and post nothing, not even the closing kAnalyseWindowNotification.
    window({{"command", "becomeMainWindow"}, {"windowID", "4"}});
    window({{"command", "becomeMainWindow"}, {"class", "FMDocWindowCocoa"}});
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(recorder.actions(), QStringList());
}

TEST_F(WindowEventsTest, DialogsFindTheirFileAndManageDatabaseRemembersTheGraph)
{
    // The automation has to be told to make automators before the app is created. The app from
    // SetUp came up without this setting, so it is terminated and a new one takes its place under
    // the same process id.
    automation->makeAutomators = true;
    apps->terminate(501);
    app = activeFileMaker(501);
    ASSERT_TRUE(app && app->automator);
    // The cast holds because the test automation hands out RecordingAutomator objects. The app
    // keeps ownership; this plain pointer is good for as long as the app keeps that automator.
    auto *automator = static_cast<RecordingAutomator *>(app->automator.get());
    app->axObserved = true; // observed through Accessibility
    receive(501, docWindowReport(3));
    const FileMakerFilePtr file = app->contextFile;
    ASSERT_TRUE(file);
    // The remembered scroll position has to be set before the dialog opens, since opening is what
    // writes it back to the graph: the pair 0.25 and 0.75 shows up below as the one entry in
    // automator->written.
    file->FRG_scrollbarValue1 = 0.25f;
    file->FRG_scrollbarValue2 = 0.75f;
    recorder.clear();

    // Manage Database, known by its interface file; the context file holds it.
    window({{"command", "becomeMainWindow"}, {"class", "MFWindow"}, {"windowID", "40"}, {"nibName", "IDD_DEFINE_DATABASE"},
            {"windowTitle", kManageDatabaseTitle}});
    // Dialogs are kept in FMWindows, apart from the document windows in FMDocWindows. The text
    // "40" from the report has become the number 40 as key.
    const FileMakerWindowPtr dialog = file->FMWindows.value(40);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->wFunction, QStringLiteral("IDD_DEFINE_DATABASE"));
    EXPECT_EQ(dialog->file(), file);
    EXPECT_EQ(app->frontMostWindow, dialog);
    EXPECT_EQ(app->contextFile, file);
    // The timer repeats while the dialog is open, so later moves of the graph are picked up too;
    // the close further down turns it off.
    EXPECT_EQ(app->FRGScrollBarTimer->mode(), toolkit::Timer::Mode::Multiple);
    EXPECT_EQ(automator->written, (QList<QList<float>>{{0.25f, 0.75f}}));
    // Here the window's function is announced before the context file, the reverse of a document
    // window. A dialog gives no file path: its function decides how the file name is read from the
    // title, so it has to be known first.
    EXPECT_EQ(recorder.actions(),
              (QStringList{QBNotification::kFileMakerwFunctionSet, QBNotification::kContextFileChanged,
                           QBNotification::kFileMakerWindowOpened, QBNotification::kFileMakerBecameMainWIndow,
                           QBNotification::kAnalyseWindowNotification}));
    EXPECT_EQ(recorder.last(QBNotification::kFileMakerWindowOpened)->userInfo->lookup("wFunction").toString(),
              QStringLiteral("IDD_DEFINE_DATABASE"));

    // The scroll memory keeps a move along both axes only.
    automator->graph = {0.5f, 0.75f};
    app->FRGScrollBarTimer->fire();
    EXPECT_EQ(file->FRG_scrollbarValue1, 0.25f);
    automator->graph = {0.5f, 0.2f};
    app->FRGScrollBarTimer->fire();
    EXPECT_EQ(file->FRG_scrollbarValue1, 0.5f);
    EXPECT_EQ(file->FRG_scrollbarValue2, 0.2f);

    // Bound to a later context file as well, then closed: the memory stops, the values stay, and
    // no file keeps the closed dialog (the automation would take it for an open one).
    receive(501, docWindowReport(5, QStringLiteral("Contacts")));
    const FileMakerFilePtr contacts = app->contextFile;
    ASSERT_NE(contacts, file);
    // Put in by hand so that two files hold the same dialog under number 40. Closing must then
    // remove it from each of them, not just from the file the dialog itself points to.
    contacts->FMWindows.insert(40, dialog);
    recorder.clear();
    // The number comes as an integer here and came as text when the dialog opened; both must lead
    // to the same window.
    window({{"command", "close"}, {"windowID", 40}});
    EXPECT_EQ(app->FRGScrollBarTimer->mode(), toolkit::Timer::Mode::Off);
    EXPECT_FALSE(file->FMWindows.contains(40));
    EXPECT_FALSE(contacts->FMWindows.contains(40));
    EXPECT_EQ(app->frontMostWindow, contacts->FMDocWindows.value(5)); // another window stays in front
    EXPECT_EQ(recorder.actions(), (QStringList{QBNotification::kFileMakerWindowClosed, QBNotification::kAnalyseWindowNotification}));
    EXPECT_EQ(file->FRG_scrollbarValue2, 0.2f);

    // Manage Custom Functions has the automator read the functions.
    window({{"command", "becomeMainWindow"}, {"class", "MFWindow"}, {"windowID", "41"},
            {"nibName", "IDD_DEFINE_FUNCTIONS"}, {"windowTitle", "Manage Custom Functions for \u201CInvoices\u201D"}});
    EXPECT_EQ(automator->customFunctionReads, 1);
    // The title names Invoices, yet the dialog is found under Contacts: it is held by the file
    // that was the context when the report came in.
    EXPECT_EQ(app->frontMostWindow, contacts->FMWindows.value(41));
}

TEST_F(WindowEventsTest, ADialogOfAFileNotSeenYetAsksForItsTables)
{
    // No document window has been reported, so the app knows no file. The title still yields the
    // name Contacts, which is enough to ask the plug-in about that file.
    window({{"command", "becomeMainWindow"}, {"class", "MFWindow"}, {"windowID", "40"}, {"nibName", "IDD_DEFINE_DATABASE"},
            {"windowTitle", "Manage Database for \u201CContacts\u201D"}});
    EXPECT_FALSE(app->contextFile);
    const platform::Notification *changed = recorder.last(QBNotification::kContextFileChanged);
    ASSERT_TRUE(changed);
    // The change is announced with a null file, so listeners to kContextFileChanged have to cope
    // with an empty pointer.
    EXPECT_FALSE(changed->userInfo->lookup("file").value<FileMakerFilePtr>());
    EXPECT_EQ(recorder.debugMessages(), QStringList{QStringLiteral("file not detected yet")});
    ASSERT_EQ(requests().size(), 1);
    // The request carries the name taken from the title, without the quotes, under
    // SetCurrentFileName.
    EXPECT_EQ(requests().first().second.lookup("SetCurrentFileName").toString(), QStringLiteral("Contacts"));

    // A title without a file name leaves the context file alone and says nothing.
    recorder.clear();
    window({{"command", "becomeMainWindow"}, {"class", "MFWindow"}, {"windowID", "42"}, {"nibName", "SomePalette"}});
    EXPECT_EQ(recorder.count(QBNotification::kContextFileChanged), 0);
}

TEST_F(WindowEventsTest, ClosingWindowsReleasesThemAndTheFile)
{
    // The two windows of one file differ in number and in WindowName. The names matter later, when
    // the answer to the plug-in request names a window instead of numbering it.
    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"WindowName", "Invoices"}}));
    receive(501, docWindowReport(4, QStringLiteral("Invoices"), {{"WindowName", "Invoices - 2"}}));
    const FileMakerFilePtr file = app->contextFile;
    ASSERT_TRUE(file);
    // Weak pointers, because a shared one held by the test would keep the window alive and
    // expired() could not show that the model has let go of it.
    std::weak_ptr<FileMakerDocWindow> second = file->FMDocWindows.value(4);
    std::weak_ptr<FileMakerDocWindow> first = file->FMDocWindows.value(3);
    ASSERT_EQ(app->frontMostDocWindow, second.lock());
    // Opening the windows has already sent requests. They are dropped here so that the names
    // checked below hold just what the closing asks for.
    centre->posted.clear();
    recorder.clear();

    // Closing the front window: it is nobody's any more, and the plug-in is asked which window
    // is the file's context now.
    window({{"command", "close"}, {"windowID", 4}});
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(app->frontMostWindow);
    EXPECT_FALSE(app->frontMostDocWindow);
    EXPECT_FALSE(file->contextDocWindow);
    EXPECT_EQ(requestNames(), QStringList{QStringLiteral("GetApplicationEvaluations")});
    EXPECT_EQ(recorder.actions(),
              (QStringList{QBNotification::kFileMakerWindowClosed, QBNotification::kAnalyseWindowNotification}));

    // The answer names the remaining window.
    receive(501, report(QStringLiteral("ApplicationEvaluations"),
                        {{"filePath", file->path}, {"FileWindowNames", "invoices\nInvoices - 2"}, {"a", 1}, {"b", 2},
                         {"c", 3}, {"d", 4}}));
    // The first name in the answer, "invoices", matches the window name "Invoices" without regard
    // to letter case and so selects window 3. The second name belongs to the window already closed
    // and has no effect.
    EXPECT_EQ(file->contextDocWindow, first.lock());

    // Closing an unknown window says nothing; closing the last one closes the file.
    recorder.clear();
    window({{"command", "close"}, {"windowID", 99}});
    window({{"command", "close"}});
    EXPECT_EQ(recorder.actions(), QStringList());
    window({{"command", "close"}, {"windowID", 3}});
    // The file object is still alive at this point, held by the local pointer and as the previous
    // context file. That the window is gone shows that the file gave it up, not that the file was
    // destroyed.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(app->files().isEmpty());
    EXPECT_FALSE(app->contextFile);
    EXPECT_EQ(app->contextFilePrevious, file); // kept, as the previous context file
    // The file's closing is announced before the window's, so a listener that hears of the closed
    // window has already been told about the file.
    EXPECT_EQ(recorder.actions(),
              (QStringList{QBNotification::kFileMakerFileClosed, QBNotification::kFileMakerWindowClosed,
                           QBNotification::kAnalyseWindowNotification}));
}

TEST_F(WindowEventsTest, KeyTitleFlushAndBoundsReports)
{
    receive(501, docWindowReport(3));
    const FileMakerDocWindowPtr front = app->frontMostDocWindow;
    ASSERT_TRUE(front);
    // One row is one report and the exact notifications it must post. The rows run in order on the
    // same app, so the checks after the loop see what the whole table has left behind.
    struct Case {
        const char *name;
        toolkit::DictionaryPtr message;
        QStringList posted;
    };
    // Builds the same kind of report as window() but returns it instead of sending it, so the
    // table can hold it.
    const auto w = [](std::initializer_list<std::pair<QVariant, QVariant>> entries) {
        return report(QStringLiteral("windowEvent"), entries);
    };
    const QString analysed = QBNotification::kAnalyseWindowNotification;
    // An unknown window or command still ends in kAnalyseWindowNotification. Two rows post
    // nothing: a flush without a window number, and a report without a command. In the flush row
    // the mode change comes before the flush notification, so its listeners find the new mode in
    // place.
    const Case cases[] = {
        {"key window", w({{"command", "becomeKeyWindow"}, {"windowID", 3}}), {analysed}},
        {"key window without a number", w({{"command", "becomeKeyWindow"}}), {analysed}},
        {"key command in other letter case", w({{"command", "BECOMEKEYWINDOW"}, {"windowID", 3}}), {analysed}},
        {"a title", w({{"command", "setTitle:"}, {"windowID", 3}, {"WindowTitle", "Invoices (Copy)"}}), {analysed}},
        {"a title of an unknown window", w({{"command", "setTitle:"}, {"windowID", 8}, {"WindowTitle", "x"}}), {analysed}},
        {"a flush of the key window", w({{"command", "flushWindow"}, {"windowID", 3}, {"WindowMode", 4}}),
         {QBNotification::kWindowModeChanged, QBNotification::kFileMakerFlushWindow, analysed}},
        {"a flush without a number", w({{"command", "flushWindow"}}), {}},
        {"bounds of the front window", w({{"command", "windowBoundsChanged"}, {"windowID", 3}, {"x", "12.5"}, {"w", 800}}),
         {QBNotification::kFileMakerWindowBoundsChanged, analysed}},
        {"bounds of an unknown window", w({{"command", "windowBoundsChanged"}, {"windowID", 8}}), {analysed}},
        {"an unknown command", w({{"command", "miniaturize"}}), {analysed}},
        {"no command", w({{"windowID", 3}}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        receive(501, c.message);
        EXPECT_EQ(recorder.actions(), c.posted);
    }
    EXPECT_EQ(app->lastKeyWIndowID, 3);
    // The new title goes to both title and windowName. The row for window 8 must not reach this
    // window, which is also why one title change is counted and not two.
    EXPECT_EQ(front->title, QStringLiteral("Invoices (Copy)"));
    EXPECT_EQ(front->windowName, QStringLiteral("Invoices (Copy)"));
    EXPECT_EQ(front->debugTitleChanges, 1);
    EXPECT_EQ(front->wFunction, QStringLiteral("DocWindow")); // a title change derives nothing
    EXPECT_EQ(front->windowMode, 4);
    EXPECT_GE(front->debugFlushCount, 1);
    // The text "12.5" and the integer 800 both end up as doubles. The entries y and h were not
    // part of the report and are not checked.
    EXPECT_EQ(front->bounds.value("x"), 12.5);
    EXPECT_EQ(front->bounds.value("w"), 800.0);
    // The loop does not reset the counter, so this is the sum over the table: a single beep for
    // all the incomplete and unknown reports together.
    EXPECT_EQ(beeps, 1);
}

TEST_F(WindowEventsTest, MenuAndTabReports)
{
    receive(501, docWindowReport(3));
    // The expected fields describe the app's state after the row's report, not what the report
    // itself contains. A value of -1 stands for no key or no tab; beeps and posted count for that
    // row alone.
    struct Case {
        const char *name;
        toolkit::DictionaryPtr message;
        QString title;
        qint64 keyCode;
        bool command, shift;
        qint64 tab;
        int beeps;
        int posted;
    };
    // A menu item and a key equivalent replace each other: the key row empties the title and
    // stores 35, and the next menu item sets the key back to -1. A report lacking its title, key
    // or index beeps, keeps the old state and still posts once; without a command nothing is
    // posted. From the third row on "New" therefore stays, and tab 2 stays even when another tab
    // command brings index 5.
    const Case cases[] = {
        {"a menu item", report(QStringLiteral("menuEvent"), {{"command", "performActionForItemAtIndex:"}, {"menuTitle", "Print…"}}), "Print…", -1,
         false, false, -1, 0, 1},
        {"a key equivalent", report(QStringLiteral("menuEvent"), {{"command", "performKeyEquivalent:"}, {"keyCode", 35}, {"commandKey", 1}, {"shiftKey", 0}}), "", 35, true, false,
         -1, 0, 1},
        {"a menu item after it", report(QStringLiteral("menuEvent"), {{"command", "performActionForItemAtIndex:"}, {"menuTitle", "New"}}), "New", -1,
         false, false, -1, 0, 1},
        {"a menu item without its title", report(QStringLiteral("menuEvent"), {{"command", "performActionForItemAtIndex:"}}), "New", -1, false,
         false, -1, 1, 1},
        {"a key equivalent without its key", report(QStringLiteral("menuEvent"), {{"command", "performKeyEquivalent:"}}), "New", -1, false, false,
         -1, 1, 1},
        {"another menu command", report(QStringLiteral("menuEvent"), {{"command", "update"}}), "New", -1, false, false, -1, 0, 1},
        {"a menu report without a command", report(QStringLiteral("menuEvent"), {{"menuTitle", "x"}}), "New", -1, false, false, -1, 0, 0},
        {"a tab", report(QStringLiteral("tabViewEvent"), {{"command", "selectTabViewItem:"}, {"tabIndex", "2"}}), "New", -1, false, false, 2, 0, 1},
        {"a tab without its index", report(QStringLiteral("tabViewEvent"), {{"command", "selectTabViewItem:"}}), "New", -1, false, false, 2, 1, 1},
        {"another tab command", report(QStringLiteral("tabViewEvent"), {{"command", "addTabViewItem:"}, {"tabIndex", 5}}), "New", -1, false, false, 2,
         1, 1},
        {"a tab report without a command", report(QStringLiteral("tabViewEvent"), {{"tabIndex", 1}}), "New", -1, false, false, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        // The count is compared row by row, so an earlier row's beep must not carry over.
        beeps = 0;
        receive(501, c.message);
        EXPECT_EQ(app->lastMenuTitleSelected, c.title);
        EXPECT_EQ(app->lastMenuKeyCode, c.keyCode);
        EXPECT_EQ(app->lastMenuKeyCommand, c.command);
        EXPECT_EQ(app->lastMenuKeyShift, c.shift);
        // Tab reports name no window here; the index is stored in the front window.
        EXPECT_EQ(app->frontMostWindow->tabIndex, c.tab);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(recorder.actions().size(), c.posted);
    }
    // The menu reports carry no window number either, so 3 can come only from the document window
    // reported at the start.
    EXPECT_EQ(app->lastMenuWindowID, 3);
}

TEST_F(WindowEventsTest, LayoutListsAndEvaluations)
{
    // The layout's table is Contacts although the file is Invoices, so the checks can tell which
    // of the two completes a field name without a table.
    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"LayoutTableName", "Contacts"}}));
    const FileMakerDocWindowPtr window = app->contextFile->contextDocWindow;
    ASSERT_TRUE(window);
    receive(501, report(QStringLiteral("LayoutFields"), {{"LayoutFields", "Name\rInvoices::Total\rName\r"}}));
    // The list splits into Name, Invoices::Total, Name and an empty last part. The repeated Name
    // goes, names without a table get "Contacts::" in front, and the result is sorted. The empty
    // part is not skipped: it becomes the bare "Contacts::".
    EXPECT_EQ(window->layoutFields, (QStringList{"Contacts::", "Contacts::Name", "Invoices::Total"}));
    receive(501, report(QStringLiteral("LayoutFields"), {{"LayoutFields", "Name\rContacts::Name"}}));
    // Duplicates are removed before the table name is added. Name and Contacts::Name still differ
    // at that moment, so the finished list holds Contacts::Name twice.
    EXPECT_EQ(window->layoutFields, (QStringList{"Contacts::Name", "Contacts::Name"}));
    receive(501, report(QStringLiteral("LayoutObjectNames"),
                        {{"LayoutObjectNames", "Header\r<\rPortal\r>\rButton\rButton\r\r<tab"}}));
    // Object names follow other rules than fields: the lone "<" and ">" and the empty part are
    // dropped, while "<tab" stays because it is more than the bare sign. Both Buttons stay as
    // well, and the list is sorted, with "<" ahead of the letters.
    EXPECT_EQ(window->layoutObjects, (QStringList{"<tab", "Button", "Button", "Header", "Portal"}));
    EXPECT_EQ(recorder.count(QBNotification::kAnalyzeLayoutFieldsNotification), 2);
    EXPECT_EQ(recorder.count(QBNotification::kAnalyzeLayoutObjectsNotification), 1);

    // The process id is a field of its own because the method takes it apart from the report, and
    // one row passes an id that is not the app's.
    struct Case {
        const char *name;
        toolkit::DictionaryPtr info;
        qint64 pid;
        QString debug;  // empty: none
        bool posted;    // "AnalyseApplicationEvaluations"
    };
    const auto evaluations = [](std::initializer_list<std::pair<QVariant, QVariant>> entries) {
        return report(QStringLiteral("ApplicationEvaluations"), entries);
    };
    const QString path = app->contextFile->path;
    // The single letters are filler, since the number of entries is checked: five given here are
    // too few, six are enough. Just the first window name counts, so "Other" followed by Invoices
    // selects nothing. When no window is selected, the evaluations notification is posted; the
    // last row finds its window despite the capitals and does not post it.
    const Case cases[] = {
        {"six entries", evaluations({{"filePath", path}, {"FileWindowNames", "Invoices"}, {"a", 1}, {"b", 2}, {"c", 3}}), 501,
         "AnalyseApplicationEvaluations: infoDictionary invalid", false},
        {"an unknown file", evaluations({{"filePath", "x"}, {"FileWindowNames", "Invoices"}, {"a", 1}, {"b", 2}, {"c", 3},
                                         {"d", 4}}),
         501, "AnalyseApplicationEvaluations: file reference invalid", false},
        {"another process", evaluations({{"filePath", path}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}), 777,
         "AnalyseApplicationEvaluations: observation PID and current PID do not match", false},
        {"no names", evaluations({{"filePath", path}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}), 501, "", true},
        {"a first name that is no window", evaluations({{"filePath", path}, {"FileWindowNames", "Other\r\nInvoices"},
                                                        {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}),
         501, "", true},
        {"the window, in other letter case", evaluations({{"filePath", path.toUpper()}, {"FileWindowNames", "INVOICES"},
                                                          {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}),
         501, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        app->AnalyseApplicationEvaluations(c.info, c.pid);
        EXPECT_EQ(recorder.debugMessages(), c.debug.isEmpty() ? QStringList() : QStringList{c.debug});
        EXPECT_EQ(recorder.count(QBNotification::kAnalyseApplicationEvaluations), c.posted ? 1 : 0);
    }
    // The recorder is emptied before each row, so this looks at the last one: the window it found
    // is announced as the context in place of the evaluations notification.
    EXPECT_EQ(recorder.count(QBNotification::kFileMakerDocWindowBecameContext), 1);
}

TEST(FileMakerWindowTest, FileNamesFromTitles)
{
    struct Case {
        const char *title;
        const char *rule;
        const char *expected;
    };
    // The rule name is matched in any letter case, and an unknown rule gives an empty name. The
    // quoted rule takes what is between the curly quotes without the trailing asterisk, and gives
    // back the whole title when there are no quotes. The parenthesized rule stops at a second
    // opening parenthesis: "(Invoices (Copy))" gives Invoices, without the copy part.
    const Case cases[] = {
        {"Manage Database for \u201CInvoices\u201D", "quotedFileName", "Invoices"},
        {"Manage Database for \u201CInvoices*\u201D", "QUOTEDFILENAME", "Invoices"},
        {"Manage Database", "quotedFileName", "Manage Database"},
        {"Manage Layouts (Invoices)", "parenthesizedFileName", "Invoices"},
        {"Manage Scripts (Invoices (Copy))", "parenthesizedFileName", "Invoices"},
        {"Edit Script \u201CPrint\u201D (Invoices)", "parenthesizedFileName", "Invoices"},
        {"Scripts))", "parenthesizedFileName", ""},
        {"Plain) title*", "parenthesizedFileName", "Plain title"},
        {"Manage Database for \u201CInvoices\u201D", "anything", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        FileMakerWindow window;
        // The titles contain curly quotes, which take several bytes in UTF-8, so they must be
        // decoded as such; the rule names are plain ASCII.
        window.title = QString::fromUtf8(c.title);
        EXPECT_EQ(window.ExtractFileNameFromTitle(QString::fromLatin1(c.rule)), QString::fromUtf8(c.expected));
    }
    FileMakerWindow docWindow;
    docWindow.title = QStringLiteral("Manage Database for \u201CInvoices\u201D");
    // The title would yield Invoices, but GetFileName goes by the window's function first: a
    // document window gets no name from its title. For the database dialog the function is
    // recognised in lower case too.
    docWindow.wFunction = QStringLiteral("DocWindow");
    EXPECT_EQ(docWindow.GetFileName(), QString());
    docWindow.wFunction = QStringLiteral("idd_define_database");
    EXPECT_EQ(docWindow.GetFileName(), QStringLiteral("Invoices"));
}

TEST(FileMakerWindowTest, FullDescriptionsAndPartialUpdates)
{
    FileMakerWindow window;
    // The window is captured by reference, so successive calls change the same object and each
    // step below builds on the one before.
    const auto apply = [&window](std::initializer_list<std::pair<QVariant, QVariant>> entries) {
        auto info = std::make_shared<toolkit::Dictionary>(entries);
        window.SetWindowProperties(info);
    };
    apply({{"windowID", 7}, {"nibName", "ManageScripts"}, {"windowTitle", "Scripts"}, {"tabIndex", 2}, {"x", "12.5"},
           {"y", 3}, {"w", 400}, {"h", 300}});
    // A partial update (a window number) leaves what it does not name.
    apply({{"windowID", "7"}, {"x", "20"}});
    EXPECT_EQ(window.nibName, QStringLiteral("ManageScripts"));
    EXPECT_EQ(window.tabIndex, 2);
    // Of the four bounds just x was named again, going from 12.5 to 20; the other three keep the
    // values of the first call.
    EXPECT_EQ(window.bounds, (QMap<QString, double>{{"x", 20.0}, {"y", 3.0}, {"w", 400.0}, {"h", 300.0}}));
    // A full description (no number, or 0) resets what it does not name.
    apply({{"windowID", 0}, {"windowTitle", "Other"}});
    EXPECT_EQ(window.nibName, QString());
    EXPECT_EQ(window.title, QStringLiteral("Other"));
    EXPECT_EQ(window.tabIndex, -1);
    // The reset sets the bounds to zero but keeps the four keys, so the map is not empty
    // afterwards. The tab index goes back to -1, the value for no tab.
    EXPECT_EQ(window.bounds, (QMap<QString, double>{{"x", 0.0}, {"y", 0.0}, {"w", 0.0}, {"h", 0.0}}));

    // The window function: the interface file whatever the class; a document window's class in
    // any letter case.
    window.nibName = QStringLiteral("EditScripts");
    window.wClass = QStringLiteral("FMDocWindowCocoa");
    // The function is derived from the fields as they stand at the call, so changing nibName or
    // wClass has no effect on it until this is called again. With both set the interface file
    // wins; once nibName is cleared the class decides.
    window.SetWindowFunction();
    EXPECT_EQ(window.wFunction, QStringLiteral("EditScripts"));
    window.nibName.clear();
    window.wClass = QStringLiteral("fmdocwindowcocoa");
    window.SetWindowFunction();
    EXPECT_EQ(window.wFunction, QStringLiteral("DocWindow"));
}
