// The FileMaker model's hot paths: a table report of a large solution (3,000 table occurrences)
// into the schema cache and the file's lists, FileMaker's window flushes (a report for every
// redraw of its front window), and the table lookup of the occurrence selector.
#include "BenchSupport.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"
#include "filemaker/vexDB.h"
#include "platform/DistributedNotificationCenterDouble.h"
#include "platform/RunningApplicationsDouble.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOccurrences = 3000;

// A FileMaker process as the model sees it, without the real program: doubles stand in for the
// running applications and the notification centre, and reports are handed straight to the VEX
// handler. The members are built before the constructor's body runs, so the home and both doubles
// are in place for the set-up calls there.
struct Model {
    BenchHome home;
    platform::RunningApplicationsDouble::Guard apps = platform::RunningApplicationsDouble::installNew();
    platform::DistributedNotificationCenterDouble::Guard centre = platform::DistributedNotificationCenterDouble::installNew();
    qint64 pid = 4711;

    Model()
    {
        const QString bundle = home.path() + QStringLiteral("/FileMaker Pro.app");
        QDir().mkpath(bundle + QStringLiteral("/Contents"));
        QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
        plist.open(QIODevice::WriteOnly);
        plist.write("<plist><dict><key>CFBundleIdentifier</key><string>com.filemaker.client.pro12</string>"
                    "<key>CFBundleShortVersionString</key><string>16.0.4</string>"
                    "<key>NSPrincipalClass</key><string>NSApplication</string></dict></plist>");
        // Closed before the launch below, so that the buffered property list is on disk when the
        // bundle is used.
        plist.close();
        FileMakerAutomation::delayVersionPluginCheck = false;
        VEX::vexIniProperties();
        vexDB::vexInitialiseCache();
        VEX::vexInitWorkSpace();
        apps->launchBundle(pid, bundle);
        apps->bringToFront(pid);
        // Makes window 3 of the file Invoices the main window, then the key window. The table
        // reports and the lookup below use the same file name, and the flush report the same
        // window.
        auto window = std::make_shared<toolkit::Dictionary>(std::initializer_list<std::pair<QVariant, QVariant>>{
            {"dataIdentifier", "windowEvent"}, {"command", "becomeMainWindow"}, {"class", "FMDocWindowCocoa"},
            {"windowID", "3"}, {"FilePath", "file:/Invoices.fmp12"}, {"FileName", "Invoices"},
            {"PluginVersion", "3000024"}, {"LayoutTableName", "Invoices"}, {"WindowMode", 0}});
        report(window);
        report(std::make_shared<toolkit::Dictionary>(std::initializer_list<std::pair<QVariant, QVariant>>{
            {"dataIdentifier", "windowEvent"}, {"command", "becomeKeyWindow"}, {"windowID", 3}}));
    }
    void report(const toolkit::DictionaryPtr &info)
    {
        // The pid goes in twice, as text and as a number, and is the one launched above.
        VEX::vexHandleQuillboxHelperNotification(
            platform::Notification{VEX::kReportNotificationName, QString::number(pid), info, pid});
    }
};

Model &model()
{
    // Made at the first call and never deleted, so the doubles stay installed until the process
    // ends and the benchmarks share one cache.
    static Model *const m = new Model;
    return *m;
}

// One record per occurrence, five fields parted by tabs and ended by a carriage return. For i =
// 201 and variant 3 it is "Occurrence 201", "1201", "Base 1", "File 5", "3". Only the last field
// depends on the variant, so two variants differ in every record.
toolkit::DictionaryPtr tableReport(int variant)
{
    QString lines;
    for (int i = 0; i < kOccurrences; ++i)
        lines += QStringLiteral("Occurrence %1\t%2\tBase %3\tFile %4\t%5\r").arg(i).arg(1000 + i).arg(i % 200).arg(i % 7).arg(variant);
    return std::make_shared<toolkit::Dictionary>(std::initializer_list<std::pair<QVariant, QVariant>>{
        {"dataIdentifier", "dataEvent"}, {"command", "tableData"}, {"fileName", "Invoices"}, {"tableData", lines}});
}

void BM_TableReportOfALargeSolution(benchmark::State &state)
{
    Model &m = model();
    // Both reports are built before the loop, so the time is that of handling them, not of joining
    // 3,000 lines.
    const toolkit::DictionaryPtr reports[] = {tableReport(1), tableReport(2)};
    int n = 0;
    for (auto _ : state)
        m.report(reports[n++ % 2]); // each report changes every record: both lists are replaced
    // Counts records, not reports: the rate shown is occurrences per second.
    state.SetItemsProcessed(state.iterations() * kOccurrences);
}
BENCHMARK(BM_TableReportOfALargeSolution)->Unit(benchmark::kMillisecond);

void BM_WindowFlushReport(benchmark::State &state)
{
    Model &m = model();
    // The same report is sent each time, so after the first pass the loop measures a flush that
    // brings no new layout name or mode.
    const auto flush = std::make_shared<toolkit::Dictionary>(std::initializer_list<std::pair<QVariant, QVariant>>{
        {"dataIdentifier", "windowEvent"}, {"command", "flushWindow"}, {"windowID", "3"}, {"WindowMode", 0},
        {"LayoutName", "Invoice List"}});
    for (auto _ : state)
        m.report(flush);
}
BENCHMARK(BM_WindowFlushReport)->Unit(benchmark::kMicrosecond);

void BM_CachedTableLookup(benchmark::State &state)
{
    Model &m = model();
    // Fills the cache here, so the lookup finds its rows even when this benchmark is run alone.
    m.report(tableReport(3));
    for (auto _ : state) {
        // The lookup needs both the pid and the file name the report was sent with.
        const std::optional<vexDB::RowSet> rows = vexDB::vexGetCachedTableData(m.pid, QStringLiteral("Invoices"));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CachedTableLookup)->Unit(benchmark::kMillisecond);

} // namespace
