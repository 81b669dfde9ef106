#include "Memory.h"
#include "XmlArena.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace toolkit {

namespace {

constexpr int kSamplePeriodMs = 1000;

bool moved(std::size_t before, std::size_t now)
{
    const std::size_t change = before > now ? before - now : now - before;
    return change > IdleTrimmer::kActivityBytes;
}

} // namespace

void keepFreedMemoryForReuse()
{
    // Blocks up to 32 MB come from the heap rather than from mappings of their own, and up to
    // 64 MB of free space at the heap's top is kept (malloc's largest dynamic settings).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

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
    // Every arena, the threads' ones included; the blocks parsed documents left count as free.
    const struct mallinfo2 info = mallinfo2();
    const std::size_t spare = detail::spareXmlBlockCount() * detail::XmlArena::kLargeBlockBytes;
    return IdleTrimmer::Sample{info.uordblks + info.hblkhd, info.fordblks + spare};
}

void trimHeap()
{
    // 0: keep no padding at the top; free pages inside the heap are given back too.
    malloc_trim(0);
    detail::releaseSpareXmlBlocks();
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
