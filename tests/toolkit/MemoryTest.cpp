// Freed memory: kept while the program works, given back once it is idle.
#include "../platform/WaitUntil.h"
#include "toolkit/Memory.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using toolkit::IdleTrimmer;

namespace {

constexpr std::size_t MB = 1024 * 1024;

// The parts of the heap in the kernel's map of this process, and whether each is marked for huge
// pages (its flag "hg").
struct HeapPart {
    std::uintptr_t start = 0, end = 0;
    bool hugePages = false;
};

std::vector<HeapPart> heapParts()
{
    std::vector<HeapPart> parts;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return parts;
    bool inHeap = false;
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const int dash = line.indexOf('-'), space = line.indexOf(' ');
        bool isRange = dash > 0 && space > dash;
        const auto start = std::uintptr_t(line.left(dash).toULongLong(&isRange, 16));
        if (isRange) {
            inHeap = line.endsWith("[heap]");
            if (inHeap)
                parts.push_back({start, std::uintptr_t(line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16))});
        } else if (inHeap && line.startsWith("VmFlags:")) {
            parts.back().hugePages = line.mid(8).simplified().split(' ').contains("hg");
        }
    }
    return parts;
}

bool markedForHugePages(const void *address)
{
    const auto at = std::uintptr_t(address);
    for (const HeapPart &part : heapParts())
        if (at >= part.start && at < part.end)
            return part.hugePages;
    return false;
}

} // namespace

TEST(IdleTrimmer, TrimsOnceTheHeapIsIdleAfterALargeFree)
{
    struct Case {
        const char *name;
        std::vector<IdleTrimmer::Sample> samples;
        std::vector<bool> trims; // the answer to each sample
    };
    const Case cases[] = {
        {"a large free, then two quiet seconds: once",
         {{500 * MB, 0}, {60 * MB, 440 * MB}, {60 * MB, 440 * MB}, {60 * MB, 440 * MB}, {60 * MB, 440 * MB}},
         {false, false, false, true, false}},
        {"a busy heap is never trimmed",
         {{100 * MB, 200 * MB}, {300 * MB, 50 * MB}, {120 * MB, 230 * MB}, {320 * MB, 40 * MB}, {110 * MB, 250 * MB}},
         {false, false, false, false, false}},
        {"a small free is left in the heap",
         {{100 * MB, 0}, {80 * MB, 20 * MB}, {80 * MB, 20 * MB}, {80 * MB, 20 * MB}},
         {false, false, false, false}},
        {"movement under a megabyte counts as idle",
         {{400 * MB, 0}, {40 * MB, 360 * MB}, {40 * MB + 300 * 1024, 360 * MB - 300 * 1024}, {40 * MB, 360 * MB}},
         {false, false, false, true}},
        {"work after a trim, then idle again: once more",
         {{40 * MB, 360 * MB}, {40 * MB, 360 * MB}, {40 * MB, 360 * MB}, {300 * MB, 100 * MB}, {40 * MB, 360 * MB},
          {40 * MB, 360 * MB}, {40 * MB, 360 * MB}},
         {false, false, true, false, false, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IdleTrimmer trimmer;
        std::vector<bool> trims;
        for (const IdleTrimmer::Sample &sample : c.samples)
            trims.push_back(trimmer.sample(sample));
        EXPECT_EQ(trims, c.trims);
    }
}

TEST(IdleTrimmer, FreedMemoryInsideTheHeapGoesBackToTheSystemOnceIdle)
{
    // 256 MB in blocks that come from the heap, touched, then freed below a block that stays:
    // malloc keeps the hole, since it is not at the heap's top.
    const std::size_t before = toolkit::residentBytes();
    ASSERT_GT(before, 0u);
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4097; ++i) {
        blocks.emplace_back(new char[64 * 1024]);
        std::memset(blocks.back().get(), i, 64 * 1024);
    }
    // The last block, above the others, stays.
    const std::unique_ptr<char[]> keeper = std::move(blocks.back());
    blocks.clear();
    ASSERT_GT(toolkit::residentBytes(), before + 200 * MB) << "the freed blocks are still resident";

    QObject owner;
    toolkit::giveBackFreedMemoryWhenIdle(&owner);
    EXPECT_TRUE(qbtest::waitUntil([&] { return toolkit::residentBytes() < before + 64 * MB; }, 15000))
        << "resident " << toolkit::residentBytes() / MB << " MB, at the start " << before / MB << " MB";
}

// The trim marks each 2 MB stretch of the heap it left wholly empty for a huge page: filling it
// again then faults once instead of 512 times. A stretch that still holds a block is not marked.
TEST(IdleTrimmer, TheStretchesTheTrimEmptiedWholeAreMarkedForHugePages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no heap of malloc's";
#endif
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 641; ++i) { // 40 MB, and one block above them that stays
        blocks.emplace_back(new char[64 * 1024]);
        std::memset(blocks.back().get(), i, 64 * 1024);
    }
    const std::unique_ptr<char[]> keeper = std::move(blocks.back());
    blocks.pop_back();
    const char *middle = blocks.at(320).get();
    const std::size_t full = toolkit::residentBytes();
    blocks.clear();

    toolkit::trimHeap();
    EXPECT_LT(toolkit::residentBytes(), full - 32 * MB) << "the freed pages went back";
    EXPECT_TRUE(markedForHugePages(middle)) << "the middle of the freed space";
    EXPECT_FALSE(markedForHugePages(keeper.get())) << "the stretch of the block that stays";

    // The space fills again as before.
    for (int i = 0; i < 640; ++i) {
        blocks.emplace_back(new char[64 * 1024]);
        std::memset(blocks.back().get(), 7, 64 * 1024);
    }
    EXPECT_EQ(blocks.back()[64 * 1024 - 1], 7);
    EXPECT_EQ(keeper[0], char(640 % 256));
}

TEST(IdleTrimmer, SettlesOnceTheHeapHasBeenQuietForItsSamples)
{
    IdleTrimmer trimmer;
    EXPECT_FALSE(trimmer.settled()) << "nothing seen yet";
    const IdleTrimmer::Sample busy{300 * MB, 10 * MB}, freed{40 * MB, 270 * MB};
    (void)trimmer.sample(busy);
    (void)trimmer.sample(freed);
    EXPECT_FALSE(trimmer.settled());
    (void)trimmer.sample(freed);
    EXPECT_FALSE(trimmer.settled());
    EXPECT_TRUE(trimmer.sample(freed)) << "the trim comes with the settling sample";
    EXPECT_TRUE(trimmer.settled());
    EXPECT_FALSE(trimmer.sample(freed));
    EXPECT_TRUE(trimmer.settled());
    (void)trimmer.sample(busy);
    EXPECT_FALSE(trimmer.settled()) << "the heap moved";
}

TEST(IdleTrimmer, TheSamplesRestWhileTheProgramIsIdleAndResumeWhenItWakes)
{
    QObject owner;
    toolkit::giveBackFreedMemoryWhenIdle(&owner);
    QTimer *samples = owner.findChild<QTimer *>();
    ASSERT_TRUE(samples);
    EXPECT_TRUE(samples->isActive());
    // Nothing else happens: after its quiet samples the timer stops, so an idle program is not
    // woken for them.
    ASSERT_TRUE(qbtest::waitUntil([samples] { return !samples->isActive(); }, 15000));
    // Anything that wakes the event loop may move the heap: the samples start again once the
    // loop has turned for it.
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&loop, samples] {
                         if (samples->isActive())
                             loop.quit();
                     });
    QTimer::singleShot(0, &owner, [] {});
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); }); // gives up
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_TRUE(samples->isActive());
}
