// The FileMaker model debug window over the process model and a simulated FileMaker: its tree
// of processes, properties, menu use, front window, files and windows (rows exactly as shown,
// which folders open, which rows are bold), the flags that remember open folders, its log, its
// buttons, its frame in the preferences, and its way in from the status-bar menu.
#include "DiagnosticsTestSupport.h"

#include "app/Prefs.h"
#include "toolkit/PushButton.h"

#include <QRegularExpression>

using namespace diagtest;
using fmtest::docWindowReport;
using fmtest::lines;

namespace {

class ModelDebugWindow : public DiagnosticsTest {
protected:
    // A FileMaker 16 with the simulated document window of Invoices (window 10), and a second
    // file, Clients, whose window (20) came to the front after it.
    void twoFiles()
    {
        start(16);
        apps->bringToFront(kPid);
        receive(kPid, docWindowReport(20, QStringLiteral("Clients")));
    }
    vexDebugWindow &window()
    {
        vexDebugWindow &w = vexDebugWindow::instance();
        w.vexDebugUpdateObjectList();
        return w;
    }
    void expand(const QString &text, bool on = true)
    {
        vexDebugWindow::ObjectList &list = *vexDebugWindow::existing()->debugObjects;
        const int row = rowOf(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        list.setExpanded(row, on);
    }
    QStringList tree() { return rows(*vexDebugWindow::existing()->debugObjects); }
};

} // namespace

TEST_F(ModelDebugWindow, ANewProcessWithTwoFilesShowsItsFoldersAsTheyStart)
{
    twoFiles();
    vexDebugWindow &w = window();
    EXPECT_EQ(rows(*w.debugObjects), lines({
        "*+FileMaker Pro 16.0.3",
        "  -properties",
        "  -menu",
        "  -front window: Clients",
        "  +2 file(s)",
        "    +file: Invoices",
        "      path: file:/Users/dev/Invoices.fmp12",
        "      -window: Invoices",
        "    *+file: Clients",
        "      path: file:/Users/dev/Clients.fmp12",
        "      *-window: Clients",
    }));
    EXPECT_TRUE(app->debugAppExpanded);
    EXPECT_TRUE(app->debugFilesExpanded);
    EXPECT_FALSE(app->debugAppPropertiesExpanded);
}

TEST_F(ModelDebugWindow, EveryFolderOpenedListsTheModelExactly)
{
    twoFiles();
    app->lastMenuKeyCode = 8; // C
    app->lastMenuKeyCommand = true;
    app->lastMenuKeyShift = true;
    app->lastMenuTitleSelected.clear();
    app->lastMenuWindowID = 20;
    const std::shared_ptr<FileMakerDocWindow> clients = VEX::vexFindDocWindow(app, 20);
    ASSERT_TRUE(clients);
    clients->bounds = {{QStringLiteral("x"), 10}, {QStringLiteral("y"), 1234.5}, {QStringLiteral("w"), 800},
                       {QStringLiteral("h"), 600.25}};
    clients->windowMode = 4;
    clients->debugFlushCount = 3;
    window();
    expand(QStringLiteral("-properties"));
    expand(QStringLiteral("-menu"));
    expand(QStringLiteral("-front window: Clients"));
    expand(QStringLiteral("*-window: Clients"));
    const QStringList shown = tree();
    const QString id = clients->internalID;
    EXPECT_EQ(shown, lines({
        "*+FileMaker Pro 16.0.3",
        "  +properties",
        "    PID: 701",
        "    lang: en",
        "  +menu",
        "    lastMenuKeyCode: \u2318\u21E7C",
        "    lastMenuItem: ",
        "    window: Clients",
        "  +front window: Clients",
        "    FileMaker Cocoa id: 20",
        ("    QB Object id: " + id.toStdString()).c_str(),
        "    class: FMDocWindowCocoa",
        "    nib: DocWindow",
        "    x: 10 y: 1,234.5 w: 800 h: 600.3",
        "  +2 file(s)",
        "    +file: Invoices",
        "      path: file:/Users/dev/Invoices.fmp12",
        "      -window: Invoices",
        "    *+file: Clients",
        "      path: file:/Users/dev/Clients.fmp12",
        "      *+window: Clients",
        "        FileMaker Cocoa id: 20",
        ("        QB Object id: " + id.toStdString()).c_str(),
        "        layoutName: Invoice List",
        "        occurrence: Invoices",
        "        mode: Layout",
        "        x: 10 y: 1,234.5 w: 800 h: 600.3",
        "        flushCount: 3",
        "        titleChanges: 0",
    }));
}

TEST_F(ModelDebugWindow, FrontWindowPanelAndScrollRowsOnlyWhenTheirDataIsThere)
{
    twoFiles();
    const std::shared_ptr<FileMakerWindow> front = app->frontMostWindow;
    ASSERT_TRUE(front && front->file());
    front->file()->FRG_scrollbarValue1 = 1500.5f;
    front->file()->FRG_scrollbarValue2 = 20;
    app->debugFrontWindowExpanded = true;
    struct Case {
        const char *name;
        qint64 tabIndex;
        const char *function;
        bool axObserved;
        QStringList last; // the rows after the frame row
    };
    const Case cases[] = {
        {"no tab, document window", -1, "DocWindow", true, {}},
        {"tab 0", 0, "DocWindow", false, lines({"panel: 0"})},
        {"Manage Database, no Accessibility", 0, "IDD_DEFINE_DATABASE", false, lines({"panel: 0"})},
        {"Manage Database with Accessibility", -1, "idd_define_database", true,
         lines({"scrollvalue 1: 1,500.5", "scrollvalue 2: 20"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        front->tabIndex = c.tabIndex;
        front->wFunction = QString::fromUtf8(c.function);
        app->axObserved = c.axObserved;
        window();
        const QStringList shown = tree();
        int frame = -1;
        for (int r = 0; r < shown.size(); ++r) {
            if (shown.at(r).trimmed().startsWith(QStringLiteral("x: ")))
                frame = r;
            if (frame >= 0)
                break;
        }
        ASSERT_GE(frame, 0);
        const int end = int(shown.indexOf(QStringLiteral("  +2 file(s)")));
        QStringList after;
        for (int r = frame + 1; r < end; ++r)
            after.append(shown.at(r).trimmed());
        EXPECT_EQ(after, c.last);
        EXPECT_EQ(shown.first(), c.axObserved ? QStringLiteral("*+FileMaker Pro 16.0.3 (AX)")
                                              : QStringLiteral("*+FileMaker Pro 16.0.3"));
    }
}

TEST_F(ModelDebugWindow, FoldersReopenAsTheyWereAndFlagsBelongToEachProcess)
{
    twoFiles();
    const std::shared_ptr<FileMakerApp> other = activeFileMaker(900, QStringLiteral("15.0.1"));
    ASSERT_TRUE(other);
    // The first FileMaker is current again.
    apps->bringToFront(kPid);
    vexDebugWindow &w = window();
    expand(QStringLiteral("-properties"));
    const QStringList before = tree();
    // Only the first process's properties are open; the other has no file, so no file folder.
    EXPECT_EQ(before.mid(before.indexOf(QStringLiteral("+FileMaker Pro 15.0.1"))),
              lines({"+FileMaker Pro 15.0.1", "  -properties", "  -menu"}));
    EXPECT_FALSE(other->debugAppPropertiesExpanded);

    // Collapsing the process row keeps the flags below it; opening it again brings them back.
    expand(QStringLiteral("*+FileMaker Pro 16.0.3"), false);
    EXPECT_FALSE(app->debugAppExpanded);
    EXPECT_TRUE(app->debugAppPropertiesExpanded);
    EXPECT_EQ(tree().first(), QStringLiteral("*-FileMaker Pro 16.0.3"));
    expand(QStringLiteral("*-FileMaker Pro 16.0.3"));
    EXPECT_EQ(tree(), before);
    // A rebuild (a report of the plug-in) reopens the same folders with fresh contents.
    w.vexDebugUpdateObjectList();
    EXPECT_EQ(tree(), before);
}

TEST_F(ModelDebugWindow, OnlyTheCurrentProcessIsBoldAndReportsRebuildInAnyCase)
{
    twoFiles();
    vexDebugWindow &w = vexDebugWindow::instance();
    // Opened after the reports, it shows the model as it is.
    EXPECT_TRUE(tree().contains(QStringLiteral("*+FileMaker Pro 16.0.3"))) << tree().join(u'\n').toStdString();
    const struct {
        const char *action;
        bool rebuilds;
    } cases[] = {{"analysewindownotification", true}, {"AnalyseMenuNotification", true},
                 {"ANALYSETABVIEWNOTIFICATION", true}, {"AnalyseApplicationEvaluations", true},
                 {"FileMakerFlushWindow", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        w.debugObjects->DeleteAllRows();
        QBNotification::postNotification(QString::fromUtf8(c.action));
        EXPECT_EQ(!tree().isEmpty(), c.rebuilds);
    }
    activeFileMaker(900);
    w.vexDebugUpdateObjectList();
    const QStringList shown = tree();
    EXPECT_TRUE(shown.contains(QStringLiteral("*+FileMaker Pro 16.0.4"))); // the current one
    EXPECT_TRUE(shown.contains(QStringLiteral("+FileMaker Pro 16.0.3")));
    // The context file of a process that is not current is never bold.
    EXPECT_TRUE(shown.contains(QStringLiteral("    +file: Clients")));
}

TEST_F(ModelDebugWindow, WithoutAnyFileMakerTheTreeStaysEmpty)
{
    vexDebugWindow &w = vexDebugWindow::instance();
    QBNotification::postNotification(QBNotification::kAnalyseWindowNotification);
    EXPECT_EQ(w.debugObjects->ListCount(), 0);
}

TEST_F(ModelDebugWindow, AProcessThatEndedAfterTheRebuildExpandsToNothing)
{
    twoFiles();
    vexDebugWindow &w = window();
    expand(QStringLiteral("*+FileMaker Pro 16.0.3"), false);
    VEX::resetForTests(); // the tracker forgot every FileMaker
    expand(QStringLiteral("*-FileMaker Pro 16.0.3"));
    EXPECT_EQ(w.debugObjects->ListCount(), 1);
    // A tag of an unknown kind adds nothing either.
    w.debugObjects->setRowTag(0, QVariantList{QStringLiteral("elsewhere"), 1});
    w.debugObjects->setExpanded(0, false);
    w.debugObjects->setExpanded(0, true);
    EXPECT_EQ(w.debugObjects->ListCount(), 1);
}

TEST_F(ModelDebugWindow, TheLogKeepsDebugMessagesWhileLoggingIsOn)
{
    vexDebugWindow &w = vexDebugWindow::instance();
    const auto log = [&w] { return cells(*w.debugHistory); };
    QBNotification::postDebugMessage(QStringLiteral("before"));
    w.btnDebugOff1_Action();
    EXPECT_EQ(log(), lines({"test"}));
    w.btnDebugOn_Action();
    w.btnDebugOff1_Action();
    QBNotification::postNotification(QBNotification::kDebugMessage, QString(), QString(), QVariant(42)); // no text
    QBNotification::postNotification(QStringLiteral("debugmessage"), QString(), QString(), QVariant(QStringLiteral("raw")));
    w.btnDebugOff_Action();
    QBNotification::postDebugMessage(QStringLiteral("after"));
    const QStringList shown = log();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("test"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S.* Test: notification$")).match(shown.at(1)).hasMatch()) << shown.at(1).toStdString();
    EXPECT_EQ(shown.at(2), QStringLiteral("test"));
    EXPECT_EQ(shown.at(3), QStringLiteral("raw"));
    // Clear empties the log; logging stays as it was.
    w.btnDebugClear_Action();
    EXPECT_TRUE(log().isEmpty());
    w.btnDebugOff1_Action();
    EXPECT_EQ(log(), lines({"test"}));
    EXPECT_EQ(w.btnDebugClear->Caption(), QStringLiteral("Clear"));
}

TEST_F(ModelDebugWindow, MenuShortcutLabels)
{
    const struct {
        qint64 code;
        bool command, shift, option, control;
        const char *label;
    } cases[] = {
        {8, false, false, false, false, "lastMenuKeyCode: C"},
        {8, true, true, false, false, "lastMenuKeyCode: \u2318\u21E7C"},
        {0, true, true, true, true, "lastMenuKeyCode: \u2318\u21E7\u2325^A"},
        {-1, false, false, false, true, "lastMenuKeyCode: ^"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vexDebugWindow::debugLastMenuKeyCode(c.code, c.command, c.shift, c.option, c.control),
                  QString::fromUtf8(c.label));
}

TEST_F(ModelDebugWindow, StaysOpenOnceOpenedAndStoresItsFrameWhenClosed)
{
    // The status-bar menu's debug entry reaches the window through the services.
    DiagnosticsServices::install(application->services());
    application->services().showDebugWindow();
    vexDebugWindow *w = vexDebugWindow::existing();
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(vexDebugWindow::existing(), w);
    EXPECT_EQ(w->Title(), QStringLiteral("debug"));
    EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(312, 686));
    // The first window stored the layout's frame.
    for (const char *key : {"Top", "Left", "Width", "Height"})
        EXPECT_TRUE(Prefs::GetPref(QStringLiteral("vexDebugWindow.") + QLatin1String(key)).isValid()) << key;
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("vexDebugWindow.Width")).toInt(), 312);
    // A second request gives the same window.
    application->services().showDebugWindow();
    EXPECT_EQ(vexDebugWindow::existing(), w);

    w->btnDebugOn_Action();
    w->setWidth(400);
    EXPECT_TRUE(w->Close());
    EXPECT_EQ(vexDebugWindow::existing(), nullptr);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("vexDebugWindow.Width")).toInt(), 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed, it hears nothing; the next window starts empty with logging off and the frame.
    vexDebugWindow &next = vexDebugWindow::instance();
    EXPECT_FALSE(next.debugFlag);
    EXPECT_EQ(next.debugHistory->ListCount(), 0);
    EXPECT_EQ(next.Width(), 400);
}

TEST_F(ModelDebugWindow, AStoredTopAboveTheScreenComesDownTo100)
{
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Top"), -5);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Left"), 40);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Width"), 350);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Height"), 500);
    vexDebugWindow &w = vexDebugWindow::instance();
    EXPECT_EQ(w.Top(), 100);
    EXPECT_EQ(w.Left(), 40);
    EXPECT_EQ(w.Width(), 350);
    EXPECT_EQ(w.Height(), 500);
}

