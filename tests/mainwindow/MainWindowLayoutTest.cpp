// The main window's panes, splitters, inspector and frame: where they stand on the first start,
// how they move, and that the next start finds them where the user left them.
#include "MainWindowTestSupport.h"

#include "toolkit/MenuHandlers.h"

#include <QTest>

using namespace mwtest;

namespace {

// The QVariant is handed back unconverted, so each caller picks the type it compares: toLongLong
// for splitter positions, toBool for flags.
QVariant pref(const char *key)
{
    return Prefs::GetPref(QLatin1String(key));
}

} // namespace

class MainWindowLayout : public MainWindowFixture {};

TEST_F(MainWindowLayout, FirstStartOpensAtTheDesignedSizeWithThePanesInPlace)
{
    MainWindow &w = window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Title(), QStringLiteral("Quillbox[*]")); // shown as "Quillbox", with "*" while the clip is changed
    EXPECT_EQ(w.Width(), 1040);
    EXPECT_EQ(w.Height(), 700);
    EXPECT_EQ(w.theQBBrowserListControl()->Left(), 0);
    EXPECT_EQ(w.theQBBrowserListControl()->Width(), 175);
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 175);
    // The list begins at the browser splitter's own position, so list width is the distance
    // between the two splitters: 445 - 175 = 270.
    EXPECT_EQ(w.theQBClipListController()->Left(), 175);
    EXPECT_EQ(w.theQBClipListController()->Width(), 270);
    EXPECT_EQ(w.SmartSplitterList()->position(), 445);
    // The history pane is shown (the stand-in browser starts on its history row), its list fills it.
    QBClipListController &lists = *w.theQBClipListController();
    ASSERT_EQ(lists.listBoxType, 2);
    EXPECT_FALSE(lists.HistoryListBox->isHidden());
    EXPECT_EQ(lists.listOf(2)->geometry(), QRect(0, 0, 270, 700));
    // The inspector starts hidden, so the viewer reaches the right edge.
    EXPECT_TRUE(w.infoView()->isHidden());
    // The list splitter takes one point, so the viewer starts at 445 + 1 = 446 and is 1040 - 446 =
    // 594 wide.
    EXPECT_EQ(w.clipViewer()->Left(), 446);
    EXPECT_EQ(w.clipViewer()->Left() + w.clipViewer()->Width(), 1040);
    // Both positions are in the preferences although no splitter was moved yet.
    EXPECT_EQ(pref("MainWindow_Splitter_Browser_Position").toLongLong(), 175);
    EXPECT_EQ(pref("MainWindow_SplitterList_Position").toLongLong(), 445);
    ASSERT_NE(w.MainToolbar, nullptr);
    EXPECT_TRUE(w.MainToolbar->isVisible());
    // The cast gives both sides of the comparison the type that widgetForAction returns. The
    // search field has to be the very widget the toolbar holds for that action, not a second one.
    EXPECT_EQ(w.MainToolbar->widgetForAction(w.MainToolbar->SearchFieldItem.action), static_cast<QWidget *>(w.WindowSearchField));
    ASSERT_NE(ViewInspector(), nullptr);
    // The menu item and the toolbar button each show the inspector's state, so both have to agree
    // with the hidden pane.
    EXPECT_FALSE(ViewInspector()->checked());
    EXPECT_FALSE(w.MainToolbar->inspector->state());
}

TEST_F(MainWindowLayout, MovedPanesAndTheFrameAreRestoredAtTheNextStart)
{
    {
        // The block ends this reference before restart() discards the window it names. The
        // reference taken afterwards belongs to a new window, built from the reloaded preferences.
        MainWindow &w = window();
        w.SmartSplitterBrowser()->setPosition(225);
        // The list splitter follows the browser splitter, so the list keeps its width.
        EXPECT_EQ(w.SmartSplitterList()->position(), 495);
        // 460 is inside the range allowed beside a browser of 225 (325 to 625), so it is kept as
        // it is, and the list comes out 460 - 225 = 235 wide after the restart.
        w.SmartSplitterList()->setPosition(460);
        w.toggleInspectorVisible();
        w.setGeometry(QRect(60, 70, 1100, 760));
        // The frame is put into the preferences under the window's name here, before restart()
        // writes them to their file and loads them again.
        Prefs::SaveWindowPositionPrefs(&w, QStringLiteral("MainWindow"));
    }
    restart();
    MainWindow &w = window();
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 225);
    EXPECT_EQ(w.SmartSplitterList()->position(), 460);
    EXPECT_EQ(w.theQBClipListController()->Width(), 235);
    EXPECT_FALSE(w.infoView()->isHidden());
    EXPECT_EQ(w.infoView()->Left() + w.infoView()->Width(), w.Width());
    EXPECT_EQ(w.clipViewer()->Left() + w.clipViewer()->Width(), w.infoView()->Left());
    EXPECT_EQ(w.geometry(), QRect(60, 70, 1100, 760));
    EXPECT_TRUE(ViewInspector()->checked());
    EXPECT_TRUE(w.MainToolbar->inspector->state());
}

