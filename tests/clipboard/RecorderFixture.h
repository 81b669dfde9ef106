// The fixture of the recorder and controller tests: a fresh home (so a fresh history database),
// the preferences loaded over their defaults, the in-memory pasteboard, a FileMaker side that
// names its file, recorded banners and bus notifications, and helpers that play copies and
// ticks and read the history file directly.
#pragma once

#include "ClipboardTestSupport.h"
#include "app/NotificationObserver.h"
#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "app/QBMessaging.h"
#include "app/QBNotification.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/HistoryController.h"
#include "common/TestSupport.h"
#include "platform/UserNotificationCenterDouble.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/Database.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Shell.h"

#include <QDir>
#include <gtest/gtest.h>

namespace cliptest {

// One row of the history, as stored.
struct HistoryRow {
    qint64 id = 0;
    QString cls;
    QString author;
    QString window;
    bool unread = false;
    QString data;
    QString preview;
    QString timestamp;
};

class RecorderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<qbtest::TempHome>();
        boxes = toolkit::MessageBoxServiceDouble::installNew();
        banners = platform::UserNotificationCenterDouble::installNew();
        QBMessaging::resetForTests();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        ClipTools::islastChangedByHistory = false;
        ClipTools::lastClipboardChangeCount = 0;
        ClipTools::WindowName.clear();
        fileMaker->fileName = QStringLiteral("Invoices");
        observer.NotificationCenterDelegate = [this](const platform::Notification &n) {
            if (QBNotification::isAction(n, QBNotification::kQBClipboardChanged))
                announced.append(QBNotification::flavor(n));
        };
        QBNotification::addObserver(&observer);
        HistoryController::clipSavedHandler = [this](bool saved, const QString &flavour) {
            savedReports.append({saved, flavour});
        };
    }

    void TearDown() override
    {
        QBNotification::removeObserver(&observer);
        HistoryController::shutdown();
        HistoryController::clipSavedHandler = nullptr;
        HistoryController::toggleHistoryDoneHandler = nullptr;
        HistoryController::clipTextSavedHandler = nullptr;
        QBHistory::shutdown();
        // The snippet library a test opened lies in its home, which goes with it.
        QBSnippets::shutdown();
        Prefs::DiscardStore();
        QBMessaging::resetForTests();
        ClipTools::WindowName.clear();
        banners.reset();
        boxes.reset();
        home.reset();
    }

    PasteboardDouble &board() { return *pasteboard->pasteboard; }

    // Starts the recorder and takes in what the pasteboard holds at launch.
    void startRecorder()
    {
        HistoryController::run();
        ASSERT_NE(HistoryController::pollTimer(), nullptr);
        settle();
    }
    // One tick of the poll timer, then the event loop until its reads have ended.
    void tick()
    {
        QBClipBoardTimer *timer = HistoryController::pollTimer();
        ASSERT_NE(timer, nullptr);
        timer->fire();
        ASSERT_TRUE(x11test::spinUntil([timer] { return timer->runningReads() == 0; }, 5000));
    }
    // Two ticks: the first reads a change, the second hands it to the recorder.
    void settle()
    {
        tick();
        tick();
    }
    // FileMaker copies: new contents, then the recorder's two ticks.
    void copy(const QString &type, const QByteArray &bytes)
    {
        board().provide(contentsOf(type, bytes));
        settle();
    }

    static QString historyPath()
    {
        return QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB");
    }
    // The rows of the history file, oldest first; empty when the file is not there.
    static QList<HistoryRow> historyRows()
    {
        QList<HistoryRow> rows;
        toolkit::Database db;
        if (!QFile::exists(historyPath()) || !db.open(historyPath(), true))
            return rows;
        toolkit::Statement st = db.prepare(
            "select _K1_ID, class, author, window, unread, data, preview, timestamp from cliphistory order by _K1_ID");
        while (st.next()) {
            rows.append({st.value(0).toLongLong(), st.text(1), st.text(2), st.text(3), st.value(4).toInt() == 1,
                         st.text(5), st.text(6), st.text(7)});
        }
        return rows;
    }
    // The plain-text form stored in a row ("" when there is none).
    static QString storedText(qint64 id)
    {
        toolkit::Database db;
        if (!QFile::exists(historyPath()) || !db.open(historyPath(), true))
            return {};
        toolkit::Statement st = db.prepare("select clipboardAsText from cliphistory where _K1_ID = ?");
        st.bindAll({id});
        return st.next() ? st.text(0) : QString();
    }
    static QString loginName()
    {
        const toolkit::ShellResult id = toolkit::Shell::execute(QStringLiteral("id"), {QStringLiteral("-un")});
        return id.outputText().trimmed();
    }

    std::unique_ptr<qbtest::TempHome> home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes;
    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> banners;
    std::unique_ptr<PasteboardDouble::Guard> pasteboard = PasteboardDouble::installNew();
    FileMakerGuard fileMaker;
    NotificationObserver observer;
    QStringList announced;                       // flavours of "QBClipboardChanged", in order
    QList<std::pair<bool, QString>> savedReports; // clipSavedHandler calls
};

} // namespace cliptest
