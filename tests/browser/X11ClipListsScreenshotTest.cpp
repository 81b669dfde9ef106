// The main window as the X server (the xcb platform under Xvfb) shows it after a few recorded
// copies: the history list with its unread dots, a favourite star and the mark of the clip that
// the viewer shows. The picture is kept in qbtest::screenshotDir() for a look. Skipped on other
// platforms.
#include "ClipListsFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace cltest;

class X11ClipLists : public ClipListsFixture {};

TEST_F(X11ClipLists, TheHistoryListAfterAFewRecordedCopies)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    recordCopy(mwtest::fieldXml(QStringLiteral("InvoiceTotal")), false, false, QStringLiteral("Invoices"));
    recordCopy(scriptXml(QStringLiteral("Find the open invoices")), true, true, QStringLiteral("Invoices"));
    recordCopy(mwtest::fieldXml(QStringLiteral("CustomerName")), true, false, QStringLiteral("Customers"));
    recordCopy(scriptXml(QStringLiteral("Print the monthly report")), true, false, QStringLiteral("Reports"));

    MainWindow &w = window();
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QBHistoryClipListBox &list = showHistory();
    ASSERT_EQ(list.ListCount(), 4);
    list.setListIndex(2);
    list.openClip(list.getListBoxSource(2), 2);
    const QImage shot = qbtest::screenImage(w);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("main-window-history.png"))));

    // What a user sees of each row: its title in a colour that stands out from the background,
    // the blue unread dot on the two unread rows only, the green mark on the row shown.
    QWidget &port = *list.viewport();
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QRect band = list.visualRect(list.model()->index(row, 0));
        EXPECT_GT(mwtest::inkPixels(mwtest::onScreen(port, QRect(band.left() + 20, band.top() + 4, 150, 18)), 64), 40)
            << "the title is readable";
        const QImage mark = mwtest::onScreen(port, QRect(band.left() + 5, band.top() + 7, 12, 12));
        EXPECT_EQ(mwtest::pixelsLike(mark, QColor(0x73, 0xAE, 0xEB)) > 10, row < 2) << "the unread dot";
        // The clip shown is the selected row: its mark is white on the grey selection; no other
        // row has a mark.
        if (row == 2) {
            EXPECT_GT(mwtest::pixelsLike(mark, Qt::white, 30), 6) << "the mark of the clip shown";
        } else {
            EXPECT_EQ(mwtest::pixelsLike(mark, QColor(0x3A, 0x98, 0x55), 50), 0);
        }
    }
}
