// The history store's hot paths over a history of 100,000 clips: a smart-folder list with its
// rows (each click on a folder), a search (each keystroke in the search field), the unread
// count (each badge refresh) and recording one clip (each FileMaker copy). The lists of all
// clips, of today's and of a search are each paired, iteration by iteration, with the sqlite3
// program printing the same columns of the same rows of the same file as a whole process
// (x_sqlite3: the list's time, rows freed included, as a multiple of the program's). The list of
// all clips is measured again right after an idle spell gave the freed memory back.
#include "BenchSupport.h"
#include "clips/QBHistoryClip.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Database.h"
#include "toolkit/Memory.h"

#include <QDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClips = 100000;

// The history's file, once ensureHistory has made it.
QString &historyFile()
{
    static QString path;
    return path;
}

// A history of kClips clips of every kind over the past month, built once for the file.
void ensureHistory()
{
    static std::unique_ptr<BenchHome> home;
    if (home)
        return;
    home = std::make_unique<BenchHome>();
    home->useAsDataHome();
    ClipStoreRegistration::install();
    (void)QBHistory::countUnread(nullptr); // creates the file

    toolkit::Database db;
    historyFile() = home->path() + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB");
    db.open(historyFile());
    toolkit::Transaction transaction(db);
    toolkit::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, comment, version, "
        "clipboardAsText, author, name) VALUES (?, ?, '', ?, datetime('now', 'localtime', ?), ?, ?, ?, '1', ?, "
        "'bench', '')"));
    const char *const classes[] = {"XMSS", "XMSC", "XMTB", "XMFD", "XMFN", "XMLO", "XML2", "XMVL", "XMTH"};
    for (int i = 0; i < kClips; ++i) {
        const QString step = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                            "name=\"Comment\"><Text>note %1</Text></Step></fmxmlsnippet>")
                                 .arg(i);
        insert.bindAll({i % 17 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, QStringLiteral("Window %1").arg(i % 50),
                        QStringLiteral("-%1 minutes").arg((kClips - i) / 3), QString::fromLatin1(classes[i % 9]),
                        step.toUtf8(), QStringLiteral("comment %1").arg(i), QStringLiteral("Comment note %1").arg(i)});
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

UIListBoxSourcePtr folder(std::initializer_list<std::pair<QVariant, QVariant>> info)
{
    auto row = std::make_shared<UIListBoxSource>(QStringLiteral("folder"), 0);
    row->extendedInfo = std::make_shared<toolkit::Dictionary>(info);
    return row;
}

// The columns and order of the history's clip lists; the conditions are those of the folders
// and the search below, written out.
const char kListColumns[] = "SELECT class, timestamp, window, comment, version, unread,  flag, clipboardAsText, "
                            "author, name, _K1_ID from cliphistory ";
const char kListOrder[] = " order by _K1_ID desc";

// Runs the list as a benchmark beside the sqlite3 program printing the same columns of the
// same rows (the condition written out), and reports the ratio.
void listRows(benchmark::State &state, const QString &condition, const UIListBoxSourcePtr &row,
              const toolkit::DictionaryPtr &search)
{
    ensureHistory();
    PairedReference sqlite3({QStringLiteral("sqlite3"), historyFile(),
                             QLatin1String(kListColumns) + condition + QLatin1String(kListOrder)});
    qint64 rows = 0;
    for (auto _ : state) {
        const bool ran = sqlite3.iterate(state, [&] {
            // Freed inside the measure too: the sqlite3 program's time includes its exit.
            const QList<UIListBoxSourcePtr> list = QBHistory::getClips(row, search);
            rows = list.size();
            benchmark::DoNotOptimize(list);
        });
        if (!ran)
            return;
    }
    state.counters["rows"] = double(rows);
    sqlite3.report(state, QStringLiteral("sqlite3"));
}

void BM_HistorySmartFolderRows(benchmark::State &state)
{
    ensureHistory();
    const UIListBoxSourcePtr fields = folder({{"class", "XMFD"}}); // one ninth of the history
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<UIListBoxSourcePtr> list = QBHistory::getClips(fields, nullptr);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_HistorySmartFolderRows)->Unit(benchmark::kMillisecond);

void BM_HistoryAllRows(benchmark::State &state)
{
    listRows(state, QString(), folder({}), nullptr);
}
BENCHMARK(BM_HistoryAllRows)->Unit(benchmark::kMillisecond);

// The price of giving freed memory back once the program is idle: arg 0 lists again at once
// (the freed memory of the last listing reused), arg 1 after an idle spell gave it back
// (trimHeap, outside the measure, as the idle timer does it).
void BM_HistoryAllRowsAfterIdle(benchmark::State &state)
{
    ensureHistory();
    const UIListBoxSourcePtr all = folder({});
    (void)QBHistory::getClips(all, nullptr); // warm: the file's pages and the statement
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            toolkit::trimHeap();
            state.ResumeTiming();
        }
        const QList<UIListBoxSourcePtr> list = QBHistory::getClips(all, nullptr);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_HistoryAllRowsAfterIdle)->ArgName("afterIdle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HistoryTodayRows(benchmark::State &state)
{
    listRows(state, QStringLiteral("where timestamp >= datetime ('now','localtime','start of day')"),
             folder({{"timefilter", 1}}), nullptr);
}
BENCHMARK(BM_HistoryTodayRows)->Unit(benchmark::kMillisecond);

void BM_HistorySearch(benchmark::State &state)
{
    const auto search = std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{"searchString", "note 4242"}, {"field", 1}, {"class", ""}});
    listRows(state,
             QStringLiteral("where (window LIKE '%note 4242%' or comment LIKE '%note 4242%' or "
                            "CAST(data AS TEXT) LIKE '%note 4242%')"),
             folder({}), search);
}
BENCHMARK(BM_HistorySearch)->Unit(benchmark::kMillisecond);

void BM_HistoryUnreadCount(benchmark::State &state)
{
    ensureHistory();
    const UIListBoxSourcePtr today = folder({{"timefilter", 1}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(QBHistory::countUnread(today));
        benchmark::DoNotOptimize(QBHistory::countUnread(nullptr));
    }
}
BENCHMARK(BM_HistoryUnreadCount)->Unit(benchmark::kMillisecond);

void BM_HistoryInsertClip(benchmark::State &state)
{
    ensureHistory();
    auto clip = std::make_shared<QBHistoryClip>();
    clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" "
                                      "fieldType=\"Normal\" name=\"Surname\"/></fmxmlsnippet>"),
                       false);
    clip->unread = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(QBHistory::save(clip, false));
}
BENCHMARK(BM_HistoryInsertClip)->Unit(benchmark::kMicrosecond);

} // namespace
