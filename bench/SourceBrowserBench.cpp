// The source browser's hot paths over a history of 100,000 clips: building the fourteen smart
// folders with their unread counts (each start, with the tree) and the badge refresh of the
// history rows shown (after every recorded clip, read mark and delete).
#include "BenchSupport.h"
#include "browser/QBBrowserListBox.h"
#include "browser/QBBrowserListControl.h"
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

void BM_BrowserHistoryBadgeRefresh(benchmark::State &state)
{
    const BrowserHistory history;
    QBBrowserListBox list;
    auto root = std::make_shared<UIListBoxSource>(QStringLiteral("HISTORY"), 0);
    root->expandAction = 2;
    root->values = QBBrowserListControl::getHistorySmartFolders();
    list.LoadSource({root}, false, true);
    list.setExpanded(0, true);
    if (list.ListCount() != 15)
        state.SkipWithError("the history rows are not shown");
    for (auto _ : state)
        list.updateHistoryBadges(false);
}
BENCHMARK(BM_BrowserHistoryBadgeRefresh)->Unit(benchmark::kMillisecond);

} // namespace
