// FileMakerAutomationService: the FileMaker automation plugged into the process model
// (FileMakerAutomation): automators by FileMaker version, the start-up activation of every
// running FileMaker, and Accessibility (trust, observers, the focused application) over the
// platform's Accessibility model. FileMakerServices installs it.
#pragma once

#include "filemaker/FileMakerAutomation.h"

class FileMakerAutomationService : public FileMakerAutomation {
public:
    [[nodiscard]] std::shared_ptr<FileMakerAutomatorInterface> NewFileMakerAutomator(
        const std::shared_ptr<FileMakerApp> &fileMaker) override;
    void ActivateAllFileMakers() override;
    [[nodiscard]] bool isTrusted() override;
    [[nodiscard]] std::shared_ptr<AXObserverInterface> createObserver(qint64 pid, int &errorCode) override;
    [[nodiscard]] std::shared_ptr<AXElementInterface> focusedApplicationElement() override;
};
