/*
 * Chooses an automator by FileMaker's major version and implements the operations the automators
 * share: bringing FileMaker to the front, sending it input, telling which window it shows and
 * opening dialogs through its menu. ActivateFileMaker waits until FileMaker is really in front;
 * pasting, tabbing and typing check that again before they send anything. Questions about windows
 * are answered from the model that the plug-in's reports build up, with the focused window's title
 * as a fallback. The model can disappear while an automator is in use, so methods fetch it through
 * FileMaker() and test it for null.
 */
#include "filemaker/FileMakerAutomator.h"

#include "app/errorLog.h"
#include "filemaker/FileMaker12Automator.h"
#include "filemaker/FileMaker13Automator.h"
#include "filemaker/FileMaker14Automator.h"
#include "filemaker/FileMaker15Automator.h"
#include "filemaker/FileMaker16Automator.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/FileMakerWindow.h"
#include "filemaker/GUIDriver.h"
#include "filemaker/VEX.h"
#include "filemaker/OSXTypist.h"
#include "platform/SyntheticInput.h"
#include "strings/QBXLAT.h"
#include "toolkit/Text.h"

#include <QElapsedTimer>

using platform::AXValue;
namespace ax = platform::ax;

namespace {

// These names are compared through toolkit::sameText with a window's wFunction, or with the
// identification derived from its title.
const QString kDocWindow = QStringLiteral("DocWindow");
const QString kEditScripts = QStringLiteral("EditScripts");
const QString kManageCustomFunctions = QStringLiteral("IDD_DEFINE_FUNCTIONS");
const QString kManageDatabase = QStringLiteral("IDD_DEFINE_DATABASE");
const QString kManageScripts = QStringLiteral("ManageScripts");

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared operations

QStringList FileMakerAutomator::FileMakerBundleIDS()
{
    return {QStringLiteral("com.filemaker.client.advanced12"), QStringLiteral("com.filemaker.client.pro12"),
            QStringLiteral("com.filemaker.client.advanced"), QStringLiteral("com.filemaker.client.pro")};
}

// Takes the major version from the Info.plist text: "16.0.3" gives 16. A missing model, key or
// text gives -1, and text without a leading digit gives 0; NewFileMakerAutomator turns down both.
qint64 FileMakerAutomator::getFileMakerVersion(const std::shared_ptr<FileMakerApp> &application)
{
    if (!application)
        return -1;
    const auto it = application->bundleDict.constFind(QStringLiteral("CFBundleShortVersionString"));
    if (it == application->bundleDict.constEnd())
        return -1;
    const QString version = it->toString();
    if (version.isEmpty())
        return -1;
    // The leading number of the first part; text that begins with none reads as 0.
    const QString first = version.section(u'.', 0, 0);
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit())
        ++digits;
    // A run of digits too long for qint64 also ends as 0, because toLongLong answers 0 on
    // overflow.
    return digits == 0 ? 0 : first.left(digits).toLongLong();
}

std::shared_ptr<FileMakerAutomator> FileMakerAutomator::of(const std::shared_ptr<FileMakerApp> &application)
{
    // The model holds its automator by interface, so the cast yields null for an automator of
    // another kind as well as for none.
    return application ? std::dynamic_pointer_cast<FileMakerAutomator>(application->automator) : nullptr;
}

std::shared_ptr<FileMakerAutomator> FileMakerAutomator::current()
{
    // With no current FileMaker this is null, since of() accepts a null model.
    return of(VEX::vexCurrentApp());
}

std::shared_ptr<FileMakerAutomator> FileMakerAutomator::NewFileMakerAutomator(const std::shared_ptr<FileMakerApp> &application)
{
    if (!application)
        return nullptr;
    const qint64 version = getFileMakerVersion(application);
    if (version < 11)
        return nullptr;
    switch (version) {
    case 11: return make<FileMakerAutomator>(application);
    case 12: return make<FileMaker12Automator>(application);
    case 13: return make<FileMaker13Automator>(application);
    case 14: return make<FileMaker14Automator>(application);
    case 15: return make<FileMaker15Automator>(application);
    // Versions above 16 share the automator for 16: a 19 lands here.
    default: return make<FileMaker16Automator>(application);
    }
}

