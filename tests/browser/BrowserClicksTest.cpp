// Clicks on the source browser as the user makes them: mouse events given to the main window at a
// row's place, so that the window finds the widget under the pointer itself. A click on a
// disclosure triangle opens the folder, a click on a smart folder selects it and fills the clip
// list, and a double click on a clip there shows it in the viewer.
#include "SourceBrowserFixture.h"

#include "browser/ClipListPanes.h"
#include "browser/QBHistoryClipListBox.h"
#include "stores/ClipStoreRegistration.h"

#include <QScrollBar>
#include <QTest>

using namespace browsertest;

class BrowserClicks : public SourceBrowserFixture {
protected:
    void SetUp() override
    {
        SourceBrowserFixture::SetUp();
        ClipStoreRegistration::install();
        m_previousClipLists = ClipListPanes::install();
    }
    void TearDown() override
    {
        MainWindow::discard();
        MainWindowPanes::setClipListFactory(m_previousClipLists);
        SourceBrowserFixture::TearDown();
    }

    // Where a point of a list's viewport lies in the main window.
    static QPoint inWindow(toolkit::Listbox &listbox, const QPoint &at) { return listbox.viewport()->mapTo(&window(), at); }
    static QRect cellOf(toolkit::Listbox &listbox, int row) { return listbox.visualRect(listbox.listModel().index(row, 0)); }

    static void click(const QPoint &at) { QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, at); }
    static void doubleClick(const QPoint &at) { QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {}, at); }

private:
    MainWindowPanes::ClipListFactory m_previousClipLists;
};

TEST_F(BrowserClicks, TriangleOpensAndRowsSelectThroughTheWindow)
{
    const QBHistoryClipPtr clip = storedHistoryClip(QStringLiteral("Clicked"));
    MainWindow &w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The triangle of the HISTORY title row, at the start of its row.
    const int history = rowOf(QStringLiteral("HISTORY"));
    ASSERT_GE(history, 0);
    ASSERT_FALSE(list().Expanded(history));
    const QRect title = cellOf(list(), history);
    click(inWindow(list(), QPoint(title.x() + toolkit::Listbox::kDisclosureWidth / 2, title.center().y())));
    ASSERT_TRUE(list().Expanded(history));
    const int today = rowOf(QStringLiteral("Today"));
    ASSERT_GT(today, history);

    // A click on the smart folder selects it, and the clip list shows its clips.
    click(inWindow(list(), cellOf(list(), today).center()));
    EXPECT_EQ(list().ListIndex(), today);
    QBClipListController &controller = *w.theQBClipListController();
    ASSERT_EQ(controller.source, modelOf(QStringLiteral("Today")));
    QBClipListBox *clips = controller.listOf(2);
    ASSERT_NE(clips, nullptr);
    ASSERT_EQ(clips->ListCount(), 1);

    // A double click on the clip shows it in the viewer.
    doubleClick(inWindow(*clips, cellOf(*clips, 0).center()));
    EXPECT_EQ(clips->ListIndex(), 0);
    const std::shared_ptr<QBClip> shown = w.clipViewer()->currentClip();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->clipBoardAsString(), clip->clipBoardAsString());
}


TEST_F(BrowserClicks, HistoryPaintsItsFirstScreenOnceWithItsScrollBar)
{
    // More clips than the list shows at once, all in its first page.
    const int total = QBHistoryClipListBox::kFirstPage - 1;
    for (int i = 0; i < total; ++i)
        storedHistoryClip(QStringLiteral("F%1").arg(i));
    MainWindow &w = window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto &clips = dynamic_cast<QBHistoryClipListBox &>(*w.theQBClipListController()->listOf(2));
    ASSERT_FALSE(clips.isVisible()) << "the history list was never shown";

    // Each paint of the list's rows: the rows the view knew, its scroll bar, its width.
    struct Paint {
        int rows;
        bool scrollBar;
        int width;
    };
    QList<Paint> paints;
    auto watch = std::make_unique<qbtest::PaintWatch>(clips.viewport(), [&] {
        paints.append({clips.committedRowCount(), clips.verticalScrollBar()->isVisible(), clips.viewport()->width()});
    });

    click(inWindow(list(), cellOf(list(), rowOf(QStringLiteral("HISTORY"))).center()));
    ASSERT_TRUE(qbtest::spinUntil([&] { return !paints.isEmpty() && clips.verticalScrollBar()->isVisible(); }));
    for (int pass = 0; pass < 10; ++pass) // a repaint for the scroll bar would come in these passes
        QCoreApplication::processEvents();
    watch.reset();

    ASSERT_EQ(clips.ListCount(), total);
    ASSERT_GT(total * clips.RowHeight(), clips.viewport()->height()) << "more rows than fit";
    ASSERT_FALSE(paints.isEmpty());
    EXPECT_EQ(paints.first().rows, total);
    EXPECT_TRUE(paints.first().scrollBar) << "the first screen shows its scroll bar";
    EXPECT_EQ(paints.first().width, clips.viewport()->width()) << "at the width the scroll bar leaves";
    EXPECT_EQ(paints.size(), 1) << "the first screen is drawn once";
}
