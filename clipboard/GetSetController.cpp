/*
 * Turns clips, items or text into pasteboard writes on a thread and hands the recorder's last clip
 * to a receiver. The overloads of set build an item list and meet in startWrite; the thread's
 * result enters HandleSetClipBoard, which copies it with the current delegates into the timer, and
 * the tick calls them on the main thread. At most one write is current, while earlier ones left to
 * finish are held in a list so that they stay owned.
 */
#include "clipboard/GetSetController.h"

#include "app/Debugger.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/HistoryController.h"
#include "clipboard/QBMacClipBoard.h"
#include "platform/Pasteboard.h"
#include "clips/ClipTools.h"
#include "clips/QBClipOpening.h"
#include "clips/QBHistoryClip.h"
#include "stores/QBHistory.h"

#include <QApplication>

#include <algorithm>

namespace {

const QString kPlainTextType = QStringLiteral("TEXT");

QBClipBoardObjectPtr textItem(const QString &type, const QString &text)
{
    auto item = std::make_shared<QBClipBoardObject>();
    item->ClipboardFlavour = type;
    item->setContentText(text);
    return item;
}

} // namespace

GetSetController::GetSetController()
    : clipFlavors(ClipTools::watchedFlavours())
{
}

GetSetController::~GetSetController()
{
    // The writes refer to this controller: end them before it goes.
    m_finishingWrites.clear();
    qbClipboardThread.reset();
}

void GetSetController::get()
{
    handOver(HistoryController::lastRecordedClip());
}

void GetSetController::getBetweenEvents(QObject *context)
{
    // Tested here so that no read starts without a receiver; handOver tests again because the
    // handler may be cleared in between.
    if (!getHandler)
        return;
    // The outer function fetches the clip and returns the step that hands it over; that step
    // shares ownership, so the clip lives until then even if the recorder moves on to another.
    QBClipOpening::start(context, [this]() -> QBClipOpening::Then {
        std::shared_ptr<QBClip> last = HistoryController::lastRecordedClip();
        return [this, last] { handOver(last); };
    });
}

void GetSetController::handOver(const std::shared_ptr<QBClip> &last)
{
    if (!last)
        return;
    // Without a receiver there is nothing to hand the clip to, and it must not be marked read.
    const handleGetDelegate receiver = getHandler;
    if (!receiver)
        return;
    receiver(last);
    // A clip whose XML could not be read was not shown (its receiver says why): still unread.
    if (last->isUnreadable())
        return;
    if (const auto history = std::dynamic_pointer_cast<QBHistoryClip>(last)) {
        // The badges are refreshed only when the row was really changed, so handing out the same
        // read clip again costs no update.
        if (QBHistory::markAsUnread(history, false)) {
            history->unread = false; // the clip handed out says what its row now says
            if (const updateHistoryBadgesDelegate badges = updateHistoryBadgesHandler)
                badges(false);
        }
    }
}

QBClipBoardObjectPtr GetSetController::getAsClipBoardItem(const std::shared_ptr<QBClip> &source) const
{
    if (!source || source->clipFlavor().isEmpty() || source->clipBoard().documentElement().isNull())
        return nullptr;
    // This is the XML as text, whereas set(clip) writes the bytes of clipBoardForSetClipboard.
    return textItem(source->clipFlavor(), source->clipBoardAsClipBoardString());
}

void GetSetController::set(const std::shared_ptr<QBClip> &source)
{
    if (!source)
        return;
    auto main = std::make_shared<QBClipBoardObject>();
    main->ClipboardFlavour = source->clipFlavor();
    main->ClipboardContent = source->clipBoardForSetClipboard();
    // Taken once type and content are both in place, before the other items are added. A hash of
    // 1234 goes out as the text "1234" in the last item.
    const qint64 hash = main->Hash();
    QBClipBoardObjectList items{main};
    // The plain text that goes with it is that of the XML as it is (a Replace All just made).
    if (source->summaryIsBehind())
        source->finishAnalysis();
    // A clip without plain text is written as two items instead of three.
    if (!source->clipInfo.isEmpty())
        items.append(textItem(kPlainTextType, source->clipInfo));
    items.append(textItem(platform::Pasteboard::kQuillboxMarkerType, QString::number(hash)));
    if (const clipDelegate setted = clipSettedHandler)
        setted(source);
    set(items, source->clipFlavor());
}

void GetSetController::set(const QBClipBoardObjectList &items, const QString &flavour)
{
    if (items.isEmpty())
        return;
    // Whatever state the previous write is in, short of not running, it is ended here; the
    // overload for one item chooses by state instead.
    if (qbClipboardThread && qbClipboardThread->state() != toolkit::Thread::State::NotRunning)
        qbClipboardThread->Kill();
    startWrite(items, flavour);
}

