// The history store's hot paths over a history of 100,000 clips: a smart-folder list with its
// rows (each click on a folder), a search (each keystroke in the search field), the unread
// count (each badge refresh) and recording one clip (each FileMaker copy).
//
// The lists of all clips, of one kind, of today's and of a search are each compared, iteration
// by iteration, like with like (see listRows):
//   x_sqlite3      quillbox_history_list (the store's list as a program of its own) against the
//                  sqlite3 program printing the same columns of the same rows from the same
//                  file, whole process against whole process (start, open, list, exit): the
//                  clock runs from the program's start to its exit. Each iteration is one pair,
//                  in turn the program first and sqlite3 first, both on the same two cores
//                  with this process's threads off them; x_sqlite3 is the median of the pairs'
//                  ratios (with x_sqlite3_min, _max and _sums);
//   x_sqlite3_api  the list made and freed in this process on a warm store against sqlite3's C
//                  API stepping the same statement in this process, on a warm connection of its
//                  own, reading each column's text as the program does to print it: warm
//                  against warm, the price of the rows themselves.
// Goal (the "goal" counter, goal_met): each list's process at most 1.2 times the sqlite3
// program. bytes_per_row is what a listed row keeps while the list stands (malloc's bytes in
// use and the huge blocks it holds) and page_faults the pages a warm list touches afresh: figures that do not depend
// on the machine's load. The warm list of all clips is measured again right after an idle spell
// gave the freed memory back ("afterIdle"): every page of the rows is then touched afresh, as
// the sqlite3 program's are.
#include "BenchSupport.h"
#include "ProgramRun.h"
#include "clips/QBHistoryClip.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Database.h"
#include "toolkit/HugeBlocks.h"
#include "toolkit/Memory.h"

#include <QDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int kClips = 100000;

// The history's file, once ensureHistory has made it.
QString &historyFile()
{
    static QString path;
    return path;
}

// A history of kClips clips of every kind over the past month, built once for the file. Each
// row has a name as the recorder writes it: its kind's name, every tenth one a name of its own.
void ensureHistory()
{
    static std::unique_ptr<BenchHome> home;
    if (home) {
        enterBenchHome(*home);
        return;
    }
    home = std::make_unique<BenchHome>();
    enterBenchHome(*home);
    ClipStoreRegistration::install();
    (void)QBHistory::countUnread(nullptr); // creates the file

    toolkit::Database db;
    historyFile() = home->path() + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB");
    db.open(historyFile());
    toolkit::Transaction transaction(db);
    toolkit::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, comment, version, "
        "clipboardAsText, author, name) VALUES (?, ?, '', ?, datetime('now', 'localtime', ?), ?, ?, ?, '1', ?, "
        "'bench', ?)"));
    const char *const classes[] = {"XMSS", "XMSC", "XMTB", "XMFD", "XMFN", "XMLO", "XML2", "XMVL", "XMTH"};
    for (int i = 0; i < kClips; ++i) {
        const QString step = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                            "name=\"Comment\"><Text>note %1</Text></Step></fmxmlsnippet>")
                                 .arg(i);
        insert.bindAll({i % 17 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, QStringLiteral("Window %1").arg(i % 50),
                        QStringLiteral("-%1 minutes").arg((kClips - i) / 3), QString::fromLatin1(classes[i % 9]),
                        step.toUtf8(), QStringLiteral("comment %1").arg(i), QStringLiteral("Comment note %1").arg(i),
                        i % 10 == 0 ? QStringLiteral("Clip %1").arg(i)
                                    : QBClip::GetClipClassName(QString::fromLatin1(classes[i % 9]))});
        insert.exec();
        insert.reset();
    }
    transaction.commit();
    // The store reopens on the file as a start finds it: the rows written by this other
    // connection copied into the file, its log empty.
    QBHistory::shutdown();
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

// The bytes the rows of a list keep while it stands, per row: on the heap and in the huge
// blocks a long list's rows lie in.
std::size_t bytesInUse()
{
    return toolkit::heapSample().inUse + toolkit::hugeBlocksInUse() * toolkit::kHugeBlockBytes;
}

double heapBytesPerRow(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    const std::size_t before = bytesInUse();
    const QList<UIListBoxSourcePtr> list = QBHistory::getClips(row, search);
    const std::size_t after = bytesInUse();
    return list.isEmpty() || after < before ? 0.0 : double(after - before) / double(list.size());
}

// The minor page faults of the process so far: each is a page of memory touched for the first
// time (or again after it was given back), which costs far more on a virtual machine than its
// use.
long minorFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

enum class Heap { Warm, AfterIdle };

