#include "clipboard/QBClipBoardTimer.h"

#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/QBMacClipBoard.h"
#include "platform/Pasteboard.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <utility>

QBClipBoardTimer::QBClipBoardTimer(const QStringList &flavours, QObject *parent)
    : toolkit::Timer(parent)
    , scanFlavours(flavours)
{
    setPeriod(kPeriodMs);
    // A copy is taken at the second tick after it: two whole periods, not up to 5 % more each.
    setPrecise(true);
}

QBClipBoardTimer::~QBClipBoardTimer()
{
    // The reads refer to this timer: end them before it goes.
    m_olderReads.clear();
    qbScanningClipboardThread.reset();
}

void QBClipBoardTimer::setEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    m_resting = false;
    setMode(enabled ? Mode::Multiple : Mode::Off);
}

int QBClipBoardTimer::runningReads() const
{
    int count = qbScanningClipboardThread && qbScanningClipboardThread->isRunning() ? 1 : 0;
    for (const QBClipBoardPtr &read : m_olderReads)
        count += read->isRunning() ? 1 : 0;
    return count;
}

void QBClipBoardTimer::setClock(std::function<qint64()> clock)
{
    m_clock = clock ? std::move(clock) : steadyMilliseconds;
}

qint64 QBClipBoardTimer::steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int QBClipBoardTimer::delayToCadence(qint64 sinceTickMs, int periodMs)
{
    if (periodMs <= 0 || sinceTickMs < 0)
        return periodMs;
    const qint64 intoPeriod = sinceTickMs % periodMs;
    return intoPeriod == 0 && sinceTickMs > 0 ? 0 : int(periodMs - intoPeriod);
}

void QBClipBoardTimer::Event_Action()
{
    m_lastTick = m_clock();
    if (isUpdated) {
        // Handed over and let go: the hash is all that later reads compare with, so a big
        // copy's bytes do not stay alive beside the clip made from them.
        const QBClipBoardObjectPtr snapshot = std::exchange(clipboardObject, nullptr);
        if (getClipBoardHandler && snapshot) {
            const getClipBoardHandlerDelegate handler = getClipBoardHandler;
            handler(snapshot);
        }
        isUpdated = false;
    }
    CheckClipBoard();
    restUntilTheNextChange();
}

void QBClipBoardTimer::restUntilTheNextChange()
{
    if (mode() != Mode::Multiple || isUpdated || runningReads() > 0)
        return;
    const QPointer<QBClipBoardTimer> self(this);
    if (!platform::Pasteboard::general().notifyNextChange([self] {
            if (self)
                self->wake();
        }))
        return;
    m_resting = true;
    setMode(Mode::Off);
}

void QBClipBoardTimer::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    // The ticks go on where they would have come had the timer never stopped: a change is
    // taken at the next of them, not a whole period after it.
    startMultipleAfter(delayToCadence(m_clock() - m_lastTick, period()));
}

void QBClipBoardTimer::dropEndedReads()
{
    if (m_olderReads.empty())
        return;
    m_olderReads.erase(std::remove_if(m_olderReads.begin(), m_olderReads.end(),
                                      [](const QBClipBoardPtr &read) { return !read->isRunning(); }),
                       m_olderReads.end());
}

void QBClipBoardTimer::CheckClipBoard()
{
    dropEndedReads();
    if (!ClipTools::ClipboardChanged(true))
        return;
    if (qbScanningClipboardThread && qbScanningClipboardThread->isRunning())
        m_olderReads.push_back(std::move(qbScanningClipboardThread)); // left to finish
    qbScanningClipboardThread = std::make_shared<QBMacClipBoard>();
    qbScanningClipboardThread->Get(scanFlavours, true, false,
                                   [this](const QBClipBoardObjectPtr &snapshot) { HandleGetClipBoard(snapshot); });
}

void QBClipBoardTimer::HandleGetClipBoard(const QBClipBoardObjectPtr &snapshot)
{
    if (!getClipBoardHandler || !snapshot)
        return;
    const qint64 hash = snapshot->Hash();
    if (hash == lastHash) {
        QBClipBoard::reportRecordDone(false, snapshot->ClipboardFlavour);
        return;
    }
    lastHash = hash;
    clipboardObject = snapshot;
    isUpdated = true;
    if (!snapshotWaitingHandler)
        return;
    // Told from the main stack, not from the read's small one; a snapshot replaced or handed
    // over meanwhile is not told of.
    const std::weak_ptr<QBClipBoardObject> waiting = snapshot;
    callLater(0, [this, waiting] {
        const QBClipBoardObjectPtr still = waiting.lock();
        if (still && isUpdated && clipboardObject == still && snapshotWaitingHandler) {
            const snapshotWaitingDelegate handler = snapshotWaitingHandler;
            handler(still);
        }
    }, this);
}
