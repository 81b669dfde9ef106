// The toolkit's list box on 100,000 rows: adding them, expanding a folder of 10,000 rows in the
// middle, scrolling from the top to the bottom (100 jumps, each painted, as dragging the scroll
// thumb does), painting one screenful, and sorting. Each reports the process's peak memory.
#include "BenchSupport.h"
#include "toolkit/Listbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QWindow>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kChildren = 10000;

// The process's peak resident memory in MB (VmHWM), 0 where the system does not say.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

const QStringList &texts()
{
    static const QStringList all = [] {
        QStringList out;
        out.reserve(kRows);
        QRandomGenerator random(42);
        for (int i = 0; i < kRows; ++i)
            out.append(QStringLiteral("Clip %1 %2").arg(random.bounded(1000000)).arg(i));
        return out;
    }();
    return all;
}

class BenchList : public toolkit::Listbox {
public:
    BenchList()
    {
        setHierarchical(true);
        setColumnCount(2);
        setColumnWidths(QStringLiteral("*,80"));
        resize(400, 600);
    }
    // Adds kRows rows, with a folder at the middle, and lets the view take them.
    void load()
    {
        const QStringList &all = texts();
        for (int i = 0; i < kRows; ++i) {
            if (i == kRows / 2)
                AddFolder(all.at(i));
            else
                AddRow(all.at(i));
        }
        settle();
    }
    // Commits the rows and lays the view out, as the next turn of the event loop would.
    void settle() { benchmark::DoNotOptimize(RowFromXY(5, 5)); }
    // Shows the list and waits until it can paint.
    void showNow() { showExposed(*this); }
    // Paints the list now; answers the number of cells painted.
    int paintNow()
    {
        m_cellsPainted = 0;
        viewport()->repaint();
        return m_cellsPainted;
    }

protected:
    bool Event_CellBackgroundPaint(toolkit::Graphics &, int, int) override
    {
        ++m_cellsPainted;
        return false;
    }
    void Event_ExpandRow(int) override
    {
        const QStringList &all = texts();
        for (int i = 0; i < kChildren; ++i)
            AddRow(all.at(i));
    }

private:
    int m_cellsPainted = 0;
};

void BM_ListboxAdd100000Rows(benchmark::State &state)
{
    (void)texts();
    for (auto _ : state) {
        BenchList list;
        list.load();
        benchmark::DoNotOptimize(list.ListCount());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListboxAdd100000Rows)->Unit(benchmark::kMillisecond);

void BM_ListboxExpandAFolderOf10000RowsInTheMiddle(benchmark::State &state)
{
    BenchList list;
    list.load();
    for (auto _ : state) {
        list.setExpanded(kRows / 2, true);
        list.settle();
        state.PauseTiming();
        list.setExpanded(kRows / 2, false);
        list.settle();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListboxExpandAFolderOf10000RowsInTheMiddle)->Unit(benchmark::kMillisecond);

void BM_ListboxScrollFromTopToBottom(benchmark::State &state)
{
    BenchList list;
    list.load();
    list.showNow();
    const int steps = 100;
    int cells = 0;
    for (auto _ : state) {
        for (int step = 0; step <= steps; ++step) {
            list.setScrollPosition(step * kRows / steps);
            cells += list.paintNow();
        }
    }
    if (cells == 0)
        state.SkipWithError("nothing was painted");
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListboxScrollFromTopToBottom)->Unit(benchmark::kMillisecond);

void BM_ListboxPaintOneScreen(benchmark::State &state)
{
    BenchList list;
    list.load();
    list.showNow();
    list.setScrollPosition(kRows / 3);
    int cells = 0;
    for (auto _ : state)
        cells = list.paintNow();
    state.counters["cells"] = cells;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListboxPaintOneScreen)->Unit(benchmark::kMicrosecond);

void BM_ListboxSort100000Rows(benchmark::State &state)
{
    BenchList list;
    list.load();
    list.setSortedColumn(0);
    int direction = 1;
    for (auto _ : state) {
        list.setColumnSortDirection(0, direction);
        list.Sort();
        list.settle();
        direction = -direction;
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListboxSort100000Rows)->Unit(benchmark::kMillisecond);

} // namespace
