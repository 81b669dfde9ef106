// The toolbar search field, the search-scope bar above the panes and the clip list controller's
// search: typed text shows and hides the bar once, and a new source ends the search.
#include "MainWindowTestSupport.h"

#include "platform/SystemImages.h"
#include "toolkit/RuntimeException.h"
#include "ui/NSToolbarSearchField.h"

#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace mwtest;

namespace {

// A clip list that records how it was asked to load.
class RecordingList : public QBClipListBox {
public:
    using QBClipListBox::QBClipListBox;
    // This load logs itself first and raises the failure afterwards, so a load that fails is still
    // recorded. The base class's load is not called, so the list gets no rows by this route.
    void loadList() override
    {
        loads.append(QStringLiteral("plain"));
        // An empty std::function tests false; calling one would throw std::bad_function_call and
        // make every plain load fail.
        if (failure)
            failure();
    }
    // The three filter values are joined into one string, so a test compares a whole request at
    // once: the text ab with no class and field 0 is logged as "search:ab||0".
    void loadList(const toolkit::DictionaryPtr &filter) override
    {
        loads.append(QStringLiteral("search:") + filter->value(QStringLiteral("searchString")).toString() + QLatin1Char('|')
                     + filter->value(QStringLiteral("class")).toString() + QLatin1Char('|')
                     + filter->value(QStringLiteral("field")).toString());
    }
    QStringList loads;
    std::function<void()> failure; // raised by the plain load when set
};

// Pane that the replaced factory hands to the controller, holding a RecordingList in place of a
// real clip list.
class RecordingPane : public QBClipListPane {
public:
    RecordingPane(int type, QWidget *parent)
        : QBClipListPane(parent)
    {
        // Type 0 is the empty pane. Its m_list stays null and list() returns null, so callers must
        // expect a pane without a list.
        if (type != 0) {
            m_list = new RecordingList(this);
            m_list->setBounds(0, 0, 300, 300);
        }
    }
    QBClipListBox *list() const override { return m_list; }
    RecordingList *m_list = nullptr;
};

} // namespace

// Fixture whose clip list panes come from a factory of its own, so the tests can read which loads
// the controller asked for. The casts to RecordingList in this file are unchecked and rest on that
// factory.
class SearchEntry : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The setter returns the factory that was in force until now; it is kept so that TearDown
        // can put it back.
        previous = MainWindowPanes::setClipListFactory([](int type, QWidget *parent) { return new RecordingPane(type, parent); });
    }
    void TearDown() override
    {
        // The base fixture is taken down while the recording factory is still in place. The
        // earlier factory returns last, so that later fixtures in the same process do not get
        // recording panes.
        MainWindowFixture::TearDown();
        MainWindowPanes::setClipListFactory(previous);
    }

    // List 2 is the history. The cast holds because the pane for it was made by the factory set in
    // SetUp.
    static RecordingList *historyList()
    {
        return static_cast<RecordingList *>(window().theQBClipListController()->listOf(2));
    }
    // Takes the frames of six controls in a fixed order, so two snapshots can be compared with one
    // ==. The search bar itself is left out, as its height is checked separately.
    static QList<QRect> panes()
    {
        MainWindow &w = window();
        QList<QRect> out;
        for (toolkit::RectControl *c : QList<toolkit::RectControl *>{w.theQBBrowserListControl(), w.theQBClipListController(),
                                                                     w.clipViewer(), w.infoView(), w.SmartSplitterBrowser(),
                                                                     w.SmartSplitterList()})
            out.append(QRect(c->Left(), c->Top(), c->Width(), c->Height()));
        return out;
    }
    // Gives the frames expected once a bar of height dy has opened above the panes. The top goes
    // down by dy and the height shrinks by as much, so the bottom edge stays: y 0 and height 600
    // become y 25 and height 575 for a dy of 25.
    static QList<QRect> moved(const QList<QRect> &rects, int dy)
    {
        QList<QRect> out;
        for (const QRect &r : rects)
            out.append(QRect(r.x(), r.y() + dy, r.width(), r.height() - dy));
        return out;
    }

    MainWindowPanes::ClipListFactory previous;
};

