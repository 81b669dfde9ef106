// FileMakerModelLink: the FileMaker process model's answer to what the clipboard code asks of the
// FileMaker side (FileMakerLink): the name of the file that the FileMaker activated last has in
// context, which the recorder keeps as a clip's source window. The automation extends it with
// its own answers. FileMakerServices installs it.
#pragma once

#include "clipboard/FileMakerLink.h"

class FileMakerModelLink : public FileMakerLink {
public:
    [[nodiscard]] QString contextFileName() override;
};
