// Runs of the program played in one test process over the real preferences file: each run loads
// the store from the file in a temporary home, and the quit writes it back, as the application
// does.
#pragma once

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

class PrefsRuns : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { Prefs::DiscardStore(); }

    void start()
    {
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    }
    void quit() { Prefs::SavePrefs(); }
    void restart()
    {
        quit();
        start();
    }
    QString prefsFile() const { return home.file(".local/share/Orvenna/Quillbox 6/prefs"); }

    qbtest::TempHome home;
};
