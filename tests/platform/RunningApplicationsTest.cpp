// The running applications of the session: desktop entries as bundles, which entry a process
// belongs to, the installed copies of an application, and the double later work runs FileMaker in.
#include "app/NotificationObserver.h"
#include "TestFiles.h"
#include "common/TestSupport.h"
#include "platform/LinuxRunningApplications.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgramIdentity.h"
#include "platform/RunningApplicationsDouble.h"
#include "platform/UserDefaultsStore.h"
#include "platform/X11Desktop.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

using platform::ApplicationBundle;
using platform::LinuxRunningApplications;
using platform::RunningApplication;
using platform::RunningApplications;

namespace {

// A process folder as /proc has it: the executable link, the environment and the command name.
void fakeProcess(const QString &proc, qint64 pid, const QString &executable, const QByteArray &environ,
                 const QByteArray &comm = "comm")
{
    const QString folder = proc + u'/' + QString::number(pid);
    QDir().mkpath(folder);
    // The link may point at a program that does not exist, since creating a symbolic link does not
    // look at its target. A failed ASSERT_ leaves only this helper, not the test that called it.
    ASSERT_TRUE(QFile::link(executable, folder + QStringLiteral("/exe")));
    qbtest::writeFile(folder + QStringLiteral("/environ"), environ);
    qbtest::writeFile(folder + QStringLiteral("/comm"), comm + '\n');
}

// An environment as /proc keeps it: the variables, each ended by a NUL.
QByteArray environment(const QList<QByteArray> &variables)
{
    QByteArray out;
    // The NUL is added as a char, which counts as a byte; a "\0" string would add nothing. {"A=1",
    // "B=2"} becomes eight bytes, with a NUL after the last variable too.
    for (const QByteArray &variable : variables)
        out += variable + '\0';
    return out;
}

// Adds decoys around the real values: a translated name and an action group with its own Name and
// Exec. A reader that ignored the language tag or the group would come up with "Anders", "Other"
// or /bin/false. `extra` lands in the main group, ahead of the action.
QByteArray entry(const QByteArray &name, const QByteArray &exec, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nName[de]=Anders\nExec=" + exec + "\n" + extra
        + "\n[Desktop Action New]\nName=Other\nExec=/bin/false\n";
}

} // namespace

