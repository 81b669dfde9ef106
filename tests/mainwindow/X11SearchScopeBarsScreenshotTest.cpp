// The search-scope strip across the top of a window on the X server (the xcb platform under
// Xvfb), photographed for a look: the database bar with "Contents" on and the kind "Scripts",
// then the clip-file bar. The pictures are kept in qbtest::screenshotDir(). Skipped on other
// platforms.
#include "mainwindow/QBSearchbarController.h"

#include "common/TestSupport.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Window.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(X11SearchScopeBars, TheStripOverTheTopOfTheWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    toolkit::Window window(840, 120);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setTitle(QStringLiteral("Search-scope bars"));
    auto *host = new QBSearchbarController(&window);
    host->EmbedWithin(&window, 0, 0, 840, 25);
    window.ensureOpen();
    std::vector<std::pair<QString, int>> pairs;
    host->setClickHandler([&](const QString &clipClass, int field) { pairs.emplace_back(clipClass, field); });
    host->reset(2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(host->dbSearch()->contentsButton(), Qt::LeftButton);
    host->dbSearch()->clipTypeSearchCombobox()->setListIndex(7);
    QTest::qWait(150);
    const auto shoot = [&](const QString &name) {
        const QRect frame = window.frameGeometry();
        const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(name)));
    };
    shoot(QStringLiteral("search-scope-db.png"));
    host->reset(1);
    QTest::mouseClick(host->fileSearch()->thisFolderButton(), Qt::LeftButton);
    QTest::qWait(150);
    shoot(QStringLiteral("search-scope-file.png"));
    EXPECT_EQ(pairs, (std::vector<std::pair<QString, int>>{{"", 3}, {"XMSC", 3}, {"", 2}}));
}
