/*
 * Plays a desktop application to the code under test: it publishes an accessibility tree for a
 * process id, answers synthetic keys and clicks, and sends the window events a plug-in would send
 * through a callback. Open windows form a stack whose last entry is the front one; menu commands,
 * buttons and some keys end in opening a window or closing the front one, which updates the focus
 * and reports the change. A window's nodes are thrown away and built anew, so what must outlast
 * them (tab, selections, the function being edited) is kept in members that the nodes' handlers
 * write to. A shared log records the actions in order for tests to compare.
 */
#include "common/SimulatedFileMaker.h"

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>

using platform::AXNode;
using platform::AXNodePtr;
using platform::AXValue;
namespace ax = platform::ax;
namespace axerror = platform::axerror;

namespace fmtest {

namespace {

// Must stay below the spacing used in addButtons() (70 across, 30 down), so that button frames do
// not overlap and a click hits one at most.
const QSizeF kButtonSize(60, 20);

// Hands the node back so that making and titling it fit in one expression.
AXNodePtr titled(const AXNodePtr &node, const QString &title)
{
    node->store(ax::kTitle, AXValue::string(title));
    return node;
}

// A node without a title goes by its role, so log lines never lack a name for it.
QString titleOf(const AXNode &node)
{
    const std::optional<AXValue> title = node.stored(ax::kTitle);
    return title ? title->text() : node.role();
}

// The Manage submenus by version: (File menu item, submenu item) to command.
QList<std::tuple<int, int, QString>> manageCommands(int version)
{
    // Both positions count from 1, as the loops in refreshMenus() do, and must not exceed the 12
    // entries made there on each level. The names are also the keys that command() compares.
    const QString db = QStringLiteral("Manage Database");
    const QString scripts = QStringLiteral("Manage Scripts");
    const QString functions = QStringLiteral("Manage Custom Functions");
    const QString themes = QStringLiteral("Manage Themes");
    if (version <= 11)
        return {{10, 1, db}, {10, 5, scripts}, {10, 7, functions}};
    if (version == 12)
        return {{10, 1, db}, {10, 5, scripts}, {10, 8, functions}};
    // Here the commands are spread over two File items, 10 and 11, so the menu gets two items
    // titled Manage.
    if (version == 13)
        return {{10, 1, db}, {11, 5, scripts}, {11, 8, functions}, {11, 10, themes}};
    return {{10, 1, db}, {10, 5, scripts}, {10, 8, functions}, {10, 10, themes}};
}

} // namespace

// The name goes out as nibName in report() for windows other than documents.
QString SimulatedFileMaker::function(Kind kind, int version)
{
    switch (kind) {
    case Kind::Document: return QStringLiteral("DocWindow");
    case Kind::ManageDatabase: return QStringLiteral("IDD_DEFINE_DATABASE");
    case Kind::ManageCustomFunctions: return QStringLiteral("IDD_DEFINE_FUNCTIONS");
    case Kind::EditCustomFunction: return QStringLiteral("IDD_EDIT_FUNCTION");
    // From version 14 on both script window kinds share one name. command() then opens
    // ScriptWorkspace itself, so this case matters to a test that opens ManageScripts directly.
    case Kind::ManageScripts: return version >= 14 ? QStringLiteral("ScriptingWorkspace") : QStringLiteral("ManageScripts");
    case Kind::ScriptWorkspace: return QStringLiteral("ScriptingWorkspace");
    case Kind::EditScripts: return QStringLiteral("EditScripts");
    case Kind::ManageThemes: return QStringLiteral("IDD_DEFINE_THEMES");
    case Kind::OccurrenceDialog: return QStringLiteral("IDD_EDIT_TABLE_OCCURRENCE");
    }
    return {};
}

// The same text becomes the window node's title and the reported windowTitle, so a window found
// one way can be matched with the other.
QString SimulatedFileMaker::title(Kind kind) const
{
    switch (kind) {
    case Kind::Document: return QStringLiteral("Invoices");
    case Kind::ManageDatabase: return QStringLiteral("Manage Database for \u201CInvoices\u201D");
    case Kind::ManageCustomFunctions: return QStringLiteral("Manage Custom Functions for \u201CInvoices\u201D");
    case Kind::EditCustomFunction: return QStringLiteral("Edit Custom Function");
    case Kind::ManageScripts: return QStringLiteral("Manage Scripts (Invoices)");
    case Kind::ScriptWorkspace: return QStringLiteral("Script Workspace (Invoices)");
    case Kind::EditScripts: return QStringLiteral("Edit Script \u201CPrint\u201D (Invoices)");
    case Kind::ManageThemes: return QStringLiteral("Manage Themes");
    case Kind::OccurrenceDialog: return QStringLiteral("Specify Table");
    }
    return {};
}

SimulatedFileMaker::SimulatedFileMaker(qint64 pid, int version, std::function<void(const toolkit::DictionaryPtr &)> report)
    : m_pid(pid), m_version(version), m_report(std::move(report))
{
    m_app = std::make_shared<AXNode>(pid, QStringLiteral("AXApplication"));
    titled(m_app, QStringLiteral("FileMaker Pro"));
    // Clients cannot set anything on the application node. This class changes it with store(),
    // which does not pass through the handler.
    m_app->onSet = [](AXNode &, const QString &, const AXValue &) { return axerror::kAttributeUnsupported; };
    platform::Accessibility::instance().setApplication(pid, m_app);
    // The receiver holds this object's address, so the object must stay where it is until the
    // destructor takes the receiver away.
    platform::SyntheticInput::instance().setReceiver(pid, [this](const platform::SyntheticInput::Event &event) {
        using Kind = platform::SyntheticInput::Event::Kind;
        // The hook runs before the event has any effect and so sees the state as it was. It also
        // gets the kinds that are not acted on below.
        if (onInput)
            onInput(event);
        if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp)
            key(event);
        else if (event.kind == Kind::MouseDown)
            click(event.point);
    });
    refreshMenus();
}

