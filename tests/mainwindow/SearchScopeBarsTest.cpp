// The search-scope bars in a real window: what they show when they open, which (class, field)
// pairs real clicks and choices hand on, the host's switching between the two bars, and their
// painting in both appearances.
#include "mainwindow/QBSearchbarController.h"

#include "common/TestSupport.h"
#include "toolkit/Graphics.h"
#include "toolkit/Label.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Window.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Pair = std::pair<QString, int>;

// A window holding the strip across its top, opened, with a handler that records every pair.
struct Strip {
    // Embeds the strip before opening the window, so it is already in place at the full width of
    // 900 when the window opens. No handler is set here; a test that wants the pairs calls listen.
    Strip()
    {
        window = std::make_unique<toolkit::Window>(900, 300);
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        host = new QBSearchbarController(window.get());
        host->EmbedWithin(window.get(), 0, 0, 900, 25);
        window->ensureOpen();
    }
    void listen()
    {
        // The lambda keeps a pointer to this Strip, so the Strip must not be moved while the host
        // can still call it.
        host->setClickHandler([this](const QString &clipClass, int field) { pairs.emplace_back(clipClass, field); });
    }
    std::unique_ptr<toolkit::Window> window;
    QBSearchbarController *host = nullptr; // owned by the window
    std::vector<Pair> pairs;
};

// Sends a press and a release to the middle of the button, so the button's own event handling runs
// and not merely a setter.
void click(QBSearchBarRecessedButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The result follows the order of scopeButtons: browser and this folder for the file bar; entire
// clip, window, contents and comment for the database bar.
std::vector<bool> states(const QBSearchBar &bar)
{
    std::vector<bool> on;
    for (QBSearchBarRecessedButton *button : bar.scopeButtons())
        on.push_back(button->state());
    return on;
}

// Chooses the popup row as the user would.
void choose(QBSearchBar &bar, int row)
{
    // Separators count as rows: with those at 1, 6 and 9 before it, Themes is row 11.
    bar.clipTypeSearchCombobox()->setListIndex(row);
}

} // namespace

TEST(SearchScopeBars, OpenWithTheirTextsTheFirstScopeOnAndAllKinds)
{
    // Set before the strip is built, so the labels are created in the light appearance; it is
    // declared first and therefore also outlives the strip.
    qbtest::Appearance light(false);
    Strip strip;
    QBFileSearchBarController &file = *strip.host->fileSearch();
    QBDBSearchBarController &db = *strip.host->dbSearch();

    EXPECT_EQ(file.searchLabel()->Text(), QStringLiteral("Search:"));
    EXPECT_EQ(file.searchKindIs()->Text(), QStringLiteral("Kind is:"));
    EXPECT_EQ(file.browserButton()->Title(), QStringLiteral("Browser"));
    EXPECT_EQ(file.thisFolderButton()->Title(), QStringLiteral("This Folder"));
    EXPECT_EQ(states(file), (std::vector<bool>{true, false}));
    EXPECT_EQ(db.EntireClipButton()->Title(), QStringLiteral("Entire Clip"));
    EXPECT_EQ(db.windowButton()->Title(), QStringLiteral("Window"));
    EXPECT_EQ(db.contentsButton()->Title(), QStringLiteral("Contents"));
    EXPECT_EQ(db.commentsButton()->Title(), QStringLiteral("Comment"));
    EXPECT_EQ(states(db), (std::vector<bool>{true, false, false, false}));
    // Both pointers are cast to the base, as a braced list of two different pointer types has no
    // common type to deduce.
    for (QBSearchBar *bar : {static_cast<QBSearchBar *>(&file), static_cast<QBSearchBar *>(&db)}) {
        EXPECT_EQ(bar->searchField, 1);
        EXPECT_EQ(bar->searchClass, QString());
        for (QBSearchBarRecessedButton *button : bar->scopeButtons()) {
            // Type 1 marks a button that stands for a search field; type 2, a clip class, is not
            // used by the buttons of these bars.
            EXPECT_EQ(button->type, 1);
            EXPECT_TRUE(button->toolTip().isEmpty());
        }
        const toolkit::PopupMenu &kinds = *bar->clipTypeSearchCombobox();
        QStringList texts;
        QStringList tags;
        // Texts and tags are collected over all rows, so a mismatch prints the complete lists.
        for (int row = 0; row < kinds.ListCount(); ++row) {
            texts << kinds.List(row);
            tags << kinds.RowTag(row).toString();
        }
        EXPECT_EQ(texts, (QStringList{"All", "-", "Tables", "Fields", "Custom functions", "Value Lists", "-",
                                      "Scripts", "Script steps", "-", "Layout elements", "Themes", "-",
                                      "Custom Menu Sets", "Custom Menus"}));
        // Tags match the texts row by row: row 3 is Fields and carries XMFD. The separators and
        // All have an empty tag, and for All that means no restriction to a class.
        EXPECT_EQ(tags, (QStringList{"", "", "XMTB", "XMFD", "XMFN", "XMVL", "", "XMSC", "XMSS", "", "XMLO", "XMTH",
                                     "", "XMMS", "XMME"}));
        EXPECT_EQ(kinds.ListIndex(), 0);
        EXPECT_EQ(bar->searchLabel()->palette().color(QPalette::WindowText), QColor(0x2A, 0x33, 0x3C));
        EXPECT_TRUE(bar->searchLabel()->font().bold());
    }
    // The places of the Part's tables.
    EXPECT_EQ(file.thisFolderButton()->Left(), 113);
    EXPECT_EQ(file.thisFolderButton()->Width(), 75);
    EXPECT_EQ(file.clipTypeSearchCombobox()->Left(), 242);
    EXPECT_EQ(db.commentsButton()->Left(), 277);
    EXPECT_EQ(db.searchKindIs()->Left(), 359);
    EXPECT_EQ(db.clipTypeSearchCombobox()->Left(), 416);
    EXPECT_EQ(db.clipTypeSearchCombobox()->Width(), 183);
    EXPECT_EQ(db.contentsButton()->Top(), 2);
    // A top of 2 and a height of 20 end at 22, within the strip's 25.
    EXPECT_EQ(db.contentsButton()->Height(), 20);
}

