// The UI library's list boxes on 100,000 row models: loading them through LoadSource (with
// sorting, with kept state), scrolling the loaded list from top to bottom with every row painted
// by a custom cell, a selection change reported to the owner, sorting a column by the collator,
// and the collator alone.
#include "BenchSupport.h"
#include "ui/UICustomCell.h"
#include "ui/UIListBoxwithCustomCell.h"
#include "ui/UnicodeCollator.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

UIListBoxSourceArray models()
{
    UIListBoxSourceArray rows;
    rows.reserve(kRows);
    QRandomGenerator random(7);
    for (int i = 0; i < kRows; ++i) {
        auto model = std::make_shared<UIListBoxSource>(QStringLiteral("Clip %1").arg(random.bounded(1000000)), 0, 1);
        model->sortValue = int(random.bounded(1000000));
        if (i % 1000 == 0) // a folder now and then, its children added only when it opens
            model->values = {std::make_shared<UIListBoxSource>(QStringLiteral("child"))};
        rows.append(model);
    }
    return rows;
}

// The list of the clip lists' kind: one standard cell per row, made as the row is filled.
class BenchList : public UIListBoxwithCustomCell {
public:
    BenchList()
    {
        setDefaultRowHeight(20);
        resize(400, 600);
        changeHandler = [this](const UIListBoxSourceArray &selected) { reported += int(selected.size()); };
    }
    int reported = 0;
    void settle() { benchmark::DoNotOptimize(RowFromXY(5, 5)); }
    void showNow() { showExposed(*this); }
    void SetRowItems(const UIListBoxSourcePtr &model) override
    {
        UIListbox::SetRowItems(model);
        customCell(LastIndex(), 0, std::make_shared<UICustomCell>(model->title, model->counter, model->level));
    }
};

void BM_UIListboxLoadSource100000Rows(benchmark::State &state)
{
    const UIListBoxSourceArray rows = models();
    const bool sort = state.range(0) != 0;
    for (auto _ : state) {
        BenchList list;
        list.LoadSource(rows, false, sort);
        list.settle();
        benchmark::DoNotOptimize(list.ListCount());
    }
}
BENCHMARK(BM_UIListboxLoadSource100000Rows)->Arg(0)->Arg(1)->ArgNames({"sorted"})->Unit(benchmark::kMillisecond);

void BM_UIListboxReloadKeepingState(benchmark::State &state)
{
    const UIListBoxSourceArray rows = models();
    BenchList list;
    list.LoadSource(rows);
    for (int row = 0; row < 5000; row += 50)
        list.setSelected(row, true);
    for (auto _ : state) {
        list.LoadSource(rows, true);
        list.settle();
    }
}
BENCHMARK(BM_UIListboxReloadKeepingState)->Unit(benchmark::kMillisecond);

void BM_UIListboxLoadAndScrollThroughEveryRow(benchmark::State &state)
{
    const UIListBoxSourceArray rows = models();
    for (auto _ : state) {
        BenchList list;
        list.LoadSource(rows);
        list.showNow();
        for (int step = 0; step <= 100; ++step) {
            list.setScrollPosition(step * kRows / 100);
            list.viewport()->repaint();
        }
    }
}
BENCHMARK(BM_UIListboxLoadAndScrollThroughEveryRow)->Unit(benchmark::kMillisecond);

void BM_UIListboxSelectionChangeReported(benchmark::State &state)
{
    BenchList list;
    list.LoadSource(models());
    int row = 0;
    for (auto _ : state) {
        list.setListIndex(row);
        row = (row + 997) % kRows;
    }
    benchmark::DoNotOptimize(list.reported);
}
BENCHMARK(BM_UIListboxSelectionChangeReported)->Unit(benchmark::kMillisecond);

void BM_UIListboxSortColumnByCollator(benchmark::State &state)
{
    BenchList list;
    list.LoadSource(models());
    list.setSortedColumn(0);
    int direction = 1;
    for (auto _ : state) {
        list.setColumnSortDirection(0, direction);
        list.Sort();
        list.settle();
        direction = -direction;
    }
}
BENCHMARK(BM_UIListboxSortColumnByCollator)->Unit(benchmark::kMillisecond);

void BM_UnicodeCollatorCompare(benchmark::State &state)
{
    const QString a = QStringLiteral("Script step Clip 1234 Résumé");
    const QString b = QStringLiteral("script step clip 1234 résumé");
    for (auto _ : state)
        benchmark::DoNotOptimize(UnicodeCollator::Compare(a, b));
}
BENCHMARK(BM_UnicodeCollatorCompare);

} // namespace
