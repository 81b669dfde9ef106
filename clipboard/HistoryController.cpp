#include "clipboard/HistoryController.h"

#include "app/Debugger.h"
#include "app/errorLog.h"
#include "app/Prefs.h"
#include "app/QBMessaging.h"
#include "app/QBNotification.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/MainToolbarLink.h"
#include "clips/QBClipExtends.h"
#include "clips/QBFileClip.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"

#include <utility>

std::unique_ptr<HistoryController> HistoryController::HistoryControllerInstance;

namespace {

const QString kRecordClipHistory = QStringLiteral("recordClipHistory");
const QString kSuccessNotification = QStringLiteral("GrowlRecordSuccessNotification");
const QString kFailNotification = QStringLiteral("GrowlRecordFailNotification");
constexpr int kAnalysisPollMs = 50; // how often recorded clips' analyses are looked at

bool boolPref(const QString &key)
{
    return Prefs::GetPref(key).toBool();
}

void recordBanner(const QString &text, const QString &flavour)
{
    QBMessaging::QBMsgNotification(locGrowlStrings::kRecordNotificationType, text, QString(), flavour, QString());
}

std::shared_ptr<QBGetClip> getClipCopy(const QBClip *clip)
{
    return QBClipExtends::Copy(clip, static_cast<const QBGetClip *>(nullptr));
}

} // namespace

HistoryController::HistoryController()
    : clipFlavors(ClipTools::watchedFlavours())
{
}

HistoryController::~HistoryController() = default;

void HistoryController::initialize()
{
    if (HistoryControllerInstance)
        return;
    // History clips save through the store: make sure it is plugged into the clip model.
    ClipStoreRegistration::install();
    HistoryControllerInstance.reset(new HistoryController());
}

void HistoryController::refreshGetMenu()
{
    MainToolbarLink::instance().updateGetMenu();
}

// -- shared operations

void HistoryController::run()
{
    initialize();
    HistoryControllerInstance->runInstance();
    refreshGetMenu();
}

void HistoryController::stop()
{
    initialize();
    HistoryControllerInstance->stopInstance();
    refreshGetMenu();
}

void HistoryController::pause()
{
    initialize();
    HistoryControllerInstance->pauseInstance(false);
}

void HistoryController::resume()
{
    initialize();
    HistoryControllerInstance->pauseInstance(true);
}

qint64 HistoryController::state()
{
    initialize();
    return boolPref(kRecordClipHistory) ? 1 : 0;
}

void HistoryController::toggleHistory()
{
    const qint64 s = state();
    if (s == 0)
        Prefs::SetPref(kRecordClipHistory, true);
    else if (s == 1)
        Prefs::SetPref(kRecordClipHistory, false);
    refreshGetMenu();
    if (const toggleHistoryDoneDelegate done = toggleHistoryDoneHandler)
        done();
}

bool HistoryController::getSavedStatus()
{
    initialize();
    return HistoryControllerInstance->isSaved;
}

void HistoryController::setLastHistoryClip(const std::shared_ptr<QBClip> &clip)
{
    initialize();
    HistoryControllerInstance->setLastHistoryInstance(clip);
}

std::shared_ptr<QBClip> HistoryController::clip()
{
    return HistoryControllerInstance ? HistoryControllerInstance->historyClip : nullptr;
}

std::shared_ptr<QBClip> HistoryController::lastRecordedClip()
{
    const HistoryController *recorder = HistoryControllerInstance.get();
    if (recorder && recorder->lastRecordedClipID != -1)
        return QBHistory::getClipAsHistoryClip(recorder->lastRecordedClipID);
    if (recorder && recorder->lastRecordedGetClip)
        return recorder->lastRecordedGetClip;
    // Nothing taken since the start: the last recorded clip is the one recorded before it.
    const qint64 newest = QBHistory::newestClipId();
    return newest > 0 ? QBHistory::getClipAsHistoryClip(newest) : nullptr;
}

bool HistoryController::hasLastRecordedClip()
{
    const HistoryController *recorder = HistoryControllerInstance.get();
    if (recorder && (recorder->lastRecordedClipID != -1 || recorder->lastRecordedGetClip))
        return true;
    return QBHistory::newestClipId() > 0;
}

