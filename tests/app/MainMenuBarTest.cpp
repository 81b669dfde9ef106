// The main menu bar: its tree equals the menu tables (names, texts, shortcuts, roles,
// auto-enable), its item accessors, and a window's Qt menu bar that shows it.
#include "AppTestSupport.h"
#include "platform/WaitUntil.h"

#include "strings/LocLookup.h"
#include "strings/LocStrings.h"
#include "toolkit/MenuBarView.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

using namespace apptest;
using Role = toolkit::MenuItem::Role;

namespace {

// Holds the expected menus as a table and checks them against the built tree, the accessors that
// look items up by name, and the Qt menu bar made from the model. The menu bar is a global built
// on first use, so tests that need another one discard it first, and the fixture discards it
// around each test. Start-up adds the Help item, so the tree test runs without start() and the
// window test with it. The last test watches the session bus while a menu bar is made.
struct Entry {
    const char *name;
    QString text;
    // Written as in the model, not as Qt spells keys; an empty string means no shortcut.
    const char *shortcut;
    // The defaults from here on suit an ordinary item, so most rows can stop after the shortcut.
    Role role = Role::Plain;
    // False for Cut, Copy and Paste, which the enabling pass therefore leaves disabled.
    bool autoEnable = true;
    const char *submenu = nullptr; // the entry lies in this submenu of the menu
};

// The entries form one flat list even where the menu has a submenu; the `submenu` field of an
// entry says where it belongs.
struct Menu {
    const char *name;
    QString text;
    QList<Entry> entries;
};

// Order matters, because the tree is compared position by position. Entries of a submenu come
// directly after the item that opens it, just as the walk in the test meets them.
QList<Menu> expectedMenus()
{
    // A separator is an item whose text is a single dash. It still has a name of its own, which is
    // compared as well.
    const QString sep = QStringLiteral("-");
    return {
        {"FileMenu", QStringLiteral("File"),
         {{"FileNewClip", QStringLiteral("&New Clip"), "Cmd+N"},
          {"FileNewFolder", QStringLiteral("New Folder"), "Cmd+Shift+N"},
          {"UntitledSeparator", sep, ""},
          {"FileReveal", QStringLiteral("Reveal"), "Cmd+R"},
          {"FileDelete", QStringLiteral("&Delete"), ""},
          {"FileClose", QStringLiteral("&Close"), "Cmd+W"},
          {"FileSave", QStringLiteral("Save"), "Cmd+S"},
          {"FileSaveAs", QStringLiteral("Save As\u2026"), "Cmd+Shift+S"},
          {"FileRevert", QStringLiteral("Revert"), ""},
          {"UntitledSeparator0", sep, ""},
          {"FilePreferences", QStringLiteral("Preferences\u2026"), "Cmd+,", Role::Preferences},
          {"UntitledSeparator1", sep, ""},
          {"FileQuit", QStringLiteral("Quit"), "Cmd+Q", Role::Quit}}},
        {"EditMenu", QStringLiteral("&Edit"),
         {{"EditUndo", QStringLiteral("&Undo"), "Cmd+Z"},
          {"EditRedo", QStringLiteral("&Redo"), "Cmd+Shift+Z"},
          {"UntitledMenu1", sep, ""},
          {"EditCut", QStringLiteral("Cut"), "Cmd+X", Role::Plain, false},
          {"EditCopy", QStringLiteral("&Copy"), "Cmd+C", Role::Plain, false},
          {"EditCopyAutoPaste", QStringLiteral("Copy and Paste into FileMaker"), "Cmd+Option+Control+C"},
          {"EditPaste", QStringLiteral("Paste"), "Cmd+V", Role::Plain, false},
          {"EditClear", QStringLiteral("Clear"), ""},
          {"EditSelectAll", QStringLiteral("Select All"), "Cmd+A"},
          {"UntitledSeparator9", sep, ""},
          {"EditFindMenu", QStringLiteral("&Find"), ""},
          {"EditFindClip", QStringLiteral("Find &Clip"), "Cmd+Shift+F", Role::Plain, true, "EditFindMenu"},
          {"UntitledSeparator6", sep, "", Role::Plain, true, "EditFindMenu"},
          {"EditFind", QStringLiteral("&Find\u2026"), "Cmd+F", Role::Plain, true, "EditFindMenu"},
          {"EditFindAgain", QStringLiteral("Find &Again"), "Cmd+G", Role::Plain, true, "EditFindMenu"},
          {"EditFindReplace", QStringLiteral("Find And &Replace"), "Option+G", Role::Plain, true, "EditFindMenu"},
          {"EditFindReplaceAll", QStringLiteral("Replace All"), "Cmd+Option+=", Role::Plain, true, "EditFindMenu"},
          {"UntitledSeparator5", sep, ""},
          {"EditOpenInExternalEditor", QStringLiteral("&Open In External Editor"), "Cmd+Shift+E"}}},
        {"ViewMenu", QStringLiteral("View"),
         {{"ViewLineNumbers", QStringLiteral("Show Line Numbers"), "Cmd+Option+L"},
          {"ViewInvisibleCharacters", QStringLiteral("Show Invisible Characters"), "Cmd+Option+I"},
          {"UntitledSeparator7", sep, ""},
          {"ViewInspector", QStringLiteral("Show Inspector"), "Cmd+I"},
          {"ViewToggleBrowserList", QStringLiteral("Show Browser &List"), "Cmd+Option+2"},
          {"ViewClipView", QStringLiteral("Clip View"), "Cmd+Option+3"},
          {"ViewXMLView", QStringLiteral("Source View"), "Cmd+Option+4"}}},
        {"GoMenu", QStringLiteral("&Go"),
         {{"SessionBack", QStringLiteral("&Back"), "Cmd+["},
          {"SessionForward", QStringLiteral("&Forward"), "Cmd+]"},
          {"UntitledSeparator8", sep, ""},
          {"GoToLine", QStringLiteral("Go to &Line..."), "Cmd+Shift+L"}}},
        {"WindowMenu", QStringLiteral("&Window"),
         {{"WindowAboutMenuItem", QStringLiteral("About Quillbox\u2026"), "", Role::ApplicationMenu},
          {"WindowCheckForUpdates", QStringLiteral("&Check for Updates"), "", Role::ApplicationMenu},
          {"WindowProvideQuillboxFeedback", QStringLiteral("&Provide Feedback\u2026"), "", Role::ApplicationMenu},
          {"UntitledSeparator4", sep, "", Role::ApplicationMenu},
          {"WindowMinimize", QStringLiteral("Mi&nimize"), "Cmd+M"},
          {"WindowZoom", QStringLiteral("&Zoom"), ""},
          {"UntitledSeparator10", sep, ""},
          {"WindowShowMain", QStringLiteral("Main Window"), "Cmd+1"}}},
        {"HelpMenu", QStringLiteral("&Help"), {}},
    };
}

} // namespace

