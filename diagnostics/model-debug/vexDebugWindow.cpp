/*
 * Shows the tracked FileMaker processes as a tree beside a log of debug messages. Notifications
 * drive both: the four analyse reports rebuild the tree, and a debug message goes to the log while
 * debugFlag is on. Each folder row carries a tag of a kind name and a reference; expanding the row
 * turns the tag back into a model object and adds child rows from its present state. The open or
 * closed state lives in the model objects and not in the list, so a rebuild can open the same
 * folders again.
 */
#include "diagnostics/model-debug/vexDebugWindow.h"

#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"
#include "platform/SyntheticInput.h"
#include "platform/Workspace.h"
#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/PushButton.h"
#include "toolkit/TabPanel.h"
#include "ui/ExtendString.h"

#include <QPainter>
#include <QPointer>
#include <optional>

// Lets a row tag carry a document window's shared pointer inside a QVariant, from which folderOf
// takes it out again.
Q_DECLARE_METATYPE(std::shared_ptr<FileMakerDocWindow>)

namespace {

QPointer<vexDebugWindow> &theWindow()
{
    // Turns null by itself when the window is deleted, so existing() has no dangling address to
    // test.
    static QPointer<vexDebugWindow> window;
    return window;
}

const QString kNumberPattern = QStringLiteral("#,###.#");
// Indexed by a document window's mode, 0 to 4; the index must be checked against that range before
// use.
const char *const kModes[] = {"Browse", "Find", "Preview", "Print", "Layout"};

QString frameRow(const FileMakerWindow &w)
{
    // A key missing from bounds counts as 0, so the row still shows four numbers.
    const auto f = [&w](const char *key) {
        return ExtendString::FormatNumber(w.bounds.value(QLatin1String(key), 0.0), kNumberPattern);
    };
    return QStringLiteral("x: ") + f("x") + QStringLiteral(" y: ") + f("y") + QStringLiteral(" w: ") + f("w")
        + QStringLiteral(" h: ") + f("h");
}

QVariant tag(const QString &kind, const QVariant &reference)
{
    // The order is fixed: kind name first, reference second. folderOf reads the two by position
    // and rejects a shorter list.
    return QVariantList{kind, reference};
}

AppServices *services()
{
    // The cast gives null when there is no application object or it is of another class, so
    // callers must test the result.
    auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance());
    return app ? &app->services() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The model tree

vexDebugWindow::ObjectList::ObjectList(QWidget *parent, vexDebugWindow *window)
    : Listbox(parent), m_window(window)
{
}

void vexDebugWindow::ObjectList::setRowBold(int row, bool bold)
{
    // Boldness sits in the tag of cell 0, apart from the row tag that identifies the folder. An
    // empty QVariant reads back as false, so a row never marked is plain.
    setCellTag(row, 0, bold ? QVariant(true) : QVariant());
    InvalidateCell(row, 0);
}

bool vexDebugWindow::ObjectList::RowBold(int row) const
{
    return CellTag(row, 0).toBool();
}

void vexDebugWindow::ObjectList::Event_ExpandRow(int row)
{
    m_window->debugObjects_ExpandRow(row);
}

void vexDebugWindow::ObjectList::Event_CollapseRow(int row)
{
    m_window->debugObjects_CollapseRow(row);
}

bool vexDebugWindow::ObjectList::Event_CellBackgroundPaint(toolkit::Graphics &g, int, int)
{
    g.ClearRect(0, 0, g.Width(), g.Height());
    return false;
}

bool vexDebugWindow::ObjectList::Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y)
{
    // The list's text at 11 points, bold where asked, black when selected, else the mode's text.
    const QString text = Cell(row, column);
    if (text.isEmpty())
        return true;
    QColor colour = toolkit::IsDarkMode() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0);
    // The range test comes first, so Selected is asked only about rows that exist.
    if (row >= 0 && row < ListCount() && Selected(row))
        colour = m_window->colorTXTSelected;
    QFont f = font();
    f.setPixelSize(11); // the toolkit's points: one pixel each at scale 1
    f.setBold(column == 0 && RowBold(row));
    const QFontMetrics fm(f);
    QPainter &p = g.painter();
    p.setFont(f);
    p.setPen(colour);
    // Keeps 4 pixels free at the right: a column 300 wide with text starting at 20 leaves 276, and
    // longer text is cut with an ellipsis. With no room left nothing is drawn.
    const int room = ColumnWidthActual(column) - x - 4;
    if (room > 0)
        p.drawText(QPoint(x, y), fm.elidedText(text, Qt::ElideRight, room));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building, opening, closing

