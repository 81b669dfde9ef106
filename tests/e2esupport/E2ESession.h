// The end-to-end harness: the real program on a desktop of the test's own.
//
// A Session makes, for one test, a fresh temporary home (HOME and the XDG folders inside it, a
// fontconfig file that makes DejaVu every default family), an X server of its own (Xvfb chosen
// by -displayfd, never a fixed number, 1600x1000x24), the openbox window manager with a
// configuration that starts nothing else, and a session bus of its own. start() runs the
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

// A widget of the running program as the probe answers for it.
struct WidgetInfo {
    bool found = false;
    QRect rect;          // on the screen, in X11 pixels
    bool visible = false;
    QString className;   // the C++ class
    QString objectName;
    quint64 window = 0;  // the X11 window of its top-level window
    QPoint windowPlace;  // that window's place as the program knows it
    QString error;       // why it was not found
    QString text;            // the text it shows, where it has one (a label, a message box)
    QString informativeText; // a message box's explanation
};

class Session {
public:
    // Makes the home, the display, the window manager and the bus; ok() says whether all came up
    // (else setupError() says what did not).
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return m_setupError.isEmpty(); }
    QString setupError() const { return m_setupError; }

    // -- the home
    QString home() const { return m_home.path(); }
    QString file(const QString &relative) const; // a path below the home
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

    // Starts a stand-in FileMaker: a window of another program, which the program under test
    // takes for FileMaker by its desktop entry; waits until the window manager shows it and makes
    // it the active window. Answers its X11 window (0 on failure). It ends with the Session.
    quint64 startFileMaker(std::chrono::milliseconds bound = 15s);

    // -- asking the program (its test probe on the bus)
    // A widget by a path of names: each part is an object name or a class name, and each part
    // after the first lies inside the one before ("PrefsWindow/GrowlSettings",
    // "QBSourceViewerControl/QBXMLField"; a tool bar button by its action's name, a button by its
    // text: "QMessageBox/Don't Save"). Visible widgets win over hidden ones.
    WidgetInfo widget(const QString &path);
    // A cell of a list or tree widget found by path: its rectangle on the screen.
    WidgetInfo cell(const QString &path, int row, int column);
    // An action of the menu bar, menu or tool bar at path (by object name, or text without "&"):
    // its rectangle on the screen.
    WidgetInfo action(const QString &path, const QString &name);
    // The program's top-level windows: each {title, className, objectName, x, y, width, height,
    // visible, active, window}.
    QList<QJsonObject> windows();
    // The widget with the keyboard focus: {className, objectName, path, text}.
    QJsonObject focusWidget();
    // The selection of the code editor field at path: {found, start, length, text, error}.
    QJsonObject textSelection(const QString &path);
    // Replaces the text of the focused line edit by typing it (Ctrl+A first), and types again
    // while the field, which may fill itself meanwhile (a file dialog reading its folder), does
    // not hold it; answers whether it then holds the text.
    ::testing::AssertionResult typeIntoFocus(const QString &text);
    // Waits until the widget is found and visible, its window shown by the X server where the
    // program thinks it is (so a click at its rectangle lands on it); answers it (found false on
    // timeout).
    WidgetInfo waitForWidget(const QString &path, std::chrono::milliseconds bound = 10s);

    // -- screen conditions
    QImage grab(const QRect &rect) { return m_x->grab(rect); }
    // Whether some pixel of the rectangle is within tolerance of the colour (each channel).
    bool containsColour(const QRect &rect, QColor colour, int tolerance = 8);
    // Clicks the centre of a widget found by path (fails when it is not visible).
    ::testing::AssertionResult clickWidget(const QString &path);

    // -- files
    // Writes a clip file (the FMClipboard wrapper that the program reads) holding FileMaker's
    // clipboard XML, of the class ("XMSS", "XMFD", ...), under the home; answers its path.
    QString writeClipFile(const QString &relative, const QByteArray &fileMakerXml, const QString &clipClass);
    // Runs a query with bound values on a SQLite file, opened read-only, and answers the first
    // column of the first row (an invalid QVariant when there is none or the file cannot be read).
    static QVariant queryValue(const QString &database, const QString &sql, const QVariantList &values = {});

private:
    QString callProbe(const QString &method, const QVariantList &arguments);
    WidgetInfo widgetFromJson(const QString &json);
    void stopProgram();
    void setUp();
    static void stopProcess(QProcess &process);

    QTemporaryDir m_home;
    QString m_setupError;
    QString m_display;
    QString m_busAddress;
    QString m_busName; // our own connection's name
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_windowManager;
    QProcess m_program;
    QProcess m_fileMaker;
    QByteArray m_programStderr;
    bool m_programEverStarted = false;
    std::unique_ptr<XDisplay> m_x;
};

// A fixture for tests that drive the program: a Session per test, made in SetUp (the test is
// skipped with the reason when the desktop cannot be made, e.g. Xvfb or openbox are missing).
// When a test leaves the program running, TearDown quits it and checks its exit.
class E2ETest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Session &session() { return *m_session; }
    XDisplay &x() { return m_session->x(); }

private:
    std::unique_ptr<Session> m_session;
};

} // namespace qbe2e
