// FileMaker12Automator: the automator of FileMaker 12: layout objects come as "XML2" (no longer
// "XMLO"), and Manage Custom Functions moved in the Manage submenu.
#pragma once

#include "filemaker/FileMakerAutomator.h"

class FileMaker12Automator : public FileMakerAutomator {
public:
    bool OpenManageCustomFunctions() override;

protected:
    using FileMakerAutomator::FileMakerAutomator;
    friend class FileMakerAutomator;

    void AutoPasteXML2(toolkit::Thread &thread) override;
    void AutoPasteXMLO(toolkit::Thread &thread) override;
};
