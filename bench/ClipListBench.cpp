// The history clip list of the main window over a history of 100,000 real clips (the corpus's
// FileMaker clips, each recorded once through the history store and then copied row by row as
// the store queries' benchmark builds its history: times over the past month, fifty windows,
// every fifth unread, every seventeenth a favourite).
//
// HistoryListFirstScreen: from a click on HISTORY in the source browser (SNIPPETS shown before)
// until the window has painted the list's first screen of rows, with its scroll bar, and the X
// server has it, against the `sqlite3` program printing the same rows from the same file as a
// whole process, both in the same run: "x_sqlite3" is the list's time over the program's (the
// goal is at most 1.5), "viewport_paints" how often the list's rows were drawn until then (1: the
// first screen is drawn once). Time it on the X server:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" ./quillbox_bench --benchmark_filter=HistoryList
// HistoryListAllRows: see its comment.
// HistoryListScrollToEnd: every page of the list added and the list scrolled to its last row and
// painted; the counter "whole_clip_loads" must stay 0: no row loads its whole clip.
// HistoryListCopyRecorded: see its comment.
#include "BenchSupport.h"
#include "ProgramRun.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "app/AppServices.h"
#include "browser/ClipListPanes.h"
#include "browser/ClipListRows.h"
#include "browser/QBBrowserListBox.h"
#include "browser/QBBrowserListControl.h"
#include "browser/QBHistoryClipListBox.h"
#include "clipboard/HistoryController.h"
#include "clips/ClipTools.h"
#include "clips/QBHistoryClip.h"
#include "e2esupport/XDisplay.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/QBClipListController.h"
#include "mainwindow/QBSession.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "strings/LocStrings.h"
#include "toolkit/Database.h"
#include "ui/NSToolbarSearchField.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

constexpr int kClips = 100000;

struct ListHome {
    BenchHome home;
    QString database;
    bool ready = false;
    std::string failure; // why it is not ready
};

