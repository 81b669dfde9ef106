// A save and a start beside a long record of temporary files: 40,000 entries that runs which
// ended abruptly left (each naming its partial file, there beside the clips), as years of killed
// runs can leave them. A save sweeps a bounded part of the record, a start sweeps it between
// events; neither may hold the window.
//
// BM_SaveBesideALongRecord: the clock covers one save of a clip file as the scripting interface
// makes it (the file replaced through its temporary file, the sweep of the save's part included),
// from the request to its return; no window is involved. Each save removes what its part lists,
// so the record stays above 38,000 entries over the run.
//
// BM_SaveSweepPartBesideALongRecord: the clock covers the sweep one save makes of that record
// (MadeFile::sweepPart of kEntriesAtASave entries) alone: what the save adds to the wait for its
// file's own write and sync, which the benchmark above times with it.
//
// BM_StartSweepTurnsBesideALongRecord: the sweep a start begins, a part at each turn of the event
// loop: the clock covers the whole record, part by part, as the turns make them; longest_turn_ms
// is the longest part, which is how long the window could wait for it (the goal: well below the
// 100 ms in which the window answers).
#include "toolkit/FileSystemSteps.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MadeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kLeftEntries = 40000;

// Writes the leftovers of `count` ended runs: a partial file in folder, and its entry, as a run
// killed mid-save leaves them. False when they cannot be written.
bool leaveEntries(const QString &folder, int count)
{
    const QString record = toolkit::MadeFile::recordFolder();
    if (!QDir().mkpath(record))
        return false;
    for (int i = 0; i < count; ++i) {
        const QByteArray file = QFile::encodeName(folder + QStringLiteral("/.Clip %1.xmfd.quillbox-a1B2c3").arg(i));
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, "partial", 7) == 7;
        const std::optional<toolkit::MadeNode> node = toolkit::MadeNode::of(fd);
        ::close(fd);
        if (!written || !node)
            return false;
        QFile entry(QDir(record).filePath(QStringLiteral("entry-b%1").arg(i)));
        if (!entry.open(QIODevice::WriteOnly))
            return false;
        entry.write("quillbox temporary file\n" + file.toPercentEncoding() + '\n' + node->line() + '\n');
    }
    return true;
}

int entriesIn(const QString &record)
{
    return int(QDir(record).entryList(QDir::Files | QDir::Hidden).size());
}

void BM_SaveBesideALongRecord(benchmark::State &state)
{
    QTemporaryDir clips;
    if (!clips.isValid() || !leaveEntries(clips.path(), kLeftEntries)) {
        state.SkipWithError("the record's entries could not be written");
        return;
    }
    const QString saved = clips.path() + QStringLiteral("/Invoices.xmfd");
    const QByteArray clip = QByteArray("<fmxmlsnippet type=\"FMObjectList\">") + QByteArray(20000, 'x') + "</fmxmlsnippet>";
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const qint64 error = toolkit::FileSystemSteps::replaceContents(saved, clip);
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
        if (error != 0)
            state.SkipWithError("the save failed");
    }
    state.counters["longest_save_ms"] = longest;
    state.counters["entries_left"] = entriesIn(toolkit::MadeFile::recordFolder());
    toolkit::MadeFile::sweep();
}
BENCHMARK(BM_SaveBesideALongRecord)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SaveSweepPartBesideALongRecord(benchmark::State &state)
{
    QTemporaryDir clips;
    if (!clips.isValid() || !leaveEntries(clips.path(), kLeftEntries)) {
        state.SkipWithError("the record's entries could not be written");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(toolkit::MadeFile::sweepPart(toolkit::MadeFile::kEntriesAtASave));
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["longest_part_ms"] = longest;
    toolkit::MadeFile::sweep();
}
BENCHMARK(BM_SaveSweepPartBesideALongRecord)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_StartSweepTurnsBesideALongRecord(benchmark::State &state)
{
    QTemporaryDir clips;
    double longest = 0;
    int turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool left = clips.isValid() && leaveEntries(clips.path(), kLeftEntries);
        state.ResumeTiming();
        if (!left) {
            state.SkipWithError("the record's entries could not be written");
            return;
        }
        // The parts a start's sweep makes, one at each turn of the event loop (no pass is under
        // way: the first part begins at the record's start).
        for (bool ended = false; !ended; ++turns) {
            QElapsedTimer clock;
            clock.start();
            toolkit::MadeFile::sweepPart(toolkit::MadeFile::kEntriesPerTurn, &ended);
            longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartSweepTurnsBesideALongRecord)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
