/*
 * Builds the tray menu with its global hot keys, enables its commands as FileMaker comes and goes,
 * and carries them out. Copying and recording both start with pressFileMakerCopy and end later: a
 * copy moves through m_copyPhase under the timer m_copyWait, a recording is held by
 * recordingAlready and m_saveNextClip and bounded by m_recordGiveUp. The clipboard-changed
 * notification reaching GotNotification can complete either of them. BuildMenu stores the
 * positions of the two submenus, which Event_EnableMenuItems later uses to replace them. The icon
 * is painted on white and gets its transparency from a separately painted mask.
 */
#include "statusmenu/QBStatusMenu.h"

#include "app/Debugger.h"
#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/QBMessaging.h"
#include "app/QBNotification.h"
#include "app/errorLog.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/HistoryController.h"
#include "clips/QBHistoryClip.h"
#include "filemaker/AXToolbox.h"
#include "filemaker/AppDriver.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomator.h"
#include "filemaker/VEX.h"
#include "mainwindow/MainWindow.h"
#include "statusmenu/CFIWindow.h"
#include "statusmenu/QBStatusSubmenus.h"
#include "stores/QBHistory.h"
#include "strings/LocStrings.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Timer.h"
#include "ui/UITheme.h"

#include <QPainter>
#include <QPointer>

// The resources of a static library are registered by name, outside every namespace.
static void initStatusMenuResources()
{
    Q_INIT_RESOURCE(statusmenu);
}

