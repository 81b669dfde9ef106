// The main toolbar: its items and their lookup, the enabling codes, the recording switch and
// its Get tooltip, and Get and Set through it.
#include "MainWindowTestSupport.h"

#include "clips/QBGetClip.h"
#include "mainwindow/QBMenuTools.h"
#include "platform/PasteboardDouble.h"
#include "toolkit/Application.h"
#include "toolkit/MenuHandlers.h"

using namespace mwtest;

class Toolbar : public MainWindowFixture {};

TEST_F(Toolbar, ItemsAreKnownByIdentifierInTheirOrder)
{
    NSToolbar &t = *window().MainToolbar;
    const QString flexible = NSToolbar::kFlexibleSpaceIdentifier;
    const QStringList expected{QStringLiteral("backforward"), flexible, QStringLiteral("historie"), QStringLiteral("getset"),
                               flexible, QStringLiteral("search"), QStringLiteral("LeftPane"), QStringLiteral("inspector")};
    // The default and the allowed items are the same list, so there is no further item to offer.
    EXPECT_EQ(t.Event_toolbarDefaultItemIdentifiers(), expected);
    EXPECT_EQ(t.Event_toolbarAllowedItemIdentifiers(), expected);
    // The lookup ignores case but needs the whole identifier: HISTORIE finds the item, while
    // history, which is just its label in lower case, gives null.
    const struct {
        const char *asked;
        const NSToolbarItem *item;
    } cases[] = {{"historie", &t.historyItem}, {"HISTORIE", &t.historyItem}, {"Historie", &t.historyItem},
                 {"history", nullptr},         {"GetSet", &t.getsetItem},   {"search", &t.SearchFieldItem}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        // The pointers are compared, so the toolbar must return its own member item and not a
        // copy.
        EXPECT_EQ(t.Event_itemForItemIdentifier(QLatin1String(c.asked), false), c.item);
    }
    EXPECT_EQ(t.historyItem.label, QStringLiteral("History"));
    EXPECT_EQ(t.leftPaneItem.label, QStringLiteral("Browser"));
    EXPECT_EQ(t.SearchFieldItem.maxSize, QSize(140, 24));
    // Both arguments count: size mode 2 is refused even with true and mode 1 with false, so of
    // these three calls the one with 1 and true is allowed.
    EXPECT_FALSE(t.Event_allowsSizeMode(2, true));
    EXPECT_FALSE(t.Event_allowsSizeMode(1, false));
    EXPECT_TRUE(t.Event_allowsSizeMode(1, true));
}

TEST_F(Toolbar, AfterConstructionOnlyTheButtonsAndTheSearchFieldCanBeUsed)
{
    NSToolbar &t = *window().MainToolbar;
    // Back and forward are two segments of one control. Get and Set share another, with Get as
    // segment 0 and Set as segments 1 and 2.
    for (int s : {0, 1})
        EXPECT_FALSE(t.backforward->isSegmentEnabled(s));
    for (int s : {0, 1, 2})
        EXPECT_FALSE(t.getset->isSegmentEnabled(s));
    EXPECT_TRUE(t.history->isEnabled());
    EXPECT_TRUE(t.leftPane->isEnabled());
    EXPECT_TRUE(t.inspector->isEnabled());
    EXPECT_TRUE(window().WindowSearchField->isEnabled());
}

TEST_F(Toolbar, EnablingCodesReachTheirControlsAndOtherCodesNothing)
{
    NSToolbar &t = *window().MainToolbar;
    // Code 3 stands for Get, and code 4 switches both Set segments together.
    QBMenuTools::EnableToolbarItem(3, true);
    EXPECT_TRUE(t.getset->isSegmentEnabled(0));
    QBMenuTools::EnableToolbarItem(4, true);
    EXPECT_TRUE(t.getset->isSegmentEnabled(1));
    EXPECT_TRUE(t.getset->isSegmentEnabled(2));
    // Set is switched off again before the other codes are tried, so a code that wrongly reached
    // it would show as an enabled segment. Get, enabled by code 3, must not change.
    QBMenuTools::EnableToolbarItem(4, false);
    EXPECT_FALSE(t.getset->isSegmentEnabled(1));
    EXPECT_FALSE(t.getset->isSegmentEnabled(2));
    EXPECT_TRUE(t.getset->isSegmentEnabled(0));
    // These codes leave the segments checked below untouched, even though they ask for enabling.
    for (int code : {2, 5, 6, 7, 8, 10})
        QBMenuTools::EnableToolbarItem(code, true);
    EXPECT_FALSE(t.backforward->isSegmentEnabled(0));
    EXPECT_FALSE(t.backforward->isSegmentEnabled(1));
    EXPECT_FALSE(t.getset->isSegmentEnabled(1));
    QBMenuTools::EnableToolbarItem(1, true);
    EXPECT_TRUE(t.backforward->isSegmentEnabled(1));
    QBMenuTools::EnableToolbarItem(11, false);
    EXPECT_FALSE(t.inspector->isEnabled());
    // Code 9 brings back the inspector that code 11 has just disabled, so both codes act on the
    // same button.
    QBMenuTools::EnableToolbarItem(9, true);
    EXPECT_TRUE(t.inspector->isEnabled());
}

