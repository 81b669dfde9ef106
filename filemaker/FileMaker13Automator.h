// FileMaker13Automator: the automator of FileMaker 13: the Manage commands moved down one item
// (Manage Database kept its old path), Manage Themes came, and the relationship graph's scroll
// bars sit directly in Manage Database's tab group, set with the Up Arrow held.
#pragma once

#include "filemaker/FileMaker12Automator.h"

class FileMaker13Automator : public FileMaker12Automator {
public:
    [[nodiscard]] QList<float> GetFRGScrollbarValues() override;
    bool OpenManageCustomFunctions() override;
    bool OpenManageDatabase() override;
    bool OpenScriptWorkSpace() override;
    void SetFRGScrollBarValues(const QList<float> &values) override;
    // Whether Manage Themes is the front window.
    [[nodiscard]] virtual bool isManageThemes();
    virtual bool OpenManageThemes();

protected:
    using FileMaker12Automator::FileMaker12Automator;
    friend class FileMakerAutomator;

    void AutoPasteXMTH(toolkit::Thread &thread) override;
};
