// Clip files of the size the program must handle: writing and reading the clip file of a
// ~10 MB FileMaker script clip (the whole document: metadata, the XML as elements, the save
// into a temporary file that replaces the destination, and the parse and import on reading).
#include "BenchSupport.h"
#include "clips/QBFileClip.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<QBFileClip> clip = std::make_shared<QBFileClip>();
    toolkit::FolderItem file;

    Fixture()
    {
        clip->setClipboard(makeScriptClipXml(), false);
        clip->comment = QStringLiteral("A large script");
        clip->clipInfo = QStringLiteral("Script 1\nScript 2");
        file = toolkit::FolderItem(dir.path()).child(QStringLiteral("Large.xmsc"));
        clip->theFile = file;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_WriteClipFile10MB(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const bool saved = f.clip->saveClip(true);
        benchmark::DoNotOptimize(saved);
        if (!saved)
            state.SkipWithError("the clip file could not be written");
    }
    state.SetBytesProcessed(state.iterations() * f.file.length());
}
BENCHMARK(BM_WriteClipFile10MB)->Unit(benchmark::kMillisecond);

void BM_ReadClipFile10MB(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.file.exists() && !f.clip->saveClip(true)) {
        state.SkipWithError("the clip file could not be written");
        return;
    }
    for (auto _ : state) {
        QBFileClip read(f.file, true);
        benchmark::DoNotOptimize(read.lastError);
        if (read.lastError != 0)
            state.SkipWithError("the clip file could not be read");
    }
    state.SetBytesProcessed(state.iterations() * f.file.length());
}
BENCHMARK(BM_ReadClipFile10MB)->Unit(benchmark::kMillisecond);

} // namespace
