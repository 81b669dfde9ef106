// Pictures of the opened status-bar menu (with its History submenu open) and of the custom
// function installer on the real display, kept in the screenshot folder for a look.
#include "StatusMenuTestSupport.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>

using namespace smtest;

class X11StatusMenuScreenshot : public StatusMenuTest {};

TEST_F(X11StatusMenuScreenshot, TheOpenedMenuAndTheInstaller)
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
    EXPECT_TRUE(qmenu.grab().toImage().save(dir.filePath(QStringLiteral("status-menu.png"))));
    EXPECT_TRUE(history->menu()->grab().toImage().save(dir.filePath(QStringLiteral("status-menu-history.png"))));
    EXPECT_TRUE(recent->menu()->grab().toImage().save(dir.filePath(QStringLiteral("status-menu-recent.png"))));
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
    EXPECT_TRUE(bar.save(dir.filePath(QStringLiteral("status-item-icons.png"))));

    CFIWindow &w = CFIWindow::instance();
    w.show();
    ASSERT_TRUE(qbtest::waitUntil([&w] { return w.listbox_Quillbox->RowCount() == 3; }, 5000));
    w.lastFocus = 1;
    w.listbox_Quillbox->setSelected(0, true);
    w.listbox_Quillbox->setSelected(1, true);
    w.MoveButton_Action();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.grab().toImage().save(dir.filePath(QStringLiteral("custom-function-installer.png"))));
}