QBClipBoardTimer *HistoryController::pollTimer()
{
    return HistoryControllerInstance ? HistoryControllerInstance->clipBoardTimer.get() : nullptr;
}

bool HistoryController::waitingClipAnalysed()
{
    const HistoryController *recorder = HistoryControllerInstance.get();
    return recorder && recorder->prepared.clip && recorder->prepared.analysed && recorder->prepared.clip->isFinished;
}

void HistoryController::shutdown()
{
    HistoryControllerInstance.reset();
}

// -- instance operations

void HistoryController::runInstance()
{
    startInstance(clipFlavors);
}

void HistoryController::startInstance(const QStringList &types)
{
    if (!clipBoardTimer) {
        clipBoardTimer = std::make_unique<QBClipBoardTimer>(types);
        clipBoardTimer->getClipBoardHandler = [this](const QBClipBoardObjectPtr &snapshot) { handleScanner(snapshot); };
        clipBoardTimer->snapshotWaitingHandler = [this](const QBClipBoardObjectPtr &snapshot) { prepareClip(snapshot); };
    }
    clipBoardTimer->setEnabled(true);
    theState = boolPref(kRecordClipHistory) ? 1 : 0;
}

void HistoryController::stopInstance()
{
    if (clipBoardTimer && clipBoardTimer->Enabled())
        clipBoardTimer->setEnabled(false);
}

void HistoryController::pauseInstance(bool enabled)
{
    if (clipBoardTimer && clipBoardTimer->Enabled() != enabled)
        clipBoardTimer->setEnabled(enabled);
}

void HistoryController::handleScanner(const QBClipBoardObjectPtr &snapshot)
{
    if (!snapshot || snapshot->isQuillbox)
        return;
    PreparedClip made = std::exchange(prepared, {});
    if (made.snapshot.lock() != snapshot)
        made = makeClip(snapshot, false);
    if (!made.clip) {
        isSaved = false;
        tellNotRecorded(*snapshot, made);
        return;
    }
    const std::shared_ptr<QBHistoryClip> historyClipNew = made.clip;
    if (!snapshot->ClipboardPreview.isNull())
        historyClipNew->clipPreview = snapshot->ClipboardPreview;
    historyClipNew->sourceWindowName = snapshot->WindowName;
    historyClipNew->clipAuthor = snapshot->UserName;
    historyClipNew->unread = true;

    const QString flavour = historyClipNew->clipFlavor();
    const bool firstClip = !std::exchange(tookFirstClip, true);
    if (boolPref(kRecordClipHistory)) {
        if (const QBHistoryClipPtr recorded = firstClip ? alreadyRecorded(*historyClipNew) : nullptr) {
            lastRecordedClipID = recorded->id;
            lastRecordedGetClip.reset();
            historyClip = recorded;
            lastHistoryClipIsUpdated();
            return;
        }
        // An analysis that ended while the snapshot waited for this tick gave the clip its text,
        // and the new row carries it.
        const bool textInRow = made.analysed && historyClipNew->isFinished;
        // The row is reported, and so shown, before the disk has it: the commit waits for the
        // disk (at times for seconds) and comes after the handler has painted the row. Nothing
        // else runs in between, so nothing else can see the row before it is committed.
        QBHistory::HeldCommit held;
        if (historyClipNew->saveClip(true)) {
            historyClipNew->setIsDirty(false);
            lastRecordedClipID = historyClipNew->id;
            lastRecordedGetClip.reset();
            isSaved = true;
            if (const clipSavedDelegate saved = clipSavedHandler)
                saved(true, flavour);
            QString why;
            if (held.commit(&why)) {
                if (boolPref(kSuccessNotification))
                    recordBanner(locGrowlStrings::kRecordNotification, flavour);
                if (!textInRow)
                    storeTextWhenAnalysed(historyClipNew, made.analysed);
            } else {
                commitFailed(*historyClipNew, why);
            }
        } else {
            isSaved = false;
            lastRecordedClipID = -1;
            lastRecordedGetClip = getClipCopy(historyClipNew.get());
            if (const clipSavedDelegate saved = clipSavedHandler) {
                if (boolPref(kFailNotification))
                    recordBanner(locGrowlStrings::kRecordFailureNotification, flavour);
                saved(false, flavour);
            }
        }
    } else {
        lastRecordedClipID = -1;
        lastRecordedGetClip = getClipCopy(historyClipNew.get());
    }
    historyClip = historyClipNew;
    lastHistoryClipIsUpdated();
}

