// QBClipBoardTimer: the history recorder's poll timer. Once a second, while enabled, it
//   1. hands the snapshot that a read thread left since the last tick to getClipBoardHandler
//      (on the main thread), and
//   2. asks whether the pasteboard's change count moved (ClipTools::ClipboardChanged with kind
//      true) and, when it did, starts a read thread (QBMacClipBoard) for the watched types with
//      a preview.
// So a snapshot read during one second reaches the recorder at the following tick, before that
// tick looks for the next change. With nothing copied a tick asks the pasteboard only for its
// change count.
//
// Duplicates: a snapshot whose hash equals lastHash (the hash of the last new snapshot) is
// dropped, and a waiting record-done handler hears false and its type. lastHash is never reset:
// only the immediately preceding new content counts (A, B, A are three new snapshots).
//
// Reads may overlap (a read waiting for a preview while the pasteboard changes again): an older
// read is not stopped, it runs to its end; they deliver in the order in which they finish, and a
// later new snapshot replaces one that was not handed over yet. The timer keeps every read thread
// alive until it has ended; destroying the timer ends (unwinds) the reads still running.
//
// Enabled: the timer fires every kPeriodMs while enabled. A new timer is not enabled; its owner
// sets getClipBoardHandler and enables it. Disabling leaves every field as it is.
//
// Resting: a tick that leaves nothing to do (no snapshot waits to be handed over, no read runs)
// knows that every later tick finds nothing until the pasteboard's change count moves. Where the
// pasteboard tells of its next change (Pasteboard::notifyNextChange), the enabled timer stops
// until then, so an idle program is not woken every second; at the change it fires every second
// again, the first tick one period later. It stays Enabled() while it rests. Where the pasteboard
// cannot tell, the timer keeps ticking. Woken, it keeps the cadence of its last tick: the next
// tick comes when it would have come had the timer ticked on meanwhile, so a change waits for at
// most one period before it is read, as with a timer that never rests.
#pragma once

#include "clipboard/QBClipBoard.h"
#include "clipboard/QBClipBoardObject.h"
#include "toolkit/Timer.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QBClipBoardTimer : public toolkit::Timer {
public:
    using getClipBoardHandlerDelegate = std::function<void(const QBClipBoardObjectPtr &)>;

    static constexpr int kPeriodMs = 1000;

    explicit QBClipBoardTimer(const QStringList &flavours, QObject *parent = nullptr);
    ~QBClipBoardTimer() override;

    [[nodiscard]] bool Enabled() const { return mode() != Mode::Off || m_resting; }
    // Enabled, and stopped until the pasteboard's next change (see above).
    [[nodiscard]] bool resting() const { return m_resting; }
    void setEnabled(bool enabled);

    getClipBoardHandlerDelegate getClipBoardHandler; // the receiver of new snapshots
    // Hears, on the main thread and before the tick that hands it over, each new snapshot as it
    // begins to wait, so that the receiver can start on it early; the hand-over is still the
    // tick's. Not called for a snapshot that a later one replaced first.
    using snapshotWaitingDelegate = std::function<void(const QBClipBoardObjectPtr &)>;
    snapshotWaitingDelegate snapshotWaitingHandler;
    qint64 lastHash = 0;                             // the hash of the last new snapshot

    // The read thread started most recently (tests follow it); null before the first read.
    [[nodiscard]] const QBClipBoardPtr &scanningThread() const { return qbScanningClipboardThread; }
    // The read threads that have not ended yet.
    [[nodiscard]] int runningReads() const;

    // The clock the cadence is kept by, in milliseconds (steady; tests set their own; none: the
    // steady clock again).
    void setClock(std::function<qint64()> clock);
    // The wait until the next tick of a cadence of periodMs whose last tick was sinceTickMs ago.
    [[nodiscard]] static int delayToCadence(qint64 sinceTickMs, int periodMs);

protected:
    void Event_Action() override;

    QStringList scanFlavours; // the watched types, in read order

private:
    void CheckClipBoard();
    void HandleGetClipBoard(const QBClipBoardObjectPtr &snapshot);
    void dropEndedReads();
    void restUntilTheNextChange();
    void wake();

    QBClipBoardObjectPtr clipboardObject;            // the last new snapshot, until it is handed over
    QBClipBoardPtr qbScanningClipboardThread;        // the read started most recently
    std::vector<QBClipBoardPtr> m_olderReads;        // owned; earlier reads left to finish
    bool isUpdated = false;                          // clipboardObject waits for the next tick
    bool m_resting = false;                          // enabled, stopped until the next change
    static qint64 steadyMilliseconds();
    std::function<qint64()> m_clock = steadyMilliseconds;
    qint64 m_lastTick = 0;                           // m_clock() at the last tick
};
