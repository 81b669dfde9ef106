// FileMakerAutomatorInterface: what the FileMaker process model asks of the automator that
// drives one running FileMaker through Accessibility and synthetic input. The automation's
// automator classes (one per FileMaker version) implement it and FileMakerAutomation makes them;
// a FileMakerApp holds its automator for its whole life, and a FileMaker without one (too old, or
// no automation installed) has none, so readers test for null.
//
// Main thread only.
#pragma once

#include <QList>

class FileMakerAutomatorInterface {
public:
    virtual ~FileMakerAutomatorInterface() = default;

    // When FileMaker's front window is Manage Custom Functions: reads the functions it lists and,
    // when they differ from those held, keeps them and posts "“XMFNUpdated”"; otherwise nothing.
    virtual void UpdateCustomFunctionsFromFileMaker() = 0;
    // The values of the relationship graph's scroll bars in FileMaker's focused window, in the
    // order found; empty without such a window.
    [[nodiscard]] virtual QList<float> GetFRGScrollbarValues() = 0;
    // Sets those scroll bars from values, element by element in the same order; nothing without
    // such a window.
    virtual void SetFRGScrollBarValues(const QList<float> &values) = 0;
};
