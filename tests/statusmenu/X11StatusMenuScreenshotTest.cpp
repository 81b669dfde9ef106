// The opened status-bar menu (with its History submenu and Recent Clips open) and the custom
// function installer as the X server shows them: each menu wholly on the screen and drawn there,
// the status item's pictures not blank, and the installer's controls inside its frame and
// readable. Their pictures are kept in the screenshot folder for a look.
#include "StatusMenuTestSupport.h"

#include "common/ScreenPixels.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>

using namespace smtest;

class X11StatusMenuScreenshot : public StatusMenuTest {};

TEST_F(X11StatusMenuScreenshot, TheOpenedMenusAndTheInstallerShowOnTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    for (int i = 1; i <= 12; ++i)
        addHistory(QStringLiteral("Invoice script %1").arg(i), kStepXml, i % 4 == 0);
    const qint64 folder = QBSnippets::addFolder(QStringLiteral("Address fields"));
    QBSnippets::addFolder(QStringLiteral("Empty folder"));
    addSnippet(QStringLiteral("Street and city"), kFieldXml, folder);
    addSnippet(QStringLiteral("Log a comment"), kStepXml);
    start(16);
    apps->bringToFront(kPid);
    fileMaker->functions = {fmtest::SimulatedFileMaker::CustomFunction{QStringLiteral("Double"), {QStringLiteral("y")}, QStringLiteral("y + y")},
                            fmtest::SimulatedFileMaker::CustomFunction{QStringLiteral("Other"), {}, QStringLiteral("1")}};
    fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageCustomFunctions);
    automator->UpdateCustomFunctionsFromFileMaker();
    startRecorder();
    copyInFileMaker(QStringLiteral("XMFN"), kFunctionsXml);

    QBStatusMenu &m = buildMenu();
    QMenu qmenu;
    m.presentIn(qmenu);
    qmenu.popup(QPoint(60, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&qmenu));
    // Open the History submenu, then its Recent Clips, as the pointer would.
    QAction *history = qmenu.actions().value(11);
    ASSERT_TRUE(history && history->menu());
    qmenu.setActiveAction(history);
    history->menu()->popup(qmenu.geometry().topRight() + QPoint(0, qmenu.actionGeometry(history).top()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history->menu()));
    QAction *recent = history->menu()->actions().value(0);
    ASSERT_TRUE(recent && recent->menu());
    recent->menu()->popup(history->menu()->geometry().topRight());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recent->menu()));
    const QDir dir(qbtest::screenshotDir());
    const QRect screenRect = qmenu.screen()->geometry();
    const std::pair<QMenu *, const char *> menus[] = {
        {&qmenu, "status-menu.png"}, {history->menu(), "status-menu-history.png"}, {recent->menu(), "status-menu-recent.png"}};
    for (const auto &[menu, picture] : menus) {
        EXPECT_TRUE(screenRect.contains(menu->frameGeometry())) << picture << " lies off the screen";
        const QImage shown = qbtest::screenImage(*menu);
        EXPECT_GE(qbtest::greyRange(shown), 96) << picture << ": its entries stand out on the screen";
        EXPECT_TRUE(shown.save(dir.filePath(QLatin1String(picture))));
    }
    // The whole screen, menus side by side.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        EXPECT_TRUE(screen->grabWindow(0, 0, 0, 900, 500).toImage().save(dir.filePath(QStringLiteral("status-menu-open.png"))));
    qmenu.close();
    // The status item's two images, enlarged eight times, on a mid-grey bar.
    ASSERT_TRUE(m.statusMenu);
    QImage bar(2 * 16 * 8 + 8, 16 * 8, QImage::Format_ARGB32_Premultiplied);
    bar.fill(QColor(0xBD, 0xBD, 0xBD));
    {
        QPainter painter(&bar);
        QImage normal = m.statusMenu->image();
        normal.setDevicePixelRatio(1);
        QImage alternate = m.statusMenu->alternateImage();
        alternate.setDevicePixelRatio(1);
        painter.drawImage(QRect(0, 0, 128, 128), normal);
        painter.fillRect(QRect(136, 0, 128, 128), QColor(0x2F, 0x6F, 0xD0));
        painter.drawImage(QRect(136, 0, 128, 128), alternate);
    }
    // Each picture draws a symbol: its grey range on the bar is wide.
    EXPECT_GE(qbtest::greyRange(bar.copy(0, 0, 128, 128)), 96) << "the status item's picture";
    EXPECT_GE(qbtest::greyRange(bar.copy(136, 0, 128, 128)), 96) << "its alternate picture";
    EXPECT_TRUE(bar.save(dir.filePath(QStringLiteral("status-item-icons.png"))));

    CFIWindow &w = CFIWindow::instance();
    w.show();
    ASSERT_TRUE(qbtest::waitUntil([&w] { return w.listbox_Quillbox->RowCount() == 3; }, 5000));
    w.lastFocus = 1;
    w.listbox_Quillbox->setSelected(0, true);
    w.listbox_Quillbox->setSelected(1, true);
    w.MoveButton_Action();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(qbtest::unseenControls(w), std::vector<std::string>());
    EXPECT_TRUE(qbtest::screenImage(w).save(dir.filePath(QStringLiteral("custom-function-installer.png"))));
}
