/*
 * Builds the application's menu tree and finds items in it by name. The constructor runs the six
 * builders; each appends a top-level item to the bar, then hangs entries on it by looking the
 * parent up by name, so a menu has to exist before its entries are added. The one instance sits in
 * a holder that the accessor fills on demand and the discard function empties. Lookups take
 * another path: they ask the bar installed in the running application first, fall back to the
 * holder, and never build a bar themselves.
 */
#include "app/MainMenuBar.h"

#include "strings/LocStrings.h"
#include "toolkit/Application.h"

#include <memory>

namespace {

// Returns the pointer itself by reference, so callers can fill it, test it or reset it. An empty
// pointer means that no bar has been built yet, or that the last one was discarded.
std::unique_ptr<class MainMenuBar> &instanceHolder()
{
    static std::unique_ptr<class MainMenuBar> bar;
    return bar;
}

// Separators carry this fixed text where other entries carry a localized one, so no translation
// can alter it.
const QString kSeparator = QStringLiteral("-");

} // namespace

MainMenuBar::MainMenuBar()
    : toolkit::MenuItem(QStringLiteral("MainMenuBar"))
{
    // Each builder appends its menu at the end, so this order is the order of the bar. The
    // builders are virtual, but during construction the calls resolve to this class's own
    // versions: an override in a subclass would not run from here.
    FileMenu();
    EditMenu();
    ViewMenu();
    GoMenu();
    WindowMenu();
    // Inside the class this name means the member builder, not the free accessor HelpMenu()
    // defined further down, which only looks the finished item up.
    HelpMenu();
}

// The name given here is the key by which addEntry finds the menu again, so each builder keeps it
// in one local and passes the same string to both calls.
void MainMenuBar::addMenu(const QString &name, const QString &text)
{
    auto *menu = new toolkit::MenuItem;
    menu->setName(name);
    menu->setAutoEnable(true);
    menu->setText(text);
    menu->setVisible(true);
    menu->setShortcut(QString());
    append(menu);
}

// Sets the item up completely, then finds its parent in one or two steps and appends it. For
// EditFind the steps are child("EditMenu"), then child("EditFindMenu") on the result; for EditUndo
// the first step is enough. A parent that cannot be found raises NilObjectException, so a mistyped
// menu name shows up as soon as the bar is built.
toolkit::MenuItem *MainMenuBar::addEntry(const QString &menuName, const QString &name, const QString &text,
                                         const QString &shortcut, Role role, bool autoEnable,
                                         const QString &submenuName)
{
    auto *item = new toolkit::MenuItem;
    item->setRole(role);
    item->setName(name);
    item->setAutoEnable(autoEnable);
    item->setText(text);
    item->setVisible(true);
    // A caller that leaves the shortcut out passes an empty string; the item then keeps the
    // shortcut state it was created with.
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    toolkit::MenuItem *menu = child(menuName);
    // The null test guards the second lookup, so a missing menu and a missing submenu both end in
    // the one check below.
    if (menu && !submenuName.isEmpty())
        menu = menu->child(submenuName);
    if (!menu) {
        // The item is not in the tree yet and only this raw pointer refers to it, so it has to be
        // freed before the throw or it would leak.
        delete item;
        throw toolkit::NilObjectException(QStringLiteral("The menu %1 is missing.").arg(menuName));
    }
    menu->append(item);
    // Handing the item back lets a builder adjust it after it has been placed, as FileMenu does
    // for the delete command.
    return item;
}