void GetSetController::set(const QString &type, const QString &content)
{
    if (type.isEmpty() || content.isEmpty())
        return;
    if (qbClipboardThread) {
        switch (qbClipboardThread->state()) {
        case toolkit::Thread::State::Sleeping:
        case toolkit::Thread::State::NotRunning:
            qbClipboardThread->Kill();
            break;
        case toolkit::Thread::State::Waiting:
            QApplication::beep();
            Debugger::SUPERLOG(QStringLiteral("A clipboard write of type \"%1\" was dropped: the previous write was still waiting.")
                                   .arg(type));
            // Nothing was started for this item, so setHandler hears nothing about it.
            return;
        case toolkit::Thread::State::Running:
        case toolkit::Thread::State::Suspended:
            // startWrite replaces qbClipboardThread, so without this entry the controller would
            // give up its hold on a write that is still going.
            m_finishingWrites.push_back(qbClipboardThread); // left to finish
            break;
        }
    }
    // The empty flavour is what comes back with the result, so setHandler cannot tell from it
    // which type was written.
    startWrite({textItem(type, content)}, QString());
}

void GetSetController::set(const QString &type, const toolkit::XmlDocument *document)
{
    if (!document)
        return;
    set(type, ClipTools::XmlText(*document));
}

void GetSetController::startWrite(const QBClipBoardObjectList &items, const QString &flavour)
{
    // Ended writes are dropped from the list only when the next one starts, so a finished thread
    // object may stay here for a while; isWriting therefore asks each entry whether it still runs.
    if (!m_finishingWrites.empty()) {
        m_finishingWrites.erase(std::remove_if(m_finishingWrites.begin(), m_finishingWrites.end(),
                                               [](const QBClipBoardPtr &write) { return !write->isRunning(); }),
                                m_finishingWrites.end());
    }
    qbClipboardThread = std::make_shared<QBMacClipBoard>();
    qbClipboardThread->Set(items, [this](bool ok, const QString &f) { HandleSetClipBoard(ok, f); }, flavour);
}

bool GetSetController::isWriting() const
{
    // The threads are asked before the timer: a write stores its result before its thread ends, so
    // a write that ends between the tests is still seen as a pending result. The reverse order
    // could miss it.
    if (qbClipboardThread && qbClipboardThread->isRunning())
        return true;
    if (std::any_of(m_finishingWrites.cbegin(), m_finishingWrites.cend(),
                    [](const QBClipBoardPtr &write) { return write->isRunning(); }))
        return true;
    return handleTimer && handleTimer->nextAction == ControllerTimer::kSet;
}

void GetSetController::setSetHandlerForPendingWrite(handleSetDelegate handler)
{
    setHandler = std::move(handler);
    // The timer holds its own copy of the handler, taken when the result arrived, so changing the
    // member alone would not reach a result that is already waiting.
    if (handleTimer && handleTimer->nextAction == ControllerTimer::kSet)
        handleTimer->setHandler = setHandler;
}

void GetSetController::ensureTimer()
{
    if (handleTimer)
        return;
    handleTimer = std::make_unique<ControllerTimer>();
    handleTimer->setPeriod(ControllerTimer::kPeriodMs);
}

void GetSetController::HandleSetClipBoard(bool ok, const QString &flavour)
{
    // Done for a failed write too, so that a failure does not leave the recorder's polling
    // stopped.
    HistoryController::resume();
    ensureTimer();
    // If result A is still waiting when B arrives within the 10 ms, A is logged, B overwrites the
    // values below, and the tick calls setHandler once, with B.
    if (handleTimer->nextAction == ControllerTimer::kSet) {
        Debugger::SUPERLOG(QStringLiteral("A clipboard write result (type \"%1\", %2) was replaced by a newer one before it was handed over.")
                               .arg(handleTimer->flavor, handleTimer->state ? QStringLiteral("written") : QStringLiteral("failed")));
    } else if (handleTimer->nextAction == ControllerTimer::kGet) {
        Debugger::SUPERLOG(QStringLiteral("A clipboard read result was replaced by a write result before it was handed over."));
    }
    // Copies, not references: delegates or autopaste changed after this point apply to the next
    // result, except through setSetHandlerForPendingWrite.
    handleTimer->setHandler = setHandler;
    handleTimer->flavor = flavour;
    handleTimer->state = ok;
    handleTimer->autopaste = autopaste;
    handleTimer->nothingPastedHandler = nothingPastedHandler;
    handleTimer->nextAction = ControllerTimer::kSet; // last: the tick takes the values above
    handleTimer->post();
}

void GetSetController::HandleGetClipBoard(const QBClipBoardObjectPtr &snapshot)
{
    clip = std::make_shared<QBGetClip>();
    // A null snapshot, or one whose content cannot be installed, still gives the receiver a clip,
    // but without the snapshot's preview, window and author.
    if (snapshot && snapshot->installContent(*clip, true)) {
        if (!snapshot->ClipboardPreview.isNull())
            clip->clipPreview = snapshot->ClipboardPreview;
        clip->sourceWindowName = snapshot->WindowName;
        clip->clipAuthor = snapshot->UserName;
    }
    ensureTimer();
    // The receiver is captured by value, so replacing getHandler before the tick does not redirect
    // this clip.
    handleTimer->getHandler = [receiver = getHandler](const std::shared_ptr<QBGetClip> &c) {
        if (receiver)
            receiver(c);
    };
    handleTimer->clip = clip;
    // Set after the receiver and the clip, because a tick that finds the action pending uses both
    // at once.
    handleTimer->nextAction = ControllerTimer::kGet;
    handleTimer->post();
}
