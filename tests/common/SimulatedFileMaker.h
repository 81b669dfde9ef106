// SimulatedFileMaker: a FileMaker of one version as the automation meets it: an element tree in
// the platform's Accessibility model (menu bar, document window, Manage Database with its tabs,
// lists and relationship graph, Manage Custom Functions with its edit dialog, the script
// windows, Manage Themes) that reacts to menu presses, button presses and clicks, attribute
// writes and the synthetic keys that reach it while it is in front, and tells the process model
// about its front window as the companion plug-in would: which one it is, and its frame (the
// Cocoa frame, y counted upward from the bottom of the main screen).
//
// It runs in the RunningApplicationsDouble that the test installed; a test of what happens on a
// desktop turns on that model's window manager (activation arrives later, from the event loop,
// and a click into one of this program's windows makes the program the front application). Everything that reaches it is written
// to log, in order, so a sequence of the automation reads as a list of lines.
#pragma once

#include "platform/Accessibility.h"
#include "platform/SyntheticInput.h"
#include "toolkit/Dictionary.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <functional>

namespace fmtest {

class SimulatedFileMaker {
public:
    enum class Kind { Document, ManageDatabase, ManageCustomFunctions, EditCustomFunction, ManageScripts,
                      ScriptWorkspace, EditScripts, ManageThemes, OccurrenceDialog };
    struct CustomFunction {
        QString name;
        QStringList parameters;
        QString calculation;
        bool visible = true;
    };

    // A FileMaker of that major version as process pid; report carries its window reports to
    // the process model (the test's channel).
    SimulatedFileMaker(qint64 pid, int version, std::function<void(const toolkit::DictionaryPtr &)> report);
    ~SimulatedFileMaker();
    SimulatedFileMaker(const SimulatedFileMaker &) = delete;
    SimulatedFileMaker &operator=(const SimulatedFileMaker &) = delete;

    // -- windows (each comes to the front and is reported)
    void showDocumentWindow(int windowMode = 1);
    void open(Kind kind);
    void closeFront();
    // Moves the front window's top left corner there (screen coordinates, y downward) and reports
    // its new frame.
    void moveFront(const QPointF &topLeft);
    // The front window's frame in screen coordinates (y downward); empty without a window.
    [[nodiscard]] QRectF frontFrame() const;
    [[nodiscard]] Kind front() const { return m_windows.last().kind; }
    [[nodiscard]] qsizetype windowCount() const { return m_windows.size(); }

    // -- what the test sets up
    QStringList tables = {QStringLiteral("Customers"), QStringLiteral("Custody"), QStringLiteral("Invoices")};
    QList<CustomFunction> functions;
    int manageDatabaseTab = 0;              // the tab Manage Database shows
    QList<double> graphScroll = {0.25, 0.5}; // the graph's scroll bars
    int workspaceScrollAreas = 2;           // scroll areas of the Script Workspace's split group
    int editDialogTextFields = 2;           // text fields of the custom function edit dialog
    bool editDialogOpens = true;            // false: Edit and New open nothing
    QSet<QString> disabledCommands;         // menu commands shown disabled ("Manage Database", ...)
    QString selectedOccurrence;             // what the graph has selected (Command-O shows it)
    // Rebuilds the menu bar (after disabledCommands changed).
    void refreshMenus();

    // Called with every synthetic event that reaches FileMaker, before FileMaker acts on it.
    std::function<void(const platform::SyntheticInput::Event &)> onInput;
    // Called with every menu command pressed ("Copy", "Manage Database", ...), before FileMaker
    // acts on it; and at every Command-V, after it was logged. A test puts FileMaker's copy on
    // the pasteboard, or takes the pasted clip's functions into `functions`, there.
    std::function<void(const QString &command)> onCommand;
    std::function<void()> onPaste;
    // Rebuilds the front window from what the test set up (after `functions` changed).
    void refreshFront() { rebuildFront(); }

    // -- what reached it
    QStringList log;
    QString typed; // the characters typed (without modifiers), in order
    int selectedTableRow = -1;
    int selectedFunction = -1;

    [[nodiscard]] qint64 pid() const { return m_pid; }
    [[nodiscard]] int version() const { return m_version; }

    // The window functions of the kinds ("IDD_DEFINE_DATABASE", ...).
    [[nodiscard]] static QString function(Kind kind, int version);

private:
    struct Window {
        Kind kind;
        qint64 id;
        platform::AXNodePtr node;
    };
    struct EditState {
        QString name;
        QStringList parameters;
        QString entry;
        QString calculation;
        bool visible = true;
        int selected = -1;
        int function = -1; // the function edited; -1: a new one
    };

    void buildMenuBar();
    void command(const QString &name);
    void rebuild(Window &window);
    void buildManageDatabase(const platform::AXNodePtr &node);
    void buildCustomFunctions(const platform::AXNodePtr &node);
    void buildEditDialog(const platform::AXNodePtr &node);
    void refreshParameters();
    void buildScripts(Kind kind, const platform::AXNodePtr &node);
    void addButtons(const platform::AXNodePtr &window, const QStringList &titles);
    platform::AXNodePtr list(const platform::AXNodePtr &parent, const QString &role, const QString &title);
    // A row of static texts that the automation can select; selecting it runs `selected`.
    void appendSelectableRow(const platform::AXNodePtr &table, const QStringList &texts, bool isSelected,
                             std::function<void()> selected);
    void press(const QString &title);
    void key(const platform::SyntheticInput::Event &event);
    void click(const QPoint &point);
    void focusChanged();
    void report(const Window &window);
    void reportBounds(const Window &window, const toolkit::DictionaryPtr &info) const;
    void rebuildFront() { rebuild(m_windows.last()); }
    [[nodiscard]] QString title(Kind kind) const;

    qint64 m_pid;
    int m_version;
    std::function<void(const toolkit::DictionaryPtr &)> m_report;
    platform::AXNodePtr m_app;
    QList<Window> m_windows; // back to front
    qint64 m_nextWindowID = 10;
    EditState m_edit;
    platform::AXNodePtr m_parameterTable; // the edit dialog's list of parameters
    platform::AXNodePtr m_entryField;     // the edit dialog's parameter entry field
    int m_windowMode = 1;
    QString m_graphTyping; // typed into the graph since the last click into it
};

} // namespace fmtest
