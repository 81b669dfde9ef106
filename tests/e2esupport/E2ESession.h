// The end-to-end harness: the real program on a desktop of the test's own.
//
// A Session makes, for one test, a fresh temporary home (HOME and the XDG folders inside it, a
// fontconfig file that makes DejaVu every default family), an X server of its own (Xvfb chosen
// by -displayfd, never a fixed number, 1600x1000x24), the openbox window manager with a
// configuration that starts nothing else (or Xfce's xfwm4, SessionOptions::windowManager), and
// a session bus of its own. start() runs the
// test build of the program (quillbox_e2e: the shipped main with a test probe on the bus) there
// with QT_QPA_PLATFORM=xcb; x() drives it through XTest and reads the X server's pixels; probe
// calls ask the program where its widgets are. Everything ends with the Session: the program
// (if a test left it running), the window manager, the bus and the X server, then the home.
//
// The program is ended as a user ends it (quit(): Ctrl+Q in its active window), and
// checkExit() then asks that it ended by itself with status 0 and that its stderr holds no
// line naming a fault (see faultLines()).
//
// Waits are bounded polls of a condition (waitFor), never durations.
#pragma once

#include "e2esupport/XDisplay.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace qbe2e {

using namespace std::chrono_literals;

// Polls condition until it holds or bound passes, running the test process's own events between
// polls (the child processes' output, D-Bus answers). The failure names what was awaited.
::testing::AssertionResult waitFor(const std::function<bool()> &condition, std::chrono::milliseconds bound,
                                   const QString &what);

// The XML of a document without the declaration in front ("<?xml ... ?>"), as it stands inside a
// clip file's wrapper.
QByteArray xmlWithoutDeclaration(QByteArray xml);

// The contrast of two colours as the accessibility guidelines define it (1 to 21).
double contrast(const QColor &a, const QColor &b);
// The colour most pixels of the image have (the fill under a few glyphs); invalid when empty.
QColor commonest(const QImage &image);
// The most that a pixel of the image stands out from the colour (the contrast of the text drawn
// on it, read where its glyphs cover whole pixels); 1 for an image of that colour alone.
double mostStandingOut(const QImage &image, const QColor &from);

// A widget of the running program as the probe answers for it.
struct WidgetInfo {
    bool found = false;
    QRect rect;          // on the screen, in X11 pixels
    bool visible = false;
    QString className;   // the C++ class
    QString objectName;
    quint64 window = 0;  // the X11 window of its top-level window
    QPoint windowPlace;  // that window's place as the program knows it
    bool enabled = false;
    QString error;       // why it was not found
    QString text;            // the text it shows, where it has one (a label, a message box)
    QString informativeText; // a message box's explanation
    bool selected = false;   // a cell's row is selected
};

// The analysis of the clip the program's main window shows, as the probe answers for it.
struct ClipAnalysis {
    bool found = false;   // the main window shows a clip
    bool running = false; // its analysis has not ended
    bool held = false;    // the analysis is held (Session::holdClipAnalysis)
    int objects = 0;      // the objects it has made so far
    bool drawn = false;   // the program no longer waits to draw the clip view after it
};

// What a test's desktop has beyond the X server, openbox and the bus.
struct SessionOptions {
    // A system tray (trayer, an XEmbed tray at the screen's top right), running before the
    // program starts, so that the program places its status item there.
    bool systemTray = false;
    // A desktop that registers no application for web pages, folders or files: its xdg-open
    // finds nothing to open them with and says so, as on a desktop without a browser or a file
    // manager. (The machine's own xdg-open may hand them to a helper that shows a box of its own.)
    bool nothingOpens = false;
    // A clipboard manager of the desktop, running (it owns CLIPBOARD_MANAGER) before the program
    // starts: the program that starts it, "xfce4-clipman" (which never takes a clipboard handed
    // to it) or "xfsettingsd" (whose manager takes it and keeps it after its owner ends).
    QString clipboardManager;
    // The window manager: "openbox" (a plain one, the default) or "xfwm4", started as an Xfce
    // session starts it: with its settings store (xfconfd, Xfce's own defaults) and xfsettingsd,
    // so that the desktop holds the keys Xfce holds (xfwm4 Ctrl+Alt+D, xfsettingsd Ctrl+Alt+F)
    // and manages the clipboard as Xfce does. The environment variable QB_E2E_WINDOW_MANAGER=xfwm4
    // makes xfwm4 the default, to play any suite under Xfce's desktop (a suite that names its
    // window manager, as UnderWindowManagers does, keeps it).
    QString windowManager = defaultWindowManager();
    // Under xfwm4: the user was told of the keys Xfce holds at an earlier start, so no start
    // shows the box about them, as every start after a user's first under Xfce. True where
    // QB_E2E_WINDOW_MANAGER chose xfwm4, whose suites were written for a desktop without that box.
    bool heldHotKeysTold = defaultWindowManager() == QLatin1String("xfwm4");

