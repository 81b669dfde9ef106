// vexDebugWindow: the developer's window over the FileMaker process model. Its tab
// "FileMaker Info" holds the model tree (debugObjects): one folder row per tracked FileMaker
// process, whose branches show its properties, its last menu use, its front window, its files
// and their document windows. Its tab "Log" lists the debug messages posted on the in-process
// bus while logging is on. Buttons: "On" and "Off" (logging), "Test" (posts a test message and
// adds "test"), "Show" and "Hide" (the occurrence selector, through the application's services:
// Show enabled while a FileMaker is the current one, Hide while the selector is shown), "Clear"
// (empties the log).
//
// Layout (content 312 x 686; the tab panel and its lists follow every edge, the buttons the
// bottom-right corner):
//   TabPanel1 0,0 312x640   debugObjects 0,31 312x609   debugHistory 10,38 292x592
//   btnDebugHide 6,652 52x20  btnDebugShow 62,652 52x20  btnDebugOff1 "Test" 118,652 44x20
//   btnDebugOff 166,652 44x20  btnDebugOn 214,652 38x20  btnDebugClear "Clear" 256,652 50x20
//
// The tree is built from the model when the window is made, and again on every report.
//
// The tree. Every folder row carries a tag (kind, reference): ("app", process id), and for the
// kinds "properties", "menu", "frontWindow", "fileList" the FileMakerApp, for "file" the
// FileMakerFile, for "window" the FileMakerDocWindow (counted references: a row keeps its
// object alive). Expanding a folder sets its kind's flag on its object (debugAppExpanded, ...,
// FileMakerFile::debugExpanded, FileMakerWindow::debugExpanded) and adds its rows from the model
// as it is then; a child folder whose flag is set expands at once, so a rebuild reopens every
// folder that was open. Collapsing clears only the folder's own flag. A row whose object is gone
// (a process that ended since the last rebuild) adds nothing.
//
// The window observes the bus from construction until it closes: "AnalyseApplicationEvaluations",
// "AnalyseMenuNotification", "AnalyseTabViewNotification" and "AnalyseWindowNotification" (any
// letter case) rebuild the tree; "DebugMessage" adds its text to the log while logging is on.
// The frame is read from "vexDebugWindow.Top/Left/Width/Height" at construction (stored from the
// layout when there is none; a top below 0 becomes 100) and stored when the window closes.
//
// The window stays open once opened (it used to close itself in its Open event, which left it
// unusable); Ctrl+W and Escape close it, as its title bar's button does. At most one window exists (instance); closing it deletes it, and the next one starts
// empty with logging off. Main thread only.
#pragma once

#include "app/NotificationObserver.h"
#include "toolkit/Listbox.h"
#include "toolkit/TabPanel.h"
#include "toolkit/Timer.h"
#include "toolkit/Window.h"

#include <QColor>
#include <QString>
#include <functional>

namespace toolkit {
class PushButton;
} // namespace toolkit

class vexDebugWindow : public toolkit::Window {
public:
    static inline const QString kFramePrefix = QStringLiteral("vexDebugWindow.");

    // The model tree: raises its expand, collapse and paint events through the window.
    class ObjectList : public toolkit::Listbox {
    public:
        ObjectList(QWidget *parent, vexDebugWindow *window);
        // Bold text in column 0 of the row.
        void setRowBold(int row, bool bold);
        [[nodiscard]] bool RowBold(int row) const;

    protected:
        void Event_ExpandRow(int row) override;
        void Event_CollapseRow(int row) override;
        bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override;
        bool Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y) override;

    private:
        vexDebugWindow *m_window; // owns the list
    };

    // The tab panel: tells the window when another tab is chosen.
    // The open window, or a new one, shown.
    static vexDebugWindow &instance();
    // The open window; null when none is.
    [[nodiscard]] static vexDebugWindow *existing();

    ~vexDebugWindow() override;

    // -- properties
    QColor colorTXTSelected = QColor(0, 0, 0); // text of the selected row of debugObjects
    bool debugFlag = false;                    // logging is on
    NotificationObserver observer;

    // -- controls
    toolkit::PushButton *btnDebugClear = nullptr;
    toolkit::PushButton *btnDebugOff = nullptr;
    toolkit::PushButton *btnDebugOn = nullptr;
    toolkit::Timer WindowUpdater; // 1000 ms, off, no action
    toolkit::PushButton *btnDebugHide = nullptr;
    toolkit::PushButton *btnDebugShow = nullptr;
    toolkit::TabPanel *TabPanel1 = nullptr;
    ObjectList *debugObjects = nullptr;
    toolkit::Listbox *debugHistory = nullptr;
    toolkit::PushButton *btnDebugOff1 = nullptr; // "Test"

    // -- handlers
    void btnDebugClear_Action();
    void btnDebugOff_Action();
    void btnDebugOn_Action();
    void WindowUpdater_Action();
    void btnDebugHide_Action();
    void btnDebugShow_Action();
    void btnDebugOff1_Action();
    void debugObjects_ExpandRow(int row);
    void debugObjects_CollapseRow(int row);

    // -- operations
    // "lastMenuKeyCode: " then the glyphs of the modifiers held (⌘ ⇧ ⌥ ^) and the key's name in
    // upper case.
    [[nodiscard]] static QString debugLastMenuKeyCode(qint64 keyCode, bool command, bool shift, bool option,
                                                      bool control);
    void LoadWindowPrefs();
    void SaveWindowPrefs();
    void vexDebugAddHistory(const QString &message);
    void vexDebugUpdateObjectList();
    // Show and Hide by whether there is a FileMaker to follow and whether the selector is shown.
    void updateSelectorButtons();
    void GotNotification(const platform::Notification &notification);

protected:
    vexDebugWindow();
    void Event_Open() override;
    void Event_Activate() override;
    void Event_Close() override;

private:
    // Shows the list of the tab chosen, hides the other.

    bool m_closed = false;
};