void MainMenuBar::FileMenu()
{
    const QString m = QStringLiteral("FileMenu");
    addMenu(m, locMenu::kFile.text());
    addEntry(m, QStringLiteral("FileNewClip"), locMenu::kNewClip.text(), QStringLiteral("Cmd+N"));
    addEntry(m, QStringLiteral("FileNewFolder"), locMenu::kNewFolder.text(), QStringLiteral("Cmd+Shift+N"));
    // Separators have names too, each different from the others in the whole bar. MenuBarItem
    // searches by name alone, so a new separator needs a name not yet taken; the numbers say
    // nothing about position.
    addEntry(m, QStringLiteral("UntitledSeparator"), kSeparator);
    addEntry(m, QStringLiteral("FileReveal"), locMenu::kFileReveal.text(), QStringLiteral("Cmd+R"));
    toolkit::MenuItem *fileDelete = addEntry(m, QStringLiteral("FileDelete"), locMenu::kDelete.text());
    // A translation may give the delete command a key: Command with that key.
    const QString deleteKey = locMenu::kCommandBackSpaceShortCut.text();
    // A translated key text of "K" gives "Cmd-K"; an empty text sets an empty shortcut.
    fileDelete->setShortcut(deleteKey.isEmpty() ? QString() : QStringLiteral("Cmd-") + deleteKey);
    addEntry(m, QStringLiteral("FileClose"), locMenu::kFileClose.text(), QStringLiteral("Cmd+W"));
    addEntry(m, QStringLiteral("FileSave"), locMenu::kSave.text(), QStringLiteral("Cmd+S"));
    addEntry(m, QStringLiteral("FileSaveAs"), locMenu::kSaveAs.text(), QStringLiteral("Cmd+Shift+S"));
    addEntry(m, QStringLiteral("FileRevert"), locMenu::kFileRevert.text());
    addEntry(m, QStringLiteral("UntitledSeparator0"), kSeparator);
    addEntry(m, QStringLiteral("FilePreferences"), locMenu::kPreferences.text(), QStringLiteral("Cmd+,"),
             Role::Preferences);
    addEntry(m, QStringLiteral("UntitledSeparator1"), kSeparator);
    addEntry(m, QStringLiteral("FileQuit"), locMenu::kFileQuit.text(), QStringLiteral("Cmd+Q"), Role::Quit);
}

void MainMenuBar::EditMenu()
{
    const QString m = QStringLiteral("EditMenu");
    // Serves twice: as the name of the Find entry in the Edit menu, and as the submenu name passed
    // by the entries that belong inside it.
    const QString find = QStringLiteral("EditFindMenu");
    addMenu(m, locMenu::kEdit.text());
    addEntry(m, QStringLiteral("EditUndo"), locMenu::kEditUndo.text(), QStringLiteral("Cmd+Z"));
    addEntry(m, QStringLiteral("EditRedo"), locMenu::kEditRedo.text(), QStringLiteral("Cmd+Shift+Z"));
    addEntry(m, QStringLiteral("UntitledMenu1"), kSeparator);
    // Cut, Copy and Paste are built with auto-enable off, unlike the other Edit entries.
    // Role::Plain is written out only because the flag comes after it in the argument list.
    addEntry(m, QStringLiteral("EditCut"), locMenu::kEditCut.text(), QStringLiteral("Cmd+X"), Role::Plain, false);
    addEntry(m, QStringLiteral("EditCopy"), locMenu::kEditCopy.text(), QStringLiteral("Cmd+C"), Role::Plain, false);
    addEntry(m, QStringLiteral("EditCopyAutoPaste"), locMenu::kEditCopyAutoPaste.text(),
             QStringLiteral("Cmd+Option+Control+C"));
    addEntry(m, QStringLiteral("EditPaste"), locMenu::kEditPaste.text(), QStringLiteral("Cmd+V"), Role::Plain, false);
    addEntry(m, QStringLiteral("EditClear"), locMenu::kEditClear.text());
    addEntry(m, QStringLiteral("EditSelectAll"), locMenu::kEditSelectAll.text(), QStringLiteral("Cmd+A"));
    addEntry(m, QStringLiteral("UntitledSeparator9"), kSeparator);
    // The Find submenu starts as an ordinary entry of the Edit menu. It must be added before the
    // entries that name it as their parent, otherwise addEntry throws.
    addEntry(m, find, locMenu::kEditFindMenu.text());
    // Command-Option-F on the Mac, where it differs from the status menu's global Control-Option-F
    // (Show FileMaker). Here both would be Ctrl+Alt+F, and the global key, grabbed for the whole
    // desktop, would take it before this menu ever saw it: Find Clip has Ctrl+Shift+F instead,
    // the desktop's usual key for a search beyond the text in front.
    addEntry(m, QStringLiteral("EditFindClip"), locMenu::kEditFindFindClip.text(), QStringLiteral("Cmd+Shift+F"),
             Role::Plain, true, find);
    // The default arguments are spelled out to reach the last one; without it the separator would
    // land in the Edit menu itself.
    addEntry(m, QStringLiteral("UntitledSeparator6"), kSeparator, {}, Role::Plain, true, find);
    addEntry(m, QStringLiteral("EditFind"), locMenu::kEditFindFind.text(), QStringLiteral("Cmd+F"), Role::Plain, true,
             find);
    addEntry(m, QStringLiteral("EditFindAgain"), locMenu::kEditFindAgain.text(), QStringLiteral("Cmd+G"), Role::Plain,
             true, find);
    addEntry(m, QStringLiteral("EditFindReplace"), locMenu::kEditFindAndReplace.text(), QStringLiteral("Option+G"),
             Role::Plain, true, find);
    addEntry(m, QStringLiteral("EditFindReplaceAll"), locMenu::kReplaceAll.text(), QStringLiteral("Cmd+Option+="),
             Role::Plain, true, find);
    // With no submenu name, entries go to the Edit menu again, below the Find submenu.
    addEntry(m, QStringLiteral("UntitledSeparator5"), kSeparator);
    addEntry(m, QStringLiteral("EditOpenInExternalEditor"), locMenu::kEditExternal.text(),
             QStringLiteral("Cmd+Shift+E"));
}

