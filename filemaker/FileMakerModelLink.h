// FileMakerModelLink: the FileMaker side's answers to what the clipboard code asks of it
// (FileMakerLink): the name of the file that the FileMaker activated last has in context, which
// the recorder keeps as a clip's source window; the focused application noted at each
// pasteboard read (the status-bar menu's copy commands press its menu); and auto-paste by the
// automator of the FileMaker activated last. FileMakerServices installs it.
#pragma once

#include "clipboard/FileMakerLink.h"

class FileMakerModelLink : public FileMakerLink {
public:
    [[nodiscard]] QString contextFileName() override;
    void cacheFocusedApplicationElement() override;
    bool autoPaste(const QString &type) override;
};