// The history and the main window showing it, made once for the run.
ListHome &listHome()
{
    static std::unique_ptr<ListHome> h;
    if (h)
        return *h;
    h = std::make_unique<ListHome>();
    // The history store closed first: a store another benchmark opened in its own home would take
    // the corpus's clips, and this home's file would get none to copy.
    enterBenchHome(h->home);
    ClipStoreRegistration::install();
    QBSession::reset();

    // Each real clip once, through the store.
    const QString corpus = corpusFolder();
    if (corpus.isEmpty()) {
        h->failure = corpusMissing().toStdString();
        return *h;
    }
    h->database = h->home.path() + QStringLiteral("/Orvenna/Quillbox 6/QuillboxClipDB");
    const QList<qint64> originals = recordCorpusClips(corpus);
    if (originals.isEmpty()) {
        h->failure = QStringLiteral("no clip of the corpus at %1 was recorded into the history at %2")
                         .arg(corpus, h->database)
                         .toStdString();
        return *h;
    }

    // Then copied, row by row, up to kClips rows.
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
    if (!transaction.commit()) {
        h->failure = QStringLiteral("the history at %1 could not be filled: %2").arg(h->database, db.error()).toStdString();
        return *h;
    }
    if (const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM cliphistory")).toLongLong(); rows != kClips) {
        h->failure = QStringLiteral("the history at %1 holds %2 clips, not %3").arg(h->database).arg(rows).arg(kClips).toStdString();
        return *h;
    }
    // The store reopens on the file as a start finds it: the rows written by this other
    // connection copied into the file, its log empty.
    QBHistory::shutdown();

    AppServices services;
    MainWindowServices::install(services);
    ClipListPanes::install();
    QBBrowserListControl::install();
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

// The statement the list's pages run, as the sqlite3 program's argument: the newest rows first,
// `rows` of them (0: all).
QString listStatement(int rows, const QString &condition = {})
{
    QString statement = QStringLiteral("SELECT class, timestamp, window, comment, version, unread, flag, "
                                       "substr(clipboardAsText, 1, %1), author, name, _K1_ID FROM cliphistory %2"
                                       "ORDER BY _K1_ID DESC")
                            .arg(QBHistory::kListTextLength)
                            .arg(condition.isEmpty() ? QString() : condition + u' ');
    if (rows > 0)
        statement += QStringLiteral(" LIMIT %1").arg(rows);
    return statement;
}

QBBrowserListBox &browserList()
{
    return *dynamic_cast<QBBrowserListControl &>(*MainWindow::instance().theQBBrowserListControl()).BrowserListBox();
}

// A click of the left button on a root row of the source browser ("HISTORY", "SNIPPETS"), given
// to the main window's window at the row's place, as the window system gives it: the window finds
// the widget under the pointer itself. False when the browser has no such row.
bool clickSource(const QString &title)
{
    QBBrowserListBox &browser = browserList();
    for (int row = 0; row < browser.ListCount(); ++row) {
        const UIListBoxSourcePtr model = browser.getListBoxSource(row);
        if (!model || model->title != title)
            continue;
        const QRect cell = browser.visualRect(browser.listModel().index(row, 0));
        const QPoint at = browser.viewport()->mapTo(&MainWindow::instance(), cell.center());
        QWindow *window = MainWindow::instance().windowHandle();
        const QPointF global = window->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        return true;
    }
    return false;
}

// Runs the events waiting now (and those they post) without waiting for more.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Waits until the X server has handled every request sent so far (the pictures flushed to it
// included): one round trip. Nothing without X11.
void waitForTheXServer()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Follows the history list after a click: counts the paints of its viewport and sees the window's
// repaints handed to the window system (the top-level window paints and flushes at its update
// request): the first one that drew rows with the scroll bar they need (the first screen), and the
// rows the view knew at the last one.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QBHistoryClipListBox &list) : m_list(list), m_window(*list.window())
    {
        m_list.viewport()->installEventFilter(this);
        m_window.installEventFilter(this);
    }
    ~ScreenWatch() override
    {
        m_list.viewport()->removeEventFilter(this);
        m_window.removeEventFilter(this);
    }

    [[nodiscard]] bool painted() const { return m_firstScreen; }
    [[nodiscard]] int paints() const { return m_paints; }
    // Whether the last repaint handed to the window system drew all the list's rows.
    [[nodiscard]] bool paintedAll() const { return m_flushedRows == m_list.ListCount(); }
    // Notes, on the clock, when the first repaint that drew the given number of rows has reached
    // the X server (the program's work after that paint is not the user's wait for the row).
    void notePaintOf(int rows, const QElapsedTimer &clock)
    {
        m_notedRows = rows;
        m_clock = &clock;
    }
    // The clock's nanoseconds at that moment; -1 before it.
    [[nodiscard]] qint64 notedPaintNs() const { return m_notedNs; }
    // Whether a repaint handed to the window system since forgetEmptyText drew the list done
    // with no row and its line that says so.
    [[nodiscard]] bool paintedEmptyText() const { return m_flushedEmptyText; }
    void forgetEmptyText() { m_flushedEmptyText = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list.viewport() && event->type() == QEvent::Paint) {
            ++m_paints;
            m_paintedRows = m_list.committedRowCount();
            m_paintedBar = m_list.verticalScrollBar()->isVisible()
                           || m_paintedRows * std::max(1, m_list.RowHeight()) <= m_list.viewport()->height();
            m_paintedEmptyText = m_paintedRows == 0 && m_list.rowsComplete() && !m_list.EmptyText().isEmpty();
        } else if (watched == &m_window && event->type() == QEvent::UpdateRequest && !m_inRequest) {
            const int paintsBefore = m_paints;
            m_inRequest = true;
            watched->event(event); // the window paints its dirty widgets and flushes them now
            m_inRequest = false;
            if (m_paints != paintsBefore) {
                m_flushedRows = m_paintedRows;
                m_flushedEmptyText = m_flushedEmptyText || m_paintedEmptyText;
                m_firstScreen = m_firstScreen || (m_paintedRows > 0 && m_paintedBar);
                if (m_clock && m_notedNs < 0 && m_flushedRows == m_notedRows) {
                    waitForTheXServer();
                    m_notedNs = m_clock->nsecsElapsed();
                }
            }
            return true;
        }
        return false;
    }

private:
    QBHistoryClipListBox &m_list;
    QWidget &m_window;
    int m_paints = 0;
    int m_paintedRows = 0;
    bool m_paintedBar = false;
    int m_flushedRows = -1;
    bool m_paintedEmptyText = false;
    bool m_flushedEmptyText = false;
    bool m_firstScreen = false;
    bool m_inRequest = false;
    int m_notedRows = -1;
    const QElapsedTimer *m_clock = nullptr;
    qint64 m_notedNs = -1;
};

// The main window with the history's clips not shown (SNIPPETS selected) and no page of the
// history still to come, as before a user's click on HISTORY. False when the browser lacks a row
// or the history list did not go.
bool showSnippets()
{
    if (QBHistoryClipListBox *list = historyList())
        list->finishLoading();
    if (!clickSource(QStringLiteral("SNIPPETS")))
        return false;
    const bool hidden = waitForEvents(
        [] {
            const QBHistoryClipListBox *list = historyList();
            return !list || !list->isVisible();
        },
        60000);
    settle();
    return hidden;
}