namespace {

// A hot key of the menu in the program's words: its modifiers (Control and Option, X11's Alt) and
// its letter.
QString hotKeyName(const QString &letter)
{
    // "q" becomes "Ctrl+Alt+Q". The same text is stored in the preferences to remember which keys
    // the user was told about, so a change of the format makes every held key count as news again.
    return QStringLiteral("Ctrl+Alt+") + letter.toUpper();
}

bool prefBool(const QString &key)
{
    return Prefs::GetPref(key).toBool();
}

// The symbol of the status item, read once and kept until quit.
const QImage &sourceImage()
{
    // The resource has to be registered before QImage opens the path. The fixed 32-bit format lets
    // layer() read scan lines as QRgb. A symbol that fails to load stays a null image, which
    // GetStatusbarIcon tests for.
    static const QImage image = [] {
        initStatusMenuResources();
        return QImage(QStringLiteral(":/statusmenu/statusBarIcon.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }();
    return image;
}

QString rgbText(QRgb colour)
{
    // The mask drops the alpha byte and the padding keeps six digits; toUpper also reaches the
    // prefix, so 0x262626 gives "&H262626" and 0 gives "&H000000".
    return QStringLiteral("&h%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// A layer of the icon: colour in the shape of the symbol (the symbol's dark, opaque pixels),
// the size of the result.
QImage layer(QRgb colour, int side)
{
    // Scaling yields a square whatever the proportions of the symbol, so x and y below can run to
    // side in both directions.
    QImage shape = sourceImage().scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < side; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            // Opacity is the pixel's own alpha times its darkness: opaque black gives 255 * 255 /
            // 255 = 255, opaque white gives 0, and black at alpha 128 stays at 128, which keeps
            // the smoothed edges soft.
            const QColor c = QColor::fromRgba(in[x]);
            // Dark where the symbol is: opaque; light or empty: clear.
            const int alpha = qAlpha(in[x]) == 0 ? 0 : qAlpha(in[x]) * (255 - qGray(c.rgb())) / 255;
            // setPixel stores the value as it is, so the colour must already be multiplied by its
            // alpha to suit the premultiplied format of out.
            out.setPixel(x, y, qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha)));
        }
    }
    return out;
}

} // namespace

// Both timers are created switched off and are armed by the commands. The observer gets its
// delegate before it is registered, so no notification can arrive at an observer without one.
QBStatusMenu::QBStatusMenu(AppServices *services)
    : UIStatusMenu(QString())
    , m_services(services)
    , m_copyWait(kCopyWaitMs, toolkit::Timer::Mode::Off, [this] { copyWaitOver(); }, this)
    , m_recordGiveUp(kRecordGiveUpMs, toolkit::Timer::Mode::Off, [this] {
        // Reached when no outcome came in time. The handler is dropped first so that a late answer
        // is not taken for the result of a later recording; the failure is then reported with the
        // flavour noted so far, which is empty if the copy itself was never confirmed.
        if (recordingAlready) {
            if (QBApplication *app = application())
                app->copyToQuillboxDoneHandler = nullptr;
            finishRecording(false, m_recordFlavour);
        }
    }, this)
{
    definitionWindowIDs = {QStringLiteral("isFRGDialog"), QStringLiteral("isSpecifyTableDialog"),
                           QStringLiteral("isTablesDialog"), QStringLiteral("isFieldsDialog")};
    // Kept as a replaceable function; finishCopy skips the paste when it is empty.
    pasteIntoMainWindow = [] { MainWindow::instance().Paste(); };
    observer.NotificationCenterDelegate = [this](const platform::Notification &n) { GotNotification(n); };
    QBNotification::addObserver(&observer);
}

QBStatusMenu::~QBStatusMenu()
{
    QBNotification::removeObserver(&observer);
    // The handler on the application is set only while recordingAlready is true, so only then is
    // there one of this menu's to take back.
    if (recordingAlready) {
        if (QBApplication *app = application())
            app->copyToQuillboxDoneHandler = nullptr;
    }
}

QBApplication *QBStatusMenu::application()
{
    // Null when there is no application object or when it is of another type, so callers test the
    // result before using it.
    return dynamic_cast<QBApplication *>(toolkit::Application::instance());
}

QString QBStatusMenu::tooltipFor(const QString &shortVersion)
{
    return QStringLiteral("Orvenna Quillbox 6  ( ") + shortVersion + QStringLiteral(" )");
}

// ---------------------------------------------------------------------------------------------
// Building and enabling

void QBStatusMenu::appendCommand(const QString &title, qint64 tag, const QString &letter,
                                 void (QBStatusMenu::*command)(UIStatusMenuItem *), bool enabled)
{
    // The command is stored in the item as a member pointer together with a guarded pointer to the
    // menu: an item chosen after the menu is gone does nothing.
    QPointer<QBStatusMenu> self(this);
    auto item = std::make_shared<UIStatusMenuItem>(title, tag, [self, command](UIStatusMenuItem &chosen) {
        if (self)
            (self->*command)(&chosen);
    }, enabled);
    // The key must be requested before hotKeyTakenElsewhere can tell the result. A refused key
    // does not keep the command out of the menu; the item is appended either way.
    item->addHotKey(letter, kKeyEquivalentMask, kHotKeyModifiers, kHotKeySignature);
    if (item->hotKeyTakenElsewhere()) {
        // The menu says so where it shows the key, at every start: the box comes only once.
        m_takenHotKeys.append({hotKeyName(letter), title});
        item->setKeyNote(QStringLiteral("%1 is held by another program").arg(hotKeyName(letter)));
    }
    appendMenu(std::move(item));
}

void QBStatusMenu::tellTakenHotKeys()
{
    // Told once for a set of keys: the set is remembered, so neither a menu built again nor the
    // next start tells it again (under Xfce the desktop holds Ctrl+Alt+D and Ctrl+Alt+F, and the
    // box came at every start). A key not among those told makes the box come again.
    QStringList told = Prefs::prefsInitialized() ? Prefs::GetPref(kToldHotKeysPref).toStringList() : QStringList();
    // m_toldHotKeys covers what was told in this run, which matters while the preferences are not
    // initialized and nothing can be read from or written to them.
    for (const QString &key : std::as_const(m_toldHotKeys))
        told.append(key);
    QStringList named;
    bool news = false;
    for (const TakenHotKey &key : std::as_const(m_takenHotKeys)) {
        const QString name = QStringLiteral("%1 (%2)").arg(key.combination, key.title);
        Debugger::SUPERLOG(QStringLiteral("The global hot key %1 is not registered: another program holds it.").arg(name));
        named.append(name);
        // One untold key is enough for the box, but the box then names every held key. With
        // Ctrl+Alt+D told earlier and D and F held now, F is the news and both are listed; with
        // both told before, only the log lines are written.
        if (!told.contains(key.combination, Qt::CaseInsensitive)) {
            news = true;
            told.append(key.combination);
        }
    }
    // Emptied before the early return too, so a menu built again starts its own list and does not
    // repeat old entries.
    m_takenHotKeys.clear();
    if (!news)
        return;
    for (const QString &key : std::as_const(told))
        m_toldHotKeys.insert(key);
    if (Prefs::prefsInitialized()) {
        // Keys stored earlier and told again from m_toldHotKeys occur twice in the joined list;
        // only the stored copy needs them once.
        told.removeDuplicates();
        told.sort(Qt::CaseInsensitive);
        Prefs::SetPref(kToldHotKeysPref, told);
    }
    // Under xfwm4 Ctrl+Alt+D is the desktop's "show desktop": pressed for the debug window, every
    // window vanished and nothing said why. Said after the start, when the windows stand.
    toolkit::MessageBoxRequest box;
    box.icon = toolkit::MessageBoxIcon::Caution;
    box.message = named.size() == 1 ? QStringLiteral("Another program holds the hot key %1.").arg(named.first())
                                    : QStringLiteral("Another program holds these hot keys: %1.").arg(named.join(QStringLiteral(", ")));
    box.explanation = (named.size() == 1 ? QStringLiteral("The desktop or another program uses the key for itself, so it does "
                                                          "nothing in Quillbox.")
                                         : QStringLiteral("The desktop or another program uses the keys for itself, so they do "
                                                          "nothing in Quillbox."))
        + (statusMenu && statusMenu->isPlaced()
               ? QStringLiteral(" The commands stay in the menu of Quillbox's icon in the system tray.")
               : QString());
    // The request is captured by value because the local one is gone when the event loop runs the
    // call.
    toolkit::Timer::callLater(0, [box] { (void)toolkit::MessageBoxService::instance().show(box); });
}

void QBStatusMenu::BuildMenu()
{
    statusMenu = std::make_unique<UIStatusItem>();
    // Without a system tray only the picture and tooltip are left out. The commands below are
    // still appended, because appending them is what registers their hot keys.
    if (platform::StatusItem::Available() && statusMenu->CreateItem(platform::StatusItem::kVariableLength)) {
        statusMenu->setHighlightMode(true);
        // Each mask is painted with the same shadow setting as its picture but all in black, so
        // the symbol and its shadow both end up opaque and the white ground clear.
        const QImage normal = GetStatusbarIcon(0x262626, 0xFFFFFF, true);
        const QImage normalMask = GetStatusbarIcon(0x000000, 0x000000, true);
        // White on a white ground is a plain white square; the shape of this picture comes from
        // alternateMask alone.
        const QImage alternate = GetStatusbarIcon(0xFFFFFF, 0xFFFFFF, false);
        const QImage alternateMask = GetStatusbarIcon(0x000000, 0x000000, false);
        QImage image = withMask(normal, normalMask);
        QImage alternateImage = withMask(alternate, alternateMask);
        // 16 by 16 points, whatever the pixels.
        const qreal ratio = qreal(image.width()) / 16.0;
        image.setDevicePixelRatio(ratio);
        alternateImage.setDevicePixelRatio(ratio);
        statusMenu->setImage(image);
        statusMenu->setAlternateImage(alternateImage);
        statusMenu->setEnabled(true);
        const toolkit::Application *app = toolkit::Application::instance();
        statusMenu->setToolTip(tooltipFor(app ? app->shortVersion() : QString()));
        statusMenu->setActionMask(6);
    }

    // Gives Show FileMaker its starting state. Most other commands start disabled until
    // UpdateStatusItemMenu or a notification finds the conditions for them.
    const bool fileMakerCurrent = VEX::vexCurrentApp() != nullptr;
    appendCommand(locOccSelector::kMenuShowQuillbox.text(), kTagShowQuillbox, QStringLiteral("q"),
                  &QBStatusMenu::SelectQuillbox, false);
    appendCommand(locOccSelector::kMenuShowFileMaker.text(), kTagShowFileMaker, QStringLiteral("f"),
                  &QBStatusMenu::SelectFileMaker, fileMakerCurrent);
    appendSeparator();
    appendCommand(locOccSelector::kMenuCopyToQuillbox.text(), kTagCopy, QStringLiteral("c"),
                  &QBStatusMenu::CopyToQuillbox, false);
    appendCommand(locOccSelector::kMenuRecordToQuillboxHistory.text(), kTagRecord, QStringLiteral("r"),
                  &QBStatusMenu::RecordToQuillboxHistory, false);
    appendSeparator();
    appendCommand(QStringLiteral("Show Quillbox Palette"), kTagPalette, QStringLiteral("o"), &QBStatusMenu::OpenPallet,
                  true);
    appendCommand(locOccSelector::kMenuShowCustomFunctionInstaller.text(), kTagInstaller, QStringLiteral("u"),
                  &QBStatusMenu::SelectCustomFunctionInstaller, false);
    appendCommand(QStringLiteral("Show Debug Window"), kTagDebugWindow, QStringLiteral("d"),
                  &QBStatusMenu::OpenDebugWindow, true);
    appendSeparator();
    // Has to follow the last appendCommand, which fills m_takenHotKeys, and the creation of the
    // status item, since the text mentions the tray menu only when the item is placed.
    tellTakenHotKeys();

    auto snippets = std::make_shared<QBSnippetsStatusMenu>();
    snippets->buildMenu();
    appendSubMenu(locMenu::kSnippets.text(), true, snippets);
    // The position is remembered, not the item: anything inserted ahead of it later would make
    // Event_EnableMenuItems replace the wrong submenu.
    snippetsMenu = count() - 1;
    auto history = std::make_shared<QBHistoryStatusMenu>();
    history->buildMenu();
    appendSubMenu(locMenu::kHistory.text(), true, history);
    historyMenu = count() - 1;

    // The status item shows this menu; it lives inside the menu, so it holds it without owning.
    statusMenu->setMenu(std::shared_ptr<platform::NativeMenu>(this, [](platform::NativeMenu *) {}));
}

void QBStatusMenu::Event_EnableMenuItems()
{
    // Both submenus are built anew on each call, so they reflect the snippets and history of that
    // moment. An index of -1 means there is no entry to refresh.
    if (snippetsMenu != -1) {
        auto snippets = std::make_shared<QBSnippetsStatusMenu>();
        snippets->buildMenu();
        if (platform::NativeMenuItem *entry = item(snippetsMenu))
            entry->setSubmenu(snippets);
    }
    if (historyMenu != -1) {
        auto history = std::make_shared<QBHistoryStatusMenu>();
        history->buildMenu();
        if (platform::NativeMenuItem *entry = item(historyMenu))
            entry->setSubmenu(history);
    }
    SetMenuState(kTagPalette, prefBool(QStringLiteral("ShowPalletPref")) ? 1 : 0);
    // Both arguments are ignored by the callee, which asks VEX for the state itself.
    UpdateStatusItemMenu(false, QString());
}

void QBStatusMenu::UpdateStatusItemMenu(bool, const QString &)
{
    // Three cases follow. Without a current FileMaker only Show Quillbox is enabled of the five
    // commands below; with FileMaker in front Copy and Record join it, and the palette too over a
    // Manage Database window; with FileMaker behind only Show FileMaker is enabled. The installer
    // is left alone here because GotNotification governs it.
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    const bool inFront = current && current->isFrontProcess();
    const bool behind = current && !inFront;
    bool manageDatabase = false;
    if (inFront) {
        if (const auto automator = FileMakerAutomator::of(current))
            manageDatabase = automator->isManageDatabaseWindowFront() || automator->isManageDatabaseSubWindowFront();
    }
    EnableStatusMenu(kTagShowQuillbox, !behind);
    EnableStatusMenu(kTagPalette, manageDatabase);
    EnableStatusMenu(kTagCopy, inFront);
    EnableStatusMenu(kTagRecord, inFront);
    EnableStatusMenu(kTagShowFileMaker, behind);
}

void QBStatusMenu::EnableStatusMenu(qint64 tag, bool enabled)
{
    EnableMenu(tag, enabled);
}

bool QBStatusMenu::IsADefintionWindow(const QString &name) const
{
    // Compares whole names without regard to case; a name that merely contains one of the four
    // does not match.
    return definitionWindowIDs.contains(name, Qt::CaseInsensitive);
}

void QBStatusMenu::GotNotification(const platform::Notification &notification)
{
    const QString action = QBNotification::action(notification);
    const auto is = [&action](const QString &name) { return action.compare(name, Qt::CaseInsensitive) == 0; };
    // Tells whether the recorder's last clip holds custom functions, flavour XMFN; without a clip
    // the answer is false.
    const auto customFunctionClip = [] {
        const std::shared_ptr<QBClip> clip = HistoryController::clip();
        return clip && clip->clipFlavor().compare(QStringLiteral("XMFN"), Qt::CaseInsensitive) == 0;
    };
    const auto manageCustomFunctionsShown = [] {
        const auto automator = FileMakerAutomator::current();
        return automator && automator->isManageCustomFunctions();
    };
    const bool definesFunctions =
        QBNotification::wFunction(notification).compare(QStringLiteral("IDD_DEFINE_FUNCTIONS"), Qt::CaseInsensitive) == 0;

    // The recording is settled before the copy, and both before the installer's state is worked
    // out. One clipboard change may complete both, so these are separate tests and not part of the
    // chain below.
    if (is(QBNotification::kQBClipboardChanged) && m_saveNextClip)
        saveRecordedClip();
    if (is(QBNotification::kQBClipboardChanged) && m_copyPhase == CopyPhase::WaitingForClip)
        finishCopy();

    // The installer needs a custom-function clip and an open Manage Custom Functions window. When
    // that window has just opened the notification itself proves the second half, so only the clip
    // is checked; on a return to FileMaker or a new clip both are checked.
    if (is(QBNotification::kFileMakerWindowOpened)) {
        if (definesFunctions)
            EnableStatusMenu(kTagInstaller, customFunctionClip());
    } else if (is(QBNotification::kFileMakerWindowClosed)) {
        if (definesFunctions)
            EnableStatusMenu(kTagInstaller, false);
    } else if (is(QBNotification::kBecameSelectedFileMaker) || is(QBNotification::kQBClipboardChanged)) {
        EnableStatusMenu(kTagInstaller, customFunctionClip() && manageCustomFunctionsShown());
    } else if (is(QBNotification::kMovedAwayFromFileMakerAction)) {
        EnableStatusMenu(kTagInstaller, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void QBStatusMenu::SelectQuillbox(UIStatusMenuItem *)
{
    // The main window comes with the program: hidden (File > Close, Window > Main Window) or
    // minimised it still holds the menu bar, and nothing else would bring it back.
    if (QBApplication *app = application(); app && app->services().mainWindow)
        app->ShowMainWindow();
    (void)AppDriver::activateApplication();
}

void QBStatusMenu::SelectFileMaker(UIStatusMenuItem *)
{
    if (const auto automator = FileMakerAutomator::current())
        (void)automator->RequestFileMakerFront();
}

// Returns true only when the menu item was reported as chosen. The copied data arrives on the
// pasteboard later, so callers must wait for it and not read it on return.
bool QBStatusMenu::pressFileMakerCopy()
{
    // Only into the current FileMaker while it is in front and is the application the reader
    // noted: a press that lands elsewhere would run whatever sits at that place of its menus.
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    if (!current || !current->isFrontProcess())
        return false;
    // The process ids are compared because the menu is reached through the noted application,
    // which can differ from the FileMaker that VEX holds as current.
    const AXUIElementPtr noted = AXToolbox::CachedFocusedApplicationElement();
    if (!noted || noted->pid() != current->PID)
        return false;
    return AXToolbox::AXSelectMenuItem(kEditMenu, kCopyItem);
}

void QBStatusMenu::CopyToQuillbox(UIStatusMenuItem *)
{
    // The phase is tested first, so choosing the command again during a running copy does not
    // press Copy in FileMaker a second time.
    if (m_copyPhase != CopyPhase::Idle || !pressFileMakerCopy())
        return;
    // FileMaker puts its copy on the pasteboard meanwhile; the recorder's poll keeps running.
    m_clipBeforeCopy = HistoryController::clip();
    // From here the phase goes to WaitingForClip if the recorder lags behind, and back to Idle
    // through copyWaitOver or finishCopy. The period is set each time because the same timer also
    // serves the second wait with another length.
    m_copyPhase = CopyPhase::WaitingForCopy;
    m_copyWait.setPeriod(kCopyWaitMs);
    m_copyWait.setMode(toolkit::Timer::Mode::Single);
}

bool QBStatusMenu::isCopyWaiting() const
{
    return m_copyPhase != CopyPhase::Idle;
}

void QBStatusMenu::copyWaitOver()
{
    // The timer's first expiry ends the wait for FileMaker, the second the wait for the recorder.
    // In the second case the copy is finished even if no new clip was noticed.
    if (m_copyPhase == CopyPhase::WaitingForCopy) {
        // Nothing usable on the pasteboard means the copy brought no clip; the command ends
        // quietly, without raising the main window.
        if (!ClipTools::isClipAvailable()) {
            m_copyPhase = CopyPhase::Idle;
            return;
        }
        // The earlier clip is held weakly. If there was none, or it no longer exists, there is
        // nothing to compare with and the copy is finished at once; the same holds when no poll
        // timer runs that could bring a new clip.
        const std::shared_ptr<QBClip> before = m_clipBeforeCopy.lock();
        if (HistoryController::pollTimer() && before && HistoryController::clip() == before) {
            // The recorder has not taken the copy yet: wait for it, a little.
            m_copyPhase = CopyPhase::WaitingForClip;
            m_copyWait.setPeriod(kCopyClipWaitMs);
            m_copyWait.setMode(toolkit::Timer::Mode::Single);
            return;
        }
    }
    if (m_copyPhase != CopyPhase::Idle)
        finishCopy();
}

void QBStatusMenu::finishCopy()
{
    // Idle is set and the timer stopped before the window is raised and pasted into, so a
    // clipboard notification raised by those steps cannot finish the same copy twice.
    m_copyPhase = CopyPhase::Idle;
    m_copyWait.setMode(toolkit::Timer::Mode::Off);
    m_clipBeforeCopy.reset();
    SelectQuillbox(nullptr);
    if (pasteIntoMainWindow)
        pasteIntoMainWindow();
}

void QBStatusMenu::RecordToQuillboxHistory(UIStatusMenuItem *)
{
    // Covers the whole span up to finishRecording, including the wait for the clip to be saved, so
    // a second request cannot disturb the first.
    if (recordingAlready) {
        QBMessaging::QBDebuglogWithNotification(QStringLiteral("Easy does it,dude :)"));
        return;
    }
    // Noted at the start because the answer comes later: RecordToQuillboxHistoryDoneHandler
    // decides by this value even if the user changes the preference meanwhile. With recording
    // already on, Copy is still pressed, but no handler is set and recordingAlready stays false.
    savedRecordClipHistoryPref = prefBool(QStringLiteral("recordClipHistory"));
    if (savedRecordClipHistoryPref) {
        QBMessaging::QBDebuglogWithNotification(QStringLiteral("You are already recording to history"));
    } else {
        if (QBApplication *app = application()) {
            QPointer<QBStatusMenu> self(this);
            // Set before Copy is pressed, so that an answer coming quickly still finds it.
            app->copyToQuillboxDoneHandler = [self](bool success, const QString &flavour) {
                if (self)
                    self->RecordToQuillboxHistoryDoneHandler(success, flavour);
            };
        }
        recordingAlready = true;
        m_recordFlavour.clear();
        m_recordGiveUp.setMode(toolkit::Timer::Mode::Single);
    }
    // A failed press goes through the same handler as a failed copy, which clears the flags and
    // stops the timer instead of leaving the recording open until it gives up.
    if (!pressFileMakerCopy()) {
        QBMessaging::QBDebuglogWithNotification(QStringLiteral("Recording failed"));
        RecordToQuillboxHistoryDoneHandler(false, QString());
    }
}

void QBStatusMenu::RecordToQuillboxHistoryDoneHandler(bool success, const QString &flavour)
{
    if (QBApplication *app = application())
        app->copyToQuillboxDoneHandler = nullptr;
    // On this path the recording stays open: recordingAlready remains true and m_recordGiveUp
    // keeps running, so a clip that never becomes the last one is reported as a failure when the
    // time is up.
    if (success && recordingAlready && !savedRecordClipHistoryPref) {
        // With recording off the recorder keeps the copy without saving it: save that one clip
        // when the recorder has made it its last clip, and report the save's outcome then.
        m_saveNextClip = true;
        m_recordFlavour = flavour;
        return;
    }
    finishRecording(success, flavour);
}

void QBStatusMenu::saveRecordedClip()
{
    // Cleared before saving, so that a clipboard notification raised during the save does not
    // store a clip again.
    m_saveNextClip = false;
    // Null when there is no clip or it is not a history clip. The id is then 0, which counts as a
    // failed save, and the flavour remembered from the copy serves for the report when there is no
    // clip at all.
    const auto clip = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::clip());
    const qint64 id = clip ? QBHistory::save(clip, false) : 0;
    const QString flavour = clip ? clip->clipFlavor() : m_recordFlavour;
    if (id != 0) {
        if (QBApplication *app = application())
            app->handleClipSaved(true, flavour); // the history lists and badges show the new row
    }
    finishRecording(id != 0, flavour);
}

void QBStatusMenu::finishRecording(bool success, const QString &flavour)
{
    // The common end of success, failure and timeout: all state is reset before the user is told,
    // so a new recording can begin. Each outcome has its own preference, and with that one off the
    // result passes without a notification.
    m_saveNextClip = false;
    m_recordGiveUp.setMode(toolkit::Timer::Mode::Off);
    recordingAlready = false;
    if (success && prefBool(QStringLiteral("GrowlRecordSuccessNotification"))) {
        QBMessaging::QBMsgNotification(locGrowlStrings::kRecordNotificationType.text(),
                                       locGrowlStrings::kRecordNotification.text(), QString(), flavour, QString());
    } else if (!success && prefBool(QStringLiteral("GrowlRecordFailNotification"))) {
        QBMessaging::QBMsgNotification(locGrowlStrings::kErrorNotificationType.text(),
                                       locGrowlStrings::kRecordFailureNotification.text(), QString(), flavour,
                                       QString());
    }
}

void QBStatusMenu::OpenPallet(UIStatusMenuItem *)
{
    const bool show = !prefBool(QStringLiteral("ShowPalletPref"));
    // The preference is switched even when no services are there to act on it. It is also what
    // Event_EnableMenuItems reads for the check mark.
    Prefs::SetPref(QStringLiteral("ShowPalletPref"), show);
    if (!m_services)
        return;
    if (show) {
        if (m_services->showPalette)
            m_services->showPalette();
    } else if (m_services->closePalette) {
        m_services->closePalette();
    }
}

void QBStatusMenu::SelectCustomFunctionInstaller(UIStatusMenuItem *)
{
    // instance() creates and opens the installer if none exists, and otherwise brings up the open
    // one with its choice kept.
    CFIWindow::instance().show();
}

void QBStatusMenu::OpenDebugWindow(UIStatusMenuItem *)
{
    if (m_services && m_services->showDebugWindow)
        m_services->showDebugWindow();
}

// ---------------------------------------------------------------------------------------------
// Icon pictures

QImage QBStatusMenu::GetStatusbarIcon(QRgb iconColor, QRgb shadowColor, bool withShadow)
{
    try {
        if (sourceImage().isNull())
            throw std::runtime_error("no symbol");
        // The factor is cut to a whole number before multiplying: 2.0 gives 32 pixels, 1.5 gives
        // 16, and anything below 1 gives 0, which is turned into the failure below.
        const int side = int(UITheme::ScalingFactor()) * 16;
        if (side <= 0)
            throw std::runtime_error("no scale");
        // A new picture is white, as the toolkit makes them.
        QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::white);
        QPainter painter(&result);
        // The shadow is painted first and one pixel lower, so the symbol covers all of it but the
        // lower edges.
        if (withShadow)
            painter.drawImage(QRect(0, 1, side, side), layer(shadowColor, side));
        painter.drawImage(QRect(0, 0, side, side), layer(iconColor, side));
        painter.end();
        return result;
    } catch (const std::exception &) {
        errorLog::Log(1003, QStringLiteral("Unknown error in QBStatusMenu.GetStatusbarIcon(") + rgbText(iconColor)
                                + QStringLiteral(" , ") + rgbText(shadowColor) + QStringLiteral(" , ")
                                + (withShadow ? QStringLiteral("True") : QStringLiteral("False"))
                                + QStringLiteral(")"));
        // After a failure the symbol itself is returned, in its own size and colours and possibly
        // null, so callers cannot count on a square of the scaled size.
        return sourceImage();
    }
}

QImage QBStatusMenu::withMask(const QImage &picture, const QImage &mask)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // The mask is brought to the picture's size so both can be walked with the same x and y, and
    // both are unpremultiplied so the colours can be combined with a new alpha directly.
    const QImage m = mask.scaled(out.size()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const QRgb *maskLine = reinterpret_cast<const QRgb *>(m.constScanLine(y));
        // The picture's own alpha is discarded. A black mask pixel gives 255 - 0 = 255, opaque; a
        // white one gives 0, clear; a grey of 100 gives 155, which carries the soft edges over.
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - qGray(maskLine[x]));
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
