/*
 * Answers the process model's automation calls with null or false until a real implementation is
 * installed, and gives access to whichever implementation is current. Callers reach it through
 * instance(), so they need to handle null results but not an absent service.
 */
#include "filemaker/FileMakerAutomation.h"

#include "filemaker/AXElementInterface.h"
#include "filemaker/AXObserverInterface.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "toolkit/InstalledService.h"

std::shared_ptr<FileMakerAutomatorInterface> FileMakerAutomation::NewFileMakerAutomator(
    const std::shared_ptr<FileMakerApp> &)
{
    return nullptr;
}

void FileMakerAutomation::ActivateAllFileMakers()
{
    delayVersionPluginCheck = false;
}

bool FileMakerAutomation::isTrusted()
{
    return false;
}

std::shared_ptr<AXObserverInterface> FileMakerAutomation::createObserver(qint64, int &errorCode)
{
    errorCode = kAXErrorAPIDisabled;
    return nullptr;
}

std::shared_ptr<AXElementInterface> FileMakerAutomation::focusedApplicationElement()
{
    return nullptr;
}

FileMakerAutomation &FileMakerAutomation::instance()
{
    // Looked up afresh on each call, so an install() takes effect from the next call.
    if (FileMakerAutomation *installed = toolkit::InstalledService<FileMakerAutomation>::get())
        return *installed;
    // Built on the first call that finds nothing installed, then kept until the program ends.
    static FileMakerAutomation standIn;
    return standIn;
}

std::shared_ptr<FileMakerAutomation> FileMakerAutomation::install(std::shared_ptr<FileMakerAutomation> automation)
{
    return toolkit::InstalledService<FileMakerAutomation>::install(std::move(automation));
}