// The history list after a first, unmeasured click on HISTORY (the fonts, the cells' pictures and
// the statements warm), all its pages in: the event loop runs until the list shows every clip
// (a minute at most). Null, with what it saw in failure, when it did not.
QBHistoryClipListBox *warmHistoryList(std::string &failure)
{
    if (!showSnippets()) {
        failure = "SNIPPETS did not take the history's clips away (is it a row of the source browser?)";
        return nullptr;
    }
    if (!clickSource(QStringLiteral("HISTORY"))) {
        failure = "the source browser has no HISTORY row";
        return nullptr;
    }
    QBHistoryClipListBox *list = nullptr;
    const bool shown = waitForEvents(
        [&] {
            list = historyList();
            if (list)
                list->finishLoading();
            return list && list->isVisible() && list->ListCount() >= kClips;
        },
        60000);
    settle();
    if (!shown) {
        failure = !list ? std::string("HISTORY did not show the history's clips: the window has no history list")
                        : QStringLiteral("HISTORY did not show the history's clips within a minute: the list %1, %2 of %3 rows")
                              .arg(list->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                              .arg(list->ListCount())
                              .arg(kClips)
                              .toStdString();
        return nullptr;
    }
    return list;
}

// The history list shown warm with all its pages (warmHistoryList); null, with the benchmark
// skipped and why, without the corpus or when HISTORY did not show the clips.
QBHistoryClipListBox *shownHistoryList(benchmark::State &state)
{
    if (!listHome().ready) {
        state.SkipWithError(listHome().failure.c_str());
        return nullptr;
    }
    std::string failure;
    QBHistoryClipListBox *list = warmHistoryList(failure);
    if (!list)
        state.SkipWithError(failure.c_str());
    return list;
}

// A new main window, as at start-up, showing SNIPPETS: its history list was never shown. Answers
// that list.
QBHistoryClipListBox *newWindow()
{
    showSnippets(); // the window remembers this source for the next
    MainWindow::discard();
    settle();
    showExposed(MainWindow::instance());
    settle();
    return historyList();
}

// One measured click on a source of the browser: from the click, turns of the event loop until
// done() holds after one, then the X server's round trip; answers the milliseconds. A click that
// finds no such source, or a minute without done(), sets late. longestWait keeps the longest turn
// of the event loop (the longest another click would wait to be handled).
double timeClick(const QString &source, const std::function<bool()> &done, bool &late, qint64 &longestWait)
{
    QElapsedTimer timer;
    timer.start();
    if (!clickSource(source)) {
        late = true;
        return 0;
    }
    while (!done() && !late) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestWait = std::max(longestWait, turn.nsecsElapsed());
        late = timer.elapsed() > 60000;
    }
    waitForTheXServer();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times clicks on HISTORY, one an iteration: before each click, unmeasured, a new window (as at
// start-up) or SNIPPETS shown in the same window; from the click, turns of the event loop until
// done() holds after one, then the X server's round trip. Reports "viewport_paints" (the list's
// paints per click) and "longest_wait_ms" (the longest turn of the event loop after a click: the
// longest another click would wait to be handled). The anchor is the sqlite3 program printing
// the rows the list reads (referenceRows of them; 0: all), in the same iteration:
//   without a program of the list's own (ownProgram empty), the click against that program:
//   "x_sqlite3" with its goal;
//   with one, like with like both ways: the list's program (ownProgram, a whole process: start,
//   open, the rows, end) against the sqlite3 program, whole process against whole process, is
//   "x_sqlite3" with its goal; the click (warm, in this process) against sqlite3's C API stepping
//   the same statement on a warm connection in this process is "x_sqlite3_api".
void timeClicksOnHistory(benchmark::State &state, int referenceRows, bool newWindowEach, double goal,
                         const std::function<bool(const QBHistoryClipListBox &, const ScreenWatch &)> &done,
                         const QStringList &ownProgram = {})
{
    ListHome &home = listHome();
    QBHistoryClipListBox *list = shownHistoryList(state);
    if (!list)
        return;
    const int rows = referenceRows > 0 ? referenceRows : 0;
    const QStringList reference{QStringLiteral("sqlite3"), home.database, listStatement(rows)};
    PairedReference sqlite3(reference);
    SqliteSteps steps(home.database);
    if (!ownProgram.isEmpty() && !runProcess(ownProgram).ok) {
        state.SkipWithError("the list's program did not run");
        return;
    }
    double ownProcessSeconds = 0, referenceProcessSeconds = 0, clickMs = 0;
    int paints = 0;
    qint64 longestWait = 0;
    bool late = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (newWindowEach)
            list = newWindow();
        else
            showSnippets();
        if (!ownProgram.isEmpty()) {
            // The pair in turn, the order changed each iteration; then the warm C API.
            const bool ownFirst = state.iterations() % 2 == 0;
            const ProcessRun first = runProcess(ownFirst ? ownProgram : reference);
            const ProcessRun second = runProcess(ownFirst ? reference : ownProgram);
            const ProcessRun &own = ownFirst ? first : second;
            const ProcessRun &anchor = ownFirst ? second : first;
            if (!own.ok || !anchor.ok || !steps.run(listStatement(rows).toUtf8())) {
                state.SkipWithError(!own.ok ? "the list's program did not run" : "sqlite3 did not run");
                break;
            }
            ownProcessSeconds += own.seconds;
            referenceProcessSeconds += anchor.seconds;
        }
        state.ResumeTiming();
        double ms = 0;
        const auto click = [&] {
            ScreenWatch watch(*list);
            ms = timeClick(QStringLiteral("HISTORY"), [&] { return done(*list, watch); }, late, longestWait);
            paints += watch.paints();
        };
        if (ownProgram.isEmpty()) {
            if (!sqlite3.iterate(state, click))
                break;
        } else {
            click();
        }
        if (late) {
            state.SkipWithError("the list did not get there within a minute");
            break;
        }
        clickMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double runs = double(state.iterations());
    if (ownProgram.isEmpty()) {
        sqlite3.report(state, QStringLiteral("sqlite3"));
    } else if (runs > 0 && referenceProcessSeconds > 0 && steps.meanMilliseconds() > 0) {
        state.counters["x_sqlite3"] = ownProcessSeconds / referenceProcessSeconds;
        state.counters["process_ms"] = 1000.0 * ownProcessSeconds / runs;
        state.counters["sqlite3_ms"] = 1000.0 * referenceProcessSeconds / runs;
        state.counters["x_sqlite3_api"] = clickMs / runs / steps.meanMilliseconds();
        state.counters["sqlite3_api_ms"] = steps.meanMilliseconds();
    }
    state.counters["goal"] = goal;
    if (state.counters.count("x_sqlite3"))
        state.counters["goal_met"] = state.counters["x_sqlite3"].value <= goal ? 1 : 0;
    state.counters["viewport_paints"] = state.iterations() ? double(paints) / double(state.iterations()) : 0;
    state.counters["longest_wait_ms"] = double(longestWait) / 1e6;
    state.counters["rows_in_history"] = kClips;
}

// The first screen, like with like: the store's first page as a process of its own
// (quillbox_history_list --page, the page the list reads for its first screen) against the
// sqlite3 program printing those rows, and the click, warm, against sqlite3's C API, warm.
void BM_HistoryListFirstScreen(benchmark::State &state)
{
    std::string failure;
    const int rows = listHome().ready && warmHistoryList(failure) ? rowsOnScreen(*historyList()) : 0;
    state.counters["rows_on_screen"] = rows;
    state.SetLabel("clock: click on HISTORY to the first screen painted and on the X server (in process, warm); "
                   "x_sqlite3: whole process against whole process; x_sqlite3_api: warm against warm");
    timeClicksOnHistory(
        state, QBHistoryClipListBox::kFirstPage, true, 1.5,
        [](const QBHistoryClipListBox &, const ScreenWatch &watch) { return watch.painted(); },
        {QStringLiteral(QB_HISTORY_LIST), QStringLiteral("--page"), QString::number(QBHistoryClipListBox::kFirstPage),
         QStringLiteral("all")});
}
BENCHMARK(BM_HistoryListFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// HistoryListAllRows: from the click on HISTORY until every row is in the list, the view knows
// them all and the list has painted them and waits for the user, against the sqlite3 program
// printing all the rows the list reads (the goal: at most 2 times); "longest_wait_ms" tells how
// well the list answers clicks meanwhile.
void BM_HistoryListAllRows(benchmark::State &state)
{
    timeClicksOnHistory(state, 0, false, 2, [](const QBHistoryClipListBox &list, const ScreenWatch &watch) {
        return !list.isLoading() && list.committedRowCount() == list.ListCount() && watch.paintedAll();
    });
}
BENCHMARK(BM_HistoryListAllRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Types a text into the window that has the X server's keyboard focus, from a thread of its own
// with a connection of its own (XTEST: the server takes the keys as a keyboard's), one key every
// intervalMs: the keys reach the program while it works, as a user's do. sent(i) is the moment
// just before the key i went out.
class Typist {
public:
    using Clock = std::chrono::steady_clock;

    Typist(const QString &display, const QString &text, int intervalMs)
        : m_sent(std::size_t(text.size())), m_thread([this, display, text, intervalMs] {
            qbe2e::XDisplay x(display);
            bool typed = x.isOpen() && x.hasXTest();
            for (qsizetype i = 0; typed && i < text.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
                m_sent[std::size_t(i)] = Clock::now();
                typed = x.type(text.mid(i, 1));
            }
            m_ok = typed;
            m_done = true;
        })
    {
    }
    ~Typist() { m_thread.join(); }
    Typist(const Typist &) = delete;
    Typist &operator=(const Typist &) = delete;

    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] bool ok() const { return m_ok; }
    // Once done.
    [[nodiscard]] Clock::time_point sent(qsizetype key) const { return m_sent.at(std::size_t(key)); }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_ok{false};
    std::vector<Clock::time_point> m_sent; // written before m_done
    std::thread m_thread;
};

// HistoryListSearchNoHit: HISTORY showing its 100,000 clips, the main window active with its
// search field focused and empty; a text that no clip holds typed into the field key by key
// through the X server (Typist, a key every 100 ms, a brisk typist's pace). The clock runs from
// the last key until the window has painted the list done and empty with its line that says no
// clip matches, and the X server has it; against the sqlite3 program scanning the same texts
// with the list's first-page statement (the same condition: LIKE on the window, the comment and
// the XML, with the same pattern) from the same file, as a whole process on the same cores, in
// the same run (x_sqlite3, from the sums of both; the goal: at most 1.2, goal_met).
// key_wait_max_ms is the longest a typed key waited until the field had it (each key of two
// characters or more starts a search over the whole history).
void BM_HistoryListSearchNoHit(benchmark::State &state)
{
    constexpr int kKeyIntervalMs = 100;
    const QString text = QStringLiteral("qzxjvk");
    ListHome &home = listHome();
    QBHistoryClipListBox *list = shownHistoryList(state);
    if (!list)
        return;
    if (!WatchedProgram::onXServer()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    MainWindow &window = MainWindow::instance();
    NSToolbarSearchField *field = window.WindowSearchField;
    const QString pattern = u'%' + text + u'%';
    const QString condition = QStringLiteral("WHERE (window LIKE '%1' or comment LIKE '%1' or CAST(data AS TEXT) LIKE '%1')")
                                  .arg(pattern);
    PairedReference sqlite3({QStringLiteral("sqlite3"), home.database,
                             listStatement(QBHistoryClipListBox::kFirstPage, condition)});
    double totalMs = 0;
    double keyWait = 0;
    bool late = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The field emptied, as its clear button does: the search ends, HISTORY again, all its rows.
        field->clear();
        window.executeSearch(QString());
        list->finishLoading();
        list->setScrollPosition(0);
        QElapsedTimer asked;
        (void)waitForEvents(
            [&] {
                if (field->hasFocus() && QGuiApplication::focusWindow() == window.windowHandle())
                    return true;
                // Asked again now and then: the X server may not have taken it yet.
                if (!asked.isValid() || asked.elapsed() > 500) {
                    window.activateWindow();
                    field->setFocus();
                    asked.restart();
                }
                return false;
            },
            10000);
        settle();
        if (!field->hasFocus() || list->ListCount() < kClips) {
            state.SkipWithError(list->ListCount() < kClips ? "HISTORY did not show the history's clips again"
                                                           : "the search field did not take the keyboard focus");
            break;
        }
        state.ResumeTiming();
        double ms = 0;
        bool typed = true;
        const bool ran = sqlite3.iterate(state, [&] {
            ScreenWatch watch(*list);
            QList<Typist::Clock::time_point> handled; // when the field had each key
            const QMetaObject::Connection typing =
                QObject::connect(field, &QLineEdit::textChanged, list, [&](const QString &now) {
                    watch.forgetEmptyText();
                    if (now.size() == handled.size() + 1)
                        handled.append(Typist::Clock::now());
                });
            QElapsedTimer bound;
            bound.start();
            Typist typist(qEnvironmentVariable("DISPLAY"), text, kKeyIntervalMs);
            while (!(typist.done() && field->text() == text && watch.paintedEmptyText()) && !late) {
                if (typist.done() && !typist.ok())
                    break;
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                late = bound.elapsed() > 60000;
            }
            waitForTheXServer();
            typed = typist.ok() && handled.size() == text.size();
            if (typed) {
                ms = std::chrono::duration<double, std::milli>(Typist::Clock::now() - typist.sent(text.size() - 1)).count();
                for (qsizetype i = 0; i < handled.size(); ++i)
                    keyWait = std::max(keyWait, std::chrono::duration<double, std::milli>(handled[i] - typist.sent(i)).count());
            }
            QObject::disconnect(typing);
        });
        if (!ran)
            break;
        if (!typed) {
            state.SkipWithError("the keys could not be typed through XTEST, or the field did not take each");
            break;
        }
        if (late) {
            state.SkipWithError("the list did not say within a minute that no clip matches (does a clip hold the text?)");
            break;
        }
        totalMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    field->clear();
    window.executeSearch(QString());
    list->finishLoading();
    sqlite3.report(state, QStringLiteral("sqlite3"));
    // The list's time is the manual one, from the last key: the paired runs' sums without the typing.
    if (state.counters.count("sqlite3_ms") && state.iterations() > 0) {
        const double ratio = totalMs / double(state.iterations()) / state.counters["sqlite3_ms"].value;
        state.counters["x_sqlite3"] = ratio;
        state.counters["goal_met"] = ratio <= 1.2 ? 1 : 0;
    }
    state.counters["goal"] = 1.2;
    state.counters["key_wait_max_ms"] = keyWait;
    state.counters["rows_in_history"] = kClips;
}
BENCHMARK(BM_HistoryListSearchNoHit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HistoryListScrollToEnd(benchmark::State &state)
{
    ListHome &home = listHome();
    if (!home.ready) {
        state.SkipWithError(home.failure.c_str());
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

// HistoryListCopyRecorded: with HISTORY showing its 100,000 clips (every page in), copies made
// one after another by another program (xclip offering FileMaker's type on the clipboard, as
// FileMaker does) and taken by the program's own recorder (its poll timer and read thread, the
// history save, the analysis and its stored text, each followed by the window's badge refresh as
// the application wires them). The clock runs from the copy (xclip has taken the clipboard and
// handed it over) until the first repaint of the window that drew the list with the new row has
// reached the X server (the work the program goes on with after that paint, such as the folders'
// counts, is not in it).
// The goal: every row painted within two poll ticks and 50 ms of its copy (2.05 s); worst_ms is
// the slowest copy, goal_met says whether it is within goal_ms. The poll keeps a cadence, so
// where a copy falls between its ticks decides most of its wait: here each copy follows the
// last one's row by a few tens of milliseconds. worst_after_tick_ms is the slowest time from the
// tick that hands a copy to the recorder to its painted row, and worst_phase_ms the wait of a
// copy made just after a tick (two periods and that), with goal_met_any_phase for it.
// after_save_ms is the mean time from the save's report to the painted row, worst_after_save_ms
// the slowest, and worst_save_ms the slowest time from the hand-over tick to the save's report
// (the row is reported once the store has it, and committed after the report: the slowest time
// from the report's return to the recorder's is worst_after_report_ms);
// list_refresh_ms and badge_refresh_ms, measured once after the copies, are what a badge
// refresh costs with nothing new: the list's part alone, and the whole (the list, the source
// browser's counts, the Dock's).
void BM_HistoryListCopyRecorded(benchmark::State &state)
{
    (void)listHome(); // the history of 100,000 clips, made once
    QBHistoryClipListBox *list = shownHistoryList(state);
    if (!list)
        return;
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() || !WatchedProgram::onXServer()) {
        state.SkipWithError("needs xclip and an X server");
        return;
    }
    list->setScrollPosition(0);
    settle();
    // The copies' rows leave the history again at the end: the benchmarks after this one see the
    // history of 100,000 clips they see when run alone (twelve new scripts at its top would make
    // the sqlite3 program's first screen of the scripts folder twice as fast, and their ratio
    // another one).
    const qint64 newestAtStart = QBHistory::newestClipId();
    const QString database = listHome().database;
    const auto dropCopies = qScopeGuard([&database, newestAtStart] {
        toolkit::Database db;
        if (db.open(database))
            (void)db.execute(QStringLiteral("DELETE FROM cliphistory WHERE _K1_ID > ?"), {newestAtStart});
        QBHistory::shutdown(); // reopened on the file with the deletion copied in
        MainWindow::instance().updateHistoryBadges(false);
    });
    QElapsedTimer sinceSave;
    QElapsedTimer sinceReported; // the handler has returned: the window has painted the row
    HistoryController::clipSavedHandler = [&sinceSave, &sinceReported](bool, const QString &) {
        sinceSave.start();
        MainWindow::instance().updateHistoryBadges(false);
        sinceReported.start();
    };
    HistoryController::clipTextSavedHandler = [] { MainWindow::instance().updateHistoryBadges(false); };
    HistoryController::run();
    // The tick that hands the copy to the recorder, noted as it comes: a copy made just after a
    // tick waits two whole periods for it, the longest wait the poll allows.
    QElapsedTimer sinceHandOver;
    double worstAfterReport = 0; // from the handler's return to the recorder's: the commit to the disk
    QBClipBoardTimer *poll = HistoryController::pollTimer();
    const QBClipBoardTimer::getClipBoardHandlerDelegate recorder = poll ? poll->getClipBoardHandler : nullptr;
    if (poll)
        poll->getClipBoardHandler = [&sinceHandOver, &sinceReported, &worstAfterReport,
                                     recorder](const QBClipBoardObjectPtr &snapshot) {
            sinceHandOver.start();
            sinceReported.invalidate();
            recorder(snapshot);
            if (sinceReported.isValid())
                worstAfterReport = std::max(worstAfterReport, double(sinceReported.nsecsElapsed()) / 1e6);
        };
    const auto copy = [](int n) {
        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("XMSS"), QStringLiteral("-i")});
        if (!xclip.waitForStarted(5000))
            return false;
        xclip.write(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                                   "<Text>Copy %1 of the run at %2</Text></Step></fmxmlsnippet>")
                        .arg(n)
                        .arg(QDateTime::currentMSecsSinceEpoch())
                        .toUtf8());
        xclip.closeWriteChannel();
        // xclip's first process ends once its second one holds the clipboard.
        return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
    };
    double worst = 0, afterSave = 0, worstAfterTick = 0, worstAfterSave = 0, worstSave = 0;
    int copies = 0;
    for (auto _ : state) {
        const int before = list->ListCount();
        const qint64 newestBefore = QBHistory::newestClipId();
        if (!copy(copies)) {
            state.SkipWithError("xclip did not take the clipboard");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        ScreenWatch watch(*list);
        watch.notePaintOf(before + 1, timer);
        sinceSave.invalidate();
        sinceHandOver.invalidate();
        bool late = false;
        while (!(list->ListCount() == before + 1 && watch.paintedAll()
                 && ClipListRows::recordId(list->getListBoxSource(0)).value_or(0) > newestBefore)
               && !late) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            late = timer.elapsed() > 20000;
        }
        waitForTheXServer();
        const qint64 painted = watch.notedPaintNs();
        const double ms = double(painted >= 0 ? painted : timer.nsecsElapsed()) / 1e6;
        if (late) {
            state.SkipWithError("the copy's row was not painted within 20 s");
            break;
        }
        const auto since = [&](const QElapsedTimer &event) {
            return event.isValid() ? std::max(0.0, ms - double(event.msecsSinceReference() - timer.msecsSinceReference())) : 0.0;
        };
        afterSave += since(sinceSave);
        worstAfterSave = std::max(worstAfterSave, since(sinceSave));
        worstAfterTick = std::max(worstAfterTick, since(sinceHandOver));
        if (sinceSave.isValid() && sinceHandOver.isValid())
            worstSave = std::max(worstSave, since(sinceHandOver) - since(sinceSave));
        worst = std::max(worst, ms);
        ++copies;
        state.SetIterationTime(ms / 1000);
        // The analysis's text reaches its row before the next copy, as between two copies a user
        // makes.
        state.PauseTiming();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
    }
    if (poll)
        poll->getClipBoardHandler = recorder;
    HistoryController::stop();
    HistoryController::clipSavedHandler = nullptr;
    HistoryController::clipTextSavedHandler = nullptr;
    QGuiApplication::clipboard()->clear(); // the last xclip ends
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = 2050;
    state.counters["goal_met"] = copies > 0 && worst <= 2050 ? 1 : 0;
    state.counters["after_save_ms"] = copies > 0 ? afterSave / copies : 0;
    state.counters["worst_after_save_ms"] = worstAfterSave;
    // The slowest save: from the hand-over tick to the save's report (the row's insert; its commit
    // to the disk follows the report).
    state.counters["worst_save_ms"] = worstSave;
    // The slowest time the recorder went on after the save's report had returned: the row's commit
    // to the disk, after its paint.
    state.counters["worst_after_report_ms"] = worstAfterReport;
    // The copy made just after a tick: two periods, then the slowest work from the hand-over
    // tick to the painted row.
    state.counters["worst_after_tick_ms"] = worstAfterTick;
    state.counters["worst_phase_ms"] = 2.0 * QBClipBoardTimer::kPeriodMs + worstAfterTick;
    state.counters["goal_met_any_phase"] = copies > 0 && 2.0 * QBClipBoardTimer::kPeriodMs + worstAfterTick <= 2050 ? 1 : 0;
    QElapsedTimer refresh;
    refresh.start();
    MainWindow::instance().theQBClipListController()->updateHistorybadges();
    state.counters["list_refresh_ms"] = double(refresh.nsecsElapsed()) / 1e6;
    refresh.start();
    MainWindow::instance().updateHistoryBadges(false);
    state.counters["badge_refresh_ms"] = double(refresh.nsecsElapsed()) / 1e6;
    state.counters["rows_in_history"] = double(list->ListCount());
}
BENCHMARK(BM_HistoryListCopyRecorded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// HistoryListFolderAfterEnd: HISTORY showing its 100,000 clips, the list at its end (the End
// key), then a click on one kind's smart folder (Script steps) in the source browser: from the
// click until the window has painted that folder's first screen with its scroll bar and the X
// server has it, against the sqlite3 program printing the same rows of that folder's first
// screen from the same file, as a whole process, in the same run. Each iteration is one pair,
// the click and the sqlite3 run one right after the other, in turn the program first and the
// anchor first (PairedReference::iterateInTurn): x_sqlite3 is the median of the pairs' ratios
// with _min and _max (the goal: at most 1.5, goal_met), x_sqlite3_sums the ratio of the sums.
void BM_HistoryListFolderAfterEnd(benchmark::State &state)
{
    state.SetLabel("clock: click on the folder to its first screen painted and on the X server; "
                   "x_sqlite3: median of pairs, click against the sqlite3 program, in turn");
    ListHome &home = listHome();
    QBHistoryClipListBox *list = shownHistoryList(state);
    if (!list)
        return;
    QBBrowserListBox &browser = browserList();
    for (int row = 0; row < browser.ListCount(); ++row) {
        const UIListBoxSourcePtr model = browser.getListBoxSource(row);
        if (model && model->title == QStringLiteral("HISTORY") && browser.RowIsFolder(row) && !browser.Expanded(row))
            browser.setExpanded(row, true);
    }
    settle();
    const QString folder = locQBClipStrings::kXMSS.text();
    const int rows = rowsOnScreen(*list);
    PairedReference sqlite3({QStringLiteral("sqlite3"), home.database, listStatement(rows, QStringLiteral("WHERE class='XMSS'"))});
    bool late = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::string failure;
        list = warmHistoryList(failure);
        if (!list) {
            state.SkipWithError(failure.c_str());
            break;
        }
        list->setFocus();
        for (QWidget *target : {static_cast<QWidget *>(list->viewport()), static_cast<QWidget *>(list)}) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_End, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &key);
            }
        }
        settle();
        if (list->ScrollPosition() < list->ListCount() / 2) {
            state.SkipWithError("End did not take the list to its end");
            break;
        }
        state.ResumeTiming();
        double ms = 0;
        const bool ran = sqlite3.iterateInTurn(state, [&] {
            ScreenWatch watch(*list);
            qint64 longestWait = 0;
            ms = timeClick(folder, [&] { return watch.painted(); }, late, longestWait);
            return ms / 1000;
        });
        if (!ran)
            break;
        if (late) {
            state.SkipWithError("the folder's first screen was not painted within a minute");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    sqlite3.report(state, QStringLiteral("sqlite3"));
    state.counters["goal"] = 1.5;
    if (state.counters.count("x_sqlite3"))
        state.counters["goal_met"] = state.counters["x_sqlite3"].value <= 1.5 ? 1 : 0;
    state.counters["rows_on_screen"] = rows;
}
BENCHMARK(BM_HistoryListFolderAfterEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// HistoryListPagesInTurn: the pages added as the program adds them, one at a turn of the event
// loop, until the view knows every row; the counter "view_insertions" is how often the view was
// told of new rows (each time it lays out and repaints the whole list). Run it on its own
// (--benchmark_filter): after HistoryListScrollToEnd a reload keeps the user's place at the last
// row, and so reads every row at once.
void BM_HistoryListPagesInTurn(benchmark::State &state)
{
    ListHome &home = listHome();
    if (!home.ready) {
        state.SkipWithError(home.failure.c_str());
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