TEST_F(AppTest, TheMenuTreeEqualsTheTables)
{
    // The word `class` is needed because a function of the same name hides the type.
    const class MainMenuBar &bar = MainMenuBar();
    const QList<Menu> menus = expectedMenus();
    // Fatal on a mismatch, since the loop below uses the table's positions to index both sides.
    ASSERT_EQ(bar.count(), menus.size());
    for (int m = 0; m < menus.size(); ++m) {
        const Menu &want = menus.at(m);
        const toolkit::MenuItem *menu = bar.item(m);
        SCOPED_TRACE(want.name);
        EXPECT_EQ(menu->name(), QLatin1String(want.name));
        EXPECT_EQ(menu->text(), want.text);
        EXPECT_TRUE(menu->shortcut().isEmpty());
        EXPECT_TRUE(menu->autoEnable());
        EXPECT_TRUE(menu->visible());

        // Walk the menu (and its submenu) in order against the table.
        QList<const toolkit::MenuItem *> walked;
        // Goes two levels deep: an item, then its children, then the next item. EditFindMenu is
        // thus followed by its six entries before UntitledSeparator5.
        for (const toolkit::MenuItem *item : menu->children()) {
            walked.append(item);
            for (const toolkit::MenuItem *inner : item->children())
                walked.append(inner);
        }
        // Guards the index into the table; a missing or extra item stops here before later rows
        // are compared out of step.
        ASSERT_EQ(walked.size(), want.entries.size());
        for (int i = 0; i < walked.size(); ++i) {
            const Entry &e = want.entries.at(i);
            const toolkit::MenuItem *item = walked.at(i);
            SCOPED_TRACE(e.name);
            EXPECT_EQ(item->name(), QLatin1String(e.name));
            EXPECT_EQ(item->text(), e.text);
            EXPECT_EQ(item->shortcut(), QLatin1String(e.shortcut));
            EXPECT_EQ(item->role(), e.role);
            EXPECT_EQ(item->autoEnable(), e.autoEnable);
            EXPECT_TRUE(item->visible());
            EXPECT_FALSE(item->checked());
            // The flat walk loses the nesting, so the parent is checked here. EditFindClip must
            // lie in EditFindMenu, while EditUndo lies in EditMenu itself.
            EXPECT_EQ(item->parentItem()->name(), QLatin1String(e.submenu ? e.submenu : want.name));
        }
    }
}

