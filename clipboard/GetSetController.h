// GetSetController: the one way in which Quillbox puts clips on the pasteboard and hands the
// current clip to a window. Its users make one (or share the main window's), set its delegates
// and call it.
//
// set(clip) writes, on a pasteboard thread (QBMacClipBoard), in this order:
//   1. the clip's type (clipFlavor)  the clip's pasteboard bytes (clipBoardForSetClipboard)
//   2. "TEXT"                         the clip's plain-text form (clipInfo), only when it has one
//   3. "RVQB"                         the decimal hash of item 1: the marker by which the history
//                                     recorder skips this copy
// clipSettedHandler hears the clip first (the main window makes it the recorder's last clip).
// The other forms write the items, or the one item, that they are given; one item is not
// marked, so the recorder takes it like any other copy.
//
// The write result comes back on the pasteboard thread: the recorder's poll timer is resumed and
// the result goes to the ControllerTimer (made at the first result; it ticks 10 ms after each
// hand-over and sleeps otherwise), whose tick on the main thread runs the auto-paste (when autopaste and the write succeeded) and
// then setHandler(success, type). There is one pending slot: a result that replaces one not yet
// handed over is logged (Debugger::SUPERLOG), and only the newer reaches setHandler.
//
// A write thread not finished when the next set(items) starts is killed (its result never
// comes); for one item, a sleeping thread is killed and a running or suspended one is left to
// finish (this controller keeps it alive until it has ended).
//
// get() does not read the pasteboard: it hands the recorder's last recorded clip
// (HistoryController::lastRecordedClip) to getHandler at once, then marks a history clip read
// and, when that changed the row, asks updateHistoryBadgesHandler(false). Without a getHandler
// it does nothing. getBetweenEvents(context) does the same for the window, with the clip read
// as QBClipOpening reads it (a big one between events): the hand-over follows the read, while
// the context lives.
//
// Main thread only; handlers are called only when set.
#pragma once

#include "clipboard/ControllerTimer.h"
#include "clipboard/QBClipBoard.h"
#include "clipboard/QBClipBoardObject.h"
#include "clips/GetSetControllerInterface.h"
#include "clips/QBClip.h"
#include "clips/QBGetClip.h"
#include "toolkit/Xml.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;

class GetSetController : public GetSetControllerInterface {
public:
    using clipDelegate = std::function<void(const std::shared_ptr<QBClip> &)>;
    using handleGetDelegate = std::function<void(const std::shared_ptr<QBClip> &)>;
    using handleSetDelegate = GetSetControllerInterface::handleSetDelegate;
    using updateHistoryBadgesDelegate = std::function<void(bool)>;

    GetSetController();
    ~GetSetController() override;

    bool autopaste = false;                                  // paste into FileMaker after a good write
    // Told when a good write was to be pasted and no FileMaker took it (the main window's Copy and
    // Paste into FileMaker says so; the tray's clip items, which paste only where FileMaker is,
    // leave it empty).
    std::function<void()> nothingPastedHandler;
    clipDelegate clipGettedHandler;                          // called by no operation
    clipDelegate clipSettedHandler;                          // hears each clip that set(clip) writes
    handleGetDelegate getHandler;                            // receives the clip that get() hands out
    handleSetDelegate setHandler;                            // receives each write result
    updateHistoryBadgesDelegate updateHistoryBadgesHandler;  // after get() marked a clip read
    std::unique_ptr<ControllerTimer> handleTimer;            // owned; made at the first hand-over

    virtual void get();
    void getBetweenEvents(QObject *context);
    // The clip as one item: its type and its XML as plain text; none for no clip, a clip of no
    // known type or a clip without XML.
    [[nodiscard]] virtual QBClipBoardObjectPtr getAsClipBoardItem(const std::shared_ptr<QBClip> &clip) const;
    void set(const std::shared_ptr<QBClip> &clip) override;
    // Writes the items (none: nothing); flavour comes back with the result.
    virtual void set(const QBClipBoardObjectList &items, const QString &flavour);
    // Writes one item (UTF-8 text); an empty type or content writes nothing.
    virtual void set(const QString &type, const QString &content);
    // Writes the document's text as one item; no document writes nothing.
    virtual void set(const QString &type, const toolkit::XmlDocument *document);

    // -- GetSetControllerInterface
    void setAutopaste(bool value) override { autopaste = value; }
    void setSetHandler(handleSetDelegate handler) override { setHandler = std::move(handler); }

    // The write thread started last (tests follow it); null before the first write.
    [[nodiscard]] const QBClipBoardPtr &writeThread() const { return qbClipboardThread; }
    // True from the start of a write until its result has reached setHandler: the write thread
    // (or one left to finish) still runs, or its result waits for the timer's tick.
    [[nodiscard]] bool isWriting() const;
    // Sets setHandler, also for a result that already waits for the timer's tick.
    void setSetHandlerForPendingWrite(handleSetDelegate handler);

private:
    // Hands the clip to getHandler and marks a history clip read (get's second half).
    void handOver(const std::shared_ptr<QBClip> &last);
    void HandleGetClipBoard(const QBClipBoardObjectPtr &snapshot);
    void HandleSetClipBoard(bool ok, const QString &flavour);
    void ensureTimer();
    void startWrite(const QBClipBoardObjectList &items, const QString &flavour);

    std::shared_ptr<QBGetClip> clip;             // the clip made by HandleGetClipBoard
    QStringList clipFlavors;                     // the watched types; read by no operation
    QBClipBoardPtr qbClipboardThread;            // the write started last
    std::vector<QBClipBoardPtr> m_finishingWrites; // owned; earlier writes left to finish
};