vexDebugWindow &vexDebugWindow::instance()
{
    // A window that is closed but not yet deleted counts as missing, so the caller gets a new one
    // and not the one going away.
    if (!existing()) {
        auto *window = new vexDebugWindow;
        // Set before Show, so code that runs while showing and asks for instance() gets this
        // window and does not build another.
        theWindow() = window;
        window->Show(); // the layout marks it visible
    }
    return *theWindow();
}

vexDebugWindow *vexDebugWindow::existing()
{
    vexDebugWindow *window = theWindow().data();
    return window && !window->m_closed ? window : nullptr;
}

// Builds all controls before it registers the observer and fills the tree, since both of those
// reach the buttons and debugObjects.
vexDebugWindow::vexDebugWindow()
    : Window(312, 686, Frame::GlobalFloating)
    , WindowUpdater(1000, toolkit::Timer::Mode::Off, [this] { WindowUpdater_Action(); }, this)
{
    setTitle(QStringLiteral("debug"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinSize(312, 64);
    setMaxSize(32000, 32000);
    setResizeable(true);
    // Closed as the desktop's windows close, by Ctrl+W, and by Escape: it has nothing to cancel.
    toolkit::addCloseKeys(this, toolkit::CloseKeys::FileCloseAndEscape);

    // Each button has its top at 652 and a height of 20, so the row ends at 672 in a window 686
    // high; callers choose only the left edge and the width.
    const auto button = [this](const QString &name, const QString &caption, int left, int width,
                               std::function<void()> action) {
        auto *b = new toolkit::PushButton(this, caption, std::move(action));
        b->setName(name);
        b->setBounds(left, 652, width, 20);
        b->setLocks(false, false, true, true);
        return b;
    };
    // The row of buttons, left to right: Hide, Show, Test, Off, On, Clear. The last one read "C"
    // in a button too narrow for its word and did nothing: it clears the log.
    btnDebugClear = button(QStringLiteral("btnDebugClear"), QStringLiteral("Clear"), 256, 50, [this] { btnDebugClear_Action(); });
    btnDebugOff = button(QStringLiteral("btnDebugOff"), QStringLiteral("Off"), 166, 44, [this] { btnDebugOff_Action(); });
    btnDebugOn = button(QStringLiteral("btnDebugOn"), QStringLiteral("On"), 214, 38, [this] { btnDebugOn_Action(); });
    btnDebugHide = button(QStringLiteral("btnDebugHide"), QStringLiteral("Hide"), 6, 52, [this] { btnDebugHide_Action(); });
    btnDebugShow = button(QStringLiteral("btnDebugShow"), QStringLiteral("Show"), 62, 52, [this] { btnDebugShow_Action(); });

    TabPanel1 = new toolkit::TabPanel(this);
    TabPanel1->setName(QStringLiteral("TabPanel1"));
    // Ends at 640, which leaves 12 above the button row at 652.
    TabPanel1->setBounds(0, 0, 312, 640);
    TabPanel1->setLocks(true, true, true, true);
    TabPanel1->Append(QStringLiteral("FileMaker Info"));
    TabPanel1->Append(QStringLiteral("Log"));
    TabPanel1->setValue(0);

    // What the tree and the log have in common. Hierarchy, border and bounds differ and are set
    // for each list after this call.
    const auto setUpList = [](toolkit::Listbox *list) {
        list->setLocks(true, true, true, true);
        list->setColumnCount(1);
        list->setHasHeading(false);
        list->setSelectionType(toolkit::Listbox::SelectionType::Single);
        list->setScrollBarVertical(true);
        list->setScrollBarHorizontal(false);
        list->setColumnsResizable(false);
        // Keeps a click in either list from taking the keyboard focus.
        list->setFocusPolicy(Qt::NoFocus);
        list->setAttribute(Qt::WA_MacShowFocusRect, false);
    };
    // The list gets this window as well as its parent page, because it passes expanding and
    // collapsing on to the window's methods.
    debugObjects = new ObjectList(TabPanel1->page(0), this);
    debugObjects->setName(QStringLiteral("debugObjects"));
    setUpList(debugObjects);
    debugObjects->setHierarchical(true);
    debugObjects->setBorder(false);
    // Starts 31 down and is 609 high, so it ends at 640, the panel's own height.
    debugObjects->setBounds(0, 31, 312, 609);

    debugHistory = new toolkit::Listbox(TabPanel1->page(1));
    debugHistory->setName(QStringLiteral("debugHistory"));
    setUpList(debugHistory);
    debugHistory->setBorder(true);
    debugHistory->setBounds(10, 38, 292, 592);

    // Fits between its neighbours: Show ends at 62 + 52 = 114, this button spans 118 to 162, and
    // Off starts at 166.
    btnDebugOff1 = button(QStringLiteral("btnDebugOff1"), QStringLiteral("Test"), 118, 44, [this] { btnDebugOff1_Action(); });

    // Construction proper: the observer, then the frame.
    observer.NotificationCenterDelegate = [this](const platform::Notification &n) { GotNotification(n); };
    // Registered only after the delegate is set, so the first notification already finds its
    // handler.
    QBNotification::addObserver(&observer);
    LoadWindowPrefs();
    // Needed on a first run, when LoadWindowPrefs stores the current frame and returns before its
    // own correction of the top.
    if (Top() < 0)
        setTop(100);
    // The model as it is now: a FileMaker tracked before the window opened was missing from the
    // tree until its next report, and the selector's buttons stayed greyed with it.
    vexDebugUpdateObjectList();
}

vexDebugWindow::~vexDebugWindow()
{
    // Covers a window destroyed without being closed: the delegate captures this and must not stay
    // registered after it.
    QBNotification::removeObserver(&observer);
}

void vexDebugWindow::Event_Open()
{
    // The window stays open: closing it here, as it once did, made it impossible to use.
}

void vexDebugWindow::Event_Activate()
{
    // The selector may have been closed by its own close button meanwhile.
    updateSelectorButtons();
}

void vexDebugWindow::Event_Close()
{
    // Set first, so that existing() stops returning this window while the rest of the closing
    // runs.
    m_closed = true;
    QBNotification::removeObserver(&observer);
    // Reads the frame while the window still exists, so the next window can open in the same
    // place.
    SaveWindowPrefs();
}

// ---------------------------------------------------------------------------------------------
// Frame

void vexDebugWindow::LoadWindowPrefs()
{
    // Top alone stands for all four values, because SaveWindowPrefs writes them together. Without
    // it the current frame becomes the stored one.
    if (!Prefs::GetPref(kFramePrefix + QStringLiteral("Top")).isValid()) {
        SaveWindowPrefs();
        return;
    }
    const auto read = [](const char *key) { return Prefs::GetPref(kFramePrefix + QLatin1String(key)).toInt(); };
    QRect stored(read("Left"), read("Top"), read("Width"), read("Height"));
    // moveTop shifts the rectangle and keeps its height: a top of -40 with height 686 becomes 100
    // with height 686. setTop would change the height instead.
    if (stored.top() < 0)
        stored.moveTop(100); // the window's own place for a top above the screen
    // A frame from another screen (larger, or placed where no screen is now) is pulled onto this one.
    setGeometry(Prefs::fitWindowFrame(stored, Prefs::attachedScreens()));
}

void vexDebugWindow::SaveWindowPrefs()
{
    // The key names must match the ones LoadWindowPrefs reads; a value that is missing there is
    // read as 0.
    Prefs::SetPref(kFramePrefix + QStringLiteral("Top"), Top());
    Prefs::SetPref(kFramePrefix + QStringLiteral("Left"), Left());
    Prefs::SetPref(kFramePrefix + QStringLiteral("Width"), Width());
    Prefs::SetPref(kFramePrefix + QStringLiteral("Height"), Height());
}

// ---------------------------------------------------------------------------------------------
// Notifications and the log

void vexDebugWindow::GotNotification(const platform::Notification &notification)
{
    const QString action = QBNotification::action(notification);
    if (action.compare(QBNotification::kDebugMessage, Qt::CaseInsensitive) != 0)
        updateSelectorButtons(); // a FileMaker came, went or became the current one
    // Any of these four reports rebuilds the whole tree, whatever part of the model it concerns.
    // The names are compared without regard to case, and the return skips the log branch.
    for (const QString &report : {QBNotification::kAnalyseApplicationEvaluations, QBNotification::kAnalyseMenuNotification,
                                  QBNotification::kAnalyseTabViewNotification, QBNotification::kAnalyseWindowNotification}) {
        if (action.compare(report, Qt::CaseInsensitive) == 0) {
            vexDebugUpdateObjectList();
            return;
        }
    }
    if (action.compare(QBNotification::kDebugMessage, Qt::CaseInsensitive) == 0) {
        const QString message = QBNotification::debugMessage(notification);
        // A message without text adds no blank row to the log.
        if (!message.isEmpty())
            vexDebugAddHistory(message);
    }
}

void vexDebugWindow::vexDebugAddHistory(const QString &message)
{
    // Messages that come while the flag is off are dropped, not kept for later, so switching it on
    // shows only what follows.
    if (debugFlag)
        debugHistory->AddRow(message);
}

void vexDebugWindow::btnDebugClear_Action()
{
    debugHistory->DeleteAllRows();
}

void vexDebugWindow::btnDebugOff_Action()
{
    debugFlag = false;
}

void vexDebugWindow::btnDebugOn_Action()
{
    debugFlag = true;
}

void vexDebugWindow::WindowUpdater_Action() {}

void vexDebugWindow::btnDebugOff1_Action()
{
    // Two ways into the log at once: the posted text can arrive only through GotNotification and
    // with debugFlag on, while "test" is added directly whatever the flag says. Seeing only the
    // second row points at the flag or the notification path, not at the list.
    QBNotification::postDebugMessage(QStringLiteral("Test: notification"));
    debugHistory->AddRow(QStringLiteral("test"));
}

void vexDebugWindow::btnDebugShow_Action()
{
    // The application services or this one callback may be absent; then the click only refreshes
    // the buttons.
    if (AppServices *s = services(); s && s->showOccurrenceSelector)
        s->showOccurrenceSelector();
    // Runs after the callback, so that Hide can become available as soon as the selector reports
    // itself shown.
    updateSelectorButtons();
}

void vexDebugWindow::btnDebugHide_Action()
{
    if (AppServices *s = services(); s && s->hideOccurrenceSelector)
        s->hideOccurrenceSelector();
    updateSelectorButtons();
}

void vexDebugWindow::updateSelectorButtons()
{
    // The selector lists the tables, fields and layout objects of the current FileMaker's file:
    // without one it would open empty. The buttons are the selector's only way in.
    const AppServices *s = services();
    // The tests go from left to right, so neither a null services pointer nor an unset callback is
    // used. Without a current FileMaker the button stays grey.
    btnDebugShow->setEnabled(s && s->showOccurrenceSelector && VEX::vexCurrentApp() != nullptr);
    // Hide needs both its own callback and a selector that says it is shown; if
    // occurrenceSelectorShown is not set, the button is disabled.
    btnDebugHide->setEnabled(s && s->hideOccurrenceSelector && s->occurrenceSelectorShown && s->occurrenceSelectorShown());
}

// Writes the modifiers in the fixed order command, shift, option, control, and then the key.
// Command and shift with a key displayed as "k" give the two glyphs followed by "K".
QString vexDebugWindow::debugLastMenuKeyCode(qint64 keyCode, bool command, bool shift, bool option, bool control)
{
    QString glyphs;
    if (command)
        glyphs += QStringLiteral("\u2318");
    if (shift)
        glyphs += QStringLiteral("\u21E7");
    if (option)
        glyphs += QStringLiteral("\u2325");
    if (control)
        glyphs += QStringLiteral("^");
    // A negative code means there is no key to name: the lookup is skipped and only the modifiers,
    // if any, follow the label.
    const QString key = keyCode >= 0 ? platform::SyntheticInput::instance().displayName(int(keyCode)) : QString();
    return QStringLiteral("lastMenuKeyCode: ") + glyphs + key.toUpper();
}

// ---------------------------------------------------------------------------------------------
// The process rows

void vexDebugWindow::vexDebugUpdateObjectList()
{
    // Done first, so the buttons follow the model even when the tree ends up empty.
    updateSelectorButtons();
    // The tree is built anew and not patched. Nothing about open folders is lost, because the
    // model objects hold those flags.
    debugObjects->DeleteAllRows();
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    for (int i = 0; i < VEX::vexFileMakers().size(); ++i) {
        const qint64 pid = VEX::vexFileMakers().keys().at(i);
        const std::shared_ptr<FileMakerApp> app = VEX::vexFileMakers().value(pid);
        // An entry without an app object gets no row.
        if (!app)
            continue;
        // An app called Example with version 1.2 reads "Example 1.2", and "Example 1.2 (AX)" when
        // it is observed. Without a version in bundleDict the name is followed by just the space.
        QString text = app->applicationProperties.name + u' '
            + app->bundleDict.value(QStringLiteral("CFBundleShortVersionString")).toString();
        if (app->axObserved)
            text += QStringLiteral(" (AX)");
        debugObjects->AddFolder(text);
        // Taken right after AddFolder, while the new folder is still the last row; opening it
        // below can add rows after it.
        const int row = debugObjects->LastIndex();
        const QString bundle = app->applicationProperties.bundle.path;
        if (!bundle.isEmpty()) {
            const QImage icon = platform::Workspace::instance().iconForFile(bundle, 16);
            // A missing icon is no error: the row then has only its text.
            if (!icon.isNull())
                debugObjects->setRowPicture(row, std::make_shared<toolkit::Picture>(
                                                     icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        debugObjects->setRowBold(row, app == current);
        // The app row stores the process id, not the object. folderOf looks the id up again, so
        // expanding the row of an app that is no longer tracked finds nothing and does nothing.
        debugObjects->setRowTag(row, tag(QStringLiteral("app"), pid));
        // Must stay last: opening the row leads to debugObjects_ExpandRow, which reads the tag set
        // above and adds the children.
        debugObjects->setExpanded(row, app->debugAppExpanded);
    }
}

// ---------------------------------------------------------------------------------------------
// Expanding and collapsing

namespace {

// File and Window stand for an object of their own; App, Properties, Menu, FrontWindow and
// FileList are all views of one FileMakerApp.
enum class Kind { None, App, Properties, Menu, FrontWindow, FileList, File, Window };

// folderOf fills at most one of the pointers, the one that belongs to kind. Being shared, it keeps
// the object alive while rows are made from it.
struct Folder {
    Kind kind = Kind::None;
    std::shared_ptr<FileMakerApp> app;
    std::shared_ptr<FileMakerFile> file;
    std::shared_ptr<FileMakerDocWindow> window;
};

// The kind and object of a folder row's tag; Kind::None when the tag names no known kind or its
// object is gone.
Folder folderOf(const QVariant &rowTag)
{
    const QVariantList list = rowTag.toList();
    // A row without a tag gives an empty list and ends here, so plain text rows count as no
    // folder.
    if (list.size() < 2)
        return {};
    const QString kind = list.at(0).toString();
    const QVariant ref = list.at(1);
    // These names must match the ones given to tag() where the rows are made; a name not listed
    // here makes its folder impossible to expand.
    const std::pair<const char *, Kind> kinds[] = {{"app", Kind::App},           {"properties", Kind::Properties},
                                                   {"menu", Kind::Menu},         {"frontWindow", Kind::FrontWindow},
                                                   {"fileList", Kind::FileList}, {"file", Kind::File},
                                                   {"window", Kind::Window}};
    Folder folder;
    for (const auto &[name, k] : kinds) {
        if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            folder.kind = k;
            break;
        }
    }
    switch (folder.kind) {
    case Kind::None:
        return {};
    case Kind::App:
        // An id that is no longer tracked gives a null pointer, which the check at the end turns
        // into Kind::None.
        folder.app = VEX::vexFileMakers().value(ref.toLongLong());
        break;
    case Kind::File:
        folder.file = ref.value<std::shared_ptr<FileMakerFile>>();
        break;
    case Kind::Window:
        folder.window = ref.value<std::shared_ptr<FileMakerDocWindow>>();
        break;
    default:
        // Properties, menu, front window and file list carry the app pointer itself, unlike the
        // app row with its process id.
        folder.app = ref.value<std::shared_ptr<FileMakerApp>>();
        break;
    }
    // This gives callers their guarantee: any kind other than None comes with the pointer it
    // needs, so they can use it without a test.
    if (!folder.app && !folder.file && !folder.window)
        return {};
    return folder;
}

// Expects a Folder from folderOf, since it follows the pointer for the kind unchecked. The flag it
// writes is the one read when the same folder is added again.
void setFlag(const Folder &folder, bool on)
{
    switch (folder.kind) {
    case Kind::App: folder.app->debugAppExpanded = on; break;
    case Kind::Properties: folder.app->debugAppPropertiesExpanded = on; break;
    case Kind::Menu: folder.app->debugMenuExpanded = on; break;
    case Kind::FrontWindow: folder.app->debugFrontWindowExpanded = on; break;
    case Kind::FileList: folder.app->debugFilesExpanded = on; break;
    case Kind::File: folder.file->debugExpanded = on; break;
    case Kind::Window: folder.window->debugExpanded = on; break;
    case Kind::None: break;
    }
}

} // namespace

// Adds one level of rows for the folder. Deeper levels come from the same method, as each child
// folder is opened according to its own stored flag: an app opens its file list, that a file, and
// that a window.
void vexDebugWindow::debugObjects_ExpandRow(int row)
{
    const Folder folder = folderOf(debugObjects->RowTag(row));
    if (folder.kind == Kind::None)
        return;
    // Recorded before any rows are added, so a later rebuild opens this folder again.
    setFlag(folder, true);
    ObjectList &list = *debugObjects;
    // A folder: its text, its bold style when one is due, its tag, and then its state (the tag
    // first: opening the folder reads it).
    const auto addFolder = [&list](const QString &text, const QVariant &rowTag, bool expanded,
                                   std::optional<bool> bold = std::nullopt) {
        list.AddFolder(text);
        // Kept in a variable because opening the folder can append its children, after which
        // LastIndex would name another row.
        const int added = list.LastIndex();
        // No value leaves the style untouched, while false marks the row plain explicitly.
        if (bold)
            list.setRowBold(added, *bold);
        list.setRowTag(added, rowTag);
        list.setExpanded(added, expanded);
    };
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    // Null when there is no current app or it has no context file; the file rows below then get no
    // bold style at all.
    const std::shared_ptr<FileMakerFile> contextFile = current ? current->contextFile : nullptr;

    switch (folder.kind) {
    case Kind::App: {
        const std::shared_ptr<FileMakerApp> &app = folder.app;
        const QVariant ref = QVariant::fromValue(app);
        addFolder(QStringLiteral("properties"), tag(QStringLiteral("properties"), ref), app->debugAppPropertiesExpanded);
        addFolder(QStringLiteral("menu"), tag(QStringLiteral("menu"), ref), app->debugMenuExpanded);
        // This folder and the file list appear only when there is something to put in them;
        // properties and menu are added for every app.
        if (app->frontMostWindow)
            addFolder(QStringLiteral("front window: ") + app->frontMostWindow->title,
                      tag(QStringLiteral("frontWindow"), ref), app->debugFrontWindowExpanded);
        if (!app->files().isEmpty())
            addFolder(QString::number(app->files().size()) + QStringLiteral(" file(s)"),
                      tag(QStringLiteral("fileList"), ref), app->debugFilesExpanded);
        break;
    }
    case Kind::Properties:
        list.AddRow(QStringLiteral("PID: ") + QString::number(folder.app->PID));
        list.AddRow(QStringLiteral("lang: ") + folder.app->language);
        break;
    case Kind::Menu: {
        const FileMakerApp &app = *folder.app;
        list.AddRow(debugLastMenuKeyCode(app.lastMenuKeyCode, app.lastMenuKeyCommand, app.lastMenuKeyShift,
                                         app.lastMenuKeyOption, app.lastMenuKeyControl));
        list.AddRow(QStringLiteral("lastMenuItem: ") + app.lastMenuTitleSelected);
        // An id of 0 means no window was recorded. A recorded window that can no longer be found
        // adds no row either.
        if (app.lastMenuWindowID != 0) {
            if (const auto window = VEX::vexFindWindow(folder.app, app.lastMenuWindowID))
                list.AddRow(QStringLiteral("window: ") + window->windowName);
        }
        break;
    }
    case Kind::FrontWindow: {
        // A shared copy, so the window stays alive until its rows are written even if the app
        // moves on to another one.
        const std::shared_ptr<FileMakerWindow> w = folder.app->frontMostWindow;
        if (!w)
            break; // the front window went since the folder was made
        list.AddRow(QStringLiteral("FileMaker Cocoa id: ") + QString::number(w->windowID));
        list.AddRow(QStringLiteral("QB Object id: ") + w->internalID);
        list.AddRow(QStringLiteral("class: ") + w->wClass);
        list.AddRow(QStringLiteral("nib: ") + w->wFunction);
        list.AddRow(frameRow(*w));
        // The value -1 stands for no panel; 0 is a real index and is shown.
        if (w->tabIndex != -1)
            list.AddRow(QStringLiteral("panel: ") + QString::number(w->tabIndex));
        const std::shared_ptr<FileMakerFile> file = w->file();
        if (current && current->axObserved && file
            && w->wFunction.compare(QStringLiteral("IDD_DEFINE_DATABASE"), Qt::CaseInsensitive) == 0) {
            list.AddRow(QStringLiteral("scrollvalue 1: ") + ExtendString::FormatNumber(file->FRG_scrollbarValue1, kNumberPattern));
            list.AddRow(QStringLiteral("scrollvalue 2: ") + ExtendString::FormatNumber(file->FRG_scrollbarValue2, kNumberPattern));
        }
        break;
    }
    case Kind::FileList: {
        const QList<FileMakerFilePtr> files = folder.app->files(); // the keys, taken once
        for (const FileMakerFilePtr &f : files) {
            if (f)
                addFolder(QStringLiteral("file: ") + f->name, tag(QStringLiteral("file"), QVariant::fromValue(f)),
                          f->debugExpanded, contextFile ? std::optional<bool>(f == contextFile) : std::nullopt);
        }
        break;
    }
    case Kind::File: {
        const FileMakerFile &f = *folder.file;
        list.AddRow(QStringLiteral("path: ") + f.path);
        // May belong to a file other than the one being expanded. No window here matches then, and
        // all its rows are marked plain; with no context window the style is not set.
        const std::shared_ptr<FileMakerDocWindow> contextWindow = contextFile ? contextFile->contextDocWindow : nullptr;
        const QList<std::shared_ptr<FileMakerDocWindow>> windows = f.FMDocWindows.values(); // taken once
        for (const std::shared_ptr<FileMakerDocWindow> &d : windows) {
            if (d)
                addFolder(QStringLiteral("window: ") + d->windowName, tag(QStringLiteral("window"), QVariant::fromValue(d)),
                          d->debugExpanded, contextWindow ? std::optional<bool>(d == contextWindow) : std::nullopt);
        }
        break;
    }
    case Kind::Window: {
        const FileMakerDocWindow &d = *folder.window;
        list.AddRow(QStringLiteral("FileMaker Cocoa id: ") + QString::number(d.windowID));
        list.AddRow(QStringLiteral("QB Object id: ") + d.internalID);
        list.AddRow(QStringLiteral("layoutName: ") + d.layoutName);
        list.AddRow(QStringLiteral("occurrence: ") + d.layoutTableName());
        const qint64 mode = d.windowMode;
        // The range is checked before the table is read: mode 1 shows "Find", while 7 or -1 shows
        // the bare number.
        list.AddRow(QStringLiteral("mode: ")
                    + (mode >= 0 && mode <= 4 ? QLatin1String(kModes[mode]) : QString::number(mode)));
        list.AddRow(frameRow(d));
        list.AddRow(QStringLiteral("flushCount: ") + QString::number(d.debugFlushCount));
        list.AddRow(QStringLiteral("titleChanges: ") + QString::number(d.debugTitleChanges));
        break;
    }
    case Kind::None:
        break;
    }
}

// Changes nothing but the stored flag, so the next rebuild leaves the folder closed. A tag whose
// object is gone is ignored, since there is no flag to write.
void vexDebugWindow::debugObjects_CollapseRow(int row)
{
    const Folder folder = folderOf(debugObjects->RowTag(row));
    if (folder.kind != Kind::None)
        setFlag(folder, false);
}
