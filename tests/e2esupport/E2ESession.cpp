/*
 * Gives each end-to-end test a desktop of its own and drives the program on it from outside. A
 * Session makes a temporary home, then starts Xvfb, a private D-Bus daemon and a window manager in
 * that order, because each child's environment is built from the display and bus address found
 * before it. start() launches the program there and waits for its test probe to register on that
 * bus. From then on the probe answers in JSON where widgets are, while clicks and keys go through
 * the X server as a user's would. A wait is a poll that keeps the test's event loop turning.
 * E2ETest ties one Session to one GoogleTest test: made in SetUp, its program quit and checked in
 * TearDown, its screen saved at the first failure.
 */
#include "e2esupport/E2ESession.h"

#include <QColor>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include "common/NoUnnamedFiles.h"
#include "common/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <sqlite3.h>

#ifndef QB_QUILLBOX_E2E_BINARY
#define QB_QUILLBOX_E2E_BINARY "quillbox_e2e"
#endif
#ifndef QB_FILEMAKER_WINDOW_BINARY
#define QB_FILEMAKER_WINDOW_BINARY "quillbox_e2e_filemaker"
#endif

namespace qbe2e {

namespace {

// The service name has a second use: its appearance on the private bus is how start() knows that
// the program is up.
const QString kProbeService = QStringLiteral("org.orvenna.Quillbox6.TestProbe");
const QString kProbePath = QStringLiteral("/TestProbe");
const QString kProbeInterface = QStringLiteral("org.orvenna.Quillbox6.TestProbe");

// The program under test: QB_QUILLBOX_E2E in the environment, else the one built beside the tests.
QString programPath()
{
    // A variable that is set but empty counts as unset, so the built binary is used.
    const QString fromEnvironment = qEnvironmentVariable("QB_QUILLBOX_E2E");
    return fromEnvironment.isEmpty() ? QStringLiteral(QB_QUILLBOX_E2E_BINARY) : fromEnvironment;
}

// Runs the test process's events for a moment (the interval between two polls).
void pause(int ms)
{
    // A nested event loop rather than a sleep: QProcess learns of output and of a child's end
    // through events, so the states polled by waitFor() would stand still if the thread merely
    // slept.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every child of a session ends with the test process, even when that is killed (a timeout of
// the test runner): no X server, bus or program is left behind.
void endWithTheTest(QProcess &process)
{
    // The modifier runs in the child between fork and exec, and the setting survives the exec, so
    // this must be called before start(). A process holds one modifier: setting another replaces
    // this one, which is why Session::start() repeats the prctl in its own. Linux sends the signal
    // when the thread that started the child ends, so start sessions from a thread that lasts as
    // long as they do.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Makes the folders above the file as needed and replaces what the file held. True means that the
// file opened and took every byte.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The first line a child writes to its standard output (Xvfb's display number, the bus's
// address), awaited with a bound; empty when it ended or said nothing in time.
QString firstLine(QProcess &process, std::chrono::milliseconds bound)
{
    // Output can arrive in pieces, so it is gathered over the polls until a newline is in it. For
    // Xvfb writing "99" and a newline the result is "99". A child that ends early also ends the
    // wait; without a newline indexOf() gives -1, left(-1) is empty, and so is the result.
    QByteArray out;
    const bool said = waitFor(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains('\n') || process.state() == QProcess::NotRunning;
        },
        bound, QStringLiteral("a line from %1").arg(process.program()));
    return said ? QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed() : QString();
}

// Makes every generic family DejaVu, so that what tests read off the screen is drawn in a font
// that ./test installs (fonts-dejavu-core), whatever else the machine has.
const QByteArray kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="strong"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="strong"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)";

// openbox as a plain window manager: one desktop, new windows take the focus, no menus or
// programs of its own started.
const QByteArray kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

// A session bus that activates no services: nothing but what the test starts runs on it.
QByteArray busConfig(const QString &socketFolder)
{
    // The listen element names a folder, not a socket: the daemon picks the socket's name there
    // itself. The address is therefore unknown until the daemon prints it, and setUp() reads it
    // from the daemon's output.
    return QByteArray(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)") + socketFolder.toLocal8Bit() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

// Lines of the program's stderr that name a fault: Qt's warnings of misuse, our failed
// assertions, the fatal-error box, crashes and the sanitizers' reports.
const QRegularExpression kFault(QStringLiteral(
    R"(QObject::|QPainter::|QWidget::|QLayout::|QBackingStore::|ASSERT|Oops|Segmentation fault|terminate called|)"
    R"(AddressSanitizer|LeakSanitizer|runtime error:)"));

// Lines that match the above but name nothing wrong with the program.
const QList<QRegularExpression> kBenign = {
};

// Numbers the sessions of this test process, so that each gets its own bus connection name.
std::atomic<int> g_sessions{0};

} // namespace

::testing::AssertionResult waitFor(const std::function<bool()> &condition, std::chrono::milliseconds bound,
                                   const QString &what)
{
    // The condition is tried before the clock is read, so even a bound of 0 gives it one try, and
    // one that comes true during the last pause still counts. With a bound of 50 ms and a quick
    // condition the tries fall at about 0, 20, 40 and 60 ms, and the one at 60 fails. The bound is
    // not checked inside the condition: one that blocks, such as a probe call, can overrun it.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return ::testing::AssertionSuccess();
        if (clock.elapsed() > bound.count())
            return ::testing::AssertionFailure()
                << "waited " << bound.count() << " ms in vain for: " << what.toStdString();
        pause(20);
    }
}

// Turns a declaration followed by a newline and "<a/>" into "<a/>". The text must begin with the
// declaration itself: a byte-order mark or a space in front hides it, and the input then comes
// back unchanged, so writeClipFile() takes the mark off first.
QByteArray xmlWithoutDeclaration(QByteArray xml)
{
    if (xml.startsWith("<?xml"))
        xml = xml.mid(xml.indexOf("?>") + 2).trimmed();
    return xml;
}

// The mask drops the alpha byte, which rgb() sets to 0xFF, leaving plain 0xRRGGBB numbers.
double contrast(const QColor &a, const QColor &b)
{
    return qbtest::contrast(a.rgb() & 0xFFFFFF, b.rgb() & 0xFFFFFF);
}

// Counts every pixel by its colour without alpha and gives the colour met most often: three white
// pixels and one black give white. Between equally frequent colours the hash's order decides, so a
// test should not rest on a tie.
QColor commonest(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    // An image without pixels leaves the count at 0 and gives an invalid QColor, which a caller
    // can tell from real black.
    return most > 0 ? QColor(best) : QColor();
}

// Gives the highest contrast that any one pixel has against the given colour. A single stray pixel
// is enough to raise it, and an image without pixels gives the starting value 1.
double mostStandingOut(const QImage &image, const QColor &from)
{
    double most = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, contrast(QColor(image.pixel(x, y)), from));
    }
    return most;
}

// -- Session ---------------------------------------------------------------------------------------

QString SessionOptions::defaultWindowManager()
{
    // Any value other than exactly "xfwm4", or none, gives openbox.
    return qEnvironmentVariable("QB_E2E_WINDOW_MANAGER") == QLatin1String("xfwm4") ? QStringLiteral("xfwm4")
                                                                                   : QStringLiteral("openbox");
}

// QTemporaryDir replaces the XXXXXX with characters that make the folder's name unique. Nothing is
// thrown when the desktop cannot be made: setUp() leaves the reason in m_setupError, and start()
// refuses to run.
Session::Session(const SessionOptions &options) : m_home(QDir::tempPath() + QStringLiteral("/qbe2e-XXXXXX"))
{
    m_options = options;
    // Qt keeps bus connections by name for the whole process, so a name used again could hand out
    // the connection to an earlier session's bus. The second session of process 4242 is
    // "qbe2e-4242-2".
    m_busName = QStringLiteral("qbe2e-%1-%2").arg(QCoreApplication::applicationPid()).arg(++g_sessions);
    setUp();
}

