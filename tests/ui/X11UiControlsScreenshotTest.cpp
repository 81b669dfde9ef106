// A window with the UI library's controls as the X server (the xcb platform under Xvfb) shows
// it: a search field with its recent searches, the styled buttons, and a splitter between a
// list and a preview canvas, dragged by the mouse; every control inside the window and
// readable, the search menu open and readable. The picture is kept in qbtest::screenshotDir()
// for a look. Skipped on other platforms.
#include "SplitterTestSupport.h"
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"

#include "ui/NSSearchFieldControl.h"
#include "ui/UIBorderlessButton.h"
#include "ui/UIPreviewCanvas.h"
#include "ui/UIRecessedButton.h"
#include "ui/UIRoundBezelButton.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace splittertest;

TEST(X11UiControls, ASplitterBetweenTwoPanesASearchFieldAndTheStyledButtons)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    auto window = makeWindow(640, 420);
    window->setTitle(QStringLiteral("UI library controls"));

    // The search-scope bar: recessed scope buttons, then the find bar's buttons.
    auto *search = new NSSearchFieldControl(window.get());
    search->setBounds(12, 10, 250, 26);
    auto *scopeName = new UIRecessedButton(window.get(), QStringLiteral("Name"));
    scopeName->setBounds(276, 12, 60, 22);
    auto *scopeText = new UIRecessedButton(window.get(), QStringLiteral("Text"));
    scopeText->setBounds(340, 12, 60, 22);
    auto *find = new UIRoundBezelButton(window.get(), QStringLiteral("Find"));
    find->setBounds(420, 12, 60, 22);
    auto *replace = new UIRoundBezelButton(window.get(), QStringLiteral("Replace All"));
    replace->setBounds(486, 12, 100, 22);
    auto *close = new UIBorderlessButton(window.get(), QStringLiteral("Done"));
    close->setBounds(592, 12, 40, 22);

    // The viewer: a list, a 1-point bar painted as the main window's list bar, a preview.
    auto *list = new toolkit::Listbox(window.get());
    list->setBounds(0, 46, 200, 374);
    list->setLocks(true, true, false, true);
    for (const char *name : {"Customers", "Invoices", "Line Items", "Products", "Vendors"})
        list->AddRow(QString::fromLatin1(name));
    auto *bar = new SmartSplitter(window.get());
    bar->setBounds(200, 46, 1, 374);
    bar->setLocks(true, true, false, true);
    bar->AutoAttachEdge = 5;
    bar->paintHandler = [](SmartSplitter &, toolkit::Graphics &g) {
        g.setForeColor(QColor(0x7F, 0x7F, 0x7F));
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    auto *preview = new UIPreviewCanvas(window.get());
    preview->setBounds(201, 46, 439, 374);
    preview->setLocks(true, true, true, true);
    preview->showLabel = true;
    preview->label = QStringLiteral("No Selection");

    window->ensureOpen();
    search->loadMenu(QString());
    search->View()->setRecentSearches({QStringLiteral("Invoice"), QStringLiteral("Customer ID"), QStringLiteral("Total")});
    search->View()->setText(QStringLiteral("Invoice"));
    scopeName->setState(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    dragBar(bar, 40);
    ASSERT_EQ(bar->position(), 240);
    EXPECT_EQ(list->Width(), 240);
    EXPECT_EQ(preview->Left(), 241);

    EXPECT_EQ(qbtest::unseenControls(*window), std::vector<std::string>());
    // The buttons' captions and the preview's label stand out from their backgrounds.
    for (QWidget *control : std::initializer_list<QWidget *>{scopeName, scopeText, find, replace, close}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*control), 64), 20);
    }
    EXPECT_GT(qbtest::inkPixels(qbtest::screenImage(*preview), 64), 40) << "No Selection";
    EXPECT_EQ(qbtest::readableRows(*list, 5), 5);

    // The search menu, open below the field, on the screen and readable.
    QRect popup;
    const QImage withMenu = qbtest::grabWithPopup(*window, [&] { search->View()->popUpSearchMenu(); }, &popup);
    ASSERT_FALSE(withMenu.isNull());
    const QString path = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("ui-controls.png"));
    ASSERT_TRUE(withMenu.save(path));
    EXPECT_GT(qbtest::inkPixels(withMenu.copy(popup), 64), 5 * 20) << "the menu's five texts";
    EXPECT_EQ(search->View()->menuTexts(),
              (QStringList{"Clear", "-", "Recent Searches", "Invoice", "Customer ID", "Total"}));
    window->close();
}