TEST_F(AppTest, TheMenuBarIsBuiltOnce)
{
    // Compares addresses, not contents: the second call must answer the very same object.
    class MainMenuBar *first = &MainMenuBar();
    EXPECT_EQ(first, &MainMenuBar());
    // The six menus count too: 6 + 13 in File + 19 in Edit with its submenu + 7 in View + 4 in Go
    // + 8 in Window = 57. Help is still empty.
    EXPECT_EQ(first->descendants().size(), 57);
}

TEST_F(AppTest, ItemAccessorsFindTheirItemsInTheWholeTree)
{
    // Pairs each name with a pointer to its accessor function. The functions are not called until
    // the loop, after the menu bar has been built.
    const std::pair<const char *, toolkit::MenuItem *(*)()> accessors[] = {
        {"HelpMenu", HelpMenu}, {"WindowShowMain", WindowShowMain},
        {"WindowProvideQuillboxFeedback", WindowProvideQuillboxFeedback},
        {"WindowCheckForUpdates", WindowCheckForUpdates}, {"WindowAboutMenuItem", WindowAboutMenuItem},
        {"GoToLine", GoToLine}, {"ViewXMLView", ViewXMLView}, {"ViewClipView", ViewClipView},
        {"ViewInspector", ViewInspector}, {"ViewInvisibleCharacters", ViewInvisibleCharacters},
        {"ViewLineNumbers", ViewLineNumbers}, {"EditOpenInExternalEditor", EditOpenInExternalEditor},
        {"EditFindReplaceAll", EditFindReplaceAll}, {"EditFindReplace", EditFindReplace},
        {"EditFindAgain", EditFindAgain}, {"EditFind", EditFind}, {"EditSelectAll", EditSelectAll},
        {"EditClear", EditClear}, {"EditPaste", EditPaste}, {"EditCopyAutoPaste", EditCopyAutoPaste},
        {"EditCopy", EditCopy}, {"EditCut", EditCut}, {"EditRedo", EditRedo}, {"EditUndo", EditUndo},
        {"FileRevert", FileRevert}, {"FileSaveAs", FileSaveAs}, {"FileSave", FileSave},
        {"FileDelete", FileDelete}, {"FileReveal", FileReveal}, {"FileNewFolder", FileNewFolder},
    };
    // Must stand before the first MainMenuBar() call. The fixture has discarded any earlier bar,
    // so the accessor finds none, and it does not build one itself.
    EXPECT_EQ(HelpMenu(), nullptr) << "nothing before the menu bar exists";
    MainMenuBar();
    for (const auto &[name, accessor] : accessors) {
        SCOPED_TRACE(name);
        const toolkit::MenuItem *item = accessor();
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name(), QLatin1String(name));
    }
    EXPECT_EQ(EditFind()->parentItem()->name(), QStringLiteral("EditFindMenu")) << "the entry, not the submenu";
    EXPECT_EQ(MenuBarItem(QStringLiteral("fileNewFolder")), FileNewFolder()) << "names match without regard to case";
}

// Needs no fixture: the mapping is a static function from text to keys and uses no application
// object.
TEST(MenuShortcuts, ShortcutStringsMapToLinuxKeys)
{
    struct Case {
        const char *shortcut;
        QKeySequence keys;
    };
    // Cmd becomes Ctrl, Option becomes Alt and Control becomes Meta, so combinations that differ
    // on a Mac keyboard stay different here. A bare "?" gains Ctrl, and a dash joins the parts as
    // well as a plus sign does. An unknown modifier gives no shortcut at all, not the plain key.
    const Case cases[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+Shift+N", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {"Option+G", QKeySequence(Qt::ALT | Qt::Key_G)},
        {"Cmd+Option+Control+C", QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_C)},
        {"Cmd+Option+=", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Cmd+[", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {"Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"?", QKeySequence(Qt::CTRL | Qt::Key_Question)},
        {"Cmd-Backspace", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"", QKeySequence()},
        {"Hyper+X", QKeySequence()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortcut);
        EXPECT_EQ(toolkit::MenuItem::keySequenceFor(QLatin1String(c.shortcut)), c.keys);
    }
}

