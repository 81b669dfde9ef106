// vexWindow: the occurrence selector, a small window floating above every application with four
// tabs over the FileMaker file in front: its table occurrences ("Tbls", from the schema cache,
// narrowed by a base table and a search text), the fields of one occurrence ("Flds"), the fields
// on FileMaker's current layout ("LytFlds") and the named objects of that layout ("LytObjs").
// A click on a name types it into FileMaker; a plain click on an occurrence while Manage
// Database is not in front opens that occurrence's fields instead.
//
// Following FileMaker (GotNotification): the window is registered on the bus from its opening to
// its close. It refreshes on FileMaker's file, window and cache changes, and shows, hides and
// places itself at the right edge of FileMaker's front window by that window's function.
//
// Off the screen: the window is parked instead of being moved far below the screen; parked, it
// is hidden and its top reads kOffScreenTop. Visible() is the user's visibility (the debug
// window's Show and Hide), which parking does not change: the window is on screen when it is
// visible and not parked.
//
// Typing reaches FileMaker only while FileMaker is the front application. When the window holds
// the keyboard (one of its controls has the focus, or a click into it made this program the
// front application), it gives the keyboard back to FileMaker first and types once FileMaker's
// activation has arrived; when it does not arrive within kTypingWaitMs, nothing is typed and a
// help tag says so.
//
// Frame: stored under "vexWindow.Top/Left/Width/Height" when it closes on screen, restored (and
// pulled onto the screen) when it opens. Closing the window closes it (a new one comes through
// instance()); it never ends the application.
//
// At most one window exists (instance); closing it deletes it. Main thread only.
#pragma once

#include "app/NotificationObserver.h"
#include "filemaker/FileMakerAutomator.h"
#include "toolkit/Timer.h"
#include "toolkit/Window.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QString>

class FileMakerApp;
class vexSearchController;

namespace toolkit {
class Listbox;
class PopupMenu;
class PushButton;
class TabPanel;
} // namespace toolkit

class vexWindow : public toolkit::Window {
public:
    static constexpr int kOffScreenTop = 25000;
    static constexpr int kTypingWaitMs = FileMakerAutomator::kActivationWaitMs; // as long as the automation waits
    static inline const QString kNothingTyped = QStringLiteral("Nothing was typed: FileMaker did not come to the front.");
    static inline const QString kFollowPref = QStringLiteral("OccSelectorMenu");
    static inline const QString kManageDatabase = QStringLiteral("IDD_DEFINE_DATABASE");
    // The bundle identifiers of the program and of its development environment (build settings;
    // an empty one matches no application).
    static QString ownBundleIdentifier;
    static QString developmentBundleIdentifier;

    // The open window, or a new one (visible, opened) when none is open.
    static vexWindow &instance();
    // The open window; null when none is (also once it closed, before it is deleted).
    [[nodiscard]] static vexWindow *existing();

    // -- properties
    QColor colorTXTSelected = Qt::black;
    int currentPanel = 0;
    QString fileNameOfOccurenceList;
    QString lastShowHidePrefsKey;
    QList<vexSearchController *> searchFieldControllers; // in tab order
    QString selectedTable;
    int windowTop = 0;

    // -- controls (owned by the window)
    toolkit::TabPanel *TabPanel1 = nullptr;
    toolkit::Listbox *occurrenceList = nullptr;
    toolkit::Listbox *fieldList = nullptr;
    toolkit::Listbox *layoutFieldsList = nullptr;
    toolkit::Listbox *layoutObjectsList = nullptr;
    toolkit::PopupMenu *popupBaseTables = nullptr;
    vexSearchController *searchFieldController00 = nullptr;
    vexSearchController *searchFieldController01 = nullptr;
    vexSearchController *searchFieldController02 = nullptr;
    vexSearchController *searchFieldController03 = nullptr;
    toolkit::PushButton *btnCurrentLayoutOccurrence = nullptr;
    toolkit::Timer TooltipTimer;

    // -- on and off the screen
    [[nodiscard]] bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    [[nodiscard]] bool isParked() const { return m_parked; }
    // The window's top; kOffScreenTop while parked. Setting kOffScreenTop parks the window, any
    // other value brings it back there.
    [[nodiscard]] int top() const;
    void setTopValue(int top);

    // -- operations
    void ShowHide(bool show);
    void ClearAll();
    void LoadWindowPrefs();
    void SaveWindowPrefs();
    void GotNotification(const platform::Notification &notification);
    void WindowHide(const QString &prefKey, bool save);
    void WindowShow(const QString &prefKey);
    void UpdateWindow(const QString &fileName);
    void vexPopulateOccurrenceList(qint64 pid, const QString &fileName);
    void PopulateBaseTablePopup(qint64 pid, const QString &fileName);
    void PopulateFieldList(qint64 pid, const QString &fileName, const QString &tableName);
    void PopulateLayoutFieldList(const QStringList &names);
    void PopulateLayoutObjectsList(const QStringList &names);
    // Gives FileMaker the keyboard back when the window holds it, then types text once FileMaker
    // is in front (see above).
    void typeIntoFileMaker(const QString &text);
    // Whether a name waits for FileMaker's activation.
    [[nodiscard]] bool isWaitingToType() const { return !m_typing.isEmpty(); }

    // -- control handlers
    void TabPanel1_Change();
    void popupBaseTables_Change();
    void btnCurrentLayoutOccurrence_Action();
    void TooltipTimer_Action();
    void occurrenceList_CellClick(int row, int x, int y, bool commandDown);
    void fieldList_CellClick(int row);
    void layoutList_CellClick(toolkit::Listbox &list, int row);

    ~vexWindow() override;

protected:
    vexWindow();

    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;

private:
    void place();
    void applyPresence();
    void recordHide(const QString &prefKey);
    void fillNames(toolkit::Listbox &list, const QStringList &names, const QString &filter);
    static void typeNow(const std::shared_ptr<FileMakerApp> &app, const QString &text);
    void stopTyping();
    void typingTimer_Action();

    NotificationObserver observer;
    bool m_visible = true;       // the user's visibility
    bool m_parked = false;       // moved off the screen
    bool m_fillingPopup = false; // the popup's changes are the code's own
    bool m_closed = false;
    // -- a name waiting for FileMaker's activation
    toolkit::Timer m_typingTimer;
    QString m_typing;
    qint64 m_typingPid = 0;
    QElapsedTimer m_typingSince;
};
