// FileMakerAutomator, auto-paste: the sequence per clip type that opens the window that takes the
// clip, focuses its list and pastes, on the automator's own thread.
#include "filemaker/FileMakerAutomator.h"

#include "filemaker/AXToolbox.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomatorElements.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerWindow.h"
#include "filemaker/GUIDriver.h"
#include "platform/SyntheticInput.h"
#include "toolkit/Text.h"

using namespace FileMakerAutomatorElements;

// ---------------------------------------------------------------------------------------------
// Auto-paste

void FileMakerAutomator::AutoPaste(const QString &flavour)
{
    // One auto-paste at a time: a new request replaces the last, finished or not. Destroying the
    // killed thread unwinds it at once, so its held keys go up before the new sequence begins.
    if (automatorThread)
        automatorThread->Kill();
    // Reset on a line of its own: the assignment below would build the new thread first and
    // destroy the old one only afterwards.
    automatorThread.reset();
    automatorThread = std::make_unique<toolkit::Thread>();
    toolkit::Thread &thread = *automatorThread;

    using Sequence = void (FileMakerAutomator::*)(toolkit::Thread &);
    // The entries are pointers to virtual members, so the call through this reaches a version
    // class's override; one static table serves every automator.
    static const QList<std::pair<QString, Sequence>> sequences = {
        {QStringLiteral("XMTB"), &FileMakerAutomator::AutoPasteXMTB},
        {QStringLiteral("XMFD"), &FileMakerAutomator::AutoPasteXMFD},
        {QStringLiteral("XMSC"), &FileMakerAutomator::AutoPasteXMSC},
        {QStringLiteral("XMSS"), &FileMakerAutomator::AutoPasteXMSS},
        {QStringLiteral("XMLO"), &FileMakerAutomator::AutoPasteXMLO},
        {QStringLiteral("XML2"), &FileMakerAutomator::AutoPasteXML2},
        {QStringLiteral("XMFN"), &FileMakerAutomator::AutoPasteXMFN},
        {QStringLiteral("XMTH"), &FileMakerAutomator::AutoPasteXMTH},
        {QStringLiteral("XMVL"), &FileMakerAutomator::AutoPasteXMVL},
    };
    // A flavour outside the table gives the thread no body; Run is called all the same.
    for (const auto &[name, sequence] : sequences) {
        if (toolkit::sameText(flavour, name)) {
            // The body holds the thread by reference: the automator owns that object until the
            // next AutoPaste or its own destruction, and either one ends the thread first.
            thread.setBody([this, &thread, sequence] { (this->*sequence)(thread); });
            break;
        }
    }
    thread.Run();
}

// Each step is a gate, and the first that answers false ends the sequence before anything is
// pasted. SelectManageTables tests the window once more, so an OpenManageDatabase that answers
// true without Manage Database in front still ends here.
void FileMakerAutomator::AutoPasteXMTB(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    if (!isManageDatabaseWindowFront() && !OpenManageDatabase())
        return;
    // The tab comes before the list: the list is looked up in whatever tab is in front, so the
    // other order would focus the wrong one.
    if (!SelectManageTables() || !SelectManageTablesArea())
        return;
    (void)paste();
}

void FileMakerAutomator::AutoPasteXMFD(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    if (!isManageDatabaseWindowFront() && !OpenManageDatabase())
        return;
    // Same order as for tables: focusTabList finds the fields list only once the Fields tab is in
    // front.
    if (!SelectManageFields() || !SelectManageFieldsArea())
        return;
    (void)paste();
}

void FileMakerAutomator::AutoPasteXMFN(toolkit::Thread &)
{
    listSequence([this] { return isManageCustomFunctions(); }, [this] { return OpenManageCustomFunctions(); },
                 {kScrollArea, kTable});
}

void FileMakerAutomator::AutoPasteXMSC(toolkit::Thread &)
{
    // The workspace's script list is an outline, not a table, hence its own last role.
    listSequence([this] { return isScriptWorkspaceFront(); }, [this] { return OpenScriptWorkSpace(); },
                 {kScrollArea, QStringLiteral("AXOutline")});
}

void FileMakerAutomator::AutoPasteXMSS(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    // The front test is an argument, evaluated here after the activation; listSequence takes its
    // tests as functions because it activates by itself.
    scriptStepSequence(isEditScriptsFront(), [this](const AXUIElementPtr &window) -> AXUIElementPtr {
        const CFArray areas = driver->GetChildrenWithRole(window, kScrollArea, false);
        // The steps are in the second scroll area (index 1). With none or one the answer is null
        // and scriptStepSequence stops.
        return areas.size() < 2 ? nullptr : AXToolbox::MakeAXUIElementWith(areas.at(1));
    });
}

void FileMakerAutomator::AutoPasteXMLO(toolkit::Thread &)
{
    // No activation here: layoutSequence tests the layout mode first and then activates by itself.
    layoutSequence();
}

void FileMakerAutomator::AutoPasteXML2(toolkit::Thread &)
{
}

void FileMakerAutomator::AutoPasteXMTH(toolkit::Thread &)
{
}

void FileMakerAutomator::AutoPasteXMVL(toolkit::Thread &)
{
}

// Both tests are passed as functions so that they run after the activation, and open only when
// inFront answers false.
void FileMakerAutomator::listSequence(const std::function<bool()> &inFront, const std::function<bool()> &open,
                                      const QStringList &rolePath)
{
    if (!ActivateFileMaker())
        return;
    if (!inFront() && !open())
        return;
    // Read after open, so that it is the window just opened and not the one that was in front
    // before.
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const CFArray found = driver->QueryElementWithRoles(window, rolePath, false);
    if (found.isEmpty())
        return;
    const AXUIElementPtr list = AXToolbox::MakeAXUIElementWith(found.first());
    if (!list)
        return;
    // Command-V goes to whatever has the focus, so the list must have it before the paste.
    setFocused(list);
    (void)paste();
}

void FileMakerAutomator::scriptStepSequence(bool inFront,
                                            const std::function<AXUIElementPtr(const AXUIElementPtr &window)> &scrollArea)
{
    // Script steps go only into a script that is open in front: nothing is opened for them.
    if (!inFront)
        return;
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const AXUIElementPtr area = scrollArea(window);
    if (!area)
        return;
    // Positions count from 1 here, unlike the index into the scroll areas in AutoPasteXMSS.
    const AXUIElementPtr table = driver->GetNthChildWithRole(area, kTable, 1);
    if (!table)
        return;
    setFocused(table);
    (void)paste();
}

void FileMakerAutomator::layoutSequence()
{
    // Only into a layout already in layout mode; FileMaker is not even brought forward else.
    if (!isLayoutMode())
        return;
    // The layout mode was tested before the activation; whether a document window is in front can
    // only be told after it.
    if (!ActivateFileMaker() || !isDocWindowFront())
        return;
    // Tab moves the focus inside the layout window first; if it was not sent, the paste is left
    // out too.
    if (tab())
        (void)paste();
}
