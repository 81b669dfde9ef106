// FileMaker16Automator: the automator of FileMaker 16 and every later version. Value lists
// have a sequence of their own here, which pastes nothing: FileMaker takes no pasted value list.
#pragma once

#include "filemaker/FileMaker15Automator.h"

class FileMaker16Automator : public FileMaker15Automator {
protected:
    using FileMaker15Automator::FileMaker15Automator;
    friend class FileMakerAutomator;

    void AutoPasteXMVL(toolkit::Thread &thread) override;
};
