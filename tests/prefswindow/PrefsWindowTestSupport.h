// The preferences window's tests: the main window's world (a fresh home with loaded
// preferences, scripted message boxes, the real history store) with scripted file dialogs, and
// the one preferences window dropped after each test.
#pragma once

#include "mainwindow/MainWindowTestSupport.h"

#include "prefswindow/PaneControls.h"
#include "prefswindow/PrefsPanes.h"
#include "prefswindow/PrefsWindow.h"
#include "toolkit/DialogService.h"

#include <QCoreApplication>

namespace pwtest {

// Closes the preferences window the way its close button does, and lets it go.
inline void closePrefsWindow()
{
    if (PrefsWindow *window = PrefsWindow::existing())
        window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PrefsWindowFixture : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        dialogs = toolkit::DialogServiceDouble::installNew();
    }
    void TearDown() override
    {
        closePrefs();
        dialogs.reset();
        MainWindowFixture::TearDown();
    }
    static void closePrefs() { closePrefsWindow(); }
    static PrefsWindow &prefs() { return PrefsWindow::instance(); }
    static qint64 lastPane() { return Prefs::GetPref(QStringLiteral("prefs_lastPane")).toLongLong(); }

    std::unique_ptr<toolkit::DialogServiceDouble::Guard> dialogs;
};

} // namespace pwtest