SimulatedFileMaker::~SimulatedFileMaker()
{
    // Undoes the constructor's two registrations. The receiver must not outlive the object it
    // points to.
    platform::SyntheticInput::instance().removeReceiver(m_pid);
    platform::Accessibility::instance().removeApplication(m_pid);
}

// ---------------------------------------------------------------------------------------------
// Menus

void SimulatedFileMaker::refreshMenus()
{
    // A client may still hold nodes of the old bar; detaching cuts them loose before the new bar
    // takes its place.
    if (const std::optional<AXValue> old = m_app->stored(ax::kMenuBar); old && old->node())
        old->node()->detach();
    const AXNodePtr bar = std::make_shared<AXNode>(m_pid, QStringLiteral("AXMenuBar"));
    m_app->store(ax::kMenuBar, AXValue::element(bar));

    const auto item = [this](const AXNodePtr &menu, const QString &name, bool isCommand) {
        const AXNodePtr node = titled(menu->append(QStringLiteral("AXMenuItem")), name);
        // Read when the menu is built: a later change to disabledCommands shows after the next
        // refreshMenus().
        node->store(ax::kEnabled, AXValue::boolean(!disabledCommands.contains(name)));
        if (isCommand) {
            // Items without this handler are separators or merely hold a submenu. The name is
            // captured by value, as the handler lives on after the building loop.
            node->onAction = [this, name](AXNode &, const QString &action) {
                if (action != ax::kPressAction)
                    return axerror::kActionUnsupported;
                command(name);
                return axerror::kSuccess;
            };
        }
        return node;
    };
    // The order is that of the bar: File is the third entry and Edit the fourth.
    const QStringList menus = {QStringLiteral("Apple"), QStringLiteral("FileMaker Pro"), QStringLiteral("File"),
                               QStringLiteral("Edit"), QStringLiteral("View")};
    for (const QString &name : menus) {
        const AXNodePtr barItem = titled(bar->append(QStringLiteral("AXMenuBarItem")), name);
        const AXNodePtr menu = titled(barItem->append(QStringLiteral("AXMenu")), name);
        if (name == QStringLiteral("File")) {
            const QList<std::tuple<int, int, QString>> commands = manageCommands(m_version);
            for (int i = 1; i <= 12; ++i) {
                // Several commands can share a File item, so all are looked at before the item is
                // named. For version 12 just item 10 becomes Manage; the others are File 1, File 2
                // and so on.
                bool hasSubmenu = false;
                for (const auto &[fileItem, sub, cmd] : commands)
                    hasSubmenu = hasSubmenu || fileItem == i;
                const AXNodePtr fileItem = item(menu, hasSubmenu ? QStringLiteral("Manage") : QStringLiteral("File %1").arg(i), false);
                if (!hasSubmenu)
                    continue;
                const AXNodePtr submenu = fileItem->append(QStringLiteral("AXMenu"));
                for (int j = 1; j <= 12; ++j) {
                    // Places without a command get a filler name: for version 12 the submenu of
                    // item 10 starts with Manage Database, then Manage 10.2. Pressing a filler is
                    // logged but opens no window.
                    QString name2 = QStringLiteral("Manage %1.%2").arg(i).arg(j);
                    for (const auto &[f, sub, cmd] : commands) {
                        if (f == i && sub == j)
                            name2 = cmd;
                    }
                    item(submenu, name2, true);
                }
            }
        } else if (name == QStringLiteral("Edit")) {
            // The empty name is a separator. It takes a place, which makes Cut the fourth entry,
            // and it cannot be pressed.
            for (const QString &entry : {QStringLiteral("Undo"), QStringLiteral("Redo"), QString(), QStringLiteral("Cut"),
                                         QStringLiteral("Copy"), QStringLiteral("Paste")})
                item(menu, entry, !entry.isEmpty());
        } else {
            item(menu, name + QStringLiteral(" 1"), true);
        }
    }
}

