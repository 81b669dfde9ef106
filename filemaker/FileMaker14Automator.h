// FileMaker14Automator: the automator of FileMaker 14 (and, through its subclasses, 15 and 16):
// the Script Workspace replaced Manage Scripts, the Manage commands moved back up, and the
// custom function dialogs renumbered their buttons.
#pragma once

#include "filemaker/FileMaker13Automator.h"

class FileMaker14Automator : public FileMaker13Automator {
public:
    [[nodiscard]] bool isScriptWorkspaceFront() override;
    bool OpenManageCustomFunctions() override;
    bool OpenManageDatabase() override;
    bool OpenManageThemes() override;
    bool OpenScriptWorkSpace() override;

protected:
    using FileMaker13Automator::FileMaker13Automator;
    friend class FileMakerAutomator;

    void AutoPasteXMSC(toolkit::Thread &thread) override;
    void AutoPasteXMSS(toolkit::Thread &thread) override;
    [[nodiscard]] CustomFunctionButtons customFunctionButtons() const override;
};