TEST(SearchScopeBars, TheFileBarHandsOnExactlyTheScopeChanges)
{
    Strip strip;
    strip.listen();
    strip.host->reset(1);
    strip.window->show();
    QBFileSearchBarController &file = *strip.host->fileSearch();

    click(file.browserButton()); // already on: stays on, nothing handed on
    // A plain checkable button would switch itself off at a second click, so both the bar's state
    // and the button's checked look are tested.
    EXPECT_EQ(states(file), (std::vector<bool>{true, false}));
    EXPECT_TRUE(file.browserButton()->isChecked());
    EXPECT_TRUE(strip.pairs.empty());

    click(file.thisFolderButton());
    EXPECT_EQ(states(file), (std::vector<bool>{false, true}));
    EXPECT_FALSE(file.browserButton()->isChecked());
    click(file.thisFolderButton()); // on now: nothing more
    choose(file, 11);               // Themes
    click(file.browserButton());
    choose(file, 0);                // All
    // A pair carries the changed value together with the one kept. This Folder gives ("", 2),
    // Themes ("XMTH", 2), Browser ("XMTH", 1) and All ("", 1); the two clicks on a button already
    // on add nothing.
    EXPECT_EQ(strip.pairs, (std::vector<Pair>{{"", 2}, {"XMTH", 2}, {"XMTH", 1}, {"", 1}}));
    EXPECT_EQ(file.searchField, 1);
}

// The scopes exclude each other like radio buttons, and their fields run from 1 to 4 in button
// order.
TEST(SearchScopeBars, TheDatabaseBarKeepsOneScopeOnAndHandsOnItsField)
{
    Strip strip;
    strip.listen();
    strip.host->reset(2);
    strip.window->show();
    QBDBSearchBarController &db = *strip.host->dbSearch();

    click(db.commentsButton());
    EXPECT_EQ(states(db), (std::vector<bool>{false, false, false, true}));
    choose(db, 3); // Fields
    click(db.windowButton());
    click(db.windowButton());
    click(db.contentsButton());
    choose(db, 10); // Layout elements, never XML2
    EXPECT_EQ(states(db), (std::vector<bool>{false, false, true, false}));
    // Six actions give five pairs, as the second click on Window changes nothing. The class XMFD
    // is kept through both scope changes until the row for layout elements replaces it.
    EXPECT_EQ(strip.pairs, (std::vector<Pair>{{"", 4}, {"XMFD", 4}, {"XMFD", 2}, {"XMFD", 3}, {"XMLO", 3}}));
    // Each button's look follows the state.
    EXPECT_TRUE(db.contentsButton()->isChecked());
    EXPECT_FALSE(db.windowButton()->isChecked());
}