// The search starts at the second character. The text grows from a to abc and shrinks back to a,
// crossing that threshold once in each direction.
TEST_F(SearchEntry, TypingShowsAndHidesTheBarOnceAndHandsTheTextToTheList)
{
    MainWindow &w = window();
    // The stand-in browser selects its history row when it is linked.
    ASSERT_EQ(w.theQBClipListController()->listBoxType, 2);
    RecordingList *list = historyList();
    // Loads logged while the window was being set up are dropped, so the entries read below come
    // from the typing.
    list->loads.clear();
    const QList<QRect> before = panes();

    QTest::keyClicks(w.WindowSearchField, QStringLiteral("a"));
    // isHidden reads the bar's own flag, whereas isVisible would also be false whenever a parent
    // is not on screen.
    EXPECT_TRUE(w.searchBar->isHidden());
    EXPECT_FALSE(w.searchMode);
    EXPECT_EQ(panes(), before);

    QTest::keyClicks(w.WindowSearchField, QStringLiteral("b"));
    EXPECT_FALSE(w.searchBar->isHidden());
    EXPECT_EQ(w.searchBar->Height(), 25);
    EXPECT_TRUE(w.searchMode);
    EXPECT_EQ(panes(), moved(before, 25));
    // Class and field are still empty and 0, because a scope bar hands on its values at a choice
    // and not when it is shown.
    EXPECT_EQ(list->loads.last(), QStringLiteral("search:ab||0"));

    QTest::keyClicks(w.WindowSearchField, QStringLiteral("c"));
    // The comparison is with the frames from before the search, so a second shift for the third
    // character would show up as 50 instead of 25.
    EXPECT_EQ(panes(), moved(before, 25));

    // Two deletions take abc to a, which is below the two characters a search needs.
    QTest::keyClick(w.WindowSearchField, Qt::Key_Backspace);
    QTest::keyClick(w.WindowSearchField, Qt::Key_Backspace);
    EXPECT_TRUE(w.searchBar->isHidden());
    EXPECT_EQ(w.searchBar->Height(), 0);
    EXPECT_EQ(panes(), before);
    // The remaining character still reaches the controller as its stored text, but the search is
    // inactive, so the list loads without a filter.
    EXPECT_EQ(w.theQBClipListController()->searchString, QStringLiteral("a"));
    EXPECT_EQ(list->loads.last(), QStringLiteral("plain"));
}

TEST_F(SearchEntry, AnEmptiedFieldEndsTheSearch)
{
    MainWindow &w = window();
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("abc"));
    ASSERT_FALSE(w.searchBar->isHidden());
    // executeSearch is called directly while abc is still in the field: the empty text passed in
    // ends the search, whatever the field holds.
    w.executeSearch(QString());
    EXPECT_TRUE(w.searchBar->isHidden());
    EXPECT_FALSE(w.searchMode);
    EXPECT_EQ(historyList()->loads.last(), QStringLiteral("plain"));
}

// The field's clear button shows only while there is text; a click on it empties the field as an
// edit of the user's, so the search ends.
TEST_F(SearchEntry, TheClearButtonEmptiesTheFieldAndEndsTheSearch)
{
    MainWindow &w = window();
    QToolButton *clear = nullptr;
    // The button is recognised by the tooltip of its action. A tool button may have no default
    // action, so that is tested before the tooltip is read.
    for (QToolButton *button : w.WindowSearchField->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->toolTip() == QStringLiteral("Clear"))
            clear = button;
    ASSERT_NE(clear, nullptr);
    // The action's visibility is its own property and does not depend on the window being on
    // screen, as the button widget's would.
    EXPECT_FALSE(clear->defaultAction()->isVisible());
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("abc"));
    ASSERT_FALSE(w.searchBar->isHidden());
    ASSERT_TRUE(clear->defaultAction()->isVisible());
    // It shows the field's stop glyph, in the colour of the field's placeholder.
    const QImage glyph = platform::stopProgressImage(w.WindowSearchField->palette().color(QPalette::PlaceholderText), 16);
    const QIcon icon = clear->defaultAction()->icon();
    ASSERT_FALSE(icon.isNull());
    // QImage's == also compares the pixel format, so both sides are brought to the same one first.
    EXPECT_EQ(icon.pixmap(glyph.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    clear->defaultAction()->trigger();
    EXPECT_TRUE(w.WindowSearchField->text().isEmpty());
    EXPECT_TRUE(w.searchBar->isHidden());
    EXPECT_FALSE(w.searchMode);
    EXPECT_EQ(historyList()->loads.last(), QStringLiteral("plain"));
    EXPECT_FALSE(clear->defaultAction()->isVisible());
}

TEST_F(SearchEntry, ANewSourceClearsTheFieldAndHidesTheBar)
{
    MainWindow &w = window();
    const QList<QRect> before = panes();
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("invoice"));
    ASSERT_FALSE(w.searchBar->isHidden());
    // With false the call disables the field as well as emptying it and closing the bar; with
    // true, further down, it enables the field again.
    w.handleSearchBar(false);
    EXPECT_TRUE(w.WindowSearchField->text().isEmpty());
    EXPECT_FALSE(w.WindowSearchField->isEnabled());
    EXPECT_TRUE(w.searchBar->isHidden());
    EXPECT_EQ(panes(), before);
    w.handleSearchBar(true);
    EXPECT_TRUE(w.WindowSearchField->isEnabled());
    // The history is the list shown here, which belongs to the database bar. The check reads that
    // bar's own flag, so it holds whether or not the strip around it is open.
    EXPECT_FALSE(w.searchBar->dbSearch()->isHidden());
    // The next search shows the scope bar of the list now shown.
    auto files = std::make_shared<UIListBoxSource>(QStringLiteral("Clips"), 1);
    files->expandAction = 1;
    w.theQBClipListController()->setSource(files);
    // The field was emptied above, so these two characters are enough to start a new search and
    // bring up the file bar for the type 1 source.
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("in"));
    EXPECT_FALSE(w.searchBar->fileSearch()->isHidden());
    EXPECT_TRUE(w.searchBar->dbSearch()->isHidden());
}

