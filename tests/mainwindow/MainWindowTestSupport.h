// Shared fixture of the main window's tests: a fresh home with loaded preferences, an empty
// navigation history, scripted message boxes, and the single main window made anew by each test
// (and dropped after it), with helpers that store clips and play a restart.
#pragma once

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clipboard/HistoryController.h"
#include "clips/QBHistoryClip.h"
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowPanes.h"
#include "mainwindow/MainWindowServices.h"
#include "clipboard/MainToolbarLink.h"
#include "clips/QBFileHandler.h"
#include "mainwindow/NSToolbar.h"
#include "mainwindow/QBClipListBox.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBSearchbarController.h"
#include "mainwindow/QBSession.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/MessageBoxService.h"
#include "ui/NSToolbarSearchField.h"
#include "ui/SmartSplitter.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace mwtest {

// A field clip's XML with one field of that name.
inline QString fieldXml(const QString &name)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"")
        + name + QStringLiteral("\"><Comment></Comment></Field></fmxmlsnippet>");
}

// The pixel readers of the X server's screen, as the other X11 tests use them.
using qbtest::inkPixels;
using qbtest::onScreen;
using qbtest::pixelsLike;

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<qbtest::TempHome>();
        boxes = toolkit::MessageBoxServiceDouble::installNew();
        loadPrefs();
        QBSession::reset();
        // The window's links to the layers below it, as the program plugs them.
        AppServices services;
        MainWindowServices::install(services);
    }

    void TearDown() override
    {
        MainWindow::discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainToolbarLink::install(nullptr);
        QBFileHandler::setMainWindowProvider({});
        QBSession::reset();
        QBSession::setOpenDelegate({});
        HistoryController::shutdown();
        HistoryController::toggleHistoryDoneHandler = nullptr;
        QBHistory::shutdown();
        QBSnippets::shutdown();
        Prefs::DiscardStore();
        DiscardMainMenuBar();
        boxes.reset();
        home.reset();
    }

    static void loadPrefs()
    {
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    }

    // Quits (the window goes, the preferences reach their file) and starts again.
    static void restart()
    {
        MainWindow::discard();
        Prefs::SavePrefs();
        loadPrefs();
    }

    static MainWindow &window() { return MainWindow::instance(); }

    // A history clip stored in the history database.
    static QBHistoryClipPtr storedHistoryClip(const QString &fieldName)
    {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(fieldXml(fieldName));
        clip->id = QBHistory::save(clip, false);
        return clip;
    }

    std::unique_ptr<qbtest::TempHome> home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes;
};

} // namespace mwtest
