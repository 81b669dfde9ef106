// MainWindow: Quillbox's main window and the application's default window, made once at
// start-up (instance) and kept until quit; closing it only hides it.
//
// Content (1040 x 700 points at creation, minimum 700 x 140), left to right: the source browser
// (0..175), SmartSplitterBrowser (1 point at 175), the clip list (175..445), SmartSplitterList
// (1 point at 445, painted 7F7F7F), the clip viewer (446..770, all edges anchored; never
// narrower than kMinViewerWidth: a narrow window moves the splitters left, and collapses the
// browser where the list and the browser at their least widths leave too little) and the
// inspector (270 points at the right edge, shown or hidden whole: hidden, the viewer covers its
// place). The toolbar sits above the content; the search-scope bar lies across the top of the
// content while a search of two or more characters runs, and the six controls below it move
// down by its 25 points.
//
// Open wires everything once, in this order: get/set controller and its handlers, splitters
// restored from the preferences, window frame, browser-to-list link, the list's delegates, the
// viewer's save handler, search field, toolbar, second frame restore, visibility by
// "showMainWindowOnStartup", search-scope bar, inspector by "inspector_visible".
//
// Stored in the preferences: the splitter positions and collapsed flags (at every move), the
// inspector's visibility (at every toggle), the toolbar's visibility (at every close), the frame
// under "MainWindowScreen<n>..." (after every move and resize, and when it really closes).
//
// Get (EditPaste), Copy (EditCopy) and Copy and Paste into FileMaker (EditCopyAutoPaste) reach
// the viewer pane through the window whatever has the focus, and the window's enabling pass runs
// the viewer's when the focus lies elsewhere (a list, the browser).
//
// Clips reach the viewer through OpenClip (fresh: appended to the navigation history) and
// OpenClipfromSession (back and forward). Failures of the operations it calls are not caught
// here; the toolkit's event boundary hands them to the application. Main thread only.
#pragma once

#include "clipboard/GetSetController.h"
#include "mainwindow/MainWindowPanes.h"
#include "toolkit/Window.h"

#include <functional>
#include <memory>

class CanvasSmartSplitterDebugger;
class DayChangeWatcher;
class NSToolbar;
class NSToolbarSearchField;
class QBClipListController;
class QBSearchbarController;
class SmartSplitter;

class MainWindow : public toolkit::Window {
public:
    using toolbarDelegate = std::function<bool()>;
    using searchDelegate = std::function<void(const QString &text, bool active)>;

    static constexpr int kDesignWidth = 1040;
    static constexpr int kDesignHeight = 700;
    static constexpr int kInspectorWidth = 270;
    static inline const QString kNothingPastedMessage =
        QStringLiteral("The clip is on the clipboard, but no FileMaker was found to paste it into.");
    static constexpr int kSearchBarHeight = 25;
    // The viewer's least width, down to the smallest window with the inspector shown: the list
    // and then the browser yield to it, the browser by collapsing. Room for the header's name and
    // date and for a structured view's list beside its details.
    static constexpr int kMinViewerWidth = 300;

    // The single main window, made (and shown) on first use.
    static MainWindow &instance();
    // The single main window; null before it was made.
    [[nodiscard]] static MainWindow *existing();
    // Deletes the single window (tests; the program keeps it until quit).
    static void discard();
    // Puts the clip on the pasteboard through the get/set controller of the main window that
    // holds from (else the single one), never pasting it into FileMaker: the controller's
    // autopaste is left false. Nothing without a window or a clip.
    static void putOnPasteboard(const QWidget *from, const std::shared_ptr<QBClip> &clip);

    MainWindow();
    ~MainWindow() override;

    // -- own properties
    std::shared_ptr<GetSetController> WindowGetSetController; // made by Open
    NSToolbar *MainToolbar = nullptr;                           // made by Open; child
    NSToolbarSearchField *WindowSearchField = nullptr;          // made by Open; child of the toolbar
    QBSearchbarController *searchBar = nullptr;                 // made by Open; child
    searchDelegate searchHandler;
    bool searchMode = false;              // the last search text had two or more characters
    toolbarDelegate updateInspectorPane;  // the toolbar's inspector button follows the menu
    toolbarDelegate updateLeftPane;       // the toolbar's browser button follows the menu
    toolbarDelegate saveClipHandler;      // the viewer's Save; set by the viewer when it opens
    toolbarDelegate saveAsClipHandler;    // the viewer's Save As; likewise
    bool visibleOnActivate = false;       // the window is meant to be on screen