// Builds a process folder and an applications folder of its own and compares the whole list of
// running applications, so a process listed wrongly fails the test just as a missing one does.
TEST(LinuxRunningApplications, ProcessesBelongToTheEntryThatLaunchedThemOrRunsTheirProgram)
{
    QTemporaryDir dir;
    const QString proc = dir.filePath(QStringLiteral("proc"));
    const QString apps = dir.filePath(QStringLiteral("applications"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    for (const char *program : {"editor", "viewer", "shell", "tool"})
        qbtest::writeFile(bin + u'/' + QLatin1String(program), "#!/bin/sh\n");
    qbtest::writeFile(apps + QStringLiteral("/org.example.Editor.desktop"), entry("Editor", "\"" + bin.toUtf8() + "/editor\" %F"));
    qbtest::writeFile(apps + QStringLiteral("/org.example.Terminal.desktop"),
          entry("Terminal", "\"" + bin.toUtf8() + "/shell\" --login", "Terminal=false"));
    // Two things are tried here: the subfolder becomes part of the identifier,
    // vendor/viewer.desktop giving vendor-viewer, and the program stands behind env and a
    // variable. Its path differs from that of process 300, so only the file name "viewer" can link
    // them.
    qbtest::writeFile(apps + QStringLiteral("/vendor/viewer.desktop"), entry("Viewer", "env LANG=C /usr/local/bin/viewer"));
    // Its Exec names the very program that processes 200 and 201 run. If hidden entries counted,
    // 201 would turn up in the list as "Gone".
    qbtest::writeFile(apps + QStringLiteral("/gone.desktop"), entry("Gone", bin.toUtf8() + "/tool", "Hidden=true"));

    // 100: the editor by its program; 200: a program of no entry launched from the terminal entry,
    // which says so for itself; 201: a child of 200 that inherited the variables; 300: a copy of
    // the viewer
    // program, found by its file name; 400: a program without an entry.
    const QByteArray launchedFrom = "GIO_LAUNCHED_DESKTOP_FILE=" + apps.toUtf8() + "/org.example.Terminal.desktop";
    fakeProcess(proc, 100, bin + QStringLiteral("/editor"), environment({"HOME=/h"}));
    // The launch variable counts only together with the pid beside it. Here that pid is the
    // process's own, 200. Process 201 carries the same two variables, but 200 is not its pid, so
    // it is not taken for the terminal.
    fakeProcess(proc, 200, bin + QStringLiteral("/tool"), environment({launchedFrom, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"}),
                "shell");
    fakeProcess(proc, 201, bin + QStringLiteral("/tool"), environment({launchedFrom, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"}));
    fakeProcess(proc, 300, bin + QStringLiteral("/viewer"), "");
    fakeProcess(proc, 400, QStringLiteral("/usr/bin/true"), "");

    LinuxRunningApplications model(proc, {apps});
    const QList<RunningApplication> running = model.applications();
    QStringList seen;
    for (const RunningApplication &app : running)
        seen.append(QStringLiteral("%1 %2 %3").arg(app.pid).arg(app.bundleIdentifier(), app.name));
    const qint64 self = QCoreApplication::applicationPid();
    QStringList expected{QStringLiteral("100 org.example.Editor Editor"), QStringLiteral("200 org.example.Terminal Terminal"),
                         QStringLiteral("300 vendor-viewer Viewer")};
    // The test program itself is expected too, although the made-up process folder has no entry
    // for it. Without a desktop entry its identifier and its name are both the application name.
    expected.append(QStringLiteral("%1 %2 %3").arg(self).arg(QCoreApplication::applicationName(), QCoreApplication::applicationName()));
    // This process's pid is different on each run, so its place among 100, 200 and 300 has to be
    // worked out. The pids are compared as numbers: as text, "1000" would come before "200".
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.section(u' ', 0, 0).toLongLong() < b.section(u' ', 0, 0).toLongLong();
    });
    EXPECT_EQ(seen, expected) << "201 inherited the launcher's variables; 400 has no entry; Hidden entries are gone";

    // Looks up a single process by pid and checks the bundle made from its desktop entry: the path
    // is that of the entry file, while the executable comes from the process's own link.
    const std::optional<RunningApplication> editor = model.applicationOf(100);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->executablePath, bin + QStringLiteral("/editor"));
    EXPECT_EQ(editor->bundle.path, apps + QStringLiteral("/org.example.Editor.desktop"));
    EXPECT_EQ(editor->bundle.info.value(QStringLiteral("NSPrincipalClass")).toString(), QStringLiteral("NSApplication"));
    EXPECT_EQ(editor->bundle.info.value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Editor"));

    EXPECT_TRUE(model.bundle(QStringLiteral("ORG.EXAMPLE.EDITOR"))) << "identifiers compare without case";
    EXPECT_FALSE(model.bundle(QStringLiteral("gone")));
    EXPECT_EQ(model.bundleApplicationPaths(QStringLiteral("org.example.Editor")),
              QStringList{apps + QStringLiteral("/org.example.Editor.desktop")});
    EXPECT_TRUE(model.bundleApplicationPaths(QStringLiteral("../applications/org.example.Editor")).isEmpty())
        << "an identifier never leads out of the applications folders";
    EXPECT_TRUE(model.bundleApplicationPaths(QStringLiteral("org.example.Missing")).isEmpty());
}

// The program's desktop entry is quillbox.desktop, as the packaging registers it; among the running
// applications and for its user defaults it keeps its identifier, even where that entry is
// registered with this very program.
TEST(LinuxRunningApplications, TheProgramKeepsItsIdentifierUnderItsRegisteredDesktopEntry)
{
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    // The entry runs this very test program, so matching by program alone would give the process
    // the identifier "quillbox". The program's own identity has to win over that match.
    qbtest::writeFile(apps + QStringLiteral("/quillbox.desktop"),
                      entry("Quillbox", "\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %F"));
    LinuxRunningApplications model(dir.filePath(QStringLiteral("proc")), {apps});

    platform::ProgramIdentity::apply();
    // The desktop file name is set without its suffix, and a file of that name has to exist in the
    // packaging folder of the sources. Renaming one without the other fails here.
    EXPECT_TRUE(QFileInfo::exists(qbtest::sourceDir() + QStringLiteral("/packaging/") + QGuiApplication::desktopFileName()
                                  + QStringLiteral(".desktop")));
    const std::optional<RunningApplication> self = model.applicationOf(QCoreApplication::applicationPid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->bundleIdentifier(), QStringLiteral("com.orvenna.quillbox6"));
    EXPECT_EQ(platform::UserDefaultsStore::applicationDomain(), QStringLiteral("com.orvenna.quillbox6"))
        << "the user defaults stay in the file they have always been in";

    // The identity is set for the whole process, so it is taken back before other tests run; the
    // first test in this file expects the plain application name. The same model gives the new
    // answer at once, so it has not held on to the identifier.
    platform::ProgramIdentity::forget();
    EXPECT_EQ(model.applicationOf(QCoreApplication::applicationPid())->bundleIdentifier(), QCoreApplication::applicationName());
}

// Being a bundle and having windows are separate results. A terminal program and a link are still
// read as bundles but lack NSPrincipalClass; a hidden entry, or a file without the desktop entry
// group, gives no bundle at all.
TEST(LinuxRunningApplications, DesktopEntriesBecomeBundles)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray text;
        bool bundle;
        bool windowed;
    };
    const Case cases[] = {
        {"an application", entry("A", "/bin/a"), true, true},
        {"a terminal program has no windows of its own", entry("A", "/bin/a", "Terminal=true"), true, false},
        {"a link is no application", "[Desktop Entry]\nType=Link\nName=L\nURL=https://x\n", true, false},
        {"a hidden entry is deleted", entry("A", "/bin/a", "Hidden=true"), false, false},
        {"no desktop entry group", "[Something]\nName=A\n", false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("e%1.desktop").arg(n++));
        qbtest::writeFile(path, c.text);
        const std::optional<ApplicationBundle> bundle = LinuxRunningApplications::readDesktopEntry(path, QStringLiteral("id"));
        // Has to be an ASSERT_ and come first: `windowed` is compared only when there is a bundle
        // to look into.
        ASSERT_EQ(bundle.has_value(), c.bundle);
        if (bundle) {
            EXPECT_EQ(bundle->info.contains(QStringLiteral("NSPrincipalClass")), c.windowed);
        }
    }
}

// Launches, activates and terminates a made-up FileMaker in the double and records each
// notification as one line of name, bundle identifier and pid. The order of the lines is part of
// what is checked.
TEST(RunningApplicationsDouble, PostsTheWorkspaceNotificationsOfWhatTheTestDoes)
{
    const auto guard = platform::RunningApplicationsDouble::installNew();
    platform::RunningApplicationsDouble &model = *guard;
    QStringList heard;
    NotificationObserver observer([&heard](const platform::Notification &n) {
        const auto app = n.userInfo->value(RunningApplications::kWorkspaceApplicationKey).value<RunningApplication>();
        // The names begin with "NSWorkspace", eleven letters, so the six that follow tell them
        // apart: DidAct for activation, DidDea for deactivation, DidTer for termination.
        heard.append(n.name.mid(11, 6) + u' ' + app.bundleIdentifier() + u' '
                     + n.userInfo->value(RunningApplications::kApplicationProcessIdentifier).toString());
    });
    platform::RunningApplications::notificationCenter().addObserver(&observer, QString());
    EXPECT_TRUE(model.notifying);

    RunningApplication fm;
    fm.pid = 4242;
    fm.name = QStringLiteral("FileMaker Pro Advanced");
    fm.bundle.identifier = QStringLiteral("com.filemaker.client.advanced12");
    model.launch(fm);
    EXPECT_TRUE(heard.isEmpty()) << "a launch is no activation";
    EXPECT_TRUE(model.activate(4242));
    EXPECT_EQ(model.frontmostPid(), 4242);
    EXPECT_FALSE(model.activate(1)) << "no such application";
    model.terminate(4242);
    EXPECT_EQ(model.frontmostPid(), 0);
    // Three lines and no more. Activating FileMaker first deactivates this program, which was in
    // front. The launch and the failed activate(1) post nothing, and terminating the application
    // in front posts its end without a deactivation before it.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("DidDea com.orvenna.quillbox6 %1").arg(QCoreApplication::applicationPid()),
                                  QStringLiteral("DidAct com.filemaker.client.advanced12 4242"),
                                  QStringLiteral("DidTer com.filemaker.client.advanced12 4242")}));
    EXPECT_TRUE(model.bundle(QStringLiteral("COM.FILEMAKER.CLIENT.ADVANCED12"))) << "a launched bundle stays installed";
}