void SimulatedFileMaker::command(const QString &name)
{
    // The log entry and the hook come before the window opens, so onCommand still finds the
    // previous front window. Names not listed below stop after the hook, Paste from the Edit menu
    // among them: it does not call onPaste.
    log.append(QStringLiteral("menu ") + name);
    if (onCommand)
        onCommand(name);
    if (name == QStringLiteral("Manage Database"))
        open(Kind::ManageDatabase);
    else if (name == QStringLiteral("Manage Scripts"))
        open(m_version >= 14 ? Kind::ScriptWorkspace : Kind::ManageScripts);
    else if (name == QStringLiteral("Manage Custom Functions"))
        open(Kind::ManageCustomFunctions);
    else if (name == QStringLiteral("Manage Themes"))
        open(Kind::ManageThemes);
}

// ---------------------------------------------------------------------------------------------
// Windows

void SimulatedFileMaker::showDocumentWindow(int windowMode)
{
    // Set first, because open() ends in a report that carries the mode.
    m_windowMode = windowMode;
    open(Kind::Document);
}

void SimulatedFileMaker::open(Kind kind)
{
    // Numbers come from a counter that just goes up, so a close event cannot be taken for one
    // about a later window.
    Window window{kind, m_nextWindowID++, std::make_shared<AXNode>(m_pid, QStringLiteral("AXWindow"))};
    // Counted before the window joins the stack: the first opens at (100, 80), a second on top of
    // it at (110, 90).
    const qreal offset = 10.0 * qreal(m_windows.size());
    window.node->store(ax::kTitle, AXValue::string(title(kind)));
    window.node->store(ax::kPosition, AXValue::point(QPointF(100.0 + offset, 80.0 + offset)));
    window.node->store(ax::kSize, AXValue::size(QSizeF(800, 600)));
    // rebuildFront() and focusChanged() work on the last entry, so the window has to be in the
    // stack by now. Its children are built before the focus notification, so an observer that
    // looks at once finds them there.
    m_windows.append(window);
    rebuildFront();
    focusChanged();
    report(m_windows.last());
}

void SimulatedFileMaker::closeFront()
{
    if (m_windows.isEmpty())
        return;
    // Taken off the stack first, so that the steps below see the window beneath as the front one.
    // The copy keeps the node and the number for the close event.
    const Window gone = m_windows.takeLast();
    // Nodes that clients or the focus attribute still hold now count as unattached, which key()
    // checks before it names a paste target.
    gone.node->detach();
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("dataIdentifier"), QStringLiteral("windowEvent"));
    info->setValue(QStringLiteral("command"), QStringLiteral("close"));
    info->setValue(QStringLiteral("windowID"), QString::number(gone.id));
    // The close goes out before the window beneath reports itself as main, so a listener sees the
    // two events in that order.
    m_report(info);
    focusChanged();
    if (!m_windows.isEmpty()) {
        rebuildFront(); // lists show what changed meanwhile
        // Tells observers again, since the first notification went out while the window still had
        // its old children.
        focusChanged();
        report(m_windows.last());
    }
}

void SimulatedFileMaker::focusChanged()
{
    // With no window left the attribute is taken away, not set to something empty. The
    // notification is posted in both cases.
    if (m_windows.isEmpty())
        m_app->forget(ax::kFocusedWindow);
    else
        m_app->store(ax::kFocusedWindow, AXValue::element(m_windows.last().node));
    platform::Accessibility::instance().postNotification(m_app, ax::kFocusedWindowChangedNotification);
}

// Sends windowBoundsChanged with the position already stored. There is no focus notification, as
// the front window stays the same.
void SimulatedFileMaker::moveFront(const QPointF &topLeft)
{
    if (m_windows.isEmpty())
        return;
    const Window &window = m_windows.last();
    window.node->store(ax::kPosition, AXValue::point(topLeft));
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("dataIdentifier"), QStringLiteral("windowEvent"));
    info->setValue(QStringLiteral("command"), QStringLiteral("windowBoundsChanged"));
    info->setValue(QStringLiteral("windowID"), QString::number(window.id));
    reportBounds(window, info);
    m_report(info);
}

// Measured from the top left, unlike the frame in the reports. An empty rectangle means that no
// window is open; otherwise both attributes are there, because open() stores them on every window.
QRectF SimulatedFileMaker::frontFrame() const
{
    if (m_windows.isEmpty())
        return {};
    const AXNodePtr &node = m_windows.last().node;
    return {node->stored(ax::kPosition)->toPoint(), node->stored(ax::kSize)->toSize()};
}