// Runs the list as a benchmark, like with like, both ways in one run:
//   whole process against whole process: quillbox_history_list (start, open the history, make
//   the folder's list through the store, free it, end; `program` are its arguments) is the
//   benchmark's time, beside the sqlite3 program printing the same columns of the same rows
//   (the condition written out), in pairs in turn: x_sqlite3, with its goal and goal_met;
//   warm against warm, in this process: the list made and freed through the store (warm_ms)
//   beside sqlite3's C API stepping the same statement on a connection of its own
//   (sqlite3_api_ms): x_sqlite3_api.
// With Heap::AfterIdle the freed memory is given back before each warm list (outside the
// measure, as the idle timer does it).
void listRows(benchmark::State &state, const QString &condition, const QStringList &program,
              const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search, Heap heap = Heap::Warm)
{
    ensureHistory();
    const QString sql = QLatin1String(kListColumns) + condition + QLatin1String(kListOrder);
    PairedReference sqlite3({QStringLiteral("sqlite3"), historyFile(), sql});
    const QStringList own = QStringList{QStringLiteral(QB_HISTORY_LIST)} + program;
    SqliteSteps steps(historyFile());
    (void)QBHistory::getClips(row, search); // warm: the file's pages and the store's connection
    if (!runProcess(own).ok) {
        state.SkipWithError("quillbox_history_list did not run");
        return;
    }
    qint64 rows = 0;
    long faults = 0;
    double warmSeconds = 0;
    // Both programs on the same two cores, and every thread of this process (those earlier
    // benchmarks left too) off them: what ran before in a whole run does not share them.
    const cpu_set_t cores = benchmarkCores();
    const ThreadsOffCores offCores(cores);
    sqlite3.setCores(cores);
    for (auto _ : state) {
        const bool ran = sqlite3.iterateInTurn(state, [&] {
            const ProcessRun run = runProcess(own, cores);
            if (!run.ok)
                state.SkipWithError("quillbox_history_list did not run");
            return run.seconds;
        });
        if (!ran)
            return;
        state.PauseTiming();
        const bool stepped = steps.run(sql.toUtf8());
        if (heap == Heap::AfterIdle)
            toolkit::trimHeap();
        const long before = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        {
            // Freed inside the measure too: the sqlite3 program's time includes its exit.
            const QList<UIListBoxSourcePtr> list = QBHistory::getClips(row, search);
            rows = list.size();
            benchmark::DoNotOptimize(list);
        }
        warmSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        faults += minorFaults() - before;
        state.ResumeTiming();
        if (!stepped) {
            state.SkipWithError("sqlite3's C API could not run the statement");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["page_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["goal"] = 1.2;
    sqlite3.report(state, QStringLiteral("sqlite3"));
    if (state.counters.count("x_sqlite3"))
        state.counters["goal_met"] = state.counters["x_sqlite3"].value <= 1.2 ? 1 : 0;
    if (steps.meanMilliseconds() > 0 && runs > 0) {
        const double warmMs = 1000.0 * warmSeconds / runs;
        state.counters["warm_ms"] = warmMs;
        state.counters["sqlite3_api_ms"] = steps.meanMilliseconds();
        state.counters["x_sqlite3_api"] = warmMs / steps.meanMilliseconds();
    }
    state.counters["bytes_per_row"] = heapBytesPerRow(row, search);
}

// One kind of clip: a ninth of the history.
void BM_HistorySmartFolderRows(benchmark::State &state)
{
    listRows(state, QStringLiteral("where class='XMFD'"), {QStringLiteral("XMFD")}, folder({{"class", "XMFD"}}),
             nullptr);
}
BENCHMARK(BM_HistorySmartFolderRows)->Unit(benchmark::kMillisecond);

void BM_HistoryAllRows(benchmark::State &state)
{
    listRows(state, QString(), {QStringLiteral("all")}, folder({}), nullptr);
}
BENCHMARK(BM_HistoryAllRows)->Unit(benchmark::kMillisecond);

// The price of giving freed memory back once the program is idle: the warm list of all clips
// made after an idle spell gave the freed memory of the last one back (BM_HistoryAllRows makes
// it again at once, reusing that memory).
void BM_HistoryAllRowsAfterIdle(benchmark::State &state)
{
    listRows(state, QString(), {QStringLiteral("all")}, folder({}), nullptr, Heap::AfterIdle);
}
BENCHMARK(BM_HistoryAllRowsAfterIdle)->Unit(benchmark::kMillisecond);

void BM_HistoryTodayRows(benchmark::State &state)
{
    listRows(state, QStringLiteral("where timestamp >= datetime ('now','localtime','start of day')"),
             {QStringLiteral("today")}, folder({{"timefilter", 1}}), nullptr);
}
BENCHMARK(BM_HistoryTodayRows)->Unit(benchmark::kMillisecond);

void BM_HistorySearch(benchmark::State &state)
{
    const auto search = std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{"searchString", "note 4242"}, {"field", 1}, {"class", ""}});
    listRows(state,
             QStringLiteral("where (window LIKE '%note 4242%' or comment LIKE '%note 4242%' or "
                            "CAST(data AS TEXT) LIKE '%note 4242%')"),
             {QStringLiteral("all"), QStringLiteral("note 4242")}, folder({}), search);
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
