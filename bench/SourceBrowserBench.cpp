// The source browser's hot paths over a history of 100,000 clips: building the fourteen smart
// folders with their unread counts (each start, with the tree) and the badge refresh of the
// history rows shown (after every recorded clip, read mark and delete), with HISTORY open and
// collapsed, and the opening of HISTORY after a refresh made while it was collapsed. Also the drag feedback,
// which runs at every drag-over event: over the row already highlighted (the common case: a row
// lookup and a comparison, then the cursor), and over a new row (the highlight drawn anew).
#include "BenchSupport.h"
#include "browser/QBBrowserListBox.h"
#include "browser/QBBrowserListControl.h"
#include "toolkit/DragItem.h"
#include "ui/QBBrowserOverlay.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Database.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClips = 100000;

// A history of its own (its data home set while a benchmark runs): kClips clips of every kind
// over the past month, a fifth of them unread.
class BrowserHistory {
public:
    BrowserHistory()
    {
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        QBHistory::shutdown();
        m_home.useAsDataHome();
        ClipStoreRegistration::install();
        (void)QBHistory::countUnread(nullptr); // creates the file
        toolkit::Database db;
        db.open(m_home.path() + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB"));
        toolkit::Transaction transaction(db);
        toolkit::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO cliphistory (flag, unread, timestamp, class, data, name) VALUES (?, ?, "
            "datetime('now', 'localtime', ?), ?, '<fmxmlsnippet/>', '')"));
        const char *const classes[] = {"XMSS", "XMSC", "XMTB", "XMFD", "XMFN", "XMLO", "XML2", "XMVL", "XMTH"};
        for (int i = 0; i < kClips; ++i) {
            insert.bindAll({i % 17 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, QStringLiteral("-%1 minutes").arg((kClips - i) / 3),
                            QString::fromLatin1(classes[i % 9])});
            insert.exec();
            insert.reset();
        }
        transaction.commit();
        // The store reopens on the file as a start finds it: the rows written by this other
        // connection copied into the file, its log empty.
        QBHistory::shutdown();
    }
    ~BrowserHistory()
    {
        QBHistory::shutdown();
        qputenv("XDG_DATA_HOME", m_previousDataHome);
    }

private:
    BenchHome m_home;
    QByteArray m_previousDataHome;
};

void BM_BrowserHistorySmartFolders(benchmark::State &state)
{
    const BrowserHistory history;
    for (auto _ : state) {
        const UIListBoxSourceArray rows = QBBrowserListControl::getHistorySmartFolders();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_BrowserHistorySmartFolders)->Unit(benchmark::kMillisecond);

// The HISTORY root with its fourteen smart folders as the list's only tree, expanded.
void loadHistoryRoot(QBBrowserListBox &list)
{
    auto root = std::make_shared<UIListBoxSource>(QStringLiteral("HISTORY"), 0);
    root->expandAction = 2;
    root->values = QBBrowserListControl::getHistorySmartFolders();
    list.LoadSource({root}, false, true);
    list.setExpanded(0, true);
}

void BM_BrowserHistoryBadgeRefresh(benchmark::State &state)
{
    const BrowserHistory history;
    QBBrowserListBox list;
    loadHistoryRoot(list);
    if (list.ListCount() != 15)
        state.SkipWithError("the history rows are not shown");
    for (auto _ : state)
        list.updateHistoryBadges(false);
}
BENCHMARK(BM_BrowserHistoryBadgeRefresh)->Unit(benchmark::kMillisecond);

// With HISTORY collapsed: the refresh after a recorded clip (the root alone), and a refresh
// followed by opening HISTORY, which counts the smart folders it passed over.
void BM_BrowserHistoryBadgeRefreshCollapsed(benchmark::State &state)
{
    const BrowserHistory history;
    QBBrowserListBox list;
    loadHistoryRoot(list);
    list.setExpanded(0, false);
    const bool thenExpand = state.range(0) != 0;
    for (auto _ : state) {
        list.updateHistoryBadges(false);
        if (thenExpand) {
            list.setExpanded(0, true);
            state.PauseTiming();
            list.setExpanded(0, false);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BrowserHistoryBadgeRefreshCollapsed)->ArgName("thenExpand")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The browser's history rows (the root and its fourteen smart folders, over an empty history of
// its own) with the overlay, as the pane lays them out.
struct DragOverList {
    BenchHome home;
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    QBBrowserListBox list;
    DragOverList()
    {
        QBHistory::shutdown();
        home.useAsDataHome();
        ClipStoreRegistration::install();
        list.resize(300, 771);
        loadHistoryRoot(list);
        list.overlayCanvas = new QBBrowserOverlay(&list);
        list.overlayCanvas->resize(list.size());
        showExposed(list);
    }
    ~DragOverList()
    {
        QBHistory::shutdown();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }
};

void BM_BrowserDragOverSameRow(benchmark::State &state)
{
    DragOverList over;
    toolkit::DragItem drag;
    drag.setPrivateRawData(QStringLiteral("qbfi"), "True");
    QBBrowserDropHandler &drops = QBBrowserDropHandler::instance();
    const int y = over.list.RowHeight() * 3 + 2;
    for (auto _ : state) {
        drops.overLay(over.list, 30, y);
        drops.overCursor(over.list, 30, y, toolkit::DragItem::ActionMove, drag);
    }
    if (over.list.targetRow != 3)
        state.SkipWithError(QStringLiteral("no row under the pointer (%1 rows)").arg(over.list.ListCount()).toUtf8().constData());
}
BENCHMARK(BM_BrowserDragOverSameRow)->Unit(benchmark::kMicrosecond);

void BM_BrowserDragOverNewRow(benchmark::State &state)
{
    DragOverList over;
    toolkit::DragItem drag;
    drag.setPrivateRawData(QStringLiteral("qbfi"), "True");
    QBBrowserDropHandler &drops = QBBrowserDropHandler::instance();
    const int height = over.list.RowHeight();
    int row = 1;
    for (auto _ : state) {
        row = row == 1 ? 2 : 1;
        drops.overLay(over.list, 30, height * row + 2);
        drops.overCursor(over.list, 30, height * row + 2, toolkit::DragItem::ActionMove, drag);
    }
    if (over.list.targetRow != row)
        state.SkipWithError("no row under the pointer");
}
BENCHMARK(BM_BrowserDragOverNewRow)->Unit(benchmark::kMicrosecond);

} // namespace
