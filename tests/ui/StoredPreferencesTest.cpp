// What the UI library keeps in the real preferences file across runs: a splitter's position and
// a search field's recent searches. Each "run" loads the store from the file in a temporary home
// and the quit writes it back, as the application does.
#include "PrefsRunsFixture.h"
#include "SplitterTestSupport.h"

#include "ui/NSToolbarSearchField.h"
#include "ui/UISplitter.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

class StoredPreferences : public PrefsRuns {};

// The table viewer's layout: the list left of a UISplitter keyed "XMTBViewer_Splitter1Position".
struct Viewer : TwoPanes<UISplitter> {
    explicit Viewer(bool restore, int width = 600)
        : TwoPanes<UISplitter>(width, 300)
    {
        bar->prefsName = QStringLiteral("XMTBViewer_Splitter1Position");
        bar->MinLimit = 1;
        bar->MinLimitOffset = 20;
        bar->MaxLimitOffset = 13;
        bar->StopAtMinOffset = true;
        bar->StopAtMaxOffset = true;
        bar->DoubleClickable = true;
        window->ensureOpen();
        if (restore)
            bar->RestoreSplitterPosition();
    }
};

} // namespace

TEST_F(StoredPreferences, ASplitterStoresItsPositionOnCloseAndTakesItBackOnTheNextOpen)
{
    {
        Viewer v(true);
        // First use of the key: the present position is stored, the bar stays where it is.
        EXPECT_EQ(Prefs::GetPref("XMTBViewer_Splitter1Position").toLongLong(), 175);
        EXPECT_EQ(v.bar->position(), 175);
        v.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.window.get()));
        dragBar(v.bar, 65);
        EXPECT_EQ(v.bar->position(), 240);
        v.window->close();
    }
    restart();
    ASSERT_TRUE(QFileInfo::exists(prefsFile()));
    {
        Viewer v(true);
        EXPECT_EQ(v.bar->position(), 240);
        EXPECT_EQ(v.left->Width(), 240);
        EXPECT_EQ(v.right->Left(), 241);
        // A position stored for a wider window is pulled back inside the limits.
        v.bar->setPosition(586);
        v.window->close();
    }
    restart();
    {
        Viewer narrow(true, 400);
        EXPECT_EQ(narrow.bar->position(), 400 - 13);
        EXPECT_EQ(narrow.right->Left(), 400 - 12);
    }
}

TEST_F(StoredPreferences, AViewThatNeverRestoresStillStoresAndAnEmptyKeyStoresNothing)
{
    {
        Viewer v(false);
        v.bar->setPosition(300);
        v.window->close();
    }
    EXPECT_EQ(Prefs::GetPref("XMTBViewer_Splitter1Position").toLongLong(), 300);
    {
        Viewer v(false);
        v.bar->prefsName.clear();
        v.bar->RestoreSplitterPosition();
        v.bar->setPosition(250);
        v.window->close();
    }
    EXPECT_EQ(Prefs::GetPref("XMTBViewer_Splitter1Position").toLongLong(), 300);
}

// With least sizes the bar yields as its window narrows, goes back as it widens, and stores
// where the user left it, not where it yielded to.
TEST_F(StoredPreferences, ABarWithLeastSizesYieldsToANarrowWindowAndStoresWhereTheUserLeftIt)
{
    {
        Viewer v(true);
        v.bar->leastBefore = 100;
        v.bar->leastAfter = 180;
        v.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.window.get()));
        dragBar(v.bar, 65);
        ASSERT_EQ(v.bar->position(), 240);
        struct Step {
            int width;
            qint64 bar; // where it stands after the window takes the width
        };
        const Step steps[] = {
            {400, 400 - 1 - 180}, // the right side keeps its 180
            {250, 100},           // too narrow for both: the left side keeps its 100
            {40, 100},            // narrower than the left side's least: left to the locks
            {320, 320 - 1 - 180},
            {600, 240},           // room again: back where the user left it
            {300, 300 - 1 - 180},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.width);
            v.window->setContentSize(s.width, 300);
            EXPECT_EQ(v.bar->position(), s.bar);
            if (s.width >= 281) {
                EXPECT_EQ(v.left->Width(), s.bar);
                EXPECT_EQ(v.right->Left(), s.bar + 1);
                EXPECT_EQ(v.right->Width(), s.width - s.bar - 1);
            }
            EXPECT_EQ(v.bar->chosenPosition(), 240);
        }
        v.window->close();
    }
    EXPECT_EQ(Prefs::GetPref("XMTBViewer_Splitter1Position").toLongLong(), 240);
}

