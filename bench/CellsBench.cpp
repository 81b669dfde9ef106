// The list cells' hot paths: an icon getter whose cache is current (asked at every paint of
// every row), one paint of a browser row with its icon and badge, and one paint of a clip-list
// row with all its marks and texts, at scale 1 and 2.
#include "toolkit/Graphics.h"
#include "ui/QBBrowserCell.h"
#include "ui/QBClipListCell.h"
#include "ui/QBTheme.h"
#include "ui/UITheme.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_SideBarIconCached(benchmark::State &state)
{
    (void)QBTheme::SideBarXMFD();
    for (auto _ : state)
        benchmark::DoNotOptimize(QBTheme::SideBarXMFD());
}
BENCHMARK(BM_SideBarIconCached);

// Paints the cell into a row of width x height points at the scale, as the list does.
template <class Paint>
void paintRows(benchmark::State &state, int width, int height, Paint paint)
{
    const int scale = int(state.range(0));
    UITheme::setScalingFactor(float(scale));
    QBTheme::clearCachesForTesting();
    QImage row(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(scale);
    for (auto _ : state) {
        QPainter painter(&row);
        toolkit::Graphics g(painter, width, height);
        paint(g);
    }
    UITheme::setScalingFactor(1.0F);
    QBTheme::clearCachesForTesting();
}

void BM_BrowserCellPaint(benchmark::State &state)
{
    QBBrowserCell cell(QStringLiteral("Custom functions"), 27, 1, 10);
    paintRows(state, 240, 24, [&](toolkit::Graphics &g) { cell.cellPaint(g, 0); });
}
BENCHMARK(BM_BrowserCellPaint)->Arg(1)->Arg(2);

void BM_ClipListCellPaint(benchmark::State &state)
{
    QBClipListCell cell;
    cell.title = QStringLiteral("Invoices::Total");
    cell.subtitle = QStringLiteral("Manage Database - Invoicing");
    cell.info = QStringLiteral("Yesterday, 14:02 - admin");
    cell.showFavorite = true;
    cell.showLoaded = true;
    cell.icon = QBTheme::ClipListXMFD();
    paintRows(state, 320, 70, [&](toolkit::Graphics &g) { cell.cellPaintSelected(g, 0); });
}
BENCHMARK(BM_ClipListCellPaint)->Arg(1)->Arg(2);

} // namespace
