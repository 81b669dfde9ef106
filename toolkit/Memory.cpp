#include "Memory.h"
#include "HugeBlocks.h"
#include "XmlArena.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace toolkit {

namespace {

constexpr int kSamplePeriodMs = 1000;

bool moved(std::size_t before, std::size_t now)
{
    const std::size_t change = before > now ? before - now : now - before;
    return change > IdleTrimmer::kActivityBytes;
}

} // namespace

bool IdleTrimmer::sample(const Sample &now)
{
    if (!m_seen || moved(m_last.inUse, now.inUse) || moved(m_last.free, now.free)) {
        m_seen = true;
        m_movedSinceTrim = true;
        m_quiet = 0;
    } else if (m_quiet < kQuietSamples) {
        ++m_quiet;
    }
    m_last = now;
    if (!m_movedSinceTrim || m_quiet < kQuietSamples || now.free < kLargeFreeBytes)
        return false;
    m_movedSinceTrim = false;
    return true;
}

IdleTrimmer::Sample heapSample()
{
    // Every arena, the threads' ones included; the blocks parsed documents and long lists left
    // count as free.
    const struct mallinfo2 info = mallinfo2();
    const std::size_t spare = (detail::spareXmlBlockCount() + spareHugeBlockCount()) * kHugeBlockBytes;
    return IdleTrimmer::Sample{info.uordblks + info.hblkhd, info.fordblks + spare};
}

namespace {

// The heap's span, from the kernel's map of this process (its parts may differ in their flags);
// false when there is none.
bool heapSpan(std::uintptr_t &start, std::uintptr_t &end)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    start = end = 0;
    // Read whole: the kernel's files report no size, so QFile would see them at their end at once.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (!line.trimmed().endsWith("[heap]"))
            continue;
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        bool startRead = false, endRead = false;
        const auto from = std::uintptr_t(range.value(0).toULongLong(&startRead, 16));
        const auto to = std::uintptr_t(range.value(1).toULongLong(&endRead, 16));
        if (!startRead || !endRead)
            return false;
        start = start ? std::min(start, from) : from;
        end = std::max(end, to);
    }
    return end > start;
}

// Marks for huge pages every 2 MB stretch of the heap that holds no page now (the trim just gave
// them back): when the heap fills them again, each faults once instead of once for each of its
// 512 pages. Stretches that still hold a page are left alone, since a huge page there would
// bring back the free pages around the blocks in use.
void markEmptyHeapStretches()
{
    constexpr std::uintptr_t kHuge = 2 * 1024 * 1024; // a huge page on x86-64
    std::uintptr_t start = 0, end = 0;
    if (!heapSpan(start, end))
        return;
    const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = end & ~(kHuge - 1);
    if (to <= from)
        return;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t perStretch = kHuge / page;
    std::vector<unsigned char> resident((to - from) / page);
    if (mincore(reinterpret_cast<void *>(from), to - from, resident.data()) != 0)
        return;
    std::uintptr_t runStart = 0; // the first of a run of empty stretches, or 0
    const auto markRun = [&](std::uintptr_t runEnd) {
        if (runStart)
            madvise(reinterpret_cast<void *>(runStart), runEnd - runStart, MADV_HUGEPAGE);
        runStart = 0;
    };
    for (std::size_t first = 0; first < resident.size(); first += perStretch) {
        const auto begin = resident.begin() + std::ptrdiff_t(first);
        const bool empty = std::none_of(begin, begin + std::ptrdiff_t(perStretch), [](unsigned char r) { return r & 1; });
        const std::uintptr_t at = from + first * page;
        if (empty && !runStart)
            runStart = at;
        else if (!empty)
            markRun(at);
    }
    markRun(to);
}

} // namespace

void trimHeap()
{
    // 0: keep no padding at the top; free pages inside the heap are given back too.
    malloc_trim(0);
#if !defined(__SANITIZE_ADDRESS__)
    markEmptyHeapStretches();
#endif
    detail::releaseSpareXmlBlocks();
    releaseSpareHugeBlocks();
}

std::size_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return std::size_t(fields.at(1).toULongLong()) * std::size_t(sysconf(_SC_PAGESIZE));
}

namespace {

struct LaterReleases {
    std::deque<std::shared_ptr<void>> held; // freed from the front, one a tick
    QTimer *timer = nullptr;                // a child of the application; null until the first
};

LaterReleases &laterReleases()
{
    static LaterReleases releases;
    return releases;
}

} // namespace

void releaseLater(std::shared_ptr<void> holder)
{
    if (!holder)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return; // the holder goes here
    LaterReleases &releases = laterReleases();
    releases.held.push_back(std::move(holder));
    if (!releases.timer) {
        releases.timer = new QTimer(app);
        releases.timer->setInterval(0);
        QObject::connect(releases.timer, &QTimer::timeout, releases.timer, [] {
            LaterReleases &r = laterReleases();
            if (!r.held.empty()) {
                // Out of the list first: what its end does may hand on another holder.
                std::shared_ptr<void> next = std::move(r.held.front());
                r.held.pop_front();
                next.reset();
            }
            if (r.held.empty())
                r.timer->stop();
        });
        // What is still held goes with the application, before the libraries' own ends.
        QObject::connect(releases.timer, &QObject::destroyed, [] {
            LaterReleases &r = laterReleases();
            r.timer = nullptr;
            std::deque<std::shared_ptr<void>> rest = std::move(r.held);
            rest.clear();
        });
    }
    if (!releases.timer->isActive())
        releases.timer->start();
}

void giveBackFreedMemoryWhenIdle(QObject *owner)
{
    auto *timer = new QTimer(owner);
    // Coarse: the wake-ups fall in with the program's other once-a-second timers.
    timer->setTimerType(Qt::VeryCoarseTimer);
    timer->setInterval(kSamplePeriodMs);
    auto trimmer = std::make_shared<IdleTrimmer>();
    // 0: sampling; 1: resting, the turn of the loop that ran the settling sample still to end;
    // 2: resting until the loop has turned once more (it woke for something).
    auto resting = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, trimmer, resting] {
        if (trimmer->sample(heapSample()))
            trimHeap();
        // Reading the heap walks every free block, and a wake-up of its own costs an idle program
        // more than the reading: rest until the event loop has had something else to do.
        if (trimmer->settled()) {
            timer->stop();
            *resting = 1;
        }
    });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(owner->thread())) {
        // Emitted at every turn of a waiting event loop, before it waits.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, timer, [timer, resting] {
            if (*resting == 1) {
                *resting = 2;
            } else if (*resting == 2) {
                *resting = 0;
                timer->start();
            }
        });
    }
    timer->start();
}

} // namespace toolkit