    // -- controls
    [[nodiscard]] SmartSplitter *SmartSplitterBrowser() const { return m_splitterBrowser; }
    [[nodiscard]] QBBrowserPane *theQBBrowserListControl() const { return m_browser; }
    [[nodiscard]] CanvasSmartSplitterDebugger *CanvasSmartSplitterDebugger1() const { return m_debugger; }
    [[nodiscard]] QBClipListController *theQBClipListController() const { return m_clipList; }
    [[nodiscard]] SmartSplitter *SmartSplitterList() const { return m_splitterList; }
    [[nodiscard]] QBClipViewerPane *clipViewer() const { return m_viewer; }
    [[nodiscard]] QBInspectorPane *infoView() const { return m_inspector; }

    // -- layout
    void setVisible(bool visible) override;
    void RestoreWindowPosition();
    bool toggleBrowserView();
    bool toggleInspectorVisible();

    // -- commands and clip opening
    void convertClip(const std::shared_ptr<QBClip> &clip);
    void HandleGet(const std::shared_ptr<QBClip> &clip);
    void HandleSet(bool success, const QString &flavour);
    // Shows the clip and adds it to the navigation history. A clip whose XML could not be read
    // (QBClip::isUnreadable) is not shown: the user is told why (QBUnreadableClip), and the clip
    // shown stays.
    void OpenClip(const std::shared_ptr<QBClip> &clip);
    // Shows a clip of the navigation history; false when the viewer kept its clip (or none), a
    // clip that cannot be read among them (after telling why).
    bool OpenClipfromSession(const std::shared_ptr<QBClip> &clip);
    void Paste();
    void refreshClipList();
    void updateHistoryBadges(bool reload);
    // Made by Open: at each change of date it refreshes the unread badges (the clip list of a
    // time folder with them), since Today, Yesterday and Past Week hold other clips from then on.
    [[nodiscard]] DayChangeWatcher *dayWatcher() const { return m_dayWatcher; }

    // -- search
    void handleSearch(const QString &text, bool active);
    void toggleSearchbar();
    void executeSearch(const QString &text);
    void handleSearchBar(bool enable);

    // -- menu commands (each answers true)
    bool _EditFindClip_Action();
    bool _EditPaste_Action();
    bool _FileClose_Action();
    bool _FileNewClip_Action();
    bool _SessionBack_Action();
    bool _SessionForward_Action();
    bool _ViewInspector_Action();
    bool _ViewToggleBrowserList_Action();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();

    // Work that a first clip shown would otherwise do in the user's click (the source view's
    // fonts, the clip header's), done once the window has painted itself the first time.
    static void addFirstPaintWork(std::function<void()> work);

protected:
    void Event_Open() override;
    void Event_Activate() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    void Event_EnableMenuItems() override;
    void Event_Moved() override;
    void Event_Resized() override;
    void Event_Resizing() override;

private:
    void _CreateControls0();
    void AddMenuHandlers();
    // Copy, or Copy and Paste into FileMaker, of the shown clip (EditCopy, EditCopyAutoPaste).
    bool _EditCopy_Action(bool autoPaste);
    // The focus lies in the viewer, so the viewer takes part in menu choices by itself.
    [[nodiscard]] bool viewerOnMenuChain() const;
    void HandleSave(bool reload);
    void loadSearchField();
    void RestoreSplitterPositions();
    void RestoreToolbarPosition();
    void SmartSplitterBrowser_Moved(qint64 distance);
    void SmartSplitterList_Moved(qint64 distance);
    // Keeps every pane visible at the window's present width: the list splitter stays far
    // enough left for the viewer's least width (the browser splitter yields when the list would
    // become narrower than its least), and the viewer fills the rest up to the inspector.
    void keepPanesVisible();
    // The six controls below the search-scope bar, in the order they are moved.
    [[nodiscard]] QList<toolkit::RectControl *> controlsBelowSearchBar() const;

    // -- controls (children of the content area)
    SmartSplitter *m_splitterBrowser = nullptr;
    QBBrowserPane *m_browser = nullptr;
    CanvasSmartSplitterDebugger *m_debugger = nullptr;
    QBClipListController *m_clipList = nullptr;
    SmartSplitter *m_splitterList = nullptr;
    QBClipViewerPane *m_viewer = nullptr;
    QBInspectorPane *m_inspector = nullptr;
    DayChangeWatcher *m_dayWatcher = nullptr; // child; made by Open
    bool m_firstFrame = false; // no frame was stored before this run
    // The browser collapsed to give a narrow window's viewer its least width: it comes back when
    // the window is wide enough again, unless the user moved or toggled it meanwhile.
    bool m_browserCollapsedForWidth = false;
    bool m_layingOutPanes = false; // keepPanesVisible moves the splitters
};