    // "xfwm4" where QB_E2E_WINDOW_MANAGER says so, else "openbox".
    static QString defaultWindowManager();
};

class Session {
public:
    // Makes the home, the display, the window manager and the bus (and what the options ask
    // for); ok() says whether all came up (else setupError() says what did not).
    explicit Session(const SessionOptions &options = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return m_setupError.isEmpty(); }
    // The window manager the desktop runs (SessionOptions::windowManager).
    QString windowManager() const { return m_options.windowManager; }
    QString setupError() const { return m_setupError; }

    // -- the home
    QString home() const { return m_home.path(); }
    QString file(const QString &relative) const; // a path below the home
    // The program's temporary folder (TMPDIR: <home>/tmp).
    QString temporaryFolder() const { return file(QStringLiteral("tmp")); }
    // The program's data folder (~/.local/share/Orvenna/Quillbox 6) and its files.
    QString dataFile(const QString &name) const;
    QString historyDatabase() const { return dataFile(QStringLiteral("QuillboxClipDB")); }
    QString prefsDatabase() const { return dataFile(QStringLiteral("prefs")); }

    // -- the program
    // Starts the program with the arguments and waits until its test probe answers on the bus.
    ::testing::AssertionResult start(const QStringList &arguments = {}, std::chrono::milliseconds bound = 30s);
    // Starts the program again with the arguments (files are handed to the running one) and
    // waits for that second start to end with status 0.
    ::testing::AssertionResult secondStart(const QStringList &arguments, std::chrono::milliseconds bound = 20s);
    bool running() const;
    // The signal that ended the program (SIGKILL, SIGXFSZ, ...); 0 while it runs or when it exited.
    int programSignal() const;
    // Ends the program at once with SIGKILL, as a crash or the system would: nothing of it runs
    // any more (no quit, no clean-up); waits until it is gone.
    ::testing::AssertionResult killProgram();
    // The next start() runs the program with a limit on the size of the files it writes
    // (RLIMIT_FSIZE): the write that passes it ends the program there (SIGXFSZ, no core), which
    // stops a save in the middle of its write at a known place.
    void limitNextStartsFileSize(qint64 bytes) { m_fileSizeLimit = bytes; }
    // The next start() runs the program where no file can be made without a name (O_TMPFILE
    // fails, as on NFS or a FAT stick), so its saves take their named road.
    void denyNextStartUnnamedFiles() { m_noUnnamedFiles = true; }
    // The program's process id while it runs (0 otherwise), to read its state in /proc.
    qint64 programProcessId() const { return m_program.processId(); }
    // Quits as a user does: pressQuit(), then waitForExit().
    ::testing::AssertionResult quit(std::chrono::milliseconds bound = 20s);
    // Activates the program's main window (else another shown one) and presses Ctrl+Q there; a
    // test answers what the program then asks (a clip to save) before waitForExit.
    void pressQuit();
    // Waits for the program to end; after the bound it is killed and the wait fails.
    ::testing::AssertionResult waitForExit(std::chrono::milliseconds bound = 20s);
    // After the program ended: status 0, no crash, no fault in stderr.
    ::testing::AssertionResult checkExit() const;
    QString programStderr() const;
    // The stderr lines that name a fault (Qt's warnings of misuse, failed assertions, the fatal
    // box), the benign ones left out.
    QStringList faultLines() const;
    // The program's log file (~/.local/state/Orvenna/Logs/Quillbox 6).
    QString logText() const;

