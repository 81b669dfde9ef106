// The clip-file list loading a folder of 5,000 clip files: the folder scan, one row and one cell
// per file (type icon, date and size, alias and shown-clip marks), and the list's first paint;
// done on every selection of the folder, every refresh and after every file command.
//
// FileClipListLoad5000: one whole load (loadList) and the repaint that follows.
// FileClipListSearchRefresh5000: the rows rebuilt from 5,000 search results, as each burst of
// events of a running search does.
#include "BenchSupport.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "browser/QBFileClipListBox.h"
#include "macos/spotlightSearch.h"
#include "mainwindow/QBClipListController.h"
#include "toolkit/FolderItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFiles = 5000;

struct FileListHome {
    std::unique_ptr<BenchHome> home; // only when no other benchmark loaded the preferences
    QTemporaryDir clips;
    QBClipListController controller;
    QBFileClipListBox list;
};

FileListHome &fileListHome()
{
    static std::unique_ptr<FileListHome> h;
    if (h)
        return *h;
    h = std::make_unique<FileListHome>();
    if (!Prefs::prefsInitialized()) {
        h->home = std::make_unique<BenchHome>();
        h->home->useAsDataHome();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    }
    // Small clip files of the eleven clip types, as a user's folder holds them.
    const char *const extensions[] = {"xmfd", "xmlo", "xmsc", "xmss", "xmtb", "xmfn",
                                      "xml2", "xmth", "xmvl", "xmme", "xmms"};
    const QByteArray contents = "<FMClipboard><Type>XMSS</Type><ClipboardData><![CDATA[" + QByteArray(2000, 'x')
                                + "]]></ClipboardData></FMClipboard>";
    for (int i = 0; i < kFiles; ++i) {
        QFile file(h->clips.path() + QStringLiteral("/Clip %1.%2").arg(i).arg(QLatin1String(extensions[i % 11])));
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    }
    auto folder = std::make_shared<UIListBoxSource>(QStringLiteral("Clips"), 1);
    folder->expandAction = 1;
    folder->extendedInfo = std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{"folder", QVariant::fromValue(toolkit::FolderItem(h->clips.path()))}});
    h->controller.source = folder;
    h->list.setClipListBoxController(&h->controller);
    h->list.resize(320, 600);
    showExposed(h->list);
    // The window goes while the application still stands.
    qAddPostRoutine([] { h.reset(); });
    return *h;
}

void BM_FileClipListLoad5000(benchmark::State &state)
{
    FileListHome &h = fileListHome();
    for (auto _ : state) {
        h.list.loadList();
        h.list.viewport()->repaint();
        if (h.list.ListCount() != kFiles)
            state.SkipWithError("the list did not show every clip file");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileClipListLoad5000)->Unit(benchmark::kMillisecond);

void BM_FileClipListSearchRefresh5000(benchmark::State &state)
{
    FileListHome &h = fileListHome();
    h.list.spotlight = std::make_shared<spotlightSearch>(QBFileClipListBox::queryString(QStringLiteral("xx"), QString()));
    h.list.spotlight->SetSearchScope({h.clips.path()});
    h.list.spotlight->Execute(0);
    while (h.list.spotlight->isGathering())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (h.list.spotlight->Results(-1).isEmpty())
        state.SkipWithError("the search found nothing");
    for (auto _ : state) {
        h.list.spotlightUpdate();
        h.list.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * h.list.ListCount());
    h.list.loadList();
}
BENCHMARK(BM_FileClipListSearchRefresh5000)->Unit(benchmark::kMillisecond);

} // namespace