TEST_F(Toolbar, TheHistoryButtonTogglesRecordingAndTheGetTooltipFollows)
{
    NSToolbar &t = *window().MainToolbar;
    Prefs::SetPref(QStringLiteral("recordClipHistory"), true);
    // The preference was written directly, so tooltip and button are brought up to date by hand to
    // give the test a known start.
    t.updateGetMenu();
    t.history->updateHistoryButton();
    EXPECT_EQ(t.getset->segmentToolTip(0), QStringLiteral("Get latest recorded Clip"));
    EXPECT_TRUE(t.history->state());
    // One click must change three things: the stored preference, the tooltip of Get and the
    // button's own state.
    t.history->click();
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("recordClipHistory")).toBool());
    EXPECT_EQ(t.getset->segmentToolTip(0), QStringLiteral("Get Clip"));
    EXPECT_FALSE(t.history->state());
    // Recording switched elsewhere (the preferences window) reaches the button the same way.
    HistoryController::toggleHistory();
    // The click above left recording off, so this toggle turns it on again.
    EXPECT_TRUE(t.history->state());
    EXPECT_EQ(t.getset->segmentToolTip(0), QStringLiteral("Get latest recorded Clip"));
}

TEST_F(Toolbar, GetWhileHiddenShowsTheWindowWithTheRecordersLastClip)
{
    MainWindow &w = window();
    w.hide();
    // Nothing recorded yet: the window comes forward and nothing else happens.
    w._EditPaste_Action();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.clipViewer()->currentClip(), nullptr);
    // The window is hidden a second time so that the Get with a recorded clip has to bring it
    // forward by itself.
    w.hide();
    auto copied = std::make_shared<QBGetClip>();
    copied->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Copied")));
    HistoryController::setLastHistoryClip(copied);
    // No enabling pass runs in this test, so the Get segment is enabled by hand before it is
    // clicked.
    QBMenuTools::EnableToolbarItem(3, true);
    w.MainToolbar->getset->clickSegment(0);
    EXPECT_TRUE(w.isVisible());
    ASSERT_NE(w.clipViewer()->currentClip(), nullptr);
    EXPECT_TRUE(w.clipViewer()->currentClip()->clipBoardAsClipBoardString().contains(QStringLiteral("Copied")));
    // A count of one also shows that the earlier Get, with nothing recorded, added no entry to the
    // session.
    EXPECT_EQ(QBSession::sessionList().size(), 1);
    // Get again with no new copy appends the same clip again.
    w.Paste();
    EXPECT_EQ(QBSession::sessionList().size(), 2);
    // A clip is shown: Set and the inspector are enabled.
    EXPECT_TRUE(w.MainToolbar->getset->isSegmentEnabled(1));
    EXPECT_TRUE(w.MainToolbar->getset->isSegmentEnabled(2));
}

TEST_F(Toolbar, AfterARestartGetHandsOverTheNewestHistoryRow)
{
    // The double stands in for the system pasteboard, so whatever another program has copied
    // cannot enable Get; the history is its one source here.
    const auto pasteboard = platform::PasteboardDouble::installNew(); // nothing on it
    // enableMenuItems returns a callable, which the last pair of parentheses runs. window() is
    // asked again at each run and not kept, because restart comes between two of them.
    const auto enable = [] { toolkit::MenuHandlers::enableMenuItems(&window())(); };
    enable();
    EXPECT_FALSE(window().MainToolbar->getset->isSegmentEnabled(0)) << "an empty history has nothing to get";
    EXPECT_FALSE(EditPaste()->enabled());

    (void)storedHistoryClip(QStringLiteral("Older"));
    (void)storedHistoryClip(QStringLiteral("Newest"));
    // Quit and start again: the recorder and the store begin afresh, the pasteboard is empty.
    HistoryController::shutdown();
    QBHistory::shutdown();
    restart();
    // The reference is taken after restart, so that it belongs to the new window.
    MainWindow &w = window();
    w.Show();
    enable();
    // The recorder has started afresh and the pasteboard is empty, so Get is enabled by the rows
    // stored before the restart.
    EXPECT_TRUE(w.MainToolbar->getset->isSegmentEnabled(0));
    EXPECT_TRUE(EditPaste()->enabled());
    w.MainToolbar->getset->clickSegment(0);
    ASSERT_NE(w.clipViewer()->currentClip(), nullptr);
    EXPECT_TRUE(w.clipViewer()->currentClip()->clipBoardAsClipBoardString().contains(QStringLiteral("Newest")));
}

