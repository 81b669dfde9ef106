// Folder scan: a clip folder of 5,000 clip files turned into the rows of the clip file list
// (done on every selection of the folder and every reload of the list).
#include "browser/FileManager.h"
#include "toolkit/FolderItem.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 5,000 small clip files of the eleven clip types, made once for all runs.
const toolkit::FolderItem &clipFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static toolkit::FolderItem folder;
    if (dir)
        return folder;
    dir = std::make_unique<QTemporaryDir>();
    const char *const extensions[] = {"xmfd", "xmlo", "xmsc", "xmss", "xmtb", "xmfn",
                                      "xml2", "xmth", "xmvl", "xmme", "xmms"};
    const QByteArray contents(2048, 'x');
    for (int i = 0; i < 5000; ++i) {
        QFile file(dir->path() + QStringLiteral("/Clip %1.%2").arg(i).arg(QLatin1String(extensions[i % 11])));
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    }
    folder = toolkit::FolderItem(dir->path());
    return folder;
}

void BM_ScanFolderOf5000ClipFiles(benchmark::State &state)
{
    const toolkit::FolderItem &folder = clipFolder();
    for (auto _ : state) {
        const QList<UIListBoxSourcePtr> rows = FileManager::scanFiles(folder);
        benchmark::DoNotOptimize(rows.size());
        if (rows.size() != 5000)
            state.SkipWithError("the scan did not list every clip file");
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ScanFolderOf5000ClipFiles)->Unit(benchmark::kMillisecond);

} // namespace