void MainMenuBar::ViewMenu()
{
    const QString m = QStringLiteral("ViewMenu");
    addMenu(m, locMenu::kView.text());
    addEntry(m, QStringLiteral("ViewLineNumbers"), locMenu::kViewLineNumbers.text(), QStringLiteral("Cmd+Option+L"));
    addEntry(m, QStringLiteral("ViewInvisibleCharacters"), locMenu::kViewInvisible.text(),
             QStringLiteral("Cmd+Option+I"));
    addEntry(m, QStringLiteral("UntitledSeparator7"), kSeparator);
    addEntry(m, QStringLiteral("ViewInspector"), locMenu::kShowInspector.text(), QStringLiteral("Cmd+I"));
    addEntry(m, QStringLiteral("ViewToggleBrowserList"), locMenu::kViewToggleBrowserList.text(),
             QStringLiteral("Cmd+Option+2"));
    addEntry(m, QStringLiteral("ViewClipView"), locMenu::kClipView.text(), QStringLiteral("Cmd+Option+3"));
    addEntry(m, QStringLiteral("ViewXMLView"), locMenu::kXMLView.text(), QStringLiteral("Cmd+Option+4"));
}

void MainMenuBar::GoMenu()
{
    const QString m = QStringLiteral("GoMenu");
    addMenu(m, locMenu::kGo.text());
    // The Session names do not begin with the menu's name as most others do; the parent comes from
    // the first argument alone.
    addEntry(m, QStringLiteral("SessionBack"), locMenu::kSessionBack.text(), QStringLiteral("Cmd+["));
    addEntry(m, QStringLiteral("SessionForward"), locMenu::kSessionForward.text(), QStringLiteral("Cmd+]"));
    addEntry(m, QStringLiteral("UntitledSeparator8"), kSeparator);
    addEntry(m, QStringLiteral("GoToLine"), locMenu::kGoToLine.text(), QStringLiteral("Cmd+Shift+L"));
}

void MainMenuBar::WindowMenu()
{
    const QString m = QStringLiteral("WindowMenu");
    addMenu(m, locMenu::kWindow.text());
    // These three commands and the separator after them share one role, so whatever is done with
    // entries of that role takes the separator along with them.
    addEntry(m, QStringLiteral("WindowAboutMenuItem"), locMenu::kWindowAbout.text(), {}, Role::ApplicationMenu);
    addEntry(m, QStringLiteral("WindowCheckForUpdates"), locMenu::kWindowCheckForUpdates.text(), {},
             Role::ApplicationMenu);
    addEntry(m, QStringLiteral("WindowProvideQuillboxFeedback"), locMenu::kWindowProvideFeedback.text(), {},
             Role::ApplicationMenu);
    addEntry(m, QStringLiteral("UntitledSeparator4"), kSeparator, {}, Role::ApplicationMenu);
    addEntry(m, QStringLiteral("WindowMinimize"), locMenu::kWindowMinimize.text(), QStringLiteral("Cmd+M"));
    addEntry(m, QStringLiteral("WindowZoom"), locMenu::kWindowZoom.text());
    addEntry(m, QStringLiteral("UntitledSeparator10"), kSeparator);
    addEntry(m, QStringLiteral("WindowShowMain"), locMenu::kWindowMMain.text(), QStringLiteral("Cmd+1"));
}

