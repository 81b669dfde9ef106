// The history clip list of the main window over a history of 100,000 real clips (the corpus's
// FileMaker clips, each recorded once through the history store and then copied row by row as
// the store queries' benchmark builds its history: times over the past month, fifty windows,
// every fifth unread, every seventeenth a favourite).
//
// HistoryListFirstScreen: selecting the history folder until the list has painted its first
// screen of rows, against the `sqlite3` program printing the same rows from the same file, both
// measured in the same run; the counter "ratio" is the list's time over the program's (the goal
// is at most 1.5).
// HistoryListScrollToEnd: every page of the list added and the list scrolled to its last row and
// painted; the counter "whole_clip_loads" must stay 0: no row loads its whole clip.
#include "BenchSupport.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "app/AppServices.h"
#include "browser/ClipListPanes.h"
#include "browser/QBHistoryClipListBox.h"
#include "clips/ClipTools.h"
#include "clips/QBHistoryClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBSession.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClips = 100000;

struct ListHome {
    BenchHome home;
    QString database;
    bool ready = false;
};

// The history and the main window showing it, made once for the run.
ListHome &listHome()
{
    static std::unique_ptr<ListHome> h;
    if (h)
        return *h;
    h = std::make_unique<ListHome>();
    h->home.useAsDataHome();
    qputenv("HOME", h->home.path().toUtf8());
    ClipStoreRegistration::install();
    Prefs::DiscardStore();
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    QBSession::reset();

    // Each real clip once, through the store.
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        return *h;
    const QList<qint64> originals = recordCorpusClips(corpus);
    if (originals.isEmpty())
        return *h;

    // Then copied, row by row, up to kClips rows.
    h->database = h->home.path() + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB");
    toolkit::Database db;
    db.open(h->database);
    toolkit::Transaction transaction(db);
    toolkit::Statement copy = db.prepare(QStringLiteral(
        "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, comment, version, "
        "clipboardAsText, listprefs, author, name) SELECT ?, ?, preview, ?, datetime('now', 'localtime', ?), class, "
        "data, ?, version, clipboardAsText, listprefs, author, name FROM cliphistory WHERE _K1_ID = ?"));
    for (int i = int(originals.size()); i < kClips; ++i) {
        copy.bindAll({i % 17 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, QStringLiteral("Window %1").arg(i % 50),
                      QStringLiteral("-%1 minutes").arg((kClips - i) / 3), QStringLiteral("comment %1").arg(i),
                      originals.at(i % originals.size())});
        copy.exec();
        copy.reset();
    }
    transaction.commit();

    AppServices services;
    MainWindowServices::install(services);
    ClipListPanes::install();
    showExposed(MainWindow::instance());
    // The window goes while the application still stands (the run's static objects end later).
    qAddPostRoutine([] { MainWindow::discard(); });
    h->ready = true;
    return *h;
}

UIListBoxSourcePtr allClips()
{
    auto row = std::make_shared<UIListBoxSource>(QStringLiteral("History"), 2);
    row->expandAction = 2;
    return row;
}

QBHistoryClipListBox *historyList()
{
    return dynamic_cast<QBHistoryClipListBox *>(MainWindow::instance().theQBClipListController()->listOf(2));
}

// The rows a screen of the list shows.
int rowsOnScreen(const QBHistoryClipListBox &list)
{
    return list.viewport()->height() / qMax(1, list.RowHeight()) + 1;
}

// The sqlite3 program printing the rows the list shows first, as the list reads them.
double sqlite3Millis(const QString &database, int rows)
{
    QElapsedTimer timer;
    timer.start();
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {database, QStringLiteral("SELECT class, timestamp, window, comment, version, unread, flag, "
                                           "substr(clipboardAsText, 1, %1), author, name, _K1_ID FROM cliphistory "
                                           "ORDER BY _K1_ID DESC LIMIT %2")
                                .arg(QBHistory::kListTextLength)
                                .arg(rows)});
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0 || sqlite.readAllStandardOutput().isEmpty())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_HistoryListFirstScreen(benchmark::State &state)
{
    ListHome &home = listHome();
    if (!home.ready) {
        state.SkipWithError("the FileMaker corpus is not there");
        return;
    }
    QBClipListController &controller = *MainWindow::instance().theQBClipListController();
    double listTotal = 0, programTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        controller.setSource(allClips());
        QBHistoryClipListBox *list = historyList();
        list->viewport()->repaint();
        const double listMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(listMs / 1000);

        state.PauseTiming();
        const double programMs = sqlite3Millis(home.database, rowsOnScreen(*list));
        if (programMs < 0) {
            state.SkipWithError("the sqlite3 program did not print the rows");
            break;
        }
        listTotal += listMs;
        programTotal += programMs;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["list_ms"] = n ? listTotal / n : 0;
    state.counters["sqlite3_ms"] = n ? programTotal / n : 0;
    state.counters["ratio"] = programTotal > 0 ? listTotal / programTotal : 0;
    state.counters["rows_in_history"] = kClips;
}
BENCHMARK(BM_HistoryListFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HistoryListScrollToEnd(benchmark::State &state)
{
    ListHome &home = listHome();
    if (!home.ready) {
        state.SkipWithError("the FileMaker corpus is not there");
        return;
    }
    QBClipListController &controller = *MainWindow::instance().theQBClipListController();
    const qint64 loadsBefore = QBHistory::wholeClipLoads();
    int rows = 0;
    for (auto _ : state) {
        controller.setSource(allClips());
        QBHistoryClipListBox *list = historyList();
        list->finishLoading();
        list->setScrollPosition(list->ListCount() - 1);
        list->viewport()->repaint();
        rows = list->ListCount();
    }
    state.counters["rows"] = rows;
    state.counters["whole_clip_loads"] = double(QBHistory::wholeClipLoads() - loadsBefore);
    if (QBHistory::wholeClipLoads() != loadsBefore)
        state.SkipWithError("a row loaded its whole clip");
}
BENCHMARK(BM_HistoryListScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

// HistoryListPagesInTurn: the pages added as the program adds them, one at a turn of the event
// loop, until the view knows every row; the counter "view_insertions" is how often the view was
// told of new rows (each time it lays out and repaints the whole list). Run it on its own
// (--benchmark_filter): after HistoryListScrollToEnd a reload keeps the user's place at the last
// row, and so reads every row at once.
void BM_HistoryListPagesInTurn(benchmark::State &state)
{
    ListHome &home = listHome();
    if (!home.ready) {
        state.SkipWithError("the FileMaker corpus is not there");
        return;
    }
    QBClipListController &controller = *MainWindow::instance().theQBClipListController();
    int insertions = 0;
    int rows = 0;
    for (auto _ : state) {
        controller.setSource(allClips());
        QBHistoryClipListBox *list = historyList();
        state.PauseTiming();
        insertions = 0;
        const QMetaObject::Connection counting = QObject::connect(
            list->model(), &QAbstractItemModel::rowsInserted, list, [&insertions] { ++insertions; });
        state.ResumeTiming();
        while (list->isLoading() || list->model()->rowCount() < list->ListCount())
            QCoreApplication::processEvents();
        QObject::disconnect(counting);
        rows = list->ListCount();
    }
    state.counters["rows"] = rows;
    state.counters["view_insertions"] = insertions;
}
BENCHMARK(BM_HistoryListPagesInTurn)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
