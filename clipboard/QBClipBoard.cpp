/*
 * Performs one clipboard read or write per request. Get and Set store the parameters in members
 * before calling Run, because Event_Run takes none and runRequest picks its branch from
 * processMethod. The outcome goes to the stored handler, and a read is also reported to the
 * application.
 */
#include "clipboard/QBClipBoard.h"

#include "app/Debugger.h"
#include "app/QBApplication.h"
#include "toolkit/RuntimeException.h"

QBClipBoard::QBClipBoard() = default;

void QBClipBoard::Get(const QStringList &flavours, bool preview, bool alwaysExecute, getClipBoardHandlerDelegate handler)
{
    processMethod = kRead;
    scanFlavours = flavours;
    clipboardPreview = preview;
    alwaysExecuteHandler = alwaysExecute;
    getClipBoardHandler = std::move(handler);
    Run();
}

void QBClipBoard::Set(const QBClipBoardObjectList &items, setClipBoardHandlerDelegate handler, const QString &clipType)
{
    processMethod = kWrite;
    theClipBoardObjects = items;
    setClipBoardHandler = std::move(handler);
    flavor = clipType;
    Run();
}

void QBClipBoard::reportRecordDone(bool ok, const QString &type)
{
    auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance());
    if (!app)
        return;
    // A copy: the handler clears the property as it runs.
    if (const auto handler = app->copyToQuillboxDoneHandler)
        handler(ok, type);
}

QBClipBoardObjectPtr QBClipBoard::getClipBoardExecute()
{
    // Yields no snapshot, so a read ending here reports false with an empty type.
    return nullptr;
}

bool QBClipBoard::setClipBoardExecute()
{
    return false;
}

void QBClipBoard::Event_Run()
{
    // Exceptions end here in the log; one thrown by a read or its handler also skips
    // reportRecordDone.
    try {
        runRequest();
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, QStringLiteral("QBClipBoard"), QStringLiteral("Run"));
    } catch (const std::exception &e) {
        Debugger::SUPERLOG(toolkit::RuntimeException(QString::fromLocal8Bit(e.what())), QStringLiteral("QBClipBoard"),
                           QStringLiteral("Run"));
    }
}

void QBClipBoard::runRequest()
{
    if (processMethod == kRead) {
        if (!getClipBoardHandler)
            return;
        const QBClipBoardObjectPtr snapshot = getClipBoardExecute();
        // An empty read reaches the handler, as null, only with alwaysExecute; the application
        // hears of it either way.
        if (snapshot || alwaysExecuteHandler) {
            const getClipBoardHandlerDelegate handler = getClipBoardHandler; // may be replaced by the call
            handler(snapshot);
        }
        if (snapshot)
            reportRecordDone(true, snapshot->ClipboardFlavour);
        else
            reportRecordDone(false, QString());
    } else if (processMethod == kWrite) {
        // Without a handler the write is not even attempted.
        if (!setClipBoardHandler)
            return;
        const bool ok = setClipBoardExecute();
        const setClipBoardHandlerDelegate handler = setClipBoardHandler;
        // The handler gets back the type given to Set, whether or not the write succeeded.
        handler(ok, flavor);
    }
}
