// The Manage Database palette and the occurrence selector, each filled from the table report of
// the file Invoices, as the X server shows them: every control inside its window's frame and
// every label and button readable. Their pictures are kept in the screenshot folder for a look.
#include "PaletteTestSupport.h"

#include "common/ScreenPixels.h"
#include "filemaker/FileMakerFile.h"
#include "palettes/PalletTabPanel.h"
#include "palettes/vexSearchController.h"

#include <QDir>
#include <QTest>

using namespace pltest;

class X11PaletteScreenshot : public PaletteTest {};

TEST_F(X11PaletteScreenshot, ThePaletteAndTheSelectorShowEveryControlReadably)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform";
    const QDir dir(qbtest::screenshotDir());
    openManageDatabase();
    PalletWindow &p = PalletWindow::instance();
    p.show();
    tableReport(kInvoicesTables);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QBManageDatabasePalletControl &c = *p.mDatabasePalletController;
    EXPECT_EQ(c.occurrenceList->RowCount(), 6);
    c.occurrenceList->setListIndex(2);
    EXPECT_EQ(qbtest::unseenControls(p), QStringList());
    EXPECT_TRUE(qbtest::screenImage(p).save(dir.filePath(QStringLiteral("palette.png"))));
    // The tab bar alone, enlarged four times.
    const QImage bar = qbtest::screenImage(*c.tabControlCanvas);
    EXPECT_TRUE(bar.scaled(bar.size() * 4).save(dir.filePath(QStringLiteral("palette-tab-bar.png"))));
    // Searching "inv" with the base table Invoices chosen.
    c.popupBaseTables->setListIndex(2);
    c.searchFieldController->View()->setText(QStringLiteral("inv"));
    c.searchAction(QString());
    EXPECT_EQ(c.occurrenceList->RowCount(), 2);
    EXPECT_EQ(qbtest::unseenControls(p), QStringList());
    EXPECT_TRUE(qbtest::screenImage(p).save(dir.filePath(QStringLiteral("palette-filtered.png"))));

    vexWindow &w = vexWindow::instance();
    w.move(40, 40); // beside the palette, which stands at the screen's right edge
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The palette's choice (row 2) is the file's for the selector too, by row number: no filter here.
    invoices()->selectedBaseTableIndex = -1;
    w.btnCurrentLayoutOccurrence_Action(); // the window fills at its first refresh
    EXPECT_EQ(w.occurrenceList->RowCount(), 6);
    w.occurrenceList->setListIndex(1);
    EXPECT_TRUE(QRect(QPoint(0, 0), w.screen()->size()).contains(w.frameGeometry()))
        << "on the screen: " << w.frameGeometry().x() << "," << w.frameGeometry().y();
    EXPECT_EQ(qbtest::unseenControls(w), QStringList());
    EXPECT_TRUE(qbtest::screenImage(w).save(dir.filePath(QStringLiteral("occurrence-selector.png"))));
}
