// The search-scope strip across the top of a window as the X server (the xcb platform under
// Xvfb) shows it: the database bar with "Contents" on and the kind "Scripts", then the clip-file
// bar; every control inside the window and readable, the button that is on drawn apart from
// the others. The pictures are kept in qbtest::screenshotDir() for a look. Skipped on other
// platforms.
#include "mainwindow/QBSearchbarController.h"

#include "common/ScreenPixels.h"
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

    const auto shoot = [&](const QString &name) {
        EXPECT_EQ(qbtest::unseenControls(window), std::vector<std::string>()) << qPrintable(name);
        const QImage shot = qbtest::screenImage(window);
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(name)));
    };
    // A button that is on looks other than it did off.
    QWidget *contents = host->dbSearch()->contentsButton();
    const QImage off = qbtest::screenImage(*contents);
    QTest::mouseClick(contents, Qt::LeftButton);
    host->dbSearch()->clipTypeSearchCombobox()->setListIndex(7);
    shoot(QStringLiteral("search-scope-db.png"));
    EXPECT_NE(qbtest::screenImage(*contents), off) << "Contents on";
    host->reset(1);
    QWidget *thisFolder = host->fileSearch()->thisFolderButton();
    const QImage folderOff = qbtest::screenImage(*thisFolder);
    QTest::mouseClick(thisFolder, Qt::LeftButton);
    shoot(QStringLiteral("search-scope-file.png"));
    EXPECT_NE(qbtest::screenImage(*thisFolder), folderOff) << "This folder on";
    EXPECT_EQ(pairs, (std::vector<std::pair<QString, int>>{{"", 3}, {"XMSC", 3}, {"", 2}}));
}