void SimulatedFileMaker::reportBounds(const Window &window, const toolkit::DictionaryPtr &info) const
{
    // The plug-in reports the Cocoa frame: y counts upward from the bottom of the main screen.
    const QRectF frame(window.node->stored(ax::kPosition)->toPoint(), window.node->stored(ax::kSize)->toSize());
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal screenHeight = screen ? screen->geometry().height() : 0.0;
    info->setValue(QStringLiteral("x"), QString::number(frame.x()));
    // On a screen 1080 high, a window at y 80 and 600 high ends at 680, so the reported y is 1080
    // - 680 = 400. Without a screen the height counts as 0 and y turns negative.
    info->setValue(QStringLiteral("y"), QString::number(screenHeight - frame.bottom()));
    info->setValue(QStringLiteral("w"), QString::number(frame.width()));
    info->setValue(QStringLiteral("h"), QString::number(frame.height()));
}

void SimulatedFileMaker::report(const Window &window)
{
    auto info = std::make_shared<toolkit::Dictionary>();
    info->setValue(QStringLiteral("dataIdentifier"), QStringLiteral("windowEvent"));
    info->setValue(QStringLiteral("command"), QStringLiteral("becomeMainWindow"));
    info->setValue(QStringLiteral("windowID"), QString::number(window.id));
    reportBounds(window, info);
    info->setValue(QStringLiteral("windowTitle"), title(window.kind));
    info->setValue(QStringLiteral("language"), QStringLiteral("en"));
    // A document window is reported with its file and layout, any other window with its nib name
    // instead. Numbers travel as text.
    if (window.kind == Kind::Document) {
        info->setValue(QStringLiteral("class"), QStringLiteral("FMDocWindowCocoa"));
        info->setValue(QStringLiteral("FilePath"), QStringLiteral("file:/Users/dev/Invoices.fmp12"));
        info->setValue(QStringLiteral("FileName"), QStringLiteral("Invoices"));
        info->setValue(QStringLiteral("PluginVersion"), QStringLiteral("3000024"));
        info->setValue(QStringLiteral("WindowName"), QStringLiteral("Invoices"));
        info->setValue(QStringLiteral("LayoutName"), QStringLiteral("Invoice List"));
        info->setValue(QStringLiteral("LayoutTableName"), QStringLiteral("Invoices"));
        info->setValue(QStringLiteral("WindowMode"), QString::number(m_windowMode));
    } else {
        info->setValue(QStringLiteral("class"), QStringLiteral("NSWindow"));
        info->setValue(QStringLiteral("nibName"), function(window.kind, m_version));
    }
    m_report(info);
}

AXNodePtr SimulatedFileMaker::list(const AXNodePtr &parent, const QString &role, const QString &name)
{
    const AXNodePtr node = titled(parent->append(role), name);
    node->store(ax::kFocused, AXValue::boolean(false));
    node->onSet = [this](AXNode &n, const QString &attribute, const AXValue &value) {
        // Focus is the one attribute a client may set on such a list.
        if (attribute != ax::kFocused)
            return axerror::kAttributeUnsupported;
        n.store(ax::kFocused, value);
        if (value.toBool()) {
            // The handler gets a plain reference, while the attribute needs an owning pointer.
            // Keys look up this element to say where a paste goes; setting the focus to false
            // leaves it in place.
            m_app->store(ax::kFocusedUIElement, AXValue::element(n.shared_from_this()));
            log.append(QStringLiteral("focus ") + titleOf(n));
        }
        return axerror::kSuccess;
    };
    return node;
}

// The callback stores the choice in a member of this class. The node's own flag lasts until the
// next rebuild, which marks the row again from that member through isSelected.
void SimulatedFileMaker::appendSelectableRow(const AXNodePtr &table, const QStringList &texts, bool isSelected,
                                             std::function<void()> selected)
{
    const AXNodePtr row = table->append(QStringLiteral("AXRow"));
    row->store(ax::kSelected, AXValue::boolean(isSelected));
    for (const QString &text : texts)
        row->append(QStringLiteral("AXStaticText"))->store(ax::kValue, AXValue::string(text));
    row->onSet = [selected = std::move(selected)](AXNode &n, const QString &attribute, const AXValue &value) {
        if (attribute != ax::kSelected)
            return axerror::kAttributeUnsupported;
        n.store(ax::kSelected, value);
        // Deselecting a row changes its flag but does not run the callback.
        if (value.toBool())
            selected();
        return axerror::kSuccess;
    };
}

