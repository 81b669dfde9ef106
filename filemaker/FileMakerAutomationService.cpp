/*
 * Forwards the process model's automation calls to FileMakerAutomator's static functions and to
 * the Accessibility toolbox, keeping no state of its own.
 */
#include "filemaker/FileMakerAutomationService.h"

#include "filemaker/AXObserver.h"
#include "filemaker/AXToolbox.h"
#include "filemaker/FileMakerAutomator.h"

std::shared_ptr<FileMakerAutomatorInterface> FileMakerAutomationService::NewFileMakerAutomator(
    const std::shared_ptr<FileMakerApp> &fileMaker)
{
    return FileMakerAutomator::NewFileMakerAutomator(fileMaker);
}

void FileMakerAutomationService::ActivateAllFileMakers()
{
    FileMakerAutomator::ActivateAllFileMakers();
}

bool FileMakerAutomationService::isTrusted()
{
    // The platform's trust flag is read only after assistive access is granted; both must hold.
    return AXToolbox::AXGetAssistiveAccess() && platform::Accessibility::instance().processTrusted;
}

std::shared_ptr<AXObserverInterface> FileMakerAutomationService::createObserver(qint64 pid, int &errorCode)
{
    auto observer = std::make_shared<AXObserver>();
    errorCode = observer->Create(pid);
    // An observer whose Create failed is released here, and the caller learns the reason from
    // errorCode.
    return errorCode == 0 ? observer : nullptr;
}

std::shared_ptr<AXElementInterface> FileMakerAutomationService::focusedApplicationElement()
{
    return AXToolbox::AXGetFocusedApplicationElement();
}