namespace {

// Another client of the display, standing in for the window manager: windows with a pid each,
// and the root's active window set to one of them.
class WindowManagerStandIn {
public:
    WindowManagerStandIn()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_active = atom("_NET_ACTIVE_WINDOW");
        m_pid = atom("_NET_WM_PID");
    }
    ~WindowManagerStandIn()
    {
        xcb_delete_property(m_c, m_root, m_active);
        xcb_disconnect(m_c);
    }
    WindowManagerStandIn(const WindowManagerStandIn &) = delete;
    WindowManagerStandIn &operator=(const WindowManagerStandIn &) = delete;

    // The window is never shown; it exists to carry its pid property. The requests may still sit
    // in the send buffer when this returns, but they go out ahead of whatever activate() sends
    // next on the same connection.
    xcb_window_t windowOf(quint32 pid)
    {
        const xcb_window_t window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        return window;
    }
    void activate(xcb_window_t window)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_active, XCB_ATOM_WINDOW, 32, 1, &window);
        // The server handles a connection's requests in order, so once this unrelated question is
        // answered the property has been changed. That says nothing about the program under test,
        // which hears of it on a connection of its own. The reply is allocated by xcb and has to
        // be freed.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); // the server has it
    }
    void setPid(xcb_window_t window, quint32 pid)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        // Waits as activate() does, so that a pid read after this call would really find the new
        // number.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(qstrlen(name)), name), nullptr);
        // A request that failed has no reply; freeing the null pointer afterwards does no harm.
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
};

} // namespace