    // -- the desktop
    XDisplay &x() { return *m_x; }
    QString displayName() const { return m_display; }
    QString busAddress() const { return m_busAddress; }
    // The environment the program runs with (also for other programs of the test: xclip, ...).
    QProcessEnvironment environment() const;
    // Runs a program of the desktop (xclip, sqlite3) in the session's environment with its input
    // and waits for it; answers its standard output (empty on failure, with error set).
    QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                       QString *error = nullptr, std::chrono::milliseconds bound = 10s);

    // The clipboard as another program of the desktop sees it (through xclip).
    // Offers the data on the clipboard under the target, as FileMaker's copy does; answers
    // whether xclip took it (else error says why).
    bool offerOnClipboard(const QString &target, const QByteArray &data, QString *error = nullptr);
    // What the clipboard's owner hands out under the target (empty when it offers none).
    QByteArray clipboardData(const QString &target);
    // The targets the clipboard's owner offers.
    QStringList clipboardTargets();

    // Starts a stand-in FileMaker: a window of another program, which the program under test
    // takes for FileMaker by its desktop entry; waits until the window manager shows it and makes
    // it the active window. Answers its X11 window (0 on failure). It ends with the Session. The
    // keys the program types into FileMaker reach the stand-in's focused field.
    quint64 startFileMaker(std::chrono::milliseconds bound = 15s);
    // The stand-in FileMaker shows one of its windows in front ("manage-database": Manage
    // Database of its file "Invoices"; "document": its document window) and reports its windows
    // as FileMaker's companion plug-in does; it answers the program's requests about the file
    // (its checksum, its table occurrences). Waits until the program took the reports (it asks
    // about the file); a report sent before the program saw FileMaker come to the front is
    // refused, so the windows are reported again while the program has not asked.
    ::testing::AssertionResult fileMakerShows(const QString &window, std::chrono::milliseconds bound = 20s);
    // The lines the stand-in FileMaker wrote so far ("request GetTables", "reported document").
    QStringList fileMakerLines() const { return m_fileMakerLines; }
    // Quits the stand-in FileMaker as a user quits it: its windows close and its process ends;
    // waits for the end.
    ::testing::AssertionResult quitFileMaker(std::chrono::milliseconds bound = 10s);
    // The program's model of FileMaker: {current (a FileMaker is current), pid, contextFile (the
    // name of its context file), tables (the table occurrences the program holds for that file),
    // contextReports (the reports so far that made a file FileMaker's context)}.
    QJsonObject fileMakerModel();
    // Gives the stand-in FileMaker one command (a line of its standard input: "plugin 3000000",
    // "show document"); false when it does not run.
    bool tellFileMaker(const QByteArray &command);

    // Stores a preference before the first start, as the program keeps it (the text and the
    // type code of its preferences file: 3 a Boolean, 1 an integer, 0 text, 7 a list: its
    // elements' type, 2 for texts, then each element, every one ended by a carriage return).
    ::testing::AssertionResult presetPreference(const QString &key, const QString &value, int typeCode);

    // -- the system tray (a session with SessionOptions::systemTray)
    // Waits until the program's tray icon is embedded in the tray and shown there; answers its X11
    // window with its rectangle on the screen (found false on timeout).
    WidgetInfo waitForTrayIcon(std::chrono::milliseconds bound = 20s);

    // -- asking the program (its test probe on the bus)
    // A widget by a path of names: each part is an object name or a class name, and each part
    // after the first lies inside the one before ("PrefsWindow/GrowlSettings",
    // "QBSourceViewerControl/QBXMLField"; a tool bar button by its action's name, a button by its
    // text: "QMessageBox/Don't Save"). Visible widgets win over hidden ones.
    WidgetInfo widget(const QString &path);
    // A cell of a list or tree widget found by path: its rectangle on the screen, its text and
    // whether its row is selected.
    WidgetInfo cell(const QString &path, int row, int column);
    // An action of the menu bar, menu or tool bar at path (by object name, or text without "&"):
    // its rectangle on the screen, and whether it is enabled. (A menu goes by its title too: a
    // submenu by the text of the item that opens it.)
    WidgetInfo action(const QString &path, const QString &name);
    // The action at the index (from 0, separators counted) of the menu bar, menu or tool bar at
    // path; its text in text.
    WidgetInfo actionAt(const QString &path, int index, QString *text = nullptr);
    // Waits until the action of the shown menu at path is on the screen, the menu's window shown
    // by the X server where the program put it; answers it (found false on timeout).
    WidgetInfo waitForMenuAction(const QString &path, const QString &name, std::chrono::milliseconds bound = 10s);
    // The text a widget at path shows (a line edit's, a label's, a text area's), empty when none.
    QString widgetText(const QString &path);
    // The program's top-level windows: each {title, className, objectName, x, y, width, height,
    // visible, active, window}.
    QList<QJsonObject> windows();
    // The names the program goes by on the desktop: {desktopFileName, applicationName}.
    QJsonObject application();
    // The widget with the keyboard focus: {className, objectName, path, text, windowActive}.
    QJsonObject focusWidget();
    // The selection of the code editor field at path: {found, start, length, text, error}, with
    // the length of its whole text (textLength) and whether its colouring runs (colouring); and
    // where the field puts it: the lines of its ends (startLine, endLine, from 0), on the screen
    // the left x and the row's top of its start (startX, startTop) and of its end (endX,
    // endTop), the row's height (pitch) and the x at which the text area begins (textLeft); and
    // how many lines folded blocks hide (hiddenLines) and how far the view is scrolled sideways
    // (scrollX, in points).
    QJsonObject textSelection(const QString &path);
    // Whether a clip asked for is still being read for the viewer (true also when the probe does
    // not answer, so a wait for its end waits for the program to say so).
    bool clipOpeningUnderWay();
    // From now on the read of a big clip asked for is held after its first slices, as a machine
    // too busy to go on would hold it, until releaseClipOpening(); clipOpeningHeld() says
    // whether a read is held now. Answers whether the probe took it.
    bool holdClipOpening();
    bool releaseClipOpening();
    bool clipOpeningHeld();
    // The mouse buttons released over the program's windows so far (-1 when the probe does not
    // answer): a click the program has had counts.
    int buttonReleases();
    // Replaces the text of the focused line edit by typing it once (Ctrl+A first), once its
    // window is the active one, and waits until the field holds it; answers a failure with what
    // the field holds instead (a key lost, or a click or a fill of the field that came after the
    // keys: wait for its effect before typing).
    ::testing::AssertionResult typeIntoFocus(const QString &text);
    // Answers the program's file dialog (Save As, Open ...) with a path typed into its name
    // field and Return, and waits until the dialog has gone. Return waits for the name field's
    // completion list to close: while it is shown it takes the key for itself.
    ::testing::AssertionResult answerFileDialog(const QString &path);
    // The analysis of the clip the main window shows.
    ClipAnalysis clipAnalysis();
    // From now on the analysis of the clip the main window shows is held as soon as it has made
    // that many objects, as a machine too busy to let it go on would hold it, until
    // releaseClipAnalysis(): a test acts while the analysis runs, whatever the machine's speed.
    ClipAnalysis holdClipAnalysis(int objects);
    ClipAnalysis releaseClipAnalysis();
    // Waits until the widget is found and visible, its window shown by the X server where the
    // program thinks it is (so a click at its rectangle lands on it); answers it (found false on
    // timeout).
    WidgetInfo waitForWidget(const QString &path, std::chrono::milliseconds bound = 10s);

    // -- screen conditions
    QImage grab(const QRect &rect) { return m_x->grab(rect); }
    // Whether some pixel of the rectangle is within tolerance of the colour (each channel).
    bool containsColour(const QRect &rect, QColor colour, int tolerance = 8);
    // Clicks the centre of a widget found by path (fails when it is not visible), as clickAt.
    ::testing::AssertionResult clickWidget(const QString &path);
    // Clicks at the point of one of the program's windows and returns once the program has the
    // click. The window manager holds a click until it has seen it, and the X server hands the
    // button's release on only then, at the place the pointer has reached by then: a pointer
    // moved on at once (to the next click's place) turns the click into a drag to there.
    ::testing::AssertionResult clickAt(QPoint at);
    // Holds the window manager where it is (SIGSTOP), as a machine too busy to run it holds it,
    // until releaseWindowManager() (SIGCONT; the Session releases it too before it ends). A
    // click the window manager takes first then waits in the X server. Both answer whether the
    // window manager took the signal.
    bool holdWindowManager();
    bool releaseWindowManager();

    // Saves the whole screen as a PNG named after the test and the label in the screenshot
    // folder, for a person to look at; answers its path (empty when it could not be written).
    QString saveScreen(const QString &label);

    // -- files
    // Writes a clip file (the FMClipboard wrapper that the program reads) holding FileMaker's
    // clipboard XML, of the class ("XMSS", "XMFD", ...), under the home; answers its path.
    QString writeClipFile(const QString &relative, const QByteArray &fileMakerXml, const QString &clipClass);
    // Runs a query with bound values on a SQLite file, opened read-only, and answers the first
    // column of the first row (an invalid QVariant when there is none or the file cannot be read).
    static QVariant queryValue(const QString &database, const QString &sql, const QVariantList &values = {});