void SimulatedFileMaker::addButtons(const AXNodePtr &window, const QStringList &titles)
{
    // Buttons are placed in screen coordinates, counted from where the window stands when it is
    // built, because click() compares them with screen points.
    const QPointF origin = window->stored(ax::kPosition)->toPoint();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString name = titles.at(i);
        const AXNodePtr button = titled(window->append(QStringLiteral("AXButton")), name);
        button->store(ax::kEnabled, AXValue::boolean(true));
        // Eight buttons to a row. The tenth (i = 9) has column 1 and row 1, so it sits at 20 + 70
        // = 90 across and 500.5 + 30 = 530.5 down from the window's corner.
        button->store(ax::kPosition, AXValue::point(origin + QPointF(20.0 + 70.0 * qreal(i % 8), 500.5 + 30.0 * qreal(i / 8))));
        button->store(ax::kSize, AXValue::size(kButtonSize));
        button->onAction = [this, name](AXNode &, const QString &action) {
            if (action != ax::kPressAction)
                return axerror::kActionUnsupported;
            // Logged before press() acts, as that may open or close windows with entries of their
            // own. A mouse click on the same button is logged as a click instead.
            log.append(QStringLiteral("press ") + name);
            press(name);
            return axerror::kSuccess;
        };
    }
}