// listen is not called here, so the bar has nobody to hand its pairs to. Scope and class must be
// stored in the bar itself, independently of a handler.
TEST(SearchScopeBars, ABarWithoutHandlerStillSwitchesAndRecords)
{
    Strip strip;
    strip.host->reset(3);
    strip.window->show();
    QBDBSearchBarController &db = *strip.host->dbSearch();
    click(db.windowButton());
    // Row 8 is Script steps, tagged XMSS.
    choose(db, 8);
    EXPECT_EQ(states(db), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(db.searchField, 2);
    EXPECT_EQ(db.searchClass, QStringLiteral("XMSS"));
    EXPECT_TRUE(strip.pairs.empty());
}

TEST(SearchScopeBars, ResetShowsTheBarOfTheKindAndKeepsEveryChoice)
{
    Strip strip;
    strip.listen();
    QBFileSearchBarController &file = *strip.host->fileSearch();
    QBDBSearchBarController &db = *strip.host->dbSearch();
    struct Case {
        int kind;
        bool file;
    };
    // Kind 1 gets the file bar, and 0, 2 and 3 the database bar. Kind 1 comes again at the end to
    // test the way back as well.
    for (const Case &c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE(c.kind);
        strip.host->reset(c.kind);
        EXPECT_EQ(file.Visible(), c.file);
        EXPECT_EQ(db.Visible(), !c.file);
    }
    strip.window->show();
    click(file.thisFolderButton());
    choose(file, 2);
    strip.host->reset(2);
    strip.host->reset(1);
    EXPECT_EQ(states(file), (std::vector<bool>{false, true}));
    EXPECT_EQ(file.searchClass, QStringLiteral("XMTB"));
    EXPECT_EQ(file.searchField, 2);
    EXPECT_EQ(file.clipTypeSearchCombobox()->ListIndex(), 2);
    // Showing a bar hands nothing on.
    EXPECT_EQ(strip.pairs.size(), 2U);
    // The strip and its bars stretch with the window.
    strip.window->resize(1000, 300);
    EXPECT_EQ(strip.host->Width(), 1000);
    EXPECT_EQ(file.Width(), 1000);
    // The bar grows by 100, but the controls in it keep their places from the left.
    EXPECT_EQ(file.clipTypeSearchCombobox()->Left(), 242);
}

TEST(SearchScopeBars, TheLightBarIsAGradientWithASeparatorTheDarkOneNothing)
{
    struct Case {
        bool dark;
        bool fileBar;
        int separatorX;
    };
    // The separator lies at 190 in the file bar and at 350 in the database bar. In the dark case
    // that x is probed to show that nothing was drawn there.
    for (const Case &c : {Case{false, true, 190}, Case{false, false, 350}, Case{true, true, 190}}) {
        SCOPED_TRACE(c.separatorX);
        qbtest::Appearance dark(c.dark);
        Strip strip;
        QBSearchBar *bar = c.fileBar ? static_cast<QBSearchBar *>(strip.host->fileSearch())
                                     : static_cast<QBSearchBar *>(strip.host->dbSearch());
        // The bar alone, without its controls, so the painting shows.
        for (QObject *child : bar->children())
            if (auto *w = qobject_cast<QWidget *>(child))
                w->hide();
        bar->show();
        QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
        // Magenta marks what the bar leaves unpainted: a pixel that still has this colour after
        // rendering was not touched.
        image.fill(Qt::magenta);
        // DrawWindowBackground is left out of the flags, since the widget's background would
        // otherwise cover the magenta and hide whether the bar painted anything.
        bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (c.dark) {
            EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::magenta));
            EXPECT_EQ(image.pixelColor(c.separatorX, 12), QColor(Qt::magenta));
            continue;
        }
        EXPECT_EQ(image.pixelColor(10, 0), QColor(0xE8, 0xE8, 0xE8));
        // The top row is tested for its exact grey and the last row, 24, just for being darker
        // than 0xD4, which is enough to prove the gradient.
        EXPECT_LT(image.pixelColor(10, 24).red(), 0xD4);
        // The separator: 17 points from y 4, at its x.
        EXPECT_EQ(image.pixelColor(c.separatorX, 3), image.pixelColor(c.separatorX + 2, 3));
        // Rows 4 to 20 are the 17 of the separator; row 21 is the first below it and must differ.
        for (int y = 4; y < 21; ++y)
            ASSERT_EQ(image.pixelColor(c.separatorX, y), QColor(0xA5, 0xA5, 0xA5)) << y;
        EXPECT_NE(image.pixelColor(c.separatorX, 21), QColor(0xA5, 0xA5, 0xA5));
    }
}

TEST(SearchScopeBars, InTheDarkAppearanceTheLabelsAreWhite)
{
    // The appearance has to be in force before the strip exists, as in the light test, where the
    // same labels are 0x2A333C.
    qbtest::Appearance dark(true);
    Strip strip;
    for (QBSearchBar *bar : {static_cast<QBSearchBar *>(strip.host->fileSearch()),
                             static_cast<QBSearchBar *>(strip.host->dbSearch())}) {
        EXPECT_EQ(bar->searchLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(bar->searchKindIs()->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

// The two overloads of setProperties differ in their first argument: a number makes the button
// stand for a field, a string for a clip class.
TEST(SearchScopeBars, AButtonStandsForAFieldOrAClass)
{
    QBSearchBarRecessedButton button;
    button.setProperties(3, QStringLiteral("Contents"), QStringLiteral("Look in the contents"));
    EXPECT_EQ(button.type, 1);
    EXPECT_EQ(button.field, 3);
    EXPECT_EQ(button.Title(), QStringLiteral("Contents"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Look in the contents"));
    button.setProperties(QStringLiteral("XMSC"), QStringLiteral("Scripts"), QString());
    EXPECT_EQ(button.type, 2);
    EXPECT_EQ(button.clipclass, QStringLiteral("XMSC"));
    // The field from the first call is still there after the second, so type has to be read to
    // know which of field and clipclass applies.
    EXPECT_EQ(button.field, 3);
    EXPECT_TRUE(button.toolTip().isEmpty());
}