void FileMakerAutomator::ActivateAllFileMakers()
{
    // One look at the running processes answers every bundle id.
    for (const qint64 pid : AppDriver::getPIDsForBundleIDs(FileMakerBundleIDS()))
        (void)AppDriver::activateApplication(pid);
    (void)AppDriver::activateApplication();
    // Cleared last, so document-window reports handled during the activations still leave the
    // plug-in version alone.
    FileMakerAutomation::delayVersionPluginCheck = false;
}

// ---------------------------------------------------------------------------------------------
// Construction

FileMakerAutomator::FileMakerAutomator(const std::shared_ptr<FileMakerApp> &application)
{
    setFileMaker(application);
    // Without a model the driver is built for process id 0.
    driver = std::make_unique<AppDriver>(application ? application->PID : 0);
}

FileMakerAutomator::~FileMakerAutomator()
{
    // The sequence on the thread uses this automator: end it while everything it uses lives.
    if (automatorThread)
        automatorThread->Kill();
    automatorThread.reset();
}

void FileMakerAutomator::setFileMaker(const std::shared_ptr<FileMakerApp> &application)
{
    // A null argument leaves the earlier reference in place.
    if (application)
        mFileMaker = application;
}

// Only asks for the activation; true does not yet mean that FileMaker is in front.
// ActivateFileMaker adds the wait.
bool FileMakerAutomator::RequestFileMakerFront()
{
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    return application && AppDriver::activateApplication(application->PID);
}

bool FileMakerAutomator::ActivateFileMaker()
{
    if (!RequestFileMakerFront())
        return false;
    // Under a window manager the request is answered later, from the event loop: a sequence
    // that went on at once would find another application in front and do nothing, silently.
    QElapsedTimer waited;
    waited.start();
    // The front check comes before the time check on each round, so a FileMaker that arrives
    // during the last sleep still counts as activated. One that is already in front costs no wait.
    while (!driver->isFront()) {
        // Gives up after kActivationWaitMs, or sooner when the model is gone.
        if (waited.elapsed() >= kActivationWaitMs || !FileMaker()) {
            errorLog::Log(errorLog::kLevelMessage, kNotInFront);
            return false;
        }
        toolkit::Thread::sleepCurrent(10); // a thread sleeps; the main thread runs its events
    }
    // Fetched again instead of being held across the wait: events run during the sleep may have
    // dropped the model.
    if (const std::shared_ptr<FileMakerApp> application = FileMaker())
        (void)application->AXApplicationElement(); // fills the cache while FileMaker has the focus
    return true;
}

// ---------------------------------------------------------------------------------------------
// Synthetic input

bool FileMakerAutomator::paste()
{
    // The check comes first so that the paste does not land in another application; false tells
    // the caller that nothing was sent.
    if (!driver->isFront())
        return false;
    GUIDriver::Paste();
    return true;
}

bool FileMakerAutomator::tab()
{
    if (!driver->isFront())
        return false;
    GUIDriver::Tab();
    return true;
}

void FileMakerAutomator::setFocused(const AXUIElementPtr &element)
{
    element->SetAttributeValue(ax::kFocused, AXValue::boolean(true));
}

void FileMakerAutomator::EmulateKeyPressesWith(const QString &text)
{
    if (text.isEmpty())
        return;
    // True when the text holds any character outside ASCII: "Zoë" has 3 code points but 4 UTF-8
    // bytes.
    const auto multiByte = [](const QString &t) { return t.toUcs4().size() < t.toUtf8().size(); };
    // The first word decides: "Größe A" beeps and types nothing, while "Field Größe" goes on to be
    // typed. The beep does not depend on FileMaker being in front.
    if (multiByte(text) && multiByte(text.section(u' ', 0, 0))) {
        platform::SyntheticInput::instance().beep();
        return;
    }
    if (!driver->isFront())
        return;
    OSXTypist::InitTyper();
    OSXTypist::Type(text);
}