TEST_F(SearchEntry, ResizingWhileTheBarIsShownKeepsItOnTopAndThePanesBelowIt)
{
    MainWindow &w = window();
    QTest::keyClicks(w.WindowSearchField, QStringLiteral("ab"));
    w.setContentSize(1200, 800);
    EXPECT_EQ(w.searchBar->Top(), 0);
    EXPECT_EQ(w.searchBar->Height(), 25);
    EXPECT_EQ(w.searchBar->Width(), 1200);
    EXPECT_EQ(w.theQBClipListController()->Top(), 25);
    // The list starts at 25 and must end at the content height of 800, which leaves it 775: the
    // bar's height is taken from the list and not added to the window.
    EXPECT_EQ(w.theQBClipListController()->Top() + w.theQBClipListController()->Height(), 800);
}

TEST_F(SearchEntry, FindClipShowsTheToolbarAndFocusesTheField)
{
    MainWindow &w = window();
    w.WindowSearchField->setText(QStringLiteral("total"));
    w.MainToolbar->hide();
    w._EditFindClip_Action();
    EXPECT_FALSE(w.MainToolbar->isHidden());
    // The text was there before the command, so this shows that the command selects the whole of
    // it, ready to be typed over.
    EXPECT_EQ(w.WindowSearchField->selectedText(), QStringLiteral("total"));
}

// -- the controller's search and sources

TEST_F(SearchEntry, AnyFailureOfALoadStaysInsideSetSource)
{
    QBClipListController &c = *window().theQBClipListController();
    auto snippets = std::make_shared<UIListBoxSource>(QStringLiteral("Snippets"), 3);
    snippets->expandAction = 3;
    c.setSource(snippets);
    auto *list = static_cast<RecordingList *>(c.listOf(3));
    // One failure of the toolkit's own type, one standard exception and one thrown int, which
    // derives from no exception class and so is caught only by a handler for int or for
    // everything.
    const std::function<void()> failures[] = {
        [] { throw toolkit::RuntimeException(QStringLiteral("the store failed")); },
        [] { throw std::runtime_error("a standard failure"); },
        [] { throw 42; },
    };
    for (const auto &failure : failures) {
        list->failure = failure;
        // A new source object is made for each round. With the earlier one reused, the pointer
        // comparison below would hold even if setSource had stored nothing.
        auto again = std::make_shared<UIListBoxSource>(QStringLiteral("Snippets"), 3);
        again->expandAction = 3;
        EXPECT_NO_THROW(c.setSource(again));
        EXPECT_EQ(c.source, again) << "the new row stays stored";
    }
}