TEST_F(ModelDebugWindow, AStoredFrameIsFittedToTheScreen)
{
    // A frame kept from a larger screen: far to the right and below, taller than this screen.
    const QRect available = Prefs::attachedScreens().first().available;
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Top"), available.bottom() + 3000);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Left"), available.right() + 4000);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Width"), 350);
    Prefs::SetPref(QStringLiteral("vexDebugWindow.Height"), available.height() + 500);
    vexDebugWindow &w = vexDebugWindow::instance();
    EXPECT_TRUE(available.contains(w.geometry().topLeft())) << "its corner on the screen";
    EXPECT_EQ(w.Width(), 350);
    EXPECT_EQ(w.Height(), available.height());
}

TEST_F(ModelDebugWindow, ShowAndHideReachTheOccurrenceSelectorWhileThereIsAFileMakerToFollow)
{
    bool selectorShown = false;
    application->services().occurrenceSelectorShown = [&selectorShown] { return selectorShown; };
    application->services().showOccurrenceSelector = [&] { selectorCalls.append(QStringLiteral("show")); selectorShown = true; };
    application->services().hideOccurrenceSelector = [&] { selectorCalls.append(QStringLiteral("hide")); selectorShown = false; };
    // No FileMaker: nothing for the selector to list.
    vexDebugWindow &w = vexDebugWindow::instance();
    EXPECT_FALSE(w.btnDebugShow->isEnabled());
    EXPECT_FALSE(w.btnDebugHide->isEnabled());

    // A FileMaker reported after the window opened enables Show; Show enables Hide and back.
    start(16);
    EXPECT_TRUE(w.btnDebugShow->isEnabled());
    EXPECT_FALSE(w.btnDebugHide->isEnabled());
    w.btnDebugShow_Action();
    EXPECT_TRUE(w.btnDebugHide->isEnabled());
    w.btnDebugHide_Action();
    EXPECT_FALSE(w.btnDebugHide->isEnabled());
    EXPECT_EQ(selectorCalls, lines({"show", "hide"}));
    EXPECT_FALSE(w.WindowUpdater.isActive());

    // A window opened while FileMaker runs has Show enabled from the start.
    w.Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vexDebugWindow::instance().btnDebugShow->isEnabled());
}
