// The main window with the source browser as the X server (the xcb platform under Xvfb) shows
// it: clip folders, the history with unread counts and snippet folders readable, the drop
// highlight on the folder under a drag, and every pane on screen at the smallest and a large
// size. The pictures are kept in qbtest::screenshotDir() for a look. Skipped on other platforms.
#include "SourceBrowserFixture.h"

#include "browser/ClipListPanes.h"
#include "browser/QBHistoryClipListBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace browsertest;

class X11SourceBrowser : public SourceBrowserFixture {};

TEST_F(X11SourceBrowser, TheTreeInTheMainWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    for (const char *name : {"Scripts", "Layouts", "Tables"})
        QBSnippets::addFolder(QLatin1String(name));
    for (int i = 0; i < 3; ++i)
        QBHistory::markAsUnread(storedHistoryClip(QStringLiteral("Field %1").arg(i)), true);
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    expand(QStringLiteral("Alpha"));
    expand(QStringLiteral("HISTORY"));
    select(QStringLiteral("Fields"));
    const QImage shot = qbtest::screenImage(w);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-browser.png"))));

    // The names stand out from the background; the history rows with unread clips carry a
    // badge at their right end, a folder has none.
    QWidget &port = *list().viewport();
    const auto band = [&](const char *title) { return list().visualRect(list().model()->index(rowOf(QLatin1String(title)), 0)); };
    for (const char *title : {"Alpha", "Beta", "HISTORY", "Scripts"}) {
        SCOPED_TRACE(title);
        const QRect row = band(title);
        ASSERT_TRUE(row.isValid());
        EXPECT_GT(mwtest::inkPixels(mwtest::onScreen(port, QRect(row.left(), row.top(), row.width() / 2, row.height()))), 20)
            << "the name is readable";
    }
    const auto badgeArea = [&](const char *title) {
        const QRect row = band(title);
        return mwtest::onScreen(port, QRect(row.right() - 40, row.top() + 1, 36, row.height() - 2));
    };
    EXPECT_GT(mwtest::inkPixels(badgeArea("Fields"), 48), 20) << "three unread field clips";
    EXPECT_EQ(mwtest::inkPixels(badgeArea("Beta"), 48), 0) << "a clip folder has no badge";
}

// The drop highlight over a clip folder while a drag passes over it.
TEST_F(X11SourceBrowser, TheDropHighlightOverAFolder)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int beta = rowOf(QStringLiteral("Beta"));
    QWidget &port = *list().viewport();
    const auto band = [&](int row) { return list().visualRect(list().model()->index(row, 0)); };
    qbtest::screenImage(w);
    const QImage before = qbtest::onScreen(port, port.rect());
    QBBrowserDropHandler::instance().overLay(list(), 30, list().RowHeight() * beta + 3);
    ASSERT_EQ(list().targetRow, beta);
    const QImage shot = qbtest::screenImage(w);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("source-browser-drop.png"))));
    // The highlight shows on the folder's row, and leaves its neighbours as they were.
    const QImage after = qbtest::onScreen(port, port.rect());
    for (const int row : {beta - 1, beta, beta + 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(before.copy(band(row)) != after.copy(band(row)), row == beta);
    }
}

// The whole window with the real browser and clip lists and a clip shown, at the smallest size
// the window allows (asked for 600 x 400) and at 1600 x 1000: every pane is on screen.
TEST_F(X11SourceBrowser, TheWindowSmallAndLargeWithAClipShown)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    struct ClipPanes {
        MainWindowPanes::ClipListFactory previous = ClipListPanes::install();
        ~ClipPanes() { MainWindowPanes::setClipListFactory(previous); }
    } clipPanes;
    for (int i = 0; i < 4; ++i)
        QBHistory::markAsUnread(storedHistoryClip(QStringLiteral("Invoice field %1").arg(i)), i % 2 == 0);
    MainWindow &w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    select(QStringLiteral("HISTORY"));
    auto *history = dynamic_cast<QBHistoryClipListBox *>(w.theQBClipListController()->listOf(2));
    ASSERT_NE(history, nullptr);
    history->finishLoading();
    ASSERT_EQ(history->ListCount(), 4);
    history->setListIndex(1);
    history->openClip(history->getListBoxSource(1), 1);
    ASSERT_NE(w.clipViewer()->currentClip(), nullptr);

    const struct {
        QSize size;
        const char *file;
    } sizes[] = {{QSize(600, 400), "main-window-600x400.png"}, {QSize(1600, 1000), "main-window-1600x1000.png"}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.file);
        w.setContentSize(s.size.width(), s.size.height());
        // The X server confirms the new size and the panes are laid out in it; the window then
        // paints and hands its picture to the server before the grab reads it back.
        ASSERT_TRUE(qbtest::spinUntil([&] {
            return w.windowHandle() && w.windowHandle()->geometry().size() == w.size()
                && w.clipViewer()->Left() + w.clipViewer()->Width() == w.Width();
        }, 5000));
        const QImage shot = qbtest::screenImage(w);
        ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QLatin1String(s.file))));
        // Browser, list and viewer side by side, each wide enough to read, the viewer to the edge.
        const toolkit::RectControl *panes[] = {w.theQBBrowserListControl(), w.theQBClipListController(), w.clipViewer()};
        for (const toolkit::RectControl *pane : panes)
            EXPECT_GE(pane->Width(), 100);
        EXPECT_EQ(w.clipViewer()->Left() + w.clipViewer()->Width(), w.Width());
        // The viewer shows the clip's text.
        QWidget &viewer = *w.clipViewer();
        EXPECT_GT(mwtest::inkPixels(mwtest::onScreen(viewer, QRect(0, 0, viewer.width(), std::min(viewer.height(), 200)))), 100);
    }
}