private:
    QString callProbe(const QString &method, const QVariantList &arguments);
    // While both run: what the program types into FileMaker (its synthetic keys, which reach no
    // other program by themselves) goes on to the stand-in FileMaker.
    void forwardKeysToFileMaker();
    // Whether the widget is shown, its window shown by the X server where the program put it.
    bool shownWhereThought(const WidgetInfo &info) const;
    WidgetInfo widgetFromJson(const QString &json);
    void stopProgram();
    void setUp();
    bool startWindowManager();
    bool startXfce();
    void startSystemTray();
    void startClipboardManager();
    static void stopProcess(QProcess &process);

    QTemporaryDir m_home;
    QString m_setupError;
    QString m_display;
    QString m_busAddress;
    QString m_busName; // our own connection's name
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_windowManager;
    QProcess m_settingsStore;  // xfconfd, under xfwm4
    QProcess m_settingsDaemon; // xfsettingsd, under xfwm4
    QProcess m_program;
    QProcess m_fileMaker;
    QProcess m_tray;
    QProcess m_clipboardManager;
    SessionOptions m_options;
    QStringList m_fileMakerLines;
    QByteArray m_programStderr;
    bool m_programEverStarted = false;
    qint64 m_fileSizeLimit = 0; // for the next start; 0: none
    bool m_noUnnamedFiles = false; // for the next start
    bool m_windowManagerHeld = false;
    std::unique_ptr<XDisplay> m_x;
};

