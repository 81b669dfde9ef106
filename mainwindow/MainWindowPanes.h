// MainWindowPanes: the panes of the main window that later parts of the program supply (the
// source browser, the clip viewer, the inspector, the clip lists), as the window and the clip
// list controller hold them: small interfaces owned here, and the factories that make them.
//
// Each factory starts with a stand-in that does the least the window needs:
//   browser     three source rows (clip files, history, snippets) that set the clip list's source
//   viewer      the clip's XML as read-only plain text; records the navigation history and
//               enables the toolbar as the real viewer does
//   inspector   an empty panel
//   clip lists  panes whose list loads no rows
// The folders that build the real panes install their factories at start-up; an empty factory
// puts the stand-in back. Main thread only.
#pragma once

#include "clips/QBClip.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/Dictionary.h"

#include <functional>
#include <memory>

class QBClipListBox;
class QBClipListController;
class SmartSplitter;

// The inspector: the window shows, hides and measures it; the clip viewer pane hands it each clip
// it shows.
class QBInspectorPane : public toolkit::ContainerControl {
public:
    using ContainerControl::ContainerControl;
    // The clip the viewer pane shows now (InfoPanel.Clip); null changes nothing. Ignored here.
    virtual void setClip(const std::shared_ptr<QBClip> &clip) {}
};

// The clip viewer (clipContainer).
class QBClipViewerPane : public toolkit::ContainerControl {
public:
    enum ViewModes { XMLView = 0, ClipView = 1 };
    using ContainerControl::ContainerControl;

    // Lets the user keep or drop changes of the shown clip (false: cancelled), records the clip
    // it leaves (QBSession::update), shows the clip in the view mode, appends it to the history
    // when addToHistory, and enables the toolbar's Set segments and inspector button.
    virtual bool LoadClip(const std::shared_ptr<QBClip> &clip, int viewMode, bool addToHistory) = 0;
    [[nodiscard]] virtual int viewMode() const = 0;
    // The pane that shows the current clip; null before a clip was loaded.
    [[nodiscard]] virtual QWidget *currentViewer() const = 0;
    // The clip shown; null before a clip was loaded.
    [[nodiscard]] virtual std::shared_ptr<QBClip> currentClip() const = 0;
    // Save, don't save or cancel for a changed clip; true without changes.
    virtual bool AskToSaveWhenChanged() = 0;
    // Puts the shown clip on the pasteboard through the main window's get/set controller.
    virtual void Copy(bool autoPaste) = 0;
    // Keeps the inspector (not owned; null clears it).
    virtual void setInfoView(QBInspectorPane *inspector) = 0;
    // The viewer's part of its window's menu-enabling pass, which the window runs in every pass
    // wherever the focus is (the viewer's commands are bound to the window).
    virtual void EnableMenuItems() {}
    // The keyboard goes to the view that shows the clip, once it shows it (at once, or when its
    // clip view has been drawn for it): a clip handed to the program is what the user works on
    // next. Nothing when the clip is not the one shown (its loading was cancelled).
    virtual void giveKeyboardToViewOf(const std::shared_ptr<QBClip> &clip) { (void)clip; }

    // Called after the shown clip was saved: true for a new clip file (Save As, or a clip that
    // was stored nowhere), false when it went back where it came from.
    std::function<void(bool)> saveHandler;
};

// The source browser (QBBrowserListControl).
class QBBrowserPane : public toolkit::ContainerControl {
public:
    using ContainerControl::ContainerControl;

    // The grip at the foot of the pane drags this splitter; null changes nothing.
    virtual void setSplitter(SmartSplitter *splitter) = 0;
    // Links the clip list (weakly), sets its editHandler and sends the current selection again;
    // from then on every new selection sets the list's source.
    virtual void setClipListBoxController(QBClipListController *controller) = 0;
    // Recomputes the unread counts of the history rows; with reload and a history row
    // selected, also sends that selection again.
    virtual void updateHistoryBadges(bool reload) = 0;
    // Rebuilds the tree, keeping expansion and selection when keepState.
    virtual void rebuild(bool keepState) = 0;
    // Sends the current selection again to the change handler.
    virtual void pushChangeHandler() = 0;

    // Called on a new selection of a row, before the clip list gets it: true for a clip, history
    // or snippet folder.
    std::function<void(bool)> handleSearchbar;
};

// One pane of the clip list controller: a list box that fills it, or none (the empty pane).
class QBClipListPane : public toolkit::ContainerControl {
public:
    using ContainerControl::ContainerControl;
    // The pane's list box (owned by the pane); null for the empty pane. A pane may make its list
    // when it first shows (the controller loads only the visible pane's list).
    [[nodiscard]] virtual QBClipListBox *list() const = 0;
    // The controller that owns the pane, for its list (now or when it is made).
    virtual void setClipListBoxController(QBClipListController *controller);
    // Stops a running search over the clip files (the clip-file pane); nothing elsewhere.
    virtual void spotlightKill() {}
};

namespace MainWindowPanes {

using BrowserFactory = std::function<QBBrowserPane *(QWidget *parent)>;
using ViewerFactory = std::function<QBClipViewerPane *(QWidget *parent)>;
using InspectorFactory = std::function<QBInspectorPane *(QWidget *parent)>;
// sourceType: 1 clip files, 2 history, 3 snippets, 0 the empty pane.
using ClipListFactory = std::function<QBClipListPane *(int sourceType, QWidget *parent)>;

// Each setter returns the previous factory; an empty one puts the stand-in back.
BrowserFactory setBrowserFactory(BrowserFactory factory);
ViewerFactory setViewerFactory(ViewerFactory factory);
InspectorFactory setInspectorFactory(InspectorFactory factory);
ClipListFactory setClipListFactory(ClipListFactory factory);

[[nodiscard]] QBBrowserPane *newBrowser(QWidget *parent);
[[nodiscard]] QBClipViewerPane *newViewer(QWidget *parent);
[[nodiscard]] QBInspectorPane *newInspector(QWidget *parent);
[[nodiscard]] QBClipListPane *newClipListPane(int sourceType, QWidget *parent);
// The stand-in clip-list pane, for a factory that makes only some kinds of pane itself.
[[nodiscard]] QBClipListPane *newStandInClipListPane(int sourceType, QWidget *parent);

} // namespace MainWindowPanes
