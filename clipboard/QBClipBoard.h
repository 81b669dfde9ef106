// QBClipBoard: one request on the general pasteboard, run once on a cooperative thread of its
// own: a read (Get) or a write (Set). The result goes to the handler given with the request,
// called on this thread; the thread keeps no result after its run. A thread object serves one
// request and is never reused; its creator keeps it until the run has ended.
//
// Run:
//   read   (processMethod 2): without a get handler nothing is read. The snapshot read (or none
//          when no type of scanFlavours is present) goes to the get handler when there is one
//          or alwaysExecuteHandler is set; then the application's record-done handler, while
//          one is set, hears true and the type read, or false and the empty type.
//   write  (processMethod 1): without a set handler nothing is written; otherwise the write's
//          success and `flavor` go to the set handler.
//   other: nothing.
// A failure raised anywhere in the run (a handler included) ends the run at once; it is written
// to the log (Debugger::SUPERLOG, class "QBClipBoard", method "Run") and no further handler is
// called. A kill or a quit request passes through untouched.
//
// The base class reads and writes nothing (getClipBoardExecute answers none,
// setClipBoardExecute false); QBMacClipBoard does the work.
#pragma once

#include "clipboard/QBClipBoardObject.h"
#include "toolkit/Thread.h"

#include <QStringList>
#include <functional>

class QBClipBoard : public toolkit::Thread {
public:
    using getClipBoardHandlerDelegate = std::function<void(const QBClipBoardObjectPtr &)>;
    using setClipBoardHandlerDelegate = std::function<void(bool ok, const QString &flavor)>;

    static constexpr int kWrite = 1;
    static constexpr int kRead = 2;

    QBClipBoard();

    // Starts a read of the first of the types present.
    void Get(const QStringList &flavours, bool preview, bool alwaysExecute, getClipBoardHandlerDelegate handler);
    // Starts a write of the items, in order; flavor is handed back with the result.
    void Set(const QBClipBoardObjectList &items, setClipBoardHandlerDelegate handler, const QString &flavor);

    getClipBoardHandlerDelegate getClipBoardHandler; // receives the result of a read
    setClipBoardHandlerDelegate setClipBoardHandler; // receives the result of a write

    // Reports to the application's record-done handler (QBApplication::copyToQuillboxDoneHandler)
    // when one is set; nothing without an application object or a handler. The status-bar menu
    // sets it while it waits for FileMaker's copy; the handler clears itself at its first call.
    static void reportRecordDone(bool ok, const QString &type);

protected:
    void Event_Run() override;
    [[nodiscard]] virtual QBClipBoardObjectPtr getClipBoardExecute();
    [[nodiscard]] virtual bool setClipBoardExecute();

    // -- the request
    bool alwaysExecuteHandler = false;       // read: call the get handler even when nothing was read
    bool clipboardPreview = false;           // read: capture a layout object's preview
    QString flavor;                          // write: the clip type handed back
    int processMethod = 0;                   // kRead, kWrite; anything else does nothing
    QStringList scanFlavours;                // read: the types to look for, in order
    QBClipBoardObjectList theClipBoardObjects; // write: the items, in order

private:
    void runRequest();
};

using QBClipBoardPtr = std::shared_ptr<QBClipBoard>;