// Builds the desktop step by step and returns at the first step the later ones cannot do without.
// Children started before a failure keep running until the destructor ends them. The configuration
// files are written first because the daemons read them as they start, and nothing may call
// environment() for a child before the display and bus address are known.
void Session::setUp()
{
    if (!m_home.isValid()) {
        m_setupError = QStringLiteral("no temporary home could be made");
        return;
    }
    // These are the folders that environment() names to the children, made before any child looks
    // for them.
    for (const char *folder : {".config", ".local/share", ".local/state", ".cache", "run", "tmp", "Documents", "Desktop"})
        QDir(home()).mkpath(QLatin1String(folder));
    // The runtime folder must belong to its user alone, mode 0700: Qt warns about any other
    // permissions. The bus's socket goes in here too.
    QFile::setPermissions(file(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeText(file(QStringLiteral(".config/fontconfig/fonts.conf")), kFontConfig);
    writeText(file(QStringLiteral(".config/openbox/rc.xml")), kOpenboxConfig);
    writeText(file(QStringLiteral("bus.conf")), busConfig(file(QStringLiteral("run"))));
    if (m_options.nothingOpens) {
        // What xdg-open prints and returns where no application is registered for what it is given.
        const QString opener = file(QStringLiteral("bin/xdg-open"));
        // This script stands in for the real xdg-open because environment() puts the home's bin
        // folder at the front of PATH when nothingOpens is set. It must be executable to be found
        // there.
        writeText(opener, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The X server: it names the display it took on the descriptor it is given.
    m_xvfb.setProgram(QStringLiteral("Xvfb"));
    endWithTheTest(m_xvfb);
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1,
    // so sessions running side by side do not fight over one. -noreset keeps the server from
    // starting afresh when its last client leaves.
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-noreset")});
    // Standard error goes to a file, while standard output stays a pipe, from which firstLine()
    // reads the number.
    m_xvfb.setStandardErrorFile(file(QStringLiteral("xvfb.log")));
    m_xvfb.start();
    const QString number = firstLine(m_xvfb, 15s);
    bool isNumber = false;
    // The value itself is not used, just whether the text is a number. An empty text,
    // firstLine()'s answer when Xvfb ended or was silent for 15 s, fails here too.
    number.toInt(&isNumber);
    if (!isNumber) {
        QFile log(file(QStringLiteral("xvfb.log")));
        log.open(QIODevice::ReadOnly);
        m_setupError = QStringLiteral("Xvfb did not start (%1): %2")
                           .arg(m_xvfb.errorString(), QString::fromLocal8Bit(log.readAll()));
        return;
    }
    m_display = QLatin1Char(':') + number;
    m_x = std::make_unique<XDisplay>(m_display);
    // XTEST is the X extension by which one client can make key presses and clicks that other
    // clients receive as real input. Without it the tests could not type or click.
    if (!m_x->isOpen() || !m_x->hasXTest()) {
        m_setupError = QStringLiteral("the display %1 cannot be opened or has no XTEST").arg(m_display);
        return;
    }

    // The session bus.
    m_bus.setProgram(QStringLiteral("dbus-daemon"));
    endWithTheTest(m_bus);
    // --nofork keeps the daemon the direct child of this process, so that its state can be watched
    // and stopProcess() reaches it. --print-address=1 sends the address to standard output for
    // firstLine().
    m_bus.setArguments({QStringLiteral("--config-file=") + file(QStringLiteral("bus.conf")), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    m_bus.setStandardErrorFile(file(QStringLiteral("bus.log")));
    m_bus.start();
    m_busAddress = firstLine(m_bus, 15s);
    if (m_busAddress.isEmpty()) {
        m_setupError = QStringLiteral("dbus-daemon did not start: %1").arg(m_bus.errorString());
        return;
    }
    // Connects the test process to the private bus, not to the session bus it may itself be
    // running under. Later code gets this connection again by its name.
    QDBusConnection::connectToBus(m_busAddress, m_busName);

    // The helpers below come after the window manager, and the preference has to be in the
    // database before start() launches a program that reads it.
    if (!startWindowManager())
        return;
    // The keys Xfce holds, as the program keeps those it has told the user of (a list of texts).
    if (m_options.windowManager == QLatin1String("xfwm4") && m_options.heldHotKeysTold
        && !presetPreference(QStringLiteral("heldHotKeysTold"), QStringLiteral("2\rCtrl+Alt+D\rCtrl+Alt+F\r"), 7)) {
        m_setupError = QStringLiteral("the held hot keys told could not be preset");
        return;
    }
    // The tray and the clipboard manager report failure through m_setupError alone, so a failed
    // tray does not keep the clipboard manager from being tried. If both fail, the second message
    // is the one kept.
    if (m_options.systemTray)
        startSystemTray();
    if (!m_options.clipboardManager.isEmpty())
        startClipboardManager();
}

// Returns once a window manager has announced itself on the display. False means that m_setupError
// says why not.
bool Session::startWindowManager()
{
    if (m_options.windowManager == QLatin1String("xfwm4"))
        return startXfce();
    // openbox, with its own configuration.
    m_windowManager.setProgram(QStringLiteral("openbox"));
    endWithTheTest(m_windowManager);
    m_windowManager.setArguments({QStringLiteral("--config-file"), file(QStringLiteral(".config/openbox/rc.xml")),
                                  QStringLiteral("--sm-disable")});
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setStandardOutputFile(file(QStringLiteral("openbox.log")));
    // Both streams share one log, so standard error appends: opening the file afresh would empty
    // it of what is already there.
    m_windowManager.setStandardErrorFile(file(QStringLiteral("openbox.log")), QIODevice::Append);
    m_windowManager.start();
    // The wait also ends when openbox exits, so that a failed start does not cost the full 15 s. A
    // successful wait alone therefore proves nothing, and hasWindowManager() is asked again after
    // it. The other helpers are awaited in the same way.
    if (!waitFor([&] { return m_x->hasWindowManager() || m_windowManager.state() == QProcess::NotRunning; }, 15s,
                 QStringLiteral("openbox"))
        || !m_x->hasWindowManager()) {
        m_setupError = QStringLiteral("openbox did not start: %1").arg(m_windowManager.errorString());
        return false;
    }
    return true;
}

// Starts three Xfce programs in the order they depend on each other: the settings store, the
// window manager that reads its settings there, then the settings daemon. Each must show that it
// is ready before the next starts, and the first failure ends the method with m_setupError set.
bool Session::startXfce()
{
    // Xfce's programs ask for the desktop's accessibility bus at start and wait long for it
    // when there is none; a desktop without one says so.
    QProcessEnvironment xfceEnvironment = environment();
    xfceEnvironment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // Shared by the three starts below. It sets the accessibility variable for Xfce's programs
    // alone, so the program under test, which gets a plain environment(), does not inherit it.
    const auto run = [&](QProcess &process, const QString &program, const QStringList &arguments, const QString &log) {
        process.setProgram(program);
        endWithTheTest(process);
        process.setArguments(arguments);
        process.setProcessEnvironment(xfceEnvironment);
        process.setStandardOutputFile(file(log));
        process.setStandardErrorFile(file(log), QIODevice::Append);
        process.start();
    };
    // The settings store, which the session bus would start on demand on an Xfce desktop (this
    // bus starts nothing): it serves Xfce's defaults, the keys xfwm4 and xfsettingsd hold among them.
    QString store;
    // xfconfd lies in a folder named after the machine's architecture, such as
    // /usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd, and is not on PATH. So every folder directly
    // in /usr/lib is tried, and the last one holding an executable wins.
    for (const QString &lib : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = QStringLiteral("/usr/lib/%1/xfce4/xfconf/xfconfd").arg(lib);
        if (QFileInfo(candidate).isExecutable())
            store = candidate;
    }
    if (store.isEmpty()) {
        m_setupError = QStringLiteral("xfconfd (xfconf) is not installed");
        return false;
    }
    run(m_settingsStore, store, {}, QStringLiteral("xfconfd.log"));
    // Asks the bus daemon anew at every call. A running process is not enough here: xfwm4 can read
    // its settings once the name is registered, not before.
    QDBusConnectionInterface *names = QDBusConnection(m_busName).interface();
    if (!waitFor([&] { return names->isServiceRegistered(QStringLiteral("org.xfce.Xfconf")).value()
                              || m_settingsStore.state() == QProcess::NotRunning; },
                 15s, QStringLiteral("xfconfd on the bus"))
        || !names->isServiceRegistered(QStringLiteral("org.xfce.Xfconf")).value()) {
        m_setupError = QStringLiteral("xfconfd did not start: %1").arg(m_settingsStore.errorString());
        return false;
    }
    run(m_windowManager, QStringLiteral("xfwm4"), {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")},
        QStringLiteral("xfwm4.log"));
    if (!waitFor([&] { return m_x->hasWindowManager() || m_windowManager.state() == QProcess::NotRunning; }, 15s,
                 QStringLiteral("xfwm4"))
        || !m_x->hasWindowManager()) {
        m_setupError = QStringLiteral("xfwm4 did not start: %1").arg(m_windowManager.errorString());
        return false;
    }
    // xfsettingsd: the desktop's key commands (Ctrl+Alt+F among them), its clipboard manager.
    run(m_settingsDaemon, QStringLiteral("xfsettingsd"), {QStringLiteral("--no-daemon")}, QStringLiteral("xfsettingsd.log"));
    // xfsettingsd counts as ready when the CLIPBOARD_MANAGER selection has an owner, since its
    // clipboard manager is one of the parts the tests need. Its process running would not show
    // that.
    if (!waitFor([&] { return m_x->selectionOwner("CLIPBOARD_MANAGER") != 0
                              || m_settingsDaemon.state() == QProcess::NotRunning; },
                 15s, QStringLiteral("xfsettingsd"))
        || m_x->selectionOwner("CLIPBOARD_MANAGER") == 0) {
        m_setupError = QStringLiteral("xfsettingsd did not start: %1").arg(m_settingsDaemon.errorString());
        return false;
    }
    return true;
}

// The option's text is both the program to run and the name used in messages. Readiness is an
// owner of the CLIPBOARD_MANAGER selection, and a failure is left in m_setupError for the caller
// of the session to find.
void Session::startClipboardManager()
{
    m_clipboardManager.setProgram(m_options.clipboardManager);
    endWithTheTest(m_clipboardManager);
    // xfsettingsd stays in front of the test (it would fork to the background) and runs its
    // clipboard manager among its other parts.
    if (m_options.clipboardManager == QLatin1String("xfsettingsd"))
        m_clipboardManager.setArguments({QStringLiteral("--no-daemon")});
    m_clipboardManager.setProcessEnvironment(environment());
    m_clipboardManager.setStandardOutputFile(file(QStringLiteral("clipboard-manager.log")));
    m_clipboardManager.setStandardErrorFile(file(QStringLiteral("clipboard-manager.log")), QIODevice::Append);
    m_clipboardManager.start();
    if (!waitFor([&] { return m_x->selectionOwner("CLIPBOARD_MANAGER") != 0
                              || m_clipboardManager.state() == QProcess::NotRunning; },
                 15s, m_options.clipboardManager)
        || m_x->selectionOwner("CLIPBOARD_MANAGER") == 0)
        m_setupError = QStringLiteral("%1 did not start: %2").arg(m_options.clipboardManager, m_clipboardManager.errorString());
}

// Ready means that the display's system tray has an owner. The program should be started after
// that, and setUp() sees to it by doing this before it returns.
void Session::startSystemTray()
{
    // trayer: an XEmbed tray along the top edge at the right, as wide as its icons, its space
    // kept free of other windows as a panel's is.
    m_tray.setProgram(QStringLiteral("trayer"));
    endWithTheTest(m_tray);
    m_tray.setArguments({QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                         QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                         QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                         QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
    m_tray.setProcessEnvironment(environment());
    m_tray.setStandardOutputFile(file(QStringLiteral("trayer.log")));
    m_tray.setStandardErrorFile(file(QStringLiteral("trayer.log")), QIODevice::Append);
    m_tray.start();
    if (!waitFor([&] { return m_x->systemTrayOwner() != 0 || m_tray.state() == QProcess::NotRunning; }, 15s,
                 QStringLiteral("trayer's tray"))
        || m_x->systemTrayOwner() == 0)
        m_setupError = QStringLiteral("trayer did not start: %1").arg(m_tray.errorString());
}

// Takes the desktop down roughly in the reverse order of its making: clients first, then the
// servers they talk to. The other order would make the clients fail at exit for want of a display
// or bus, and put noise in their output.
Session::~Session()
{
    releaseWindowManager(); // a stopped process would not end
    stopProgram();
    stopProcess(m_fileMaker);
    stopProcess(m_tray);
    stopProcess(m_clipboardManager);
    stopProcess(m_settingsDaemon);
    // The test's own X connection is closed while the server still runs, so it does not meet a
    // vanished server. The bus connection below is closed before its daemon for the same reason.
    m_x.reset();
    stopProcess(m_windowManager);
    stopProcess(m_settingsStore);
    QDBusConnection::disconnectFromBus(m_busName);
    stopProcess(m_bus);
    stopProcess(m_xvfb);
}

// Asks with SIGTERM, allows 5 s, then uses SIGKILL and waits up to 5 s more, so one stubborn child
// costs at most about 10 s. A process that is not running is left alone, so members that were not
// started can be passed too.
void Session::stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void Session::stopProgram()
{
    if (m_program.state() != QProcess::NotRunning)
        stopProcess(m_program);
    // Read even when the program had already ended: QProcess keeps unread output after the exit,
    // and it belongs in the report.
    m_programStderr += m_program.readAllStandardError();
}

// Only puts the path together: nothing is created or checked.
QString Session::file(const QString &relative) const
{
    return m_home.filePath(relative);
}

// The program's data folder below XDG_DATA_HOME as environment() sets it, so a test can prepare or
// read the same files as the program.
QString Session::dataFile(const QString &name) const
{
    return file(QStringLiteral(".local/share/Orvenna/Quillbox 6/") + name);
}

QProcessEnvironment Session::environment() const
{
    // The program's own environment: nothing of the test run's display, bus, platform or home.
    QProcessEnvironment env;
    // The test run's environment is used just as a source for the few variables listed here. They
    // let programs and libraries be found and carry the sanitizers' options; anything else a child
    // needs must be added below.
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    for (const char *kept : {"PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const QString name = QLatin1String(kept);
        // Copied only when set: an unset variable stays unset instead of becoming an empty one.
        if (outer.contains(name))
            env.insert(name, outer.value(name));
    }
    if (m_options.nothingOpens)
        env.insert(QStringLiteral("PATH"), file(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), file(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), file(QStringLiteral(".local/state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), file(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), file(QStringLiteral("run")));
    // Its temporary files in the home too: another program's of the same name pattern are not its.
    env.insert(QStringLiteral("TMPDIR"), file(QStringLiteral("tmp")));
    // Both values come from setUp(): a child started before they are filled in would get an empty
    // display or bus address.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A failed assertion ends the program: the test sees a crash, not a program gone astray.
    env.insert(QStringLiteral("QB_FATAL_ASSERTS"), QStringLiteral("1"));
    return env;
}

::testing::AssertionResult Session::start(const QStringList &arguments, std::chrono::milliseconds bound)
{
    // Success means more than a started process: the probe must be on the bus, so that calls to
    // widget() and the like can be answered. A second call is refused while the program runs, but
    // after it has ended the same session can start it again with the same home.
    if (!ok())
        return ::testing::AssertionFailure() << "no desktop: " << m_setupError.toStdString();
    if (running())
        return ::testing::AssertionFailure() << "the program is already running";
    m_programStderr.clear();
    m_program.setProgram(programPath());
    // The two special conditions hold for one start: exchange() takes them and resets them. A call
    // refused by the checks above has not used them up.
    const rlim_t limit = rlim_t(std::exchange(m_fileSizeLimit, 0));
    const bool noUnnamedFiles = std::exchange(m_noUnnamedFiles, false);
    if (limit > 0 || noUnnamedFiles) {
        // This replaces endWithTheTest()'s modifier, so it must set the parent-death signal
        // itself. The values are captured by copy because the code runs in the forked child, where
        // only simple system calls are fit to use before the exec.
        m_program.setChildProcessModifier([limit, noUnnamedFiles] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (limit > 0) {
                // The limit is in bytes and holds for each file the program writes, not for their
                // sum. A write past it brings SIGXFSZ, which ends a program that does not handle
                // it, or fails with EFBIG where that signal is ignored.
                const struct rlimit size{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &size);
                // SIGXFSZ by default also dumps core. A core size of 0 keeps such a file from
                // being written.
                const struct rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
            }
            // If the condition cannot be set up, the child ends here instead of running the
            // program without it, which would make the test say something untrue. _exit() skips
            // the exit handlers and buffered output that the child copied from the test process in
            // the fork.
            if (noUnnamedFiles && !qbtest::withoutUnnamedFiles())
                ::_exit(126);
        });
    } else {
        // Also needed on a later start: m_program is used again, and this replaces a modifier with
        // limits left from the start before.
        endWithTheTest(m_program);
    }
    m_program.setArguments(arguments);
    m_program.setWorkingDirectory(home());
    m_program.setProcessEnvironment(environment());
    // Only standard output goes to a file. Standard error stays a pipe, because programStderr()
    // and the fault check read it.
    m_program.setStandardOutputFile(file(QStringLiteral("program.out")));
    m_program.start();
    if (!m_program.waitForStarted(10000))
        return ::testing::AssertionFailure() << programPath().toStdString() << " did not start: "
                                             << m_program.errorString().toStdString();
    // From here on m_program's exit status belongs to a real run, which programSignal() relies on.
    m_programEverStarted = true;
    // The wait below also ends when the program does, so a crash at start is reported at once with
    // its status and stderr, by the running() check after it, and not as a timeout.
    QDBusConnectionInterface *names = QDBusConnection(m_busName).interface();
    ::testing::AssertionResult up = waitFor(
        [&] { return !running() || names->isServiceRegistered(kProbeService).value(); }, bound,
        QStringLiteral("the program's test probe on the bus"));
    if (!up)
        return up << "\nstderr:\n" << programStderr().toStdString();
    if (!running())
        return ::testing::AssertionFailure() << "the program ended at start, status " << m_program.exitCode()
                                             << "\nstderr:\n" << programStderr().toStdString();
    forwardKeysToFileMaker();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Session::secondStart(const QStringList &arguments, std::chrono::milliseconds bound)
{
    // Runs the binary again while the first may still be up, with the same home, display and bus,
    // so that it can find the first. It is expected to end by itself with status 0 within the
    // bound; anything else is a failure, with its stderr in the message.
    QProcess second;
    endWithTheTest(second);
    second.setProgram(programPath());
    second.setArguments(arguments);
    second.setWorkingDirectory(home());
    second.setProcessEnvironment(environment());
    second.start();
    const bool ended = waitFor([&] { return second.state() == QProcess::NotRunning; }, bound,
                               QStringLiteral("the second start to end"));
    // The process is local to this method, so it has to be ended before returning.
    if (!ended) {
        stopProcess(second);
        return ::testing::AssertionFailure() << "the second start did not end";
    }
    if (second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
        return ::testing::AssertionFailure() << "the second start ended with status " << second.exitCode()
                                             << ": " << second.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// A process that is still starting counts as running. The state changes as events are handled, so
// a loop that waits for the end must let them run, as waitFor() does.
bool Session::running() const
{
    return m_program.state() != QProcess::NotRunning;
}

// On Unix QProcess gives the signal's number as the exit code of a crashed process, so a
// segmentation fault gives 11 and killProgram() gives 9. The result is 0 while the program runs,
// before its first start and after a normal exit.
int Session::programSignal() const
{
    return !running() && m_programEverStarted && m_program.exitStatus() == QProcess::CrashExit ? m_program.exitCode() : 0;
}

::testing::AssertionResult Session::killProgram()
{
    // An end by SIGKILL counts as a crash for QProcess, so checkExit() fails after this. Tests
    // that kill the program should not call it for that run.
    if (!running())
        return ::testing::AssertionFailure() << "the program is not running";
    m_program.kill(); // SIGKILL: nothing of the program runs any more
    if (!m_program.waitForFinished(10000))
        return ::testing::AssertionFailure() << "the program did not end after SIGKILL";
    m_programStderr += m_program.readAllStandardError();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Session::quit(std::chrono::milliseconds bound)
{
    // Quits by the keyboard as a user does and waits for the process to end. How it ended is not
    // judged here: checkExit() does that.
    if (!running())
        return ::testing::AssertionFailure() << "the program is not running";
    pressQuit();
    return waitForExit(bound);
}

void Session::pressQuit()
{
    // Ctrl+Q goes to the program's active window: the window manager activates one first.
    quint64 target = 0;
    // Picks the window to receive the keys: the first visible one that has an X window, or the
    // MainWindow wherever it stands in the list. Once MainWindow is chosen, a later window of
    // another name does not replace it.
    for (const QJsonObject &w : windows()) {
        if (!w.value(QStringLiteral("visible")).toBool())
            continue;
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53. X window ids fit
        // in 32 bits, so nothing is lost.
        const quint64 id = quint64(w.value(QStringLiteral("window")).toDouble());
        if (id == 0)
            continue;
        if (target == 0 || w.value(QStringLiteral("objectName")).toString() == QLatin1String("MainWindow"))
            target = id;
    }
    if (target != 0 && m_x->activeWindow() != target) {
        m_x->requestActivation(target);
        // The result is not checked: if the window does not become active in time the keys are
        // sent all the same, and a program that did not get them shows up as a timeout in
        // waitForExit().
        waitFor([&] { return m_x->activeWindow() == target; }, 5s, QStringLiteral("the program's window to be active"));
    }
    m_x->key(QStringLiteral("ctrl+q"));
}

::testing::AssertionResult Session::waitForExit(std::chrono::milliseconds bound)
{
    ::testing::AssertionResult ended = waitFor([&] { return !running(); }, bound, QStringLiteral("the program to end"));
    // A program that did not end is stopped by force, so that later steps do not meet it still
    // running. stopProgram() also gathers the stderr used in the message.
    if (!ended) {
        stopProgram();
        return ended << "\nstderr:\n" << programStderr().toStdString();
    }
    m_programStderr += m_program.readAllStandardError();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Session::checkExit() const
{
    // Looks at the finished run from the gravest sign to the least: a crash, a status other than
    // 0, then lines on stderr that name a fault. The last can fail a run that ended normally with
    // status 0.
    if (running())
        return ::testing::AssertionFailure() << "the program is still running";
    if (m_program.exitStatus() != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "the program crashed\nstderr:\n" << programStderr().toStdString();
    if (m_program.exitCode() != 0)
        return ::testing::AssertionFailure() << "the program ended with status " << m_program.exitCode()
                                             << "\nstderr:\n" << programStderr().toStdString();
    const QStringList faults = faultLines();
    if (!faults.isEmpty())
        return ::testing::AssertionFailure() << "the program's stderr names faults:\n"
                                             << faults.join(QLatin1Char('\n')).toStdString();
    return ::testing::AssertionSuccess();
}

QString Session::programStderr() const
{
    // Reading takes the text out of QProcess, so it is added to m_programStderr, and each call
    // returns all of the run so far. That changes members, hence the cast in a method that is
    // const to its callers. start() empties the store for a new run.
    auto &self = const_cast<Session &>(*this);
    self.m_programStderr += self.m_program.readAllStandardError();
    return QString::fromLocal8Bit(m_programStderr);
}

QStringList Session::faultLines() const
{
    QStringList faults;
    for (const QString &line : programStderr().split(QLatin1Char('\n'))) {
        if (!kFault.match(line).hasMatch())
            continue;
        // A line is reported when it matches kFault and none of the kBenign patterns. With that
        // list empty, none_of() is true and every match is reported. For example, a line beginning
        // with "QPainter::begin" is a fault.
        if (std::none_of(kBenign.cbegin(), kBenign.cend(), [&](const QRegularExpression &b) { return b.match(line).hasMatch(); }))
            faults.append(line);
    }
    return faults;
}

// Empty when the log cannot be opened, for instance because the program has not written one yet.
QString Session::logText() const
{
    QFile log(file(QStringLiteral(".local/state/Orvenna/Logs/Quillbox 6")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Runs a command-line tool on the session's desktop, feeds it the input and returns its standard
// output. Failure gives an empty result and writes to *error where one is passed; success leaves
// *error untouched. As a tool may rightly print nothing, a caller who must tell the two apart has
// to pass error.
QByteArray Session::runTool(const QString &program, const QStringList &arguments, const QByteArray &input,
                            QString *error, std::chrono::milliseconds bound)
{
    QProcess tool;
    endWithTheTest(tool);
    tool.setProcessEnvironment(environment());
    tool.setWorkingDirectory(home());
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000)) {
        if (error)
            *error = tool.errorString();
        return {};
    }
    tool.write(input);
    // Gives the tool the end of its input. Tools such as xclip read to the end, so without this
    // they would wait on. QProcess closes the pipe after the bytes still queued have been written.
    tool.closeWriteChannel();
    QByteArray out;
    const bool ended = waitFor(
        [&] {
            out += tool.readAllStandardOutput();
            return tool.state() == QProcess::NotRunning;
        },
        bound, program);
    // Takes what arrived between the last poll and the end of the process.
    out += tool.readAllStandardOutput();
    if (!ended) {
        stopProcess(tool);
        if (error)
            *error = program + QStringLiteral(" did not end");
        return {};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(tool.readAllStandardError());
        return {};
    }
    return out;
}

// X keeps no copy of a selection: its owner must stay and answer requests. xclip reads its input,
// goes to the background as the owner, and its first process ends, which is what lets runTool()
// return while the data remains on offer.
bool Session::offerOnClipboard(const QString &target, const QByteArray &data, QString *error)
{
    QString failure;
    runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                                      QStringLiteral("-i")},
            data, &failure);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

// Empty both when the clipboard holds nothing in this format and when xclip fails, since no error
// is asked for.
QByteArray Session::clipboardData(const QString &target)
{
    return runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                             QStringLiteral("-t"), target});
}

QStringList Session::clipboardTargets()
{
    // TARGETS is the X convention for asking a selection's owner which formats it offers. xclip
    // prints one name to a line.
    return QString::fromUtf8(clipboardData(QStringLiteral("TARGETS"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

quint64 Session::startFileMaker(std::chrono::milliseconds bound)
{
    // The desktop entry by which the program knows FileMaker (a FileMaker bundle identifier),
    // named to the stand-in's process as a launcher names the entry it started.
    const QString program = QStringLiteral(QB_FILEMAKER_WINDOW_BINARY);
    const QString entry = file(QStringLiteral(".local/share/applications/com.filemaker.client.pro12.desktop"));
    writeText(entry, "[Desktop Entry]\nType=Application\nName=FileMaker Pro\nExec=" + QFile::encodeName(program)
                         + "\nX-AppVersion=19.6.3\n");
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("BAMF_DESKTOP_FILE_HINT"), entry);
    m_fileMaker.setProcessEnvironment(env);
    endWithTheTest(m_fileMaker);
    QObject::connect(&m_fileMaker, &QProcess::readyReadStandardOutput, [this] {
        while (m_fileMaker.canReadLine())
            m_fileMakerLines.append(QString::fromUtf8(m_fileMaker.readLine()).trimmed());
    });
    m_fileMaker.setStandardErrorFile(QProcess::nullDevice());
    m_fileMaker.start(program, {});
    if (!m_fileMaker.waitForStarted(10000))
        return 0;
    quint64 window = 0;
    waitFor(
        [&] {
            // The window is known by its exact title and has to be mapped. The lambda keeps the id
            // from poll to poll, and the check after the wait makes sure that it became active.
            for (const XClient &client : m_x->clients()) {
                if (client.title == QLatin1String("FileMaker Pro") && client.viewable)
                    window = client.id;
            }
            return window != 0 && m_x->activeWindow() == window;
        },
        bound, QStringLiteral("the stand-in FileMaker's window, active"));
    if (window == 0 || m_x->activeWindow() != window)
        return 0;
    forwardKeysToFileMaker();
    return window;
}

void Session::forwardKeysToFileMaker()
{
    if (running() && m_fileMaker.state() == QProcess::Running)
        (void)callProbe(QStringLiteral("forwardSyntheticKeys"), {qlonglong(m_fileMaker.processId())});
}

bool Session::tellFileMaker(const QByteArray &command)
{
    if (m_fileMaker.state() != QProcess::Running)
        return false;
    m_fileMaker.write(command + '\n');
    return m_fileMaker.waitForBytesWritten(2000);
}

::testing::AssertionResult Session::quitFileMaker(std::chrono::milliseconds bound)
{
    if (m_fileMaker.state() != QProcess::Running)
        return ::testing::AssertionFailure() << "the stand-in FileMaker does not run";
    m_fileMaker.closeWriteChannel(); // it ends when its standard input closes
    return waitFor([&] { return m_fileMaker.state() == QProcess::NotRunning; }, bound,
                   QStringLiteral("the stand-in FileMaker to end"));
}

QJsonObject Session::fileMakerModel()
{
    return QJsonDocument::fromJson(callProbe(QStringLiteral("fileMakerModel"), {}).toUtf8()).object();
}

::testing::AssertionResult Session::fileMakerShows(const QString &window, std::chrono::milliseconds bound)
{
    if (m_fileMaker.state() != QProcess::Running)
        return ::testing::AssertionFailure() << "the stand-in FileMaker does not run";
    const qsizetype before = m_fileMakerLines.size();
    const auto asked = [&] {
        for (qsizetype i = before; i < m_fileMakerLines.size(); ++i) {
            if (m_fileMakerLines.at(i) == QLatin1String("request GetTableChecksum"))
                return true;
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    // The first round sends "show" with the window's name, and later rounds send "report". With a
    // bound of 10 s and no answer, "show" goes out at 0 s and "report" at about 3, 6 and 9 s. The
    // last wait is cut to the 1 s left, and one more "report" is sent before the time is found to
    // be up.
    QByteArray command = "show " + window.toUtf8() + '\n';
    while (true) {
        m_fileMaker.write(command);
        m_fileMaker.waitForBytesWritten(2000);
        const auto left = bound - std::chrono::milliseconds(waited.elapsed());
        if (left <= 0ms)
            break;
        if (waitFor(asked, std::min<std::chrono::milliseconds>(left, 3s), QStringLiteral("the program asking about the file")))
            return ::testing::AssertionSuccess();
        command = "report\n";
    }
    return ::testing::AssertionFailure() << "the program never asked about the stand-in FileMaker's file after it showed "
                                         << window.toStdString() << "; it wrote: "
                                         << m_fileMakerLines.mid(before).join(QStringLiteral(" | ")).toStdString();
}

::testing::AssertionResult Session::presetPreference(const QString &key, const QString &value, int typeCode)
{
    // Writes the row straight into the program's database, creating folder, file and table when
    // absent. It belongs before start(), so that the program finds the value when it first reads
    // its preferences. The row is inserted without looking for an earlier one, so preset a key
    // once.
    const QString path = prefsDatabase();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ::testing::AssertionFailure() << "no data folder for " << path.toStdString();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        // Closing a null one does nothing.
        sqlite3_close(db);
        return ::testing::AssertionFailure() << "cannot open " << path.toStdString();
    }
    // The table as the program makes it.
    bool ok = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (K1_ID INTEGER PRIMARY KEY, prefskey TEXT, "
                               "prefsvalue TEXT, prefsType TEXT, comment TEXT)",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    // Each step runs only if those before it succeeded. If the table or the statement fails, the
    // statement stays null, the binding is skipped, and sqlite3_finalize() accepts null.
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO prefs (prefskey, prefsvalue, prefsType) VALUES (?, ?, ?)", -1,
                                  &statement, nullptr)
                   == SQLITE_OK;
    if (ok) {
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        // The type column holds text, so the code 7 is stored as "7".
        const QByteArray t = QByteArray::number(typeCode);
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_text(statement, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cannot write " << key.toStdString();
}

// -- the probe -------------------------------------------------------------------------------------

QString Session::callProbe(const QString &method, const QVariantList &arguments)
{
    // The one way to the probe. A failed call, a timeout or an answer without arguments gives an
    // empty string. The JSON readers turn that into an empty object or array, so callers see
    // missing values and not an error.
    QDBusMessage call = QDBusMessage::createMethodCall(kProbeService, kProbePath, kProbeInterface, method);
    call.setArguments(arguments);
    // Blocks for up to 10 s without running the test's events. While the program is busy or hung,
    // a single poll inside waitFor() can take this long and overrun its bound.
    const QDBusMessage answer = QDBusConnection(m_busName).call(call, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return QString();
    return answer.arguments().first().toString();
}

WidgetInfo Session::widgetFromJson(const QString &json)
{
    // Reads the probe's answers for widgets, cells and actions alike. A key the answer lacks gives
    // false, 0 or an empty text, so "selected" is false for a plain widget.
    WidgetInfo info;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    // Tells a silent probe from one that answered "not found", which brings its own error text.
    if (o.isEmpty()) {
        info.error = QStringLiteral("the probe did not answer");
        return info;
    }
    info.found = o.value(QStringLiteral("found")).toBool();
    info.error = o.value(QStringLiteral("error")).toString();
    info.rect = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                      o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
    info.visible = o.value(QStringLiteral("visible")).toBool();
    info.className = o.value(QStringLiteral("className")).toString();
    info.objectName = o.value(QStringLiteral("objectName")).toString();
    info.window = quint64(o.value(QStringLiteral("window")).toDouble());
    info.windowPlace = QPoint(o.value(QStringLiteral("windowX")).toInt(), o.value(QStringLiteral("windowY")).toInt());
    info.enabled = o.value(QStringLiteral("enabled")).toBool();
    info.text = o.value(QStringLiteral("text")).toString();
    info.informativeText = o.value(QStringLiteral("informativeText")).toString();
    info.selected = o.value(QStringLiteral("selected")).toBool();
    return info;
}

WidgetInfo Session::widget(const QString &path)
{
    return widgetFromJson(callProbe(QStringLiteral("widgetRect"), {path}));
}

WidgetInfo Session::cell(const QString &path, int row, int column)
{
    return widgetFromJson(callProbe(QStringLiteral("cellRect"), {path, row, column}));
}

WidgetInfo Session::action(const QString &path, const QString &name)
{
    return widgetFromJson(callProbe(QStringLiteral("actionRect"), {path, name}));
}

WidgetInfo Session::actionAt(const QString &path, int index, QString *text)
{
    const QString json = callProbe(QStringLiteral("actionRectAt"), {path, index});
    // The text is read from the same answer as the place, so both describe the same moment. The
    // pointer may be null.
    if (text)
        *text = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("text")).toString();
    return widgetFromJson(json);
}

WidgetInfo Session::waitForMenuAction(const QString &path, const QString &name, std::chrono::milliseconds bound)
{
    WidgetInfo info;
    // The result of the wait is not used: info keeps the last answer, and the check below judges
    // that.
    waitFor(
        [&] {
            info = action(path, name);
            return shownWhereThought(info);
        },
        bound, QStringLiteral("the item %1 of the menu %2").arg(name, path));
    // After a timeout an item that is visible still counts as found, even if its window's place
    // was not confirmed. One that exists but is hidden is turned into not found, so callers need
    // to test just one field.
    if (!(info.found && info.visible))
        info.found = false;
    return info;
}

// Empty for a widget that shows no text and also when none is at the path.
QString Session::widgetText(const QString &path)
{
    const QJsonObject o = QJsonDocument::fromJson(callProbe(QStringLiteral("widgetText"), {path}).toUtf8()).object();
    return o.value(QStringLiteral("text")).toString();
}

WidgetInfo Session::waitForTrayIcon(std::chrono::milliseconds bound)
{
    // The icon is a window of the program's own (Qt's tray icon widget), which the tray takes
    // into its panel: it is embedded once it lies inside trayer's window and is shown there.
    WidgetInfo icon;
    const auto embedded = [&] {
        // Each poll starts from an empty record, so nothing of a window that has since gone is
        // kept.
        icon = WidgetInfo();
        for (const QJsonObject &w : windows()) {
            if (w.value(QStringLiteral("className")).toString() == QLatin1String("QSystemTrayIconSys"))
                icon.window = quint64(w.value(QStringLiteral("window")).toDouble());
        }
        // Until the icon's window exists and is mapped there is nothing to look for in the tray.
        if (icon.window == 0 || !m_x->isViewable(icon.window))
            return false;
        for (const XClient &client : m_x->clients()) {
            if (client.className == QLatin1String("trayer") && m_x->isInside(icon.window, client.id)) {
                // The place comes from the X server: the window now lies inside another program's,
                // and it is the spot on the screen that a click needs.
                icon.rect = m_x->windowRect(icon.window);
                icon.found = !icon.rect.isEmpty();
                icon.visible = icon.found;
                icon.className = QStringLiteral("QSystemTrayIconSys");
                return icon.found;
            }
        }
        return false;
    };
    if (!waitFor(embedded, bound, QStringLiteral("the program's icon embedded in the tray"))) {
        icon.found = false;
        icon.error = QStringLiteral("no tray icon of the program embedded in trayer");
    }
    return icon;
}

// Empty when the probe does not answer, so loops over the windows simply find nothing.
QList<QJsonObject> Session::windows()
{
    QList<QJsonObject> result;
    for (const QJsonValue &v : QJsonDocument::fromJson(callProbe(QStringLiteral("windows"), {}).toUtf8()).array())
        result.append(v.toObject());
    return result;
}

QJsonObject Session::application()
{
    return QJsonDocument::fromJson(callProbe(QStringLiteral("application"), {}).toUtf8()).object();
}

QJsonObject Session::focusWidget()
{
    return QJsonDocument::fromJson(callProbe(QStringLiteral("focusWidget"), {}).toUtf8()).object();
}

QJsonObject Session::textSelection(const QString &path)
{
    return QJsonDocument::fromJson(callProbe(QStringLiteral("textSelection"), {path}).toUtf8()).object();
}

namespace {

// An answer that did not come leaves every field false or 0, so look at found before trusting the
// others.
ClipAnalysis clipAnalysisFromJson(const QString &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    ClipAnalysis analysis;
    analysis.found = o.value(QStringLiteral("found")).toBool();
    analysis.running = o.value(QStringLiteral("running")).toBool();
    analysis.held = o.value(QStringLiteral("held")).toBool();
    analysis.objects = o.value(QStringLiteral("objects")).toInt();
    analysis.drawn = o.value(QStringLiteral("drawn")).toBool();
    return analysis;
}

} // namespace

ClipAnalysis Session::clipAnalysis()
{
    return clipAnalysisFromJson(callProbe(QStringLiteral("clipAnalysis"), {}));
}

// A negative count means "let go" to the probe, so one passed here by mistake becomes 0, which
// holds from the first object on.
ClipAnalysis Session::holdClipAnalysis(int objects)
{
    return clipAnalysisFromJson(callProbe(QStringLiteral("holdClipAnalysis"), {std::max(objects, 0)}));
}

// Lets a held analysis go on and ends the holding; -1 stands for any negative count.
ClipAnalysis Session::releaseClipAnalysis()
{
    return clipAnalysisFromJson(callProbe(QStringLiteral("holdClipAnalysis"), {-1}));
}

bool Session::clipOpeningUnderWay()
{
    const QJsonObject answer = QJsonDocument::fromJson(callProbe(QStringLiteral("clipOpening"), {}).toUtf8()).object();
    // Without an answer the opening counts as still under way. A test waiting for it to end then
    // runs into its timeout and does not take silence for the end.
    return answer.value(QStringLiteral("underWay")).toBool(true);
}

// Gives -1 when the probe did not answer with a number, which a caller can tell from 0 releases.
int Session::buttonReleases()
{
    bool counted = false;
    const int releases = callProbe(QStringLiteral("buttonReleases"), {}).toInt(&counted);
    return counted ? releases : -1;
}

bool Session::holdClipOpening()
{
    // True means that the probe took the request and answered with a "held" entry, whatever its
    // value. Whether an opening is being held is clipOpeningHeld()'s question.
    return QJsonDocument::fromJson(callProbe(QStringLiteral("holdClipOpening"), {true}).toUtf8()).object().contains(QStringLiteral("held"));
}

bool Session::releaseClipOpening()
{
    return QJsonDocument::fromJson(callProbe(QStringLiteral("holdClipOpening"), {false}).toUtf8()).object().contains(QStringLiteral("held"));
}

bool Session::clipOpeningHeld()
{
    const QJsonObject answer = QJsonDocument::fromJson(callProbe(QStringLiteral("clipOpening"), {}).toUtf8()).object();
    return answer.value(QStringLiteral("held")).toBool();
}

::testing::AssertionResult Session::typeIntoFocus(const QString &text)
{
    // The keys go to the active window: the field's window must be it (a dialog shows its field
    // focused before the window manager hands it the keyboard).
    if (auto active = waitFor([&] { return focusWidget().value(QStringLiteral("windowActive")).toBool(); }, 10s,
                              QStringLiteral("the focused field's window active"));
        !active)
        return active;
    // Typed once: a key the program loses must fail the test, not be typed again.
    if (!m_x->key(QStringLiteral("ctrl+a")) || !m_x->type(text))
        return ::testing::AssertionFailure() << "the keys could not be sent";
    // Ctrl+A has selected what the field held, so the typed text replaced it and the field must
    // end up equal to it. The last text seen is kept for the failure message.
    QString held;
    if (waitFor(
            [&] {
                held = focusWidget().value(QStringLiteral("text")).toString();
                return held == text;
            },
            10s, QStringLiteral("the typed text in the focused field")))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focused field holds \"" << held.toStdString() << "\", not the typed \""
                                         << text.toStdString() << "\"";
}

::testing::AssertionResult Session::answerFileDialog(const QString &path)
{
    // Goes through the dialog as a user would: waits for the name field, types the path over what
    // it holds, and presses Return until the dialog is gone both for the program and on the
    // screen.
    const QString nameField = QStringLiteral("QFileDialog/fileNameEdit");
    // The window id in this answer is needed again at the end, to see that the window has left the
    // screen, when the probe can no longer name it.
    const WidgetInfo dialog = waitForWidget(nameField, 10s);
    if (!dialog.found)
        return ::testing::AssertionFailure() << "no file dialog";
    const auto nameFocused = [&] {
        return focusWidget().value(QStringLiteral("objectName")).toString() == QLatin1String("fileNameEdit");
    };
    // The dialog opens with its name field focused; a click is only for one that did not.
    if (!nameFocused()) {
        if (::testing::AssertionResult clicked = clickWidget(nameField); !clicked)
            return clicked;
        if (auto focused = waitFor(nameFocused, 5s, QStringLiteral("the keyboard focus in the name field")); !focused)
            return focused;
    }
    if (::testing::AssertionResult typed = typeIntoFocus(path); !typed)
        return typed;
    // Closed for the program and gone from the screen: the window manager lets its window go a
    // little after the program has closed it, and until then a click or a picture finds it there.
    const auto dialogClosed = [&] {
        // First the program's view, then the window manager's list of clients. Both must have let
        // the dialog go.
        if (widget(QStringLiteral("QFileDialog")).visible)
            return false;
        const QList<XClient> clients = m_x->clients();
        return std::none_of(clients.begin(), clients.end(), [&](const XClient &c) { return c.id == dialog.window; });
    };
    // The completion list opens once the dialog has read the folder, which can be after the
    // look below: it then takes the Return, and the dialog stays, its name field holding the
    // path. A user presses Return again; so does this, while the dialog is that way.
    for (int press = 1;; ++press) {
        // An open completion list would take the Return for itself. The wait lets it close first.
        // An answer without this entry counts as closed.
        if (auto closed = waitFor([&] { return !focusWidget().value(QStringLiteral("popupShown")).toBool(); }, 10s,
                                  QStringLiteral("the name's completion list closed"));
            !closed)
            return closed;
        if (!m_x->key(QStringLiteral("Return")))
            return ::testing::AssertionFailure() << "Return could not be sent";
        // At most three Returns are sent: the first two are given 3 s each, and the third gets 10
        // s and decides the result.
        if (press == 3)
            return waitFor(dialogClosed, 10s, QStringLiteral("the file dialog closed"));
        if (waitFor(dialogClosed, 3s, QStringLiteral("the file dialog closed")))
            return ::testing::AssertionSuccess();
        // Return is repeated only while the name field still has the focus and holds the path. In
        // any other state the key could answer something else, such as a question box, so the
        // dialog is just given time to close.
        const QJsonObject focused = focusWidget();
        if (focused.value(QStringLiteral("objectName")).toString() != QLatin1String("fileNameEdit")
            || focused.value(QStringLiteral("text")).toString() != path)
            return waitFor(dialogClosed, 10s, QStringLiteral("the file dialog closed"));
    }
}

// Compares the program's view with the X server's. The window manager may have moved a window
// before the program hears of it: if the program still believes in (0, 0) while the window lies at
// (100, 80), a click at the probe's coordinates lands 100 and 80 pixels off. So the widget counts
// as shown only once both name the same corner.
bool Session::shownWhereThought(const WidgetInfo &info) const
{
    return info.found && info.visible && !info.rect.isEmpty() && m_x->isViewable(info.window)
        && m_x->windowRect(info.window).topLeft() == info.windowPlace;
}

WidgetInfo Session::waitForWidget(const QString &path, std::chrono::milliseconds bound)
{
    WidgetInfo info;
    waitFor(
        [&] {
            info = widget(path);
            return shownWhereThought(info);
        },
        bound, QStringLiteral("the widget %1").arg(path));
    // On a timeout the last answer decides: a visible widget stays found even if its window had
    // not settled, and a hidden one becomes not found.
    if (!(info.found && info.visible))
        info.found = false;
    return info;
}

// True when at least one pixel of the screen within rect lies near the colour. The tolerance holds
// for red, green and blue separately and includes its ends: red 200 with tolerance 10 accepts 190
// to 210.
bool Session::containsColour(const QRect &rect, QColor colour, int tolerance)
{
    const QImage image = m_x->grab(rect);
    for (int y = 0; y < image.height(); ++y) {
        // Reads whole lines for speed, which relies on grab() giving an image with 32 bits to a
        // pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(qRed(line[x]) - colour.red()) <= tolerance && qAbs(qGreen(line[x]) - colour.green()) <= tolerance
                && qAbs(qBlue(line[x]) - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

::testing::AssertionResult Session::clickWidget(const QString &path)
{
    // Waiting first makes sure that the window is where the program thinks it is, so the middle of
    // the widget is the right spot on the screen.
    const WidgetInfo info = waitForWidget(path);
    if (!info.found)
        return ::testing::AssertionFailure() << "no visible widget " << path.toStdString() << ": "
                                             << info.error.toStdString();
    return clickAt(info.rect.center());
}

::testing::AssertionResult Session::clickAt(QPoint at)
{
    // The window manager holds a click on a window until it has seen it (and given that window
    // the focus) and lets it through after, while keys go on at once: keys sent right after the
    // click could reach the program first, and the click then moved the caret into the text
    // typed; the pointer moved on meanwhile takes the release along to its new place. So the
    // click returns once the program has it (or has no probe to tell, or has ended).
    bool counted = false;
    // The count must be taken before the click: taken after, it could already include this
    // release, and the wait below would look for one more.
    const int before = callProbe(QStringLiteral("buttonReleases"), {}).toInt(&counted);
    m_x->clickAt(at);
    if (counted)
        waitFor([&] { bool ok = false; const int now = callProbe(QStringLiteral("buttonReleases"), {}).toInt(&ok);
                      return !ok || now > before; },
                5s, QStringLiteral("the click to reach the program"));
    // A release not seen within 5 s is not reported here. The caller notices it by the missing
    // effect of the click.
    return ::testing::AssertionSuccess();
}

// Freezes the window manager with SIGSTOP, so a test can see the program while windows get no
// answer from it. Pair it with releaseWindowManager(); the destructor also calls that.
bool Session::holdWindowManager()
{
    const qint64 pid = m_windowManager.processId();
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's whole process
    // group, so that case must not get through.
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    m_windowManagerHeld = true;
    return true;
}

bool Session::releaseWindowManager()
{
    const qint64 pid = m_windowManager.processId();
    // Only the first call after a hold sends SIGCONT. Without a hold there is nothing to do, and
    // that counts as success, so the destructor can call this in any state.
    if (!std::exchange(m_windowManagerHeld, false))
        return true;
    return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
}

// Saves the whole screen under the test's name and the label, and returns the path, or an empty
// text if it could not be saved. Test "Opens/0" of suite "Cases/Clip" with the label "after" gives
// "e2e-Cases-Clip.Opens-0-after.png".
QString Session::saveScreen(const QString &label)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = test ? QStringLiteral("e2e-%1.%2-%3.png").arg(QLatin1String(test->test_suite_name()),
                                                                       QLatin1String(test->name()), label)
                              : QStringLiteral("e2e-%1.png").arg(label);
    // A test of a table of cases is named "Cases/Test/case": one file of the folder still.
    const QString path = QDir(qbtest::screenshotDir()).filePath(QString(name).replace(u'/', u'-'));
    return m_x->grabScreen().save(path) ? path : QString();
}

QString Session::writeClipFile(const QString &relative, const QByteArray &fileMakerXml, const QString &clipClass)
{
    // FileMaker's XML as UTF-8 (some of it comes as UTF-16 with a byte-order mark).
    QByteArray xml = fileMakerXml;
    // A byte-order mark decides. UTF-16 is decoded and written again as UTF-8, a UTF-8 mark loses
    // its three bytes, and data without a mark is taken as UTF-8 already. This must come before
    // the declaration is removed, which is looked for as plain bytes at the very start.
    if (const auto encoding = QStringConverter::encodingForData(xml); encoding && *encoding != QStringConverter::Utf8)
        xml = QStringDecoder(*encoding).decode(xml).operator QString().toUtf8();
    else if (xml.startsWith("\xEF\xBB\xBF"))
        xml = xml.mid(3);
    xml = xmlWithoutDeclaration(xml); // the XML goes inside the wrapper, without its own declaration
    // The class and the XML go into the wrapper as they are, without escaping: clipClass must be
    // plain text and the XML well formed.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version><Class>"
        + clipClass.toUtf8() + "</Class><Clipboard>" + xml + "</Clipboard></FMClipboard>\n";
    const QString path = file(relative);
    return writeText(path, bytes) ? path : QString();
}

// Returns the first column of the first row; further rows are not read. No row, a NULL, a database
// that does not open and a statement that fails all give an invalid QVariant, whose toLongLong()
// is 0.
QVariant Session::queryValue(const QString &database, const QString &sql, const QVariantList &values)
{
    sqlite3 *db = nullptr;
    // Opened for reading only, so a missing file is an error and no empty database is made in the
    // program's place.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    // The program may be writing at this moment. SQLite then tries again for up to 2 s before the
    // query fails as busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt *statement = nullptr;
    QVariant result;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            // Numbers are bound as integers because SQLite does not hold an integer equal to a
            // text where no column type converts one of them. All other types are bound as their
            // text.
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(statement) == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_INTEGER:
                result = qint64(sqlite3_column_int64(statement, 0));
                break;
            case SQLITE_FLOAT:
                result = sqlite3_column_double(statement, 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                                           sqlite3_column_bytes(statement, 0));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// -- the fixture -----------------------------------------------------------------------------------

namespace {

// The session of the running test, for the picture at its first failure.
Session *g_current = nullptr;
QString g_currentName; // "Suite.Test"
// Set at the first failure and cleared in SetUp(), so a test leaves one picture, of the state that
// first went wrong.
bool g_pictureTaken = false;

// Keeps the screen as it was at a test's first failure, with the program's log, for a look.
class FailurePicture : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this as each assertion reports, while the session is still up, so the
    // screen shows the moment of the failure.
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        // A session whose setup failed may have no display to take a picture of, so it is passed
        // over.
        if (!result.failed() || g_pictureTaken || !g_current || !g_current->ok())
            return;
        g_pictureTaken = true;
        // (GoogleTest holds its lock here: the test's name was noted at its start.)
        const QString picture = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("e2e-%1.png").arg(g_currentName));
        if (g_current->x().grabScreen().save(picture))
            std::fprintf(stderr, "The screen at the failure: %s\n", qPrintable(picture));
        std::fprintf(stderr, "The program's log:\n%s\nIts stderr:\n%s\n", qPrintable(g_current->logText()),
                     qPrintable(g_current->programStderr()));
    }
};

} // namespace

void E2ETest::SetUp()
{
    // A static's initializer runs once per process, so the listener is added at the first test and
    // not again at each one. GoogleTest owns it from then on and deletes it.
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailurePicture);
        return true;
    }();
    (void)listening;
    m_session = std::make_unique<Session>(sessionOptions());
    // Set before the check below and before the test's own code, so that the listener knows the
    // session at any later failure.
    g_current = m_session.get();
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    g_currentName = QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    g_pictureTaken = false;
    // Ends the test before its body runs when there is no desktop: GoogleTest skips the body after
    // a fatal failure in SetUp(), but still calls TearDown().
    ASSERT_TRUE(m_session->ok()) << "the test's desktop: " << m_session->setupError().toStdString();
}

// Starts the program and returns its main window once that is found, mapped and active, ready for
// keys. The checks are EXPECTs, which record a failure and go on, so the result can be a window
// that was not found.
WidgetInfo E2ETest::startShown()
{
    EXPECT_TRUE(session().start());
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    EXPECT_TRUE(main.found) << main.error.toStdString();
    EXPECT_TRUE(waitFor([&] { return x().isViewable(main.window); }, 10s, QStringLiteral("the main window mapped")));
    activate(main.window);
    return main;
}

::testing::AssertionResult E2ETest::answerHeldHotKeysBox()
{
    // No such box is expected under openbox, so there is nothing to answer. Under xfwm4 the box
    // has to come: its absence for 20 s is a failure, so call this only where the program is to
    // show it.
    if (session().windowManager() != QLatin1String("xfwm4"))
        return ::testing::AssertionSuccess();
    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 20s);
    if (!box.found)
        return ::testing::AssertionFailure() << "no box about the hot keys Xfce holds: " << box.error.toStdString();
    if (::testing::AssertionResult clicked = session().clickWidget(QStringLiteral("QMessageBox/OK")); !clicked)
        return clicked;
    return waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                   QStringLiteral("the box closed"));
}

void E2ETest::activate(quint64 window)
{
    x().requestActivation(window);
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == window; }, 10s, QStringLiteral("the window active")));
    // The program takes the activation a little later than the window manager announces it; a
    // key pressed before goes to a window that matches no shortcut yet.
    EXPECT_TRUE(waitFor([&] { return activeInTheProgram(window); }, 10s, QStringLiteral("the window active in the program")));
}

// True when the program itself calls the window active and also has a widget with the keyboard
// focus. A window the probe does not list is not active.
bool E2ETest::activeInTheProgram(quint64 window)
{
    for (const QJsonObject &w : session().windows()) {
        if (quint64(w.value(QStringLiteral("window")).toDouble()) == window)
            return w.value(QStringLiteral("active")).toBool() && !session().focusWidget().isEmpty();
    }
    return false;
}

// A database that does not exist yet counts as 0 rows, because queryValue() then gives an invalid
// value. Tests can therefore poll this before the program has made it.
qint64 E2ETest::historyRows()
{
    return Session::queryValue(session().historyDatabase(), QStringLiteral("SELECT count(*) FROM cliphistory")).toLongLong();
}

// rows is the total the history must then hold, not the number added: the second copy into an
// empty history passes 2. A failed ASSERT here leaves just this method, so a caller who must stop
// has to check for it.
void E2ETest::recordCopy(const QByteArray &xml, qint64 rows)
{
    QString error;
    ASSERT_TRUE(session().offerOnClipboard(QStringLiteral("XMSS"), xml, &error)) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return historyRows() == rows; }, 10s, QStringLiteral("the copy recorded in the history")));
}

::testing::AssertionResult E2ETest::chooseMenuItem(const QString &menu, const QString &item)
{
    const WidgetInfo title = session().action(QStringLiteral("MainWindow/QMenuBar"), menu);
    if (!title.found)
        return ::testing::AssertionFailure() << "no menu " << menu.toStdString() << ": " << title.error.toStdString();
    x().clickAt(title.rect.center());
    WidgetInfo entry;
    // The menu opens some time after the click on its title, so the item is asked for until it is
    // visible. Success means that the item was clicked, not that its effect has come.
    if (!waitFor(
            [&] {
                entry = session().action(QStringLiteral("QMenu"), item);
                return entry.found && entry.visible;
            },
            10s, QStringLiteral("the item %1 shown").arg(item)))
        return ::testing::AssertionFailure() << entry.error.toStdString();
    x().clickAt(entry.rect.center());
    return ::testing::AssertionSuccess();
}

void E2ETest::TearDown()
{
    // A test that ended the program itself gets no exit check here and has to call checkExit() on
    // its own if it wants one.
    if (m_session && m_session->running()) {
        EXPECT_TRUE(m_session->quit());
        EXPECT_TRUE(m_session->checkExit());
    }
    // Cleared before the session is destroyed, so the listener cannot reach a session that is
    // gone. The checks above still run with it set, and a failure at quitting gets its picture.
    g_current = nullptr;
    m_session.reset();
}

} // namespace qbe2e