TEST_F(SearchEntry, TheControllerShowsThePaneOfTheSourceAndFiltersOnlyWhenAsked)
{
    MainWindow &w = window();
    QBClipListController &c = *w.theQBClipListController();
    auto snippets = std::make_shared<UIListBoxSource>(QStringLiteral("Snippets"), 3);
    snippets->expandAction = 3;
    c.setSource(snippets);
    EXPECT_EQ(c.listBoxType, 3);
    EXPECT_FALSE(c.SnippetsListBox->isHidden());
    EXPECT_TRUE(c.HistoryListBox->isHidden());
    auto *snippetList = static_cast<RecordingList *>(c.listOf(3));
    // The whole log is compared, so a second load for the same setSource would fail here.
    EXPECT_EQ(snippetList->loads, QStringList{QStringLiteral("plain")});

    // Inactive: the text is kept and the list shows its source unfiltered.
    c.handleSearch(QStringLiteral("x"), false);
    EXPECT_EQ(snippetList->loads.last(), QStringLiteral("plain"));
    // The scope bar then applies that text as a filter.
    c.setSearchProperties(QStringLiteral("XMFD"), 4);
    // The text x comes from the inactive handleSearch before it, class and field from this call.
    // Setting the scope applies the filter although that search was not active.
    EXPECT_EQ(snippetList->loads.last(), QStringLiteral("search:x|XMFD|4"));
    c.handleSearch(QString(), true);
    // The active flag decides on filtering, not the text: an empty text with true still goes
    // through the filtered load, with the class and field set before.
    EXPECT_EQ(snippetList->loads.last(), QStringLiteral("search:|XMFD|4"));

    // Anything else is the empty pane, which loads nothing.
    auto other = std::make_shared<UIListBoxSource>(QStringLiteral("FileMaker"), 7);
    // Type 7 has no pane of its own, so the controller falls back to list type 0.
    other->expandAction = 7;
    c.setSource(other);
    EXPECT_EQ(c.listBoxType, 0);
    EXPECT_FALSE(c.NoneListBox->isHidden());
    EXPECT_TRUE(c.SnippetsListBox->isHidden());
    // The snippets list still exists behind the empty pane. Its count is taken here to show that a
    // search does not go to the list shown last.
    const qsizetype loads = snippetList->loads.size();
    c.handleSearch(QStringLiteral("abc"), true);
    EXPECT_EQ(snippetList->loads.size(), loads);
    EXPECT_EQ(c.searchString, QStringLiteral("abc"));
    c.setSource(nullptr);
    // A null source is accepted and reads as type 0.
    EXPECT_EQ(c.getSourceType(), 0);
}

TEST_F(SearchEntry, AListWithoutAHitSaysSoWhileTheSearchIsOn)
{
    QBClipListController &c = *window().theQBClipListController();
    auto snippets = std::make_shared<UIListBoxSource>(QStringLiteral("Snippets"), 3);
    snippets->expandAction = 3;
    c.setSource(snippets);
    QBClipListBox *list = c.listOf(3);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->EmptyText().isEmpty()) << "an empty folder is no failed search";
    c.handleSearch(QStringLiteral("no such text"), true);
    // The recording list never fills itself, so any search on it is one without a hit.
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->EmptyText(), QStringLiteral("No clips match the search."));
    EXPECT_EQ(c.listOf(2)->EmptyText(), list->EmptyText()) << "the history's list too";
    // The text is the same as before and only the flag differs: the message belongs to an active
    // search.
    c.handleSearch(QStringLiteral("no such text"), false);
    EXPECT_TRUE(list->EmptyText().isEmpty());
}

TEST_F(SearchEntry, UnreadMarksReloadOnlyTheHistoryPane)
{
    MainWindow &w = window();
    QBClipListController &c = *w.theQBClipListController();
    RecordingList *history = historyList();
    history->loads.clear();
    c.updateHistorybadges();
    c.updateOnClipSaved(false);
    // The two calls together may cause one plain load; a reload by both would leave two entries.
    EXPECT_EQ(history->loads, QStringList{QStringLiteral("plain")});
    auto files = std::make_shared<UIListBoxSource>(QStringLiteral("Clips"), 1);
    files->expandAction = 1;
    c.setSource(files);
    history->loads.clear();
    c.updateHistorybadges();
    c.updateOnClipSaved(true);
    // With the files shown, neither call reloads the history, not even with true passed to the
    // second.
    EXPECT_TRUE(history->loads.isEmpty());
}

TEST_F(SearchEntry, ShowFlavorsIsFalseOnlyForAFolderOfOneClipType)
{
    QBClipListController c;
    EXPECT_TRUE(c.showFlavors());
    auto byDate = std::make_shared<UIListBoxSource>(QStringLiteral("Today"));
    // The source is assigned directly instead of through setSource, so no pane is switched and no
    // load runs on this controller, which has no window.
    c.source = byDate;
    EXPECT_TRUE(c.showFlavors());
    // byDate and the controller share one object, so the class set here is seen without assigning
    // the source again.
    byDate->extendedInfo->setValue(QStringLiteral("class"), QStringLiteral("XMSS"));
    EXPECT_FALSE(c.showFlavors());
    EXPECT_EQ(c.clipViewer(), nullptr);
}

