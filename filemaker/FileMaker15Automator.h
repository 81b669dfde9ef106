// FileMaker15Automator: the automator of FileMaker 15, which drives like FileMaker 14.
#pragma once

#include "filemaker/FileMaker14Automator.h"

class FileMaker15Automator : public FileMaker14Automator {
protected:
    using FileMaker14Automator::FileMaker14Automator;
    friend class FileMakerAutomator;
};