TEST_F(Toolbar, TheMenuEnablingFollowsTheWindowAndTheHistory)
{
    MainWindow &w = window();
    // Menu items keep their state until this pass runs again, so it is called after each change to
    // the window or the session.
    const auto enable = [&w] { toolkit::MenuHandlers::enableMenuItems(&w)(); };
    enable();
    EXPECT_FALSE(EditCopy()->enabled());
    EXPECT_FALSE(EditCopyAutoPaste()->enabled());
    EXPECT_TRUE(MenuBarItem(QStringLiteral("EditFindClip"))->enabled());
    EXPECT_TRUE(MenuBarItem(QStringLiteral("FileNewClip"))->enabled());
    EXPECT_FALSE(MenuBarItem(QStringLiteral("SessionBack"))->enabled());
    w.OpenClip(storedHistoryClip(QStringLiteral("A")));
    w.OpenClip(storedHistoryClip(QStringLiteral("B")));
    enable();
    EXPECT_TRUE(MenuBarItem(QStringLiteral("SessionBack"))->enabled());
    // B, opened last, is the current entry: Back leads to A and there is nothing after B.
    EXPECT_FALSE(MenuBarItem(QStringLiteral("SessionForward"))->enabled());
    w.hide();
    enable();
    // With the window hidden, Find Clip is disabled again, although it was enabled in the first
    // pass.
    EXPECT_FALSE(MenuBarItem(QStringLiteral("EditFindClip"))->enabled());
    EXPECT_FALSE(MenuBarItem(QStringLiteral("WindowZoom"))->enabled());
}

TEST_F(Toolbar, GetAndCopyReachTheViewerWhereverTheFocusIs)
{
    const auto pasteboard = platform::PasteboardDouble::installNew();
    MainWindow &w = window();
    w.Show();
    // The enabling pass and the choices as the application runs them for the focused control.
    toolkit::Application app;
    app.setMenuBar(&MainMenuBar());
    platform::PasteboardContents copied;
    copied.addData(QStringLiteral("XMFD"), fieldXml(QStringLiteral("Copied")).toUtf8());
    // Puts a field clip on the double as if it had been copied elsewhere, which is what enables
    // Get in both rounds below.
    pasteboard->pasteboard->provide(copied);

    // Two siblings of the viewer: the clip list and the browser.
    const QList<QWidget *> focuses = {w.theQBClipListController(), w.theQBBrowserListControl()};
    for (QWidget *focus : focuses) {
        SCOPED_TRACE(focus->objectName().toStdString());
        app.refreshMenuItems(focus);
        EXPECT_TRUE(EditPaste()->enabled()) << "FileMaker's clip is on the pasteboard";
        EXPECT_TRUE(w.MainToolbar->getset->isSegmentEnabled(0));
        EXPECT_FALSE(EditCopy()->enabled()) << "no clip shown yet";
    }

    const QBHistoryClipPtr shown = storedHistoryClip(QStringLiteral("Shown"));
    w.OpenClip(shown);
    for (QWidget *focus : focuses) {
        SCOPED_TRACE(focus->objectName().toStdString());
        app.refreshMenuItems(focus);
        EXPECT_TRUE(EditCopy()->enabled());
        EXPECT_TRUE(EditCopyAutoPaste()->enabled());
    }
    // The count is taken before the choice, so that the wait below ends at a new publish and not
    // at an earlier one.
    const int published = pasteboard->pasteboard->calls.publish;
    EXPECT_TRUE(app.dispatchMenuChoice(EditCopy(), w.theQBClipListController()));
    // Publishing need not be finished when the dispatch returns, so the test waits for the count
    // to rise before it reads the data.
    ASSERT_TRUE(qbtest::spinUntil([&] { return pasteboard->pasteboard->calls.publish > published; }));
    EXPECT_TRUE(QString::fromUtf8(pasteboard->pasteboard->data(QStringLiteral("XMFD"))).contains(QStringLiteral("Shown")));

    // Get from the list: the window loads the clip the program put on the pasteboard last.
    const qsizetype opened = QBSession::sessionList().size();
    EXPECT_TRUE(app.dispatchMenuChoice(EditPaste(), w.theQBClipListController()));
    EXPECT_EQ(QBSession::sessionList().size(), opened + 1);
}

TEST_F(Toolbar, TheControlsHaveTheirDesignedFrames)
{
    NSToolbar &t = *window().MainToolbar;
    EXPECT_EQ(t.backforward->size(), QSize(57, 24));
    EXPECT_EQ(t.getset->size(), QSize(83, 24));
    for (QWidget *button : QList<QWidget *>{t.history, t.leftPane, t.inspector})
        EXPECT_EQ(button->size(), QSize(24, 24));
    // The segments fill their frame.
    int segments = 0;
    for (int i = 0; i < t.getset->segmentCount(); ++i)
        segments += t.getset->segment(i)->width();
    // The widths add up to the control's own 83, so the segments neither leave a rest of the frame
    // empty nor run past it.
    EXPECT_EQ(segments, 83);
}
