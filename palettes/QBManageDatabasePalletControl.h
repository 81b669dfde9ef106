// QBManageDatabasePalletControl: the content of the palette while FileMaker shows Manage
// Database: the table occurrences of FileMaker's context file, narrowed by a base-table popup
// and a search field, the base table and file of the occurrence under the pointer in a tooltip,
// and FileMaker selecting an occurrence on a double-click (or on Return in the search field).
//
// Layout at the design size of 300 x 520 (after the tab panel opened: its own tabs hidden, the
// page's controls 30 higher and the list 30 longer):
//   tabControlCanvas 0,0 300x20   mainTabPanel 0,20 300x500 (pages "Tab 0", "Tab 1")
//   popupBaseTables 9,39 281x16   searchFieldController 9,63 281x22   occurrenceList 9,97 281x415
//   Label2 "clipboard" on page 1, which no tab leads to.
//
// Filling: the popup holds "All Tables", a separator and one row per base table of the context
// file (PaletteFileMemory::baseTableLabel; tag: "BaseTableName" and "BaseFileName" as reported);
// the list holds the file's occurrences whose name holds the search text and, with a base table
// chosen, whose record names that base table and file; a row's tag is its table record. Both
// follow the context file on "ContextFileChanged" and "TableInfoUpdated" (GotNotification), and
// show what the model holds when the palette shows the control (showModel): opened over a
// Manage Database that FileMaker had reported before, the palette had stayed empty until the
// next report. A refill keeps the occurrence the user selected selected while it is listed.
//
// The search field shows one file's memory (fileShown). A "ContextFileChanged" that names that
// same file again (FileMaker reports its windows often) leaves the field alone: the text the
// user is typing, not yet recorded, and its selection stay; the recent list is handed over again.
//
// Per-file memory (PaletteFileMemory, key searchIndex() = 1): the search text of the last
// finished edit, the distinct texts searched (the field's recent searches, oldest first) and the
// popup row last chosen. A stored row that is no longer a row to choose (the file lost base
// tables) selects "All Tables", so the list stays complete. Rebuilding the popup never runs the
// popup's change handler, so a refill cannot store a row or refresh in a loop.
//
// Owned by the palette window for its whole life. Main thread only.
#pragma once

#include "app/NotificationObserver.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <memory>

class FileMakerFile;
class NSSearchFieldControl;
class PalletTabPanel;
class UITooltipTimer;
class QLineEdit;

namespace toolkit {
class Label;
class Listbox;
class PopupMenu;
class TabPanel;
} // namespace toolkit

class QBManageDatabasePalletControl : public toolkit::ContainerControl {
public:
    static constexpr int kDesignWidth = 300;
    static constexpr int kDesignHeight = 520;
    static inline const QString kTabLabel = QStringLiteral("Table Occurences");

    explicit QBManageDatabasePalletControl(QWidget *parent = nullptr);
    ~QBManageDatabasePalletControl() override;

    // -- controls (owned by their Qt parents)
    toolkit::TabPanel *mainTabPanel = nullptr;
    toolkit::Label *Label2 = nullptr;
    toolkit::Listbox *occurrenceList = nullptr;
    toolkit::PopupMenu *popupBaseTables = nullptr;
    NSSearchFieldControl *searchFieldController = nullptr;
    PalletTabPanel *tabControlCanvas = nullptr;
    UITooltipTimer *TooltipTimer = nullptr;

    // -- properties
    int lastTooltipRow = -1; // the row the hover tooltip was last armed for; -1 none
    [[nodiscard]] static constexpr qint64 searchIndex() { return 1; }
    [[nodiscard]] QString lastSearch() const { return m_lastSearch; }

    // -- the bus, passed on by the palette window while this control applies
    void GotNotification(const platform::Notification &notification);
    // Fills the control from the model as it is now (the context file's memory, base tables and
    // occurrences, as "ContextFileChanged" does): the palette window shows the control.
    void showModel();

    // -- control handlers
    void mainTabPanel_Open();
    void tabControlCanvas_Open();
    void occurrenceList_MouseMove(int x, int y);
    void occurrenceList_MouseExit();
    void occurrenceList_DoubleClick();
    void popupBaseTables_Change();

    // -- the lists
    void RefreshBaseTablePopup();
    void RefreshOccurrenceList();
    void ClearAll();

    // -- the search field and the per-file memory
    void searchAction(const QString &text);
    bool UpdateRecentSearches(QLineEdit &editor);
    void commitSearchAction(const QString &key, const QString &text);
    void RestoreRecentSearches();
    void RestoreSelectedTable();
    void UpdateSelectedTable();

protected:
    void Event_Open() override;

private:
    void placePageControls(); // the page's controls at their places for the control's size
    // The "ContextFileChanged" sequence: the file's memory (unless the field shows that file
    // already), its base tables, its occurrences.
    void followContextFile();

    QString m_lastSearch;       // the text of the last finished edit (any file)
    std::weak_ptr<FileMakerFile> m_fileShown; // the file whose memory the search field holds
    bool m_fillingPopup = false; // the popup is being rebuilt: its changes are the code's own
};