void HistoryController::commitFailed(QBHistoryClip &clip, const QString &why)
{
    // The row was undone: the clip is as it was before its save (a row id would soon be another
    // clip's, since the next row takes it again) and is kept as an unsaved copy.
    clip.id = 0;
    clip.setIsDirty(true);
    isSaved = false;
    lastRecordedClipID = -1;
    lastRecordedGetClip = getClipCopy(&clip);
    const QString flavour = clip.clipFlavor();
    Debugger::SUPERLOG(QStringLiteral("HistoryController: the copied %1 could not be written to the history: %2")
                           .arg(clip.getClipName(), why));
    // The user saw its row come and go: told whatever the notification preferences say, with
    // the clip that is not in the history and the reason.
    QBMessaging::deliverNotification(QString(), locGrowlStrings::kRecordFailureNotification,
                                     QStringLiteral("%1 is not in the history: %2").arg(clip.getClipName(), why));
    if (const clipSavedDelegate saved = clipSavedHandler)
        saved(false, flavour);
}

QBHistoryClipPtr HistoryController::alreadyRecorded(const QBHistoryClip &clip)
{
    const qint64 newest = QBHistory::newestClipId();
    if (newest <= 0)
        return nullptr;
    QBHistoryClipPtr stored = QBHistory::getClipAsHistoryClip(newest);
    if (!stored)
        return nullptr;
    if (stored->clipClass() == clip.clipClass() && stored->clipBoardAsClipBoardString() == clip.clipBoardAsClipBoardString())
        return stored;
    // Edited in place since (a function renamed in the Clip view and saved): the pasteboard still
    // holds the clip as it was recorded, which is no new copy either.
    return QBHistory::newestRowWasRecordedAs(clip.clipClass(), clip.clipBoardAsClipBoardUtf8()) ? stored : nullptr;
}

HistoryController::PreparedClip HistoryController::makeClip(const QBClipBoardObjectPtr &snapshot, bool analyse)
{
    PreparedClip made;
    made.snapshot = snapshot;
    auto clip = std::make_shared<QBHistoryClip>();
    // The clip's tree holds the content from here on: the snapshot's bytes go (only a snapshot
    // that made no clip is ever made into one again, at its tick).
    if (!snapshot->handContentTo(*clip, true)) {
        made.refusal = clip->textRefusal();
        return made;
    }
    made.clip = clip;
    if (analyse) {
        clip->updateClipObjects(); // a kind without analyzer is finished at once
        made.analysed = true;
    }
    return made;
}

void HistoryController::tellNotRecorded(const QBClipBoardObject &snapshot, const PreparedClip &made)
{
    using Kind = QBClip::TextRefusal::Kind;
    const bool plainText = snapshot.ClipboardFlavour.compare(QLatin1String("utxt"), Qt::CaseInsensitive) == 0;
    if (plainText && made.refusal.kind != Kind::notWellFormed && made.refusal.kind != Kind::tooLarge)
        return;
    const QString why = made.refusal.isNone()
                            ? QStringLiteral("Its XML is no FileMaker clip of a kind Quillbox knows.")
                            : made.refusal.text();
    errorLog::Log(errorLog::kLevelMessage,
                  QStringLiteral("A copy of %1 was not recorded: %2").arg(snapshot.ClipboardFlavour, why));
    if (!plainText)
        QBMessaging::deliverNotification(QString(), locGrowlStrings::kRecordFailureNotification, why);
}

void HistoryController::prepareClip(const QBClipBoardObjectPtr &snapshot)
{
    prepared = {};
    // Only what the tick will record: no marked content, and an analysis only while the clip
    // will be saved (its text is for the row).
    if (snapshot && !snapshot->isQuillbox)
        prepared = makeClip(snapshot, boolPref(kRecordClipHistory));
}