// A fixture for tests that drive the program: a Session per test, made in SetUp (the test is
// skipped with the reason when the desktop cannot be made, e.g. Xvfb or openbox are missing).
// When a test leaves the program running, TearDown quits it and checks its exit.
class E2ETest : public ::testing::Test {
protected:
    // The desktop a test of the fixture wants (a tray, ...).
    virtual SessionOptions sessionOptions() const { return {}; }
    void SetUp() override;
    void TearDown() override;
    Session &session() { return *m_session; }
    XDisplay &x() { return m_session->x(); }

    // Starts the program on its fresh home and waits until its main window is mapped and active;
    // answers the window.
    WidgetInfo startShown();
    // Under xfwm4 (whose desktop holds two of the program's hot keys) the box that says so at
    // the first start: waits for it and answers OK. Under openbox nothing.
    ::testing::AssertionResult answerHeldHotKeysBox();
    // Asks the window manager to activate the window and waits until it is the active one, for
    // the window manager and for the program.
    void activate(quint64 window);
    // Whether the program takes the window as its active one, with a widget of it holding the
    // keyboard focus (so that keys typed reach it).
    bool activeInTheProgram(quint64 window);
    // The rows of the history database.
    qint64 historyRows();
    // A copy of FileMaker's script steps, offered by another program, recorded as the history's
    // row number rows.
    void recordCopy(const QByteArray &xml, qint64 rows);
    // Clicks a menu of the main window's menu bar, then an item of it (by its text without "&")
    // once the menu shows it.
    ::testing::AssertionResult chooseMenuItem(const QString &menu, const QString &item);

private:
    std::unique_ptr<Session> m_session;
};

// A fixture's tests run under each window manager: the fixture's desktop, with the window
// manager the parameter names. Instantiate with kWindowManagers and windowManagerName:
//   INSTANTIATE_TEST_SUITE_P(WindowManagers, Suite, kWindowManagers, windowManagerName);
template <class Fixture = E2ETest>
class UnderWindowManagers : public Fixture, public ::testing::WithParamInterface<const char *> {
protected:
    SessionOptions sessionOptions() const override
    {
        SessionOptions options = Fixture::sessionOptions();
        options.windowManager = QString::fromLatin1(this->GetParam());
        options.heldHotKeysTold = false; // its tests answer the box under xfwm4 (answerHeldHotKeysBox)
        return options;
    }
    bool underXfwm4() const { return std::string(this->GetParam()) == "xfwm4"; }
};
inline const auto kWindowManagers = ::testing::Values("openbox", "xfwm4");
inline std::string windowManagerName(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace qbe2e