TEST_F(MainWindowLayout, TheListSplitterStaysBetween100And400PointsRightOfTheBrowser)
{
    MainWindow &w = window();
    w.SmartSplitterBrowser()->setPosition(225);
    w.SmartSplitterList()->setPosition(250);
    // 250 would leave the list 25 points wide, so the splitter stops at 225 + 100 = 325.
    EXPECT_EQ(w.SmartSplitterList()->position(), 325);
    w.SmartSplitterList()->setPosition(900);
    // The upper side is checked as a bound, 225 + 400 = 625. The next check then ties the list's
    // width to whatever position came out.
    EXPECT_LE(w.SmartSplitterList()->position(), 625);
    EXPECT_EQ(w.theQBClipListController()->Width(), w.SmartSplitterList()->position() - 225);
}

TEST_F(MainWindowLayout, DraggingTheBrowserToTheLeftCollapsesItAndTheToggleBringsItBack)
{
    MainWindow &w = window();
    w.SmartSplitterBrowser()->setPosition(30);
    // 30 is not kept as a narrow width: the splitter snaps to 1, its collapsed position.
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 1);
    EXPECT_TRUE(pref("MainWindow_Splitter_Browser_Collapsed").toBool());
    // The stored position stays at the last open one and the collapse is stored apart from it. If
    // the collapse overwrote the position, the toggle would have nowhere to bring the browser back
    // to.
    EXPECT_EQ(pref("MainWindow_Splitter_Browser_Position").toLongLong(), 175);
    w.toggleBrowserView();
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 175);
    EXPECT_FALSE(pref("MainWindow_Splitter_Browser_Collapsed").toBool());
}

TEST_F(MainWindowLayout, CollapsingAndExpandingTheBrowserPutsBothSplittersBack)
{
    MainWindow &w = window();
    w.toggleBrowserView();
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 1);
    EXPECT_TRUE(pref("MainWindow_Splitter_Browser_Collapsed").toBool());
    w.toggleBrowserView();
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 175);
    // The list splitter has to travel back with the browser splitter, to 175 + 270 = 445, or the
    // list would return with another width.
    EXPECT_EQ(w.SmartSplitterList()->position(), 445);
}

TEST_F(MainWindowLayout, TheBrowserMenuCommandAndTheToolbarButtonFollowEachOther)
{
    MainWindow &w = window();
    EXPECT_TRUE(w.MainToolbar->leftPane->state());
    w._ViewToggleBrowserList_Action();
    EXPECT_FALSE(w.MainToolbar->leftPane->state());
    w.MainToolbar->leftPane->click();
    EXPECT_TRUE(w.MainToolbar->leftPane->state());
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), 175);
    // enableMenuItems returns a function for this window and the second parentheses run it. The
    // menu item's check is read only after that pass.
    toolkit::MenuHandlers::enableMenuItems(&w)();
    EXPECT_TRUE(MenuBarItem(QStringLiteral("ViewToggleBrowserList"))->checked());
}

TEST_F(MainWindowLayout, HidingAndShowingTheInspectorTwiceLeavesTheViewerAsItWas)
{
    MainWindow &w = window();
    const int width = w.clipViewer()->Width();
    // A second round shows an error that adds up, such as a viewer that gets back a little less
    // than it gave. With the first start's sizes it goes from 594 to 324 and back each time.
    for (int round = 0; round < 2; ++round) {
        w._ViewInspector_Action();
        EXPECT_FALSE(w.infoView()->isHidden());
        EXPECT_EQ(w.clipViewer()->Width(), width - 270);
        EXPECT_TRUE(pref("inspector_visible").toBool());
        EXPECT_TRUE(ViewInspector()->checked());
        EXPECT_TRUE(w.MainToolbar->inspector->state());
        w._ViewInspector_Action();
        EXPECT_TRUE(w.infoView()->isHidden());
        EXPECT_EQ(w.clipViewer()->Width(), width);
        EXPECT_FALSE(pref("inspector_visible").toBool());
        EXPECT_FALSE(ViewInspector()->checked());
    }
}

TEST_F(MainWindowLayout, TheCloseButtonHidesTheWindowAndStoresTheToolbarsVisibility)
{
    MainWindow &w = window();
    w.MainToolbar->hide();
    // close() returns false because the window does not accept the close event: it only hides, and
    // the same object is still the existing window.
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(MainWindow::existing(), &w);
    EXPECT_FALSE(pref("windowToolbarVisible").toBool());
    restart();
    // isHidden() tells whether the toolbar itself was hidden, whereas isVisible() would also be
    // false for a shown toolbar in a hidden window.
    EXPECT_TRUE(window().MainToolbar->isHidden());
}

TEST_F(MainWindowLayout, WithoutShowOnStartupTheWindowStartsHidden)
{
    // Set before the first window() call, because that call makes the window, and whether it shows
    // itself is decided then.
    Prefs::SetPref(QStringLiteral("showMainWindowOnStartup"), false);
    MainWindow &w = window();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.visibleOnActivate);
}