void SimulatedFileMaker::rebuild(Window &window)
{
    // Every node a client got from this window before is out of date from here on and must be
    // looked up again.
    window.node->clearChildren();
    // The focused element may have been one of the children just dropped. After a rebuild nothing
    // has the focus until a client sets it again.
    m_app->forget(ax::kFocusedUIElement);
    switch (window.kind) {
    case Kind::Document:
        list(window.node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXLayoutArea"), QStringLiteral("layout"));
        break;
    case Kind::ManageDatabase:
        buildManageDatabase(window.node);
        break;
    case Kind::ManageCustomFunctions:
        buildCustomFunctions(window.node);
        break;
    case Kind::EditCustomFunction:
        buildEditDialog(window.node);
        break;
    case Kind::ManageScripts:
    case Kind::ScriptWorkspace:
    case Kind::EditScripts:
        buildScripts(window.kind, window.node);
        break;
    case Kind::ManageThemes:
        list(window.node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"), QStringLiteral("themes"));
        addButtons(window.node, {QStringLiteral("OK"), QStringLiteral("Cancel")});
        break;
    case Kind::OccurrenceDialog: {
        const AXNodePtr field = window.node->append(QStringLiteral("AXTextField"));
        // Shows the occurrence as it is when the dialog is built; the field has no handler and
        // does not write back.
        field->store(ax::kValue, AXValue::string(selectedOccurrence));
        break;
    }
    }
}

void SimulatedFileMaker::buildManageDatabase(const AXNodePtr &node)
{
    // Static, so the handlers below can use the names without capturing them.
    static const QStringList tabs = {QStringLiteral("Tables"), QStringLiteral("Fields"), QStringLiteral("Relationships")};
    const AXNodePtr group = node->append(QStringLiteral("AXTabGroup"));
    for (int i = 0; i < tabs.size(); ++i) {
        const AXNodePtr tab = titled(group->append(QStringLiteral("AXRadioButton")), tabs.at(i));
        tab->store(ax::kEnabled, AXValue::boolean(true));
        tab->store(ax::kValue, AXValue::number(i == manageDatabaseTab ? 1 : 0));
        tab->onAction = [this, i](AXNode &, const QString &action) {
            if (action != ax::kPressAction)
                return axerror::kActionUnsupported;
            // The order matters: the rebuild reads the new tab, and it may drop the very button
            // whose handler is running, so everything that needs the captures comes before it. The
            // tab is a member and still holds when the window is closed and opened again.
            manageDatabaseTab = i;
            log.append(QStringLiteral("tab ") + tabs.at(i));
            rebuildFront();
            return axerror::kSuccess;
        };
    }
    if (manageDatabaseTab == 2) {
        // The graph's scroll bars: inside a scroll area up to FileMaker 12, in the tab group on.
        const AXNodePtr holder = m_version >= 13 ? group : group->append(QStringLiteral("AXScrollArea"));
        // One bar for each entry of graphScroll, with the value on the bar's indicator and not on
        // the bar itself.
        for (int i = 0; i < graphScroll.size(); ++i) {
            const AXNodePtr bar = holder->append(QStringLiteral("AXScrollBar"));
            const AXNodePtr indicator = bar->append(QStringLiteral("AXValueIndicator"));
            indicator->store(ax::kValue, AXValue::number(graphScroll.at(i)));
            indicator->onSet = [this, i](AXNode &n, const QString &attribute, const AXValue &value) {
                // Another attribute or a value that is not a number is refused, and neither the
                // node nor graphScroll changes.
                if (attribute != ax::kValue || value.type() != AXValue::Type::Number)
                    return axerror::kIllegalArgument;
                n.store(ax::kValue, value);
                graphScroll[i] = value.toDouble();
                log.append(QStringLiteral("scroll %1 to %2").arg(i).arg(value.toDouble()));
                return axerror::kSuccess;
            };
        }
    } else {
        // The Fields tab gets a table without rows; rows are made for the Tables tab alone.
        const AXNodePtr table = list(group->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"),
                                     manageDatabaseTab == 0 ? QStringLiteral("tables") : QStringLiteral("fields"));
        if (manageDatabaseTab == 0) {
            for (int r = 0; r < tables.size(); ++r) {
                appendSelectableRow(table, {tables.at(r), QStringLiteral("Customers"), QStringLiteral("3 fields"), QString()},
                                    r == selectedTableRow, [this, r] {
                                        // The handler looks the name up by position, so tables
                                        // must not get shorter while these rows are in use.
                                        selectedTableRow = r;
                                        log.append(QStringLiteral("select table ") + tables.at(r));
                                    });
            }
        }
    }
    addButtons(node, {QStringLiteral("OK"), QStringLiteral("Cancel")});
}

void SimulatedFileMaker::buildCustomFunctions(const AXNodePtr &node)
{
    const AXNodePtr table = list(node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"), QStringLiteral("functions"));
    for (int r = 0; r < functions.size(); ++r) {
        const CustomFunction &f = functions.at(r);
        // Parameters are joined into one cell: x and y show as "x; y". The third cell is the same
        // text for every function.
        appendSelectableRow(table, {f.name, f.parameters.join(QStringLiteral("; ")), QStringLiteral("All accounts")},
                            r == selectedFunction, [this, r] {
                                selectedFunction = r;
                                log.append(QStringLiteral("select function ") + functions.at(r).name);
                            });
    }
    // Edit is button 8 and New 9 up to FileMaker 13; New 4 and Edit 5 from FileMaker 14.
    QStringList buttons;
    // All ten get filler titles first, so that the real ones land at the right position. press()
    // goes by title, and a filler is just logged.
    for (int i = 1; i <= 10; ++i)
        buttons.append(QStringLiteral("Button %1").arg(i));
    if (m_version >= 14) {
        // The list counts from 0, hence indexes one below the button numbers.
        buttons[3] = QStringLiteral("New");
        buttons[4] = QStringLiteral("Edit");
    } else {
        buttons[7] = QStringLiteral("Edit");
        buttons[8] = QStringLiteral("New");
    }
    addButtons(node, buttons);
}

void SimulatedFileMaker::buildEditDialog(const AXNodePtr &node)
{
    // With fewer than two text fields no parameter field is made this time; refreshParameters()
    // must then find none, not the one of an earlier dialog.
    m_entryField.reset();
    // The target points into m_edit, which is a member and is assigned in place, so the pointer
    // stays good while the dialog is open.
    const auto field = [this, &node](const QString &name, QString *target) {
        const AXNodePtr f = titled(node->append(QStringLiteral("AXTextField")), name);
        if (target == &m_edit.entry)
            m_entryField = f;
        f->store(ax::kValue, AXValue::string(*target));
        f->store(ax::kFocused, AXValue::boolean(false));
        f->onSet = [this, name, target](AXNode &n, const QString &attribute, const AXValue &value) {
            // Any attribute is accepted and stored, but just the value reaches m_edit and the log.
            n.store(attribute, value);
            if (attribute == ax::kValue) {
                *target = value.text();
                log.append(QStringLiteral("set %1 \"%2\"").arg(name, value.text()));
            }
            return axerror::kSuccess;
        };
    };
    if (editDialogTextFields >= 1)
        field(QStringLiteral("name"), &m_edit.name);
    if (editDialogTextFields >= 2)
        field(QStringLiteral("parameter"), &m_edit.entry);
    // Two empty areas that hold places: the parameter table is then in the third scroll area and
    // the calculation in the fourth.
    node->append(QStringLiteral("AXScrollArea"));
    node->append(QStringLiteral("AXScrollArea"));
    m_parameterTable = node->append(QStringLiteral("AXScrollArea"))->append(QStringLiteral("AXTable"));
    // Needs both the table and, if there is one, the parameter field, so it comes after they are
    // made.
    refreshParameters();
    const AXNodePtr text = node->append(QStringLiteral("AXScrollArea"))->append(QStringLiteral("AXTextArea"));
    text->store(ax::kValue, AXValue::string(m_edit.calculation));
    text->onSet = [this](AXNode &n, const QString &attribute, const AXValue &value) {
        n.store(attribute, value);
        if (attribute == ax::kValue) {
            m_edit.calculation = value.text();
            log.append(QStringLiteral("set calculation \"%1\"").arg(value.text()));
        }
        return axerror::kSuccess;
    };
    // The two boxes act as a pair of choices on one flag. Any action on a box picks it, and the
    // boxes themselves show no value.
    for (const bool shown : {true, false}) {
        const AXNodePtr box = titled(node->append(QStringLiteral("AXCheckBox")),
                                     shown ? QStringLiteral("All accounts") : QStringLiteral("Full access only"));
        box->onAction = [this, shown](AXNode &, const QString &) {
            m_edit.visible = shown;
            log.append(QStringLiteral("check ") + (shown ? QStringLiteral("all accounts") : QStringLiteral("full access only")));
            return axerror::kSuccess;
        };
    }
    QStringList buttons;
    const int count = m_version >= 14 ? 13 : 16;
    for (int i = 1; i <= count; ++i)
        buttons.append(QStringLiteral("Button %1").arg(i));
    // Button numbers counted from 1. From version 14 on: Cancel 9, OK 10, Add 11 and Delete 13,
    // the last of 13. Before that: 12, 13, 14 and 16, the last of 16.
    const int cancel = m_version >= 14 ? 9 : 12;
    buttons[cancel - 1] = QStringLiteral("Cancel");
    buttons[cancel] = QStringLiteral("OK");
    buttons[cancel + 1] = QStringLiteral("Add");
    buttons[cancel + 3] = QStringLiteral("Delete");
    addButtons(node, buttons);
}

void SimulatedFileMaker::refreshParameters()
{
    // The dialog keeps its fields; only the rows of the parameter list are made anew.
    m_parameterTable->clearChildren();
    for (int r = 0; r < m_edit.parameters.size(); ++r) {
        const AXNodePtr row = m_parameterTable->append(QStringLiteral("AXRow"));
        row->append(QStringLiteral("AXStaticText"))->store(ax::kValue, AXValue::string(m_edit.parameters.at(r)));
        row->store(ax::kSelected, AXValue::boolean(r == m_edit.selected));
        row->onSet = [this, r](AXNode &n, const QString &attribute, const AXValue &value) {
            n.store(attribute, value);
            if (attribute == ax::kSelected && value.toBool()) {
                m_edit.selected = r;
                log.append(QStringLiteral("select parameter ") + m_edit.parameters.at(r));
            }
            return axerror::kSuccess;
        };
    }
    // Add empties the entry in m_edit, and this carries the change to the field. The pointer is
    // null when the dialog was built without that field.
    if (m_entryField)
        m_entryField->store(ax::kValue, AXValue::string(m_edit.entry));
}

void SimulatedFileMaker::buildScripts(Kind kind, const AXNodePtr &node)
{
    if (kind == Kind::ManageScripts) {
        list(node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXOutline"), QStringLiteral("scripts"));
    } else if (kind == Kind::EditScripts) {
        // The palette comes before the steps here, while in the workspace below it comes last; a
        // client that goes by position depends on this.
        list(node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"), QStringLiteral("step palette"));
        list(node->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"), QStringLiteral("steps"));
    } else {
        const AXNodePtr split = node->append(QStringLiteral("AXSplitGroup"));
        const AXNodePtr first = split->append(QStringLiteral("AXScrollArea"));
        list(first, QStringLiteral("AXOutline"), QStringLiteral("scripts"));
        // With two areas the steps share the first one with the scripts. Otherwise each list has
        // its own: 4 gives scripts, steps, list 3 and palette.
        if (workspaceScrollAreas == 2) {
            list(first, QStringLiteral("AXTable"), QStringLiteral("steps"));
        } else {
            for (int i = 2; i < workspaceScrollAreas; ++i)
                list(split->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"),
                     i == 2 ? QStringLiteral("steps") : QStringLiteral("list %1").arg(i));
        }
        list(split->append(QStringLiteral("AXScrollArea")), QStringLiteral("AXTable"), QStringLiteral("step palette"));
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons, keys and clicks

void SimulatedFileMaker::press(const QString &name)
{
    // Read once at the start, because the branches below change which window is in front.
    const Kind kind = front();
    if (kind == Kind::ManageCustomFunctions && (name == QStringLiteral("Edit") || name == QStringLiteral("New"))) {
        // New needs no selection, Edit needs one that is in the list. Clearing editDialogOpens
        // lets a test have the press logged without a dialog following.
        if (!editDialogOpens || (name == QStringLiteral("Edit") && (selectedFunction < 0 || selectedFunction >= functions.size())))
            return;
        // Starts from a blank state so that nothing of the previous dialog shows. Edit then fills
        // in a copy, which is why Cancel has nothing to undo.
        m_edit = EditState();
        if (name == QStringLiteral("Edit")) {
            const CustomFunction &f = functions.at(selectedFunction);
            m_edit.function = selectedFunction;
            m_edit.name = f.name;
            m_edit.parameters = f.parameters;
            m_edit.calculation = f.calculation;
            m_edit.visible = f.visible;
        }
        open(Kind::EditCustomFunction);
    } else if (kind == Kind::EditCustomFunction) {
        if (name == QStringLiteral("Delete")) {
            if (m_edit.selected >= 0 && m_edit.selected < m_edit.parameters.size())
                m_edit.parameters.removeAt(m_edit.selected);
            // The selection stays at its position, now the next parameter, unless the last one
            // went. With three parameters and row 2 deleted, two remain and row 1 is selected;
            // deleting a sole parameter gives -1.
            if (m_edit.selected >= m_edit.parameters.size())
                m_edit.selected = int(m_edit.parameters.size()) - 1;
            refreshParameters();
        } else if (name == QStringLiteral("Add")) {
            // An empty entry adds no row. A name that is already in the list is added again.
            if (!m_edit.entry.isEmpty())
                m_edit.parameters.append(m_edit.entry);
            m_edit.entry.clear();
            refreshParameters();
        } else if (name == QStringLiteral("OK")) {
            const CustomFunction edited{m_edit.name, m_edit.parameters, m_edit.calculation, m_edit.visible};
            // A function number of 0 or more means an existing function is edited and replaced in
            // place; otherwise the result goes to the end of the list.
            if (m_edit.function >= 0)
                functions[m_edit.function] = edited;
            else
                functions.append(edited);
            // Called after the list has changed, since closing rebuilds the function window
            // beneath from it.
            closeFront();
        } else if (name == QStringLiteral("Cancel")) {
            closeFront();
        }
    } else if (name == QStringLiteral("OK") || name == QStringLiteral("Cancel")) {
        // In the other windows both buttons do the same: they close the window, and changes made
        // there have already been applied.
        closeFront();
    }
}

void SimulatedFileMaker::key(const platform::SyntheticInput::Event &event)
{
    using EventKind = platform::SyntheticInput::Event::Kind;
    // This local name hides the method command() for the rest of the function.
    const bool command = event.modifiers & platform::SyntheticInput::Command;
    if (event.kind == EventKind::KeyUp) {
        // Releases are logged for two key codes; those of other keys are dropped without a trace.
        if (event.keyCode == 126 || event.keyCode == 65535)
            log.append(QStringLiteral("key up %1").arg(event.keyCode));
        return;
    }
    if (event.keyCode == 126 || event.keyCode == 65535) {
        log.append(QStringLiteral("key down %1").arg(event.keyCode));
    } else if (command && event.keyCode == 9) {
        const std::optional<AXValue> focused = m_app->stored(ax::kFocusedUIElement);
        // The focused element can outlast its window, because closing the last window does not
        // clear it. One that is no longer attached is logged as nothing.
        log.append(QStringLiteral("paste into ")
                   + (focused && focused->node() && focused->node()->attached() ? titleOf(*focused->node()) : QStringLiteral("nothing")));
        // No text is put into any node here; what a paste does is up to the hook.
        if (onPaste)
            onPaste();
    } else if (command && event.keyCode == 31) {
        log.append(QStringLiteral("command o"));
        // Opens the dialog from the graph's tab alone; elsewhere the key is just logged.
        if (front() == Kind::ManageDatabase && manageDatabaseTab == 2)
            open(Kind::OccurrenceDialog);
    } else if (event.keyCode == 48) {
        log.append(QStringLiteral("tab key"));
    } else if (event.keyCode == 53) {
        log.append(QStringLiteral("escape"));
        // Escape closes this one dialog and leaves other windows open.
        if (front() == Kind::OccurrenceDialog)
            closeFront();
    } else if (!command) {
        // The event carries one code point, read here as a UCS-4 text of length 1. Key presses
        // with Command that are not handled above never get here.
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&event.charCode), 1);
        // Gathers what is typed in any window, while the graph's own text starts afresh with each
        // click on the graph.
        typed += character;
        // Typing into the graph selects the occurrence whose name was typed since the last click.
        if (front() == Kind::ManageDatabase && manageDatabaseTab == 2)
            selectedOccurrence = (m_graphTyping += character);
    }
}

void SimulatedFileMaker::click(const QPoint &point)
{
    if (m_windows.isEmpty())
        return;
    // An own pointer keeps the node alive while press() closes the window it belongs to.
    const AXNodePtr window = m_windows.last().node;
    for (const AXNodePtr &child : window->children()) {
        if (child->role() != QStringLiteral("AXButton"))
            continue;
        // Just direct children of the window are looked at, and those are made by addButtons(),
        // which gives each a position and a size.
        const QRectF frame(child->stored(ax::kPosition)->toPoint(), child->stored(ax::kSize)->toSize());
        if (frame.contains(QPointF(point))) {
            const QString name = titleOf(*child);
            log.append(QStringLiteral("click ") + name);
            press(name);
            // The loop must end here, as press() may have changed or detached the children it runs
            // over.
            return;
        }
    }
    if (front() == Kind::ManageDatabase && manageDatabaseTab == 2) {
        // The next key starts a new name. Typing I, n, v after the click selects I, then In, then
        // Inv; until the first key the earlier selection stays.
        m_graphTyping.clear();
        log.append(QStringLiteral("click graph"));
    } else {
        log.append(QStringLiteral("click %1,%2").arg(point.x()).arg(point.y()));
    }
}

} // namespace fmtest