void HistoryController::storeTextWhenAnalysed(const std::shared_ptr<QBHistoryClip> &clip, bool started)
{
    if (!started)
        clip->updateClipObjects(); // a kind without analyzer is finished at once
    analysing.push_back(clip);
    if (!analysisTimer) {
        analysisTimer = std::make_unique<QTimer>();
        analysisTimer->setInterval(kAnalysisPollMs);
        QObject::connect(analysisTimer.get(), &QTimer::timeout, [this] { storeFinishedTexts(); });
    }
    storeFinishedTexts();
    if (!analysing.empty())
        analysisTimer->start();
}

void HistoryController::storeFinishedTexts()
{
    bool stored = false;
    for (auto it = analysing.begin(); it != analysing.end();) {
        const std::shared_ptr<QBHistoryClip> clip = *it;
        if (!clip->isFinished) {
            ++it;
            continue;
        }
        it = analysing.erase(it);
        if (!clip->clipInfo.isEmpty() && QBHistory::saveClipText(clip->id, clip->clipInfo))
            stored = true;
    }
    if (analysing.empty() && analysisTimer)
        analysisTimer->stop();
    if (!stored)
        return;
    if (const auto handler = clipTextSavedHandler) // a copy: the handler may replace itself
        handler();
}

void HistoryController::lastHistoryClipIsUpdated()
{
    if (!historyClip)
        return;
    QBNotification::postNotification(QBNotification::kQBClipboardChanged, historyClip->clipClass());
    // Get and Paste are enabled by the recorder's last clip: a copy made while Quillbox stays in
    // front (FileMaker beside it, a copy by xclip) brings no activation nor key to the window, so
    // without this pass its Get stayed greyed until the next shortcut.
    toolkit::Application::refreshMenuItemsLater();
}

std::shared_ptr<QBHistoryClip> HistoryController::getLastHistoryInstance() const
{
    if (!historyClip)
        return nullptr;
    return QBClipExtends::Copy(historyClip.get(), static_cast<const QBHistoryClip *>(nullptr));
}

void HistoryController::setLastHistoryInstance(const std::shared_ptr<QBClip> &clip)
{
    if (!clip)
        return;
    // A stored clip's copy takes its row id after the common copy: the copy is only kept here,
    // and taking the id first would write the clip's metadata, as it was when the clip was
    // loaded, back over its row (a clip read or flagged since would be unread or unflagged again).
    std::shared_ptr<QBClip> copy;
    if (dynamic_cast<const QBGetClip *>(clip.get())) {
        copy = getClipCopy(clip.get());
    } else if (const auto *history = dynamic_cast<const QBHistoryClip *>(clip.get())) {
        auto historyCopy = std::make_shared<QBHistoryClip>();
        QBClipExtends::CopyInto(*clip, *historyCopy, [&] {
            historyCopy->flag = history->flag;
            historyCopy->unread = history->unread;
        });
        historyCopy->id = history->id;
        copy = historyCopy;
    } else if (const auto *snippet = dynamic_cast<const QBSnippetsClip *>(clip.get())) {
        auto snippetCopy = std::make_shared<QBSnippetsClip>();
        QBClipExtends::CopyInto(*clip, *snippetCopy, {});
        snippetCopy->id = snippet->id;
        snippetCopy->folderid = snippet->folderid;
        copy = snippetCopy;
    } else if (const auto *file = dynamic_cast<const QBFileClip *>(clip.get())) {
        auto fileCopy = std::make_shared<QBFileClip>();
        // The file is taken over after the common copy, so its name step renames nothing.
        QBClipExtends::CopyInto(*clip, *fileCopy, {});
        fileCopy->theFile = file->theFile;
        copy = fileCopy;
    } else {
        copy = clip; // another kind of clip is kept itself
    }
    historyClip = copy;
    lastRecordedGetClip = getClipCopy(historyClip.get());
    lastRecordedClipID = -1;
    lastHistoryClipIsUpdated();
}