TEST_F(MainWindowLayout, ResizingKeepsTheInspectorAtTheRightEdgeAndGrowsTheViewer)
{
    MainWindow &w = window();
    w.toggleInspectorVisible();
    w.setContentSize(1240, 800);
    EXPECT_EQ(w.infoView()->Left(), 1240 - 270);
    EXPECT_EQ(w.infoView()->Height(), 800);
    // The panes on the left keep their widths, so the viewer takes all the extra room: it ends at
    // 970 and, starting at 446, grows from 324 to 524.
    EXPECT_EQ(w.clipViewer()->Left() + w.clipViewer()->Width(), 1240 - 270);
    EXPECT_EQ(w.theQBClipListController()->Width(), 270);
}


TEST_F(MainWindowLayout, AtTheSmallestWindowTheViewerKeepsItsWidthAndEveryOtherPaneStaysOrCollapses)
{
    // The viewer keeps its least width (300) down to the smallest window: the list and the
    // browser yield to their least widths, and beside the inspector the browser collapses (View >
    // Show Browser List unchecked), as a drag to the left collapses it, and comes back when the
    // window is wide again. The viewer was 150 wide there, too narrow for its header and views.
    struct Case {
        const char *name;
        int browser;
        // Both numbers are splitter positions from the window's left edge, so the list's width is
        // their difference: 445 - 175 = 270, or 800 - 400 = 400, the widest a list may be.
        int list;
        bool inspector;
    };
    const Case cases[] = {
        {"designed widths", 175, 445, false},
        {"wide browser and list", 400, 800, false},
        {"wide browser and list with the inspector", 400, 800, true},
        {"designed widths with the inspector", 175, 445, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow &w = window();
        // The browser splitter goes first: the list splitter follows it and has its limits
        // measured from it, so the other order would shift the list again.
        w.SmartSplitterBrowser()->setPosition(c.browser);
        w.SmartSplitterList()->setPosition(c.list);
        // Toggles only when the pane is not yet as the case wants it, since its state comes over
        // from the case before through restart(). The third case finds it hidden and shows it; the
        // fourth finds it shown already.
        if (w.infoView()->isHidden() == c.inspector)
            w.toggleInspectorVisible();
        // Narrow, wide, then narrow again, so the panes must also recover from being squeezed. The
        // last size is narrower than 700, where the viewer may fall below its least width.
        for (const QSize size : {QSize(700, 400), QSize(1600, 1000), QSize(700, 140), QSize(600, 400)}) {
            SCOPED_TRACE(size.width());
            w.setContentSize(size.width(), size.height());
            const int right = w.Width() - (w.infoView()->isHidden() ? 0 : MainWindow::kInspectorWidth);
            const toolkit::RectControl *browser = w.theQBBrowserListControl();
            const toolkit::RectControl *list = w.theQBClipListController();
            const toolkit::RectControl *viewer = w.clipViewer();
            const bool collapsed = w.SmartSplitterBrowser()->position() == w.SmartSplitterBrowser()->MinLimit;
            EXPECT_TRUE(collapsed || browser->Width() >= 100) << browser->Width();
            EXPECT_EQ(collapsed, pref("MainWindow_Splitter_Browser_Collapsed").toBool()) << "the menu's check follows";
            EXPECT_GE(list->Width(), 100);
            // What the window leaves beside a collapsed browser and the list at its least width.
            EXPECT_GE(viewer->Width(), std::min(MainWindow::kMinViewerWidth, right - 1 - 100 - 1));
            EXPECT_LE(list->Left() + list->Width(), viewer->Left());
            EXPECT_LE(browser->Left() + browser->Width(), list->Left());
            EXPECT_EQ(viewer->Left() + viewer->Width(), right) << "the viewer reaches the inspector or the edge";
            if (!w.infoView()->isHidden()) {
                EXPECT_EQ(w.infoView()->Left() + w.infoView()->Width(), w.Width());
            }
            if (size.width() >= 700) {
                EXPECT_GE(viewer->Width(), MainWindow::kMinViewerWidth) << "at the smallest window";
            }
            // An exact match, so the browser must also reopen at 1600. Without the inspector even
            // 600 holds 100 + 100 + 1 + 300 = 501; with it, 700 leaves only 430.
            EXPECT_EQ(collapsed, c.inspector && size.width() <= 700) << "collapsed only while needed";
        }
        restart();
    }

    // A collapse of the user's own stays when the window widens.
    MainWindow &w = window();
    w.setContentSize(1040, 700);
    // The last case ended narrow with the inspector shown, so the browser may still be collapsed.
    // It is opened first so that the next toggle is certain to be a collapse by the user.
    if (pref("MainWindow_Splitter_Browser_Collapsed").toBool())
        w.toggleBrowserView();
    w.toggleBrowserView();
    ASSERT_EQ(w.SmartSplitterBrowser()->position(), w.SmartSplitterBrowser()->MinLimit);
    w.setContentSize(700, 400);
    w.setContentSize(1600, 1000);
    // Only a collapse made for lack of room may be undone by widening, so the window has to tell
    // the two kinds apart.
    EXPECT_EQ(w.SmartSplitterBrowser()->position(), w.SmartSplitterBrowser()->MinLimit);
}