TEST_F(AppTest, ATranslatedDeleteKeyGivesFileDeleteItsShortcut)
{
    EXPECT_TRUE(MainMenuBar().find(QStringLiteral("FileDelete"))->shortcut().isEmpty()) << "English has none";
    // The check above has already built the bar with the English texts. Without this call the
    // German lookup below would meet that same bar.
    DiscardMainMenuBar();
    // A default-constructed QLocale takes on the current default, so this keeps it for restoring.
    const QLocale previous;
    LocLookup::registerTranslation(QStringLiteral("de"), {{QStringLiteral("locMenu.kCommandBackSpaceShortCut"),
                                                           QStringLiteral("Backspace")}});
    QLocale::setDefault(QLocale(QLocale::German));
    // Takes a copy of the text, because the item goes away with the bar a few lines below. Locale
    // and menu bar are put back before the checks, so a failed check leaves neither behind.
    const QString shortcut = MainMenuBar().find(QStringLiteral("FileDelete"))->shortcut();
    QLocale::setDefault(previous);
    LocLookup::reloadTranslations();
    DiscardMainMenuBar();
    // The translation supplies just the key name, "Backspace"; the "Cmd-" in front of it is added
    // when the menu is built.
    EXPECT_EQ(shortcut, QStringLiteral("Cmd-Backspace"));
    EXPECT_EQ(toolkit::MenuItem::keySequenceFor(shortcut), QKeySequence(Qt::CTRL | Qt::Key_Backspace));
}

TEST_F(AppTest, AWindowShowsTheMenuBarAndFollowsIt)
{
    // Needed for the Help item checked further down, which is added while the application opens.
    start();
    QMainWindow window;
    QMenuBar *menuBar = toolkit::MenuBarView::createMenuBar(&MainMenuBar(), &window);
    // Creating the menu bar must also have installed it in the window, not merely made it a child.
    ASSERT_EQ(window.menuBar(), menuBar);

    // Walk the Qt menus against the model.
    const QList<QAction *> menus = menuBar->actions();
    ASSERT_EQ(menus.size(), MainMenuBar().count());
    for (int m = 0; m < menus.size(); ++m) {
        const toolkit::MenuItem *model = MainMenuBar().item(m);
        QMenu *menu = menus.at(m)->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), model->text());
        const QList<QAction *> actions = menu->actions();
        // Counts direct items, with a submenu as one, so Edit is compared without the entries of
        // its Find submenu.
        ASSERT_EQ(actions.size(), model->count()) << model->name().toStdString();
        for (int i = 0; i < actions.size(); ++i) {
            const toolkit::MenuItem *item = model->item(i);
            QAction *action = actions.at(i);
            SCOPED_TRACE(item->name().toStdString());
            EXPECT_EQ(action->objectName(), item->name());
            EXPECT_EQ(action->isSeparator(), item->isSeparator());
            EXPECT_EQ(action->menuRole(), QAction::NoRole) << "items stay in their menus on Linux";
            // A separator has no text or shortcut worth comparing. An action that opens a submenu
            // is compared by its text but not by a shortcut.
            if (!item->isSeparator()) {
                EXPECT_EQ(action->text(), item->text());
                if (!action->menu()) {
                    EXPECT_EQ(action->shortcut(), item->keySequence());
                }
            }
        }
    }
    // The Help item appended while the application opened is there too.
    QAction *help = toolkit::MenuBarView::actionFor(&window, QStringLiteral("HelpHTML"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("Quillbox 6 Help"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Question));

    // Opening a menu runs the enabling pass: Cut, Copy and Paste start disabled, the rest enabled.
    QMenu *edit = menus.at(1)->menu();
    // Sending the signal by hand runs the same enabling pass as opening the menu would, without a
    // popup on the screen.
    emit edit->aboutToShow();
    EXPECT_FALSE(toolkit::MenuBarView::actionFor(&window, QStringLiteral("EditCut"))->isEnabled());
    EXPECT_FALSE(toolkit::MenuBarView::actionFor(&window, QStringLiteral("EditCopy"))->isEnabled());
    EXPECT_FALSE(toolkit::MenuBarView::actionFor(&window, QStringLiteral("EditPaste"))->isEnabled());
    // Has no opt-out in the table, so the pass enables it without any code for the item.
    EXPECT_TRUE(toolkit::MenuBarView::actionFor(&window, QStringLiteral("EditUndo"))->isEnabled());
    // Lies in the Window menu, whose signal was not sent, and must be enabled all the same.
    EXPECT_TRUE(toolkit::MenuBarView::actionFor(&window, QStringLiteral("WindowAboutMenuItem"))->isEnabled());

    // A checkmark set in the model shows at once.
    ViewLineNumbers()->setChecked(true);
    QAction *lineNumbers = toolkit::MenuBarView::actionFor(&window, QStringLiteral("ViewLineNumbers"));
    // Qt shows no mark on an action that is not checkable, so both states are checked.
    EXPECT_TRUE(lineNumbers->isCheckable());
    EXPECT_TRUE(lineNumbers->isChecked());
}

