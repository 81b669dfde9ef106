// Shared fixture of the main window's tests: a fresh home with loaded preferences, an empty
// navigation history, scripted message boxes, and the single main window made anew by each test
// (and dropped after it), with helpers that store clips and play a restart.
#pragma once

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clipboard/HistoryController.h"
#include "clips/QBHistoryClip.h"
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

// What the X server shows of a widget's area (in the widget's own coordinates), as a user sees it.
inline QImage onScreen(QWidget &widget, const QRect &area)
{
    const QRect global(widget.mapToGlobal(area.topLeft()), area.size());
    return widget.screen()->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

// How many pixels of the image stand out from its most common colour by at least the given
// difference in lightness: text, marks and badges drawn over a background.
inline int inkPixels(const QImage &image, int difference = 96)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const int backgroundLightness = QColor(background).lightness();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(QColor(image.pixel(x, y)).lightness() - backgroundLightness) >= difference;
    }
    return ink;
}

// How many pixels of the image are of the colour's hue family: within the distance of it in
// each channel.
inline int pixelsLike(const QImage &image, const QColor &colour, int distance = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            n += std::abs(c.red() - colour.red()) <= distance && std::abs(c.green() - colour.green()) <= distance
                 && std::abs(c.blue() - colour.blue()) <= distance;
        }
    }
    return n;
}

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
