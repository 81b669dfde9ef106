// Shared fixture of the colour tests: a fresh home with loaded preferences (the preferences
// tests' fixture, so a restart can be played), and the editor colours at their state of a
// program start before and after each test.
#pragma once

#include "app/PrefsTestSupport.h"
#include "viewer/QBColorSyntax.h"

namespace colortest {

class ColoursFixture : public prefstest::PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        QBColorSyntax::resetForTesting();
        start();
    }
    void TearDown() override
    {
        QBColorSyntax::resetForTesting();
        PrefsTest::TearDown();
    }
    // Quits (the changed preferences reach the file) and starts again: the colours are the
    // built-in ones until the XML text field opens (init).
    void restart()
    {
        quit();
        QBColorSyntax::resetForTesting();
        start();
    }
};

} // namespace colortest
