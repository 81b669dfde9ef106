// A sidebar of source-browser cells as the X server (the xcb platform under Xvfb) shows it: the
// three roots with their folders, history smart folders of every kind with unread badges, an
// alias folder, a selected row, and the drop highlight over one row; every row readable and the
// highlight on its row alone. The picture is kept in qbtest::screenshotDir() for a look.
// Skipped on other platforms.
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"

#include "toolkit/Window.h"
#include "ui/QBBrowserCell.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/QBBrowserTitleCell.h"
#include "ui/QBTheme.h"
#include "ui/UIListBoxwithCustomCell.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(X11BrowserCells, ASidebarOfFoldersSmartFoldersAndBadges)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    auto window = std::make_unique<toolkit::Window>(240, 560);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setTitle(QStringLiteral("Source browser cells"));
    auto *list = new UIListBoxwithCustomCell(window.get());
    list->setBounds(0, 0, 240, 560);
    list->setLocks(true, true, true, true);
    list->setDefaultRowHeight(QBTheme::sideBarRowHeight());
    QPalette dark = list->palette();
    dark.setColor(QPalette::Base, QColor(0x2A, 0x33, 0x3C));
    list->setPalette(dark);

    struct Row {
        const char *title;
        int badge;
        int level; // -1: a section title
        int iconType;
    };
    const Row rows[] = {
        {"BROWSER", 0, -1, 0},       {"Quillbox Clips", 0, 1, 1},   {"Invoicing", 0, 2, 1},
        {"Shared Scripts", 0, 2, 2}, {"HISTORY", 24, -1, 0},        {"Today", 5, 1, 3},
        {"Yesterday", 0, 1, 3},      {"Past Week", 19, 1, 3},       {"Favorites", 3, 1, 4},
        {"Tables", 0, 1, 6},         {"Fields", 2, 1, 7},           {"Scripts", 128, 1, 8},
        {"Script steps", 0, 1, 9},   {"Custom functions", 1, 1, 10}, {"Layout elements", 0, 1, 5},
        {"Themes", 0, 1, 11},        {"Value Lists", 0, 1, 12},     {"Custom Menus", 0, 1, 13},
        {"Custom Menu Sets", 0, 1, 14}, {"SNIPPETS", 0, -1, 0},     {"Snippets", 12345, 1, 1},
    };
    for (const Row &row : rows) {
        list->AddRow(); // the cell draws the title
        UICustomCellPtr cell;
        if (row.level < 0)
            cell = std::make_shared<QBBrowserTitleCell>(QString::fromUtf8(row.title), row.badge, 0);
        else
            cell = std::make_shared<QBBrowserCell>(QString::fromUtf8(row.title), row.badge, row.level, row.iconType);
        list->customCell(list->LastIndex(), 0, cell);
    }
    list->setSelected(5, true);

    // A drag hovers over "Invoicing": its cell's highlight in the overlay at the row's top.
    auto *overlay = new QBBrowserOverlay(list);
    overlay->setGeometry(0, 0, 240, 560);
    const int rowHeight = QBTheme::sideBarRowHeight();
    overlay->overlayPicture = list->cellAt(2, 0)->cellPaintOver(240, rowHeight);
    overlay->y = rowHeight * 2;
    overlay->hide(); // until the drag comes

    window->ensureOpen();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    list->setFocus();
    EXPECT_EQ(qbtest::readableRows(*list, list->ListCount()), list->ListCount());
    const QImage before = qbtest::onScreen(*list->viewport(), QRect(0, 0, 240, rowHeight * 4));
    overlay->show();
    overlay->raise();
    const QImage shot = qbtest::screenImage(*window);
    ASSERT_FALSE(shot.isNull());
    // The highlight changes the row under the drag and none of its neighbours.
    const QImage after = qbtest::onScreen(*list->viewport(), QRect(0, 0, 240, rowHeight * 4));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QRect band(0, row * rowHeight, 240, rowHeight);
        EXPECT_EQ(before.copy(band) != after.copy(band), row == 2);
    }
    const QString path = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("browser-cells.png"));
    ASSERT_TRUE(shot.save(path));
    // The list took the clicks' place under the overlay.
    EXPECT_NE(list->childAt(10, rowHeight * 2 + 5), overlay);
    window->close();
}
