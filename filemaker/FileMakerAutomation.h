// FileMakerAutomation: the services of the FileMaker automation and of Accessibility that the
// FileMaker process model calls. The automation is built over the model, so the model owns this
// interface and the automation installs its real implementation (install()).
//
// This class itself is the stand-in that runs until then, and does the least the model needs:
// no automators (every FileMaker's automator stays null), never trusted for Accessibility (so no
// observer is ever made and no element is focused), and a start-up activation that activates
// nothing but ends the start-up hold on the plug-in version check.
//
// Main thread only.
#pragma once

#include <QtGlobal>
#include <memory>

class AXElementInterface;
class AXObserverInterface;
class FileMakerApp;
class FileMakerAutomatorInterface;

class FileMakerAutomation {
public:
    // Accessibility's error code for "the Accessibility interface is not enabled".
    static constexpr int kAXErrorAPIDisabled = -25211;

    virtual ~FileMakerAutomation() = default;

    // The automator for that FileMaker, chosen by its version (its Info.plist
    // CFBundleShortVersionString), or null (no automator for it). It may keep only a weak
    // reference to the model. Stand-in: null.
    [[nodiscard]] virtual std::shared_ptr<FileMakerAutomatorInterface> NewFileMakerAutomator(
        const std::shared_ptr<FileMakerApp> &fileMaker);
    // Brings every running FileMaker to the front once, then the program itself, then clears
    // delayVersionPluginCheck. The process tracker learns of FileMakers that ran before the
    // program from the workspace notifications these activations cause. Stand-in: only clears
    // the flag.
    virtual void ActivateAllFileMakers();

    // Whether the program may use Accessibility now (asked without prompting the user).
    // Stand-in: false.
    [[nodiscard]] virtual bool isTrusted();
    // A new observer of the process; errorCode answers Accessibility's error code (0: made).
    // Stand-in: null, with kAXErrorAPIDisabled.
    [[nodiscard]] virtual std::shared_ptr<AXObserverInterface> createObserver(qint64 pid, int &errorCode);
    // The element of the application that has the focus (the system-wide element's focused
    // application), or null. Stand-in: null.
    [[nodiscard]] virtual std::shared_ptr<AXElementInterface> focusedApplicationElement();

    // True from the start of the program until ActivateAllFileMakers has finished; while it is
    // true, document-window reports leave the plug-in version alone.
    static inline bool delayVersionPluginCheck = true;

    // The installed implementation; this stand-in until one is installed.
    static FileMakerAutomation &instance();
    // Installs an implementation (null restores the stand-in). Returns the previous one.
    static std::shared_ptr<FileMakerAutomation> install(std::shared_ptr<FileMakerAutomation> automation);
};
