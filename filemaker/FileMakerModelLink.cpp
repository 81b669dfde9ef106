/*
 * Answers the clipboard code from the current FileMaker and its automator, with an empty name or
 * false when there is none to ask.
 */
#include "filemaker/FileMakerModelLink.h"

#include "filemaker/AXToolbox.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomator.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"

QString FileMakerModelLink::contextFileName()
{
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    return current && current->contextFile ? current->contextFile->name : QString();
}

void FileMakerModelLink::cacheFocusedApplicationElement()
{
    AXToolbox::CacheFocusedApplicationElement(nullptr);
}

bool FileMakerModelLink::autoPaste(const QString &type)
{
    const std::shared_ptr<FileMakerAutomator> automator = FileMakerAutomator::current();
    if (!automator)
        return false;
    // The true returned below means that an automator took the request, not that the paste
    // succeeded.
    automator->AutoPaste(type);
    return true;
}