// The pid of the active window is kept between the window manager's announcements, and each
// announcement is heard before the next answer: the answer follows every change of window.
// "None active" is kept the same way.
TEST(X11ActiveWindow, ThePidFollowsEachActiveWindowTheRootAnnounces)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform (the X11* tests registered as xcb.*)";
    WindowManagerStandIn wm;
    const xcb_window_t first = wm.windowOf(4242);
    const xcb_window_t second = wm.windowOf(4343);
    int changes = 0;
    // The handler holds a reference to the local `changes`, so it has to be taken out again before
    // the test ends.
    platform::X11Desktop::setActiveWindowHandler([&changes] { ++changes; });

    wm.activate(first);
    ASSERT_TRUE(qbtest::waitUntil([&] { return changes >= 1; }, 5000)) << "the root's change is heard";
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 4242);

    // Kept: the window's own property is not read again while it stays the active one.
    wm.setPid(first, 5151);
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 4242);

    // The count is taken before the switch and the wait asks for anything above it, so an
    // announcement already counted for an earlier window cannot end the wait.
    const int before = changes;
    wm.activate(second);
    ASSERT_TRUE(qbtest::waitUntil([&] { return changes > before; }, 5000));
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 4343) << "a new active window is read anew";

    const int again = changes;
    wm.activate(first);
    ASSERT_TRUE(qbtest::waitUntil([&] { return changes > again; }, 5000));
    // The 5151 written earlier shows up only now. Coming back to a window drops the old answer, so
    // a pid kept per window instead of per announcement would still say 4242.
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 5151) << "and so is one that comes back";

    // No window active, as while the focus moves between two windows, is an answer kept as well:
    // a piece of work that asks twice is not told "none" and then another window.
    const int moving = changes;
    wm.activate(XCB_WINDOW_NONE);
    ASSERT_TRUE(qbtest::waitUntil([&] { return changes > moving; }, 5000));
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 0);
    wm.activate(second);
    // activate() has returned, so the server already names the second window, but no events have
    // been handled here since. The kept "none", 0, must stand until the announcement is heard.
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 0) << "the change not heard yet";
    // Can be read after the switch, because the handler has not yet run for it: the announcement
    // is still waiting and is counted during the wait below.
    const int landed = changes;
    ASSERT_TRUE(qbtest::waitUntil([&] { return changes > landed; }, 5000));
    EXPECT_EQ(platform::X11Desktop::activeWindowPid(), 4343) << "read anew once it is heard";
    platform::X11Desktop::setActiveWindowHandler({});
}