TEST_F(StoredPreferences, TheSearchHistoryKeepsTheTwentyNewestAndClearStaysCleared)
{
    QStringList sent;
    {
        NSToolbarSearchField field(0, 0, 300, 24, QStringLiteral("searchHistory"));
        field.actionHandle = [&](const QString &text) {
            sent.append(text);
            // The list is stored before the delegate runs.
            EXPECT_EQ(Prefs::GetPref("searchHistory").toStringList().value(0), text);
        };
        for (int i = 1; i <= 25; ++i) {
            field.setText(QStringLiteral("search %1").arg(i));
            QTest::keyClick(&field, Qt::Key_Return);
        }
        // A search made again moves to the front instead of showing twice.
        field.setText(QStringLiteral("search 20"));
        QTest::keyClick(&field, Qt::Key_Return);
    }
    EXPECT_EQ(sent.size(), 26);
    restart();
    QStringList expected;
    expected << QStringLiteral("search 20");
    for (int i = 25; i >= 6; --i) {
        if (i != 20)
            expected << QStringLiteral("search %1").arg(i);
    }
    EXPECT_EQ(Prefs::GetPref("searchHistory").toStringList(), expected);
    {
        NSToolbarSearchField field(0, 0, 300, 24, QStringLiteral("searchHistory"));
        field.actionHandle = [&](const QString &text) { sent.append(text); };
        EXPECT_EQ(field.recentSearches(), expected);
        const QStringList menu = field.menuTexts();
        ASSERT_EQ(menu.size(), 3 + 20);
        EXPECT_EQ(menu.mid(0, 4), (QStringList{"Clear", "-", "Recent Searches", "search 20"}));
        // Choosing a recent search sends it again.
        EXPECT_TRUE(field.chooseMenuEntry(QStringLiteral("search 7")));
        EXPECT_EQ(sent.last().toStdString(), "search 7");
        EXPECT_EQ(field.recentSearches().value(0), QStringLiteral("search 7"));
        EXPECT_TRUE(field.chooseMenuEntry(QStringLiteral("Clear")));
        EXPECT_TRUE(field.recentSearches().isEmpty());
        EXPECT_TRUE(field.menuTexts().isEmpty());
    }
    restart();
    EXPECT_TRUE(Prefs::GetPref("searchHistory").toStringList().isEmpty());
    NSToolbarSearchField field(0, 0, 300, 24, QStringLiteral("searchHistory"));
    EXPECT_TRUE(field.recentSearches().isEmpty());
}

TEST_F(StoredPreferences, ChangingTheKeyStoresTheOldListAndShowsTheNewOne)
{
    Prefs::SetPref("palette_searches", QStringList{"Customers", "Invoices"});
    Prefs::SetPref("not_a_list", 42);
    NSToolbarSearchField field(0, 0, 300, 24, QStringLiteral("searchHistory"));
    field.setRecentSearches({QStringLiteral("one")});
    struct Case {
        const char *name;
        QString key;
        QStringList shown;
    };
    const Case cases[] = {
        {"a stored list", QStringLiteral("palette_searches"), {"Customers", "Invoices"}},
        {"the same key again", QStringLiteral("palette_searches"), {"Customers", "Invoices"}},
        {"a value that is no list", QStringLiteral("not_a_list"), {}},
        {"back to the first key", QStringLiteral("searchHistory"), {"one"}},
        {"an empty key", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field.updatePrefName(c.key);
        EXPECT_EQ(field.recentSearches(), c.shown);
    }
    // Unkeyed: Actions store nothing anywhere.
    field.setText(QStringLiteral("free"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(Prefs::GetPref("searchHistory").toStringList(), QStringList{"one"});
    EXPECT_EQ(field.recentSearches(), QStringList{"free"});
}