void MainMenuBar::HelpMenu()
{
    // Built empty; the application appends its Help item while it opens.
    addMenu(QStringLiteral("HelpMenu"), locMenu::kHelp.text());
}

// Texts are fetched while the bar is being built, so the language in force at the first call
// decides them. If a builder throws, the holder stays empty and the next call tries again.
class MainMenuBar &MainMenuBar()
{
    std::unique_ptr<class MainMenuBar> &bar = instanceHolder();
    if (!bar)
        bar = std::make_unique<class MainMenuBar>();
    return *bar;
}

// A reference obtained earlier from MainMenuBar() is no longer valid after this. With no bar
// built, the call does nothing.
void DiscardMainMenuBar()
{
    instanceHolder().reset();
}

// Reads the holder without filling it, so asking for an item before any bar exists gives nullptr
// instead of building the menus as a side effect.
toolkit::MenuItem *MenuBarItem(const QString &name)
{
    toolkit::MenuItem *bar = nullptr;
    if (toolkit::Application *app = toolkit::Application::instance())
        bar = app->menuBar();
    // Covers both cases that leave the pointer null: no application object, or one that has no
    // menu bar set.
    if (!bar)
        bar = instanceHolder().get();
    return bar ? bar->find(name) : nullptr;
}

// The function name is also turned into the search string, so QB_MENU_ITEM_ACCESSOR(EditCut)
// defines EditCut() returning MenuBarItem("EditCut"). The compiler cannot check that such an item
// exists: renaming it in its builder alone still compiles, and the accessor then returns nullptr.
#define QB_MENU_ITEM_ACCESSOR(name)                                                                                   \
    toolkit::MenuItem *name() { return MenuBarItem(QStringLiteral(#name)); }

// Entries without a line here, such as FileNewClip or FileQuit, can be reached through MenuBarItem
// with their name. A new accessor also needs its declaration in the header.
QB_MENU_ITEM_ACCESSOR(HelpMenu)
QB_MENU_ITEM_ACCESSOR(WindowShowMain)
QB_MENU_ITEM_ACCESSOR(WindowProvideQuillboxFeedback)
QB_MENU_ITEM_ACCESSOR(WindowCheckForUpdates)
QB_MENU_ITEM_ACCESSOR(WindowAboutMenuItem)
QB_MENU_ITEM_ACCESSOR(GoToLine)
QB_MENU_ITEM_ACCESSOR(ViewXMLView)
QB_MENU_ITEM_ACCESSOR(ViewClipView)
QB_MENU_ITEM_ACCESSOR(ViewInspector)
QB_MENU_ITEM_ACCESSOR(ViewInvisibleCharacters)
QB_MENU_ITEM_ACCESSOR(ViewLineNumbers)
QB_MENU_ITEM_ACCESSOR(EditOpenInExternalEditor)
QB_MENU_ITEM_ACCESSOR(EditFindReplaceAll)
QB_MENU_ITEM_ACCESSOR(EditFindReplace)
QB_MENU_ITEM_ACCESSOR(EditFindAgain)
QB_MENU_ITEM_ACCESSOR(EditFind)
QB_MENU_ITEM_ACCESSOR(EditSelectAll)
QB_MENU_ITEM_ACCESSOR(EditClear)
QB_MENU_ITEM_ACCESSOR(EditPaste)
QB_MENU_ITEM_ACCESSOR(EditCopyAutoPaste)
QB_MENU_ITEM_ACCESSOR(EditCopy)
QB_MENU_ITEM_ACCESSOR(EditCut)
QB_MENU_ITEM_ACCESSOR(EditRedo)
QB_MENU_ITEM_ACCESSOR(EditUndo)
QB_MENU_ITEM_ACCESSOR(FileRevert)
QB_MENU_ITEM_ACCESSOR(FileSaveAs)
QB_MENU_ITEM_ACCESSOR(FileSave)
QB_MENU_ITEM_ACCESSOR(FileDelete)
QB_MENU_ITEM_ACCESSOR(FileReveal)
QB_MENU_ITEM_ACCESSOR(FileNewFolder)

#undef QB_MENU_ITEM_ACCESSOR