// ---------------------------------------------------------------------------------------------
// What FileMaker shows

bool FileMakerAutomator::isWindowFrontwithFunction(const QString &windowFunction)
{
    if (windowFunction.isEmpty())
        return false;
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application)
        return false;
    // A function reported for the front window settles the answer, even when it does not match.
    // The title is consulted only when no front window is known or its function is empty.
    if (application->frontMostWindow && !application->frontMostWindow->wFunction.isEmpty())
        return toolkit::sameText(application->frontMostWindow->wFunction, windowFunction);
    QString identified = QBXLAT::vexGetWindowIdentification(driver->GetFocusedWindowTitle(), QStringLiteral("MFWindow"));
    // Drops the suffix so that an identification such as "DocWindow.xib" matches "DocWindow".
    identified.remove(QStringLiteral(".xib"), Qt::CaseInsensitive);
    return toolkit::sameText(identified, windowFunction);
}

bool FileMakerAutomator::isWindowOpen(const QString &windowFunction)
{
    if (windowFunction.isEmpty())
        return false;
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application || !application->contextFile || application->contextFile->FMWindows.isEmpty())
        return false;
    // Searches the windows of the context file only, wherever they stand in the window order;
    // entries may be null.
    for (const std::shared_ptr<FileMakerWindow> &window : std::as_const(application->contextFile->FMWindows)) {
        if (window && toolkit::sameText(window->wFunction, windowFunction))
            return true;
    }
    return false;
}

bool FileMakerAutomator::isDocWindowFront() { return isWindowFrontwithFunction(kDocWindow); }
bool FileMakerAutomator::isEditScriptsFront() { return isWindowFrontwithFunction(kEditScripts); }
bool FileMakerAutomator::isManageCustomFunctions() { return isWindowFrontwithFunction(kManageCustomFunctions); }
bool FileMakerAutomator::isManageDatabaseWindowFront() { return isWindowFrontwithFunction(kManageDatabase); }
// Unlike its neighbours, this is true whenever the Manage Database window is among the context
// file's windows, in front or not.
bool FileMakerAutomator::isManageDatabaseSubWindowFront() { return isWindowOpen(kManageDatabase); }
bool FileMakerAutomator::isScriptWorkspaceFront() { return isWindowFrontwithFunction(kManageScripts); }

bool FileMakerAutomator::isManageTables()
{
    // Tab indexes count from 0: tables 0, fields 1, relationship graph 2. The index is read only
    // once the Manage Database window is known to be in front, as it would mean nothing for
    // another window.
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 0;
}

bool FileMakerAutomator::isManageFields()
{
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 1;
}

bool FileMakerAutomator::isManageFRG()
{
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 2;
}

bool FileMakerAutomator::isLayoutMode()
{
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    // Without a context file or its document window the mode is unknown, which counts as not being
    // in layout mode.
    if (!application || !application->contextFile || !application->contextFile->contextDocWindow)
        return false;
    return application->contextFile->contextDocWindow->windowMode == 4;
}

// ---------------------------------------------------------------------------------------------
// Dialogs by menu position

bool FileMakerAutomator::OpenManageDatabase() { return driver->PressMenuItem({3, 10, 1}); }
// The path names menu items by position, so it does not depend on the interface language, but it
// does depend on the menu order. The three dialogs share {3, 10} and differ in the last step.
bool FileMakerAutomator::OpenManageCustomFunctions() { return driver->PressMenuItem({3, 10, 7}); }
bool FileMakerAutomator::OpenScriptWorkSpace() { return driver->PressMenuItem({3, 10, 5}); }