TEST_F(AppTest, AfterStartUpTheHelpMenuHoldsOneItemThatOpensTheHelp)
{
    start();
    // The table test finds this menu empty; the single item comes from start().
    ASSERT_EQ(HelpMenu()->count(), 1);
    const toolkit::MenuItem *help = HelpMenu()->item(0);
    EXPECT_EQ(help->name(), QStringLiteral("HelpHTML"));
    EXPECT_EQ(help->text(), QStringLiteral("Quillbox 6 Help"));
    EXPECT_EQ(help->shortcut(), QStringLiteral("?"));
    // Drops the start-up steps, so the list compared below holds just what the menu choice caused.
    steps.clear();
    // Chosen by item name through the application, without any window or Qt action. The result
    // says that the choice was handled.
    EXPECT_TRUE(App().dispatchMenuChoice(QStringLiteral("HelpHTML")));
    EXPECT_EQ(steps, QStringList{QStringLiteral("openURL:") + locQBApp::kHelpURL.text()});
}

// The window's menu bar is always its own, so making it asks nothing of the session bus (on the
// X server Qt would otherwise ask whether a desktop menu service runs, and wait for the answer).
// Seen by a monitor of the bus: between two marks this process sends, nothing goes by.
class X11MenuBar : public AppTest {};

TEST_F(X11MenuBar, MakingItAsksTheSessionBusNothing)
{
    // Other platforms do not raise the question this test is about, so they skip it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the xcb platform (the X11* tests registered as xcb.*)";
    // Done before the monitor runs, so bus traffic from start-up falls outside the marks.
    start();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
    QProcess monitor;
    // Brings error output into the same buffer, where the failure messages below can show it.
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--session")});
    ASSERT_TRUE(monitor.waitForStarted(5000)) << "dbus-monitor (dbus-bin, which dbus brings) is in cmake/packages.txt";
    QByteArray seen;
    const auto mark = [&](const QString &name) {
        // The marks are signals and not method calls, so they cannot trip the search for "method
        // call" below.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/orvenna/test"),
                                                         QStringLiteral("org.orvenna.test"), name);
        return bus.send(signal);
    };
    // The monitor watches once it reports the first mark, sent again until it does.
    ASSERT_TRUE(qbtest::waitUntil(
        [&] {
            // Collects into one buffer because the output arrives in pieces, and a mark may be
            // split between two reads.
            seen += monitor.readAll();
            // Looks before sending, so sending stops as soon as one mark has been seen. Several
            // may already be on their way by then.
            if (seen.contains("member=MarkBefore"))
                return true;
            (void)mark(QStringLiteral("MarkBefore"));
            return false;
        },
        10000))
        << seen.toStdString();

    // Just the window and its menu bar are made between the marks, so traffic found there can be
    // put down to them.
    QMainWindow window;
    QMenuBar *menuBar = toolkit::MenuBarView::createMenuBar(&MainMenuBar(), &window);
    ASSERT_NE(menuBar, nullptr);
    ASSERT_TRUE(mark(QStringLiteral("MarkAfter")));
    // Once the second mark is seen, the messages sent before it on this connection have gone by as
    // well.
    ASSERT_TRUE(qbtest::waitUntil(
        [&] {
            seen += monitor.readAll();
            return seen.contains("member=MarkAfter");
        },
        10000))
        << seen.toStdString();
    monitor.kill();
    // Waits for the process to end, so that it is not still running when the QProcess object is
    // destroyed.
    monitor.waitForFinished(5000);

    // Takes the last of the first marks, since it may have been sent several times. The slice runs
    // from there to the closing mark and leaves out whatever the monitor printed earlier.
    const qsizetype from = seen.lastIndexOf("member=MarkBefore");
    const QByteArray between = seen.mid(from, seen.indexOf("member=MarkAfter") - from);
    EXPECT_FALSE(between.contains("AppMenu")) << between.toStdString();
    // dbus-monitor begins each call it reports with these words, so this catches a question to any
    // service, not just to a menu service.
    EXPECT_FALSE(between.contains("method call")) << between.toStdString();
    EXPECT_FALSE(menuBar->isNativeMenuBar());
    EXPECT_EQ(window.menuBar(), menuBar) << "the menu bar stays in the window";
}
