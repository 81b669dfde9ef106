/*
 * Supplies the menu paths, button numbers and window test that inherited sequences use. The two
 * script pastes both work in the window isScriptWorkspaceFront recognises: one gives listSequence
 * a role path, the other finds its list itself.
 */
#include "filemaker/FileMaker14Automator.h"

#include "filemaker/AXToolbox.h"

bool FileMaker14Automator::isScriptWorkspaceFront()
{
    return isWindowFrontwithFunction(QStringLiteral("ScriptingWorkspace"));
}

bool FileMaker14Automator::OpenManageCustomFunctions()
{
    return driver->PressMenuItem({3, 10, 8});
}

bool FileMaker14Automator::OpenManageDatabase()
{
    return driver->PressMenuItem({3, 10, 1});
}

bool FileMaker14Automator::OpenManageThemes()
{
    return driver->PressMenuItem({3, 10, 10});
}

bool FileMaker14Automator::OpenScriptWorkSpace()
{
    return driver->PressMenuItem({3, 10, 5});
}

void FileMaker14Automator::AutoPasteXMSC(toolkit::Thread &)
{
    listSequence([this] { return isScriptWorkspaceFront(); }, [this] { return OpenScriptWorkSpace(); },
                 {QStringLiteral("AXSplitGroup"), QStringLiteral("AXScrollArea"), QStringLiteral("AXOutline")});
}

void FileMaker14Automator::AutoPasteXMSS(toolkit::Thread &)
{
    // Menu presses and clicks are refused while the application is not in front, so a failed
    // activation ends the paste here.
    if (!ActivateFileMaker())
        return;
    // The window test is evaluated once, before the sequence starts; the function after it is
    // handed over to be called with a window.
    scriptStepSequence(isScriptWorkspaceFront(), [this](const AXUIElementPtr &window) -> AXUIElementPtr {
        const CFArray areas = driver->QueryElementWithRoles(
            window, {QStringLiteral("AXSplitGroup"), QStringLiteral("AXScrollArea")}, false);
        // With fewer than two areas the list cannot be told apart, so the answer is null. Two
        // areas give position 0, three give position 1.
        if (areas.size() < 2)
            return nullptr;
        // The steps' list is the first of two scroll areas, the second of more.
        return AXToolbox::MakeAXUIElementWith(areas.at(areas.size() == 2 ? 0 : 1));
    });
}

FileMakerAutomator::CustomFunctionButtons FileMaker14Automator::customFunctionButtons() const
{
    CustomFunctionButtons buttons;
    buttons.edit = 5;
    buttons.create = 4;
    buttons.remove = 13;
    buttons.add = 11;
    buttons.cancel = 9;
    buttons.ok = 10;
    return buttons;
}
