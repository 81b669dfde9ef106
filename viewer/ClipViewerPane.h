// ClipViewerPane: the clip viewer pane of the main window (the concrete clipContainer): one clip
// at a time, in the XML source view (mode 0) or in the structured clip view of its type (mode 1),
// under the clip's info header and, while it is asked for, the find and replace bar.
//
// What it owns, for its whole life: the info header, the find bar, the analysis timer, the nine
// views and, through clipContainer, the clip text manipulator. The inspector is held weakly.
// Each view is made when it is first shown, or when a command reaches it (the source view's
// options, Go to Line), hidden at 0, 0 in its own size and opened at once; until then a start
// pays nothing for views the user has not asked for. Once made, a view is kept.
//
// The view shown (currentViewer): the XML viewer with no clip or in mode 0; in mode 1 the viewer
// of the clip's type, the XML viewer for the types without one (0, 10, 11, 12); none while that
// view has not been made.
//
// Geometry: the header is 140 points high at the top; the find bar lies right below it while it
// is shown (findMode); the current view fills the rest, full width. Every view is locked on all
// four edges, so it follows the pane's resizes.
//
// Loading (LoadClip): a clip still being read for showing (QBClipOpening) is dropped, since this
// one was asked for after it; the ask-to-save rule next (a refusal changes nothing); then the
// clip left refreshes its navigation entry, the new one is appended when asked, gets
// HandleSetDirty as its dirty handler and its analysis is started; the source view renders at
// once, the clip view once the analysis has ended (the timer polls the clip every 50 ms and
// stops then); a structured view stays hidden until that drawing, so that a view drawn for the
// clip before shows none of its rows under the new clip's name. A clip view drawn while the analysis runs (a switch of view meanwhile) shows the
// objects made so far and takes the user's clicks and keys; the drawing at the analysis's end
// then keeps the selection, the current row and the scroll position and adds the rows of the
// objects made since. Only what the user did in the clip shown is kept: a view last drawn for
// another clip (the one before, of the same type) starts at its first row.
//
// Change flags: isDirtySourceView is set by the source view's edits; writing the view's text
// into the clip (switching to the clip view, copying, saving) clears it only when the clip took
// the text: text the clip refuses keeps the mark, so a later copy or save refuses again instead
// of handing on the clip's older document as if it were the edit. A mark left while a clip view
// has since changed the clip (sourceViewHasRendered false: the editor's text is out of date and
// will be reloaded) is dropped at the next write.
//
// Find and replace: every load and switch points the bar's four handlers at the view shown, and
// clears the ones that view has no operation for, so no action reaches a hidden view; the clip
// views without a find of their own replace all through the pane's own ReplaceAll.
//
// Saving: SaveClip writes the clip back to its file, history row or snippet row; a clip with no
// home is saved as a new clip file where the user chooses, as SaveAsClip always does; from then
// on the pane shows a file clip bound to that file. Either way the clip view is drawn again,
// keeping its selection, once the saved clip's new analysis has ended, so that the views edit
// the objects the clip now holds. revertClip, for a changed clip, asks whether to throw the
// changes away (kRevertMessage; Revert or Cancel, Cancel the default) and then shows the clip
// as stored: a file clip's file read again, a history or snippet clip's row read again.
// AskToSaveWhenChanged offers Save, Don't Save and Cancel for a changed clip.
//
// Menus: the pane binds its fifteen commands to its window when it opens, and the window runs
// EnableMenuItems in every enabling pass. The view mode is stored under "viewmode" when the pane
// closes and restored when it opens. Main thread only.
#pragma once

#include "clips/QBClipObject.h"
#include "viewer/clipContainer.h"

#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class MainWindow;
class QBClipInfoHeader;
class QBClipSearchHeader;
class XMLContainer;

namespace toolkit {
class ContainerControl;
class Listbox;
class Timer;
}

class ClipViewerPane : public clipContainer {
public:
    static constexpr int kDesignWidth = 817;
    static constexpr int kDesignHeight = 700;

    explicit ClipViewerPane(QWidget *parent = nullptr);
    ~ClipViewerPane() override;

    // Makes this pane the main window's clip viewer.
    static void install();
    // The preferences window's editor pane follows the two source-view options that the View
    // menu flips (its UpdateEditorPane, which does nothing while that window is not open). The
    // preferences window plugs it; empty until then. Returns the previous hook.
    using EditorPaneUpdate = std::function<void()>;
    static EditorPaneUpdate setEditorPaneUpdate(EditorPaneUpdate update);

    // -- QBClipViewerPane
    bool LoadClip(const std::shared_ptr<QBClip> &clip, int mode, bool addToSession) override;
    [[nodiscard]] int viewMode() const override { return m_viewMode; }
    [[nodiscard]] QWidget *currentViewer() const override;
    bool AskToSaveWhenChanged() override;
    // At a quit that nobody watches: the changed clip written to a new clip file of its own
    // ("<name> (unsaved changes).<type>"), beside its file, else in the clips folder (for a clip
    // without a file the only place), said in the log with the file's path. Source text that is
    // no valid clip (typed up to an unfinished tag) is kept as typed in a new text file there,
    // "<name> (unsaved text).xml". Never over a file that is there; asks nothing.
    void keepChangesUnattended();
    void Copy(bool autoPaste) override;
    void setInfoView(QBInspectorPane *inspector) override;
    void EnableMenuItems() override;
    void giveKeyboardToViewOf(const std::shared_ptr<QBClip> &clip) override;

    // -- clipContainer
    [[nodiscard]] std::shared_ptr<QBClip> clip() const override { return m_clip; }
    [[nodiscard]] QBSourceView *XML_Viewer() const override;
    void HandleSetDirty(bool dirty) override;
    void AdjustViewerPosition() override;
    void switchView(int mode) override;
    void ToggleSearchHeader(bool show) override;
    void ReplaceAll(QBClipSearchHeader &bar) override;

    // -- the rest of the pane's operations
    // The shown clip (also handed to the inspector).
    void setClip(const std::shared_ptr<QBClip> &clip);
    [[nodiscard]] QBInspectorPane *infoView() const { return m_infoView; }
    // Renders the current view again; with reloadStrings the FileMaker text dictionaries are
    // filled again first.
    virtual void RefreshClipView(bool reloadStrings);
    virtual bool SaveClip();
    virtual bool SaveAsClip();
    virtual void revertClip();
    static inline const QString kRevertMessage = QStringLiteral("Do you want to revert to the saved version of this clip?");
    static inline const QString kRevertExplanation = QStringLiteral("Your changes will be lost.");
    static inline const QString kRevertButton = QStringLiteral("Revert");
    // Writes text (the Edit menu gives the clip's XML) into a temporary file for the external
    // editor (QBExternalEditor).
    virtual void OpenInExternalEditor(const QString &text);
    virtual void ShowInfoHeader();
    // Shows the go-to-line dialog for the source view; false without one.
    bool goToLineWindowVisible();
    // Performs a toolbar item's action by its name ("Get", "Set", "Save", "SaveAs", "Back",
    // "Forward"; letter case ignored); other names do nothing.
    virtual void toolbarAction(const QString &itemName);

    // -- where the current view goes (points)
    [[nodiscard]] int viewerTop() const;
    [[nodiscard]] int viewerHeight() const;

    // -- children
    [[nodiscard]] QBClipInfoHeader *infoHeader() const { return m_infoHeader; }
    [[nodiscard]] QBClipSearchHeader *searchHeader() const { return m_searchHeader; }
    [[nodiscard]] toolkit::Timer *updateObjectsTimer() const { return m_timer; }
    // The XML viewer and the structured viewer of a slot; null while not made.
    [[nodiscard]] XMLContainer *xmlContainer() const { return m_xmlViewer; }
    [[nodiscard]] QBClipTypeViewer *viewer(QBClipTypeViewer::Slot slot) const;
    // The source view, made when it is not yet (for the commands that act on it).
    [[nodiscard]] QBSourceView *sourceView();

protected:
    void Event_Open() override;
    void Event_Close() override;
    // The viewer goes under the info header as high as it is once the controls followed the new
    // size (the header may have grown or shrunk with its width).
    void resizeEvent(QResizeEvent *event) override;

private:
    // -- opening
    void InitializeViewMode();
    void InitializeInfoHeader();
    void InitializeWindows();
    void InitializeSearchHeader();
    void AddMenuHandlers();
    // The source view while the XML viewer is the view shown with a clip; else none.
    [[nodiscard]] QBSourceView *shownSourceView() const;
    // Runs the shown source view's own handler of a menu command (Undo, Redo), wherever the
    // focus is in the window; false when no source view is shown or it has no such handler.
    bool passToShownSourceView(const QString &itemName) const;
    // Runs the shown source view's enabling pass; with none shown, Undo and Redo are off.
    void enableSourceViewItems() const;
    // Runs the preferences window's hook (setEditorPaneUpdate), if one is plugged.
    static void updateEditorPane();

    // -- the views, made on first use
    [[nodiscard]] QBClipTypeViewer &madeViewer(QBClipTypeViewer::Slot slot);
    [[nodiscard]] XMLContainer &madeXmlViewer();
    void openMadeViewer(toolkit::ContainerControl &v);

    // -- showing
    // The slot of the view shown now; none for the XML viewer.
    [[nodiscard]] std::optional<QBClipTypeViewer::Slot> currentSlot() const;
    // The view shown now, when it has been made.
    [[nodiscard]] toolkit::ContainerControl *current() const;
    // The view shown now, made when it is not yet.
    [[nodiscard]] toolkit::ContainerControl &madeCurrent();
    // Starts the clip's analysis; the clip view is drawn anew (row 0 selected) when it ends,
    // unless the view was drawn while it ran: then the drawing keeps the user's selection.
    void analyse();
    // Draws the clip view anew when the analysis running now has ended.
    void renderWhenAnalysed();
    void Render(int mode, bool keepSelection);
    void updateObjectsTimer_Action();
    void loadSearchSettings();

    // -- the place a switch of view carries over (element numbers: ClipTools::VisitElements)
    // The object list of the clip view shown, once it was drawn for the clip shown and the
    // clip's analysis has ended, or while it runs when its rows were drawn from the objects made
    // so far; else none.
    [[nodiscard]] toolkit::Listbox *shownObjectList() const;
    // The elements of the objects selected in the clip view shown, in order.
    [[nodiscard]] QList<qsizetype> selectedElements() const;
    // The elements on the lines of the source view's selection (the caret's line without one).
    [[nodiscard]] QList<qsizetype> elementsAtSourceSelection() const;
    // Selects in the source view the whole lines from the first of the elements to the last;
    // while the view still loads its text, once it has it.
    void selectElementsInSource(const QList<qsizetype> &elements);
    // Selects in the clip view the objects of m_placeForClipView (then emptied); when none of
    // them is an object there, the selection stays.
    void selectPlaceInClipView();
    // Gives the keyboard to the view shown: the list of the clip's objects in a clip view, else
    // the first of its controls that a click and Tab would give it (the XML area).
    void giveKeyboardToView();
    // Gives the keyboard to the view of m_keyboardForClip once it is shown (then forgets it).
    void giveKeyboardWhenShown();

    // -- writing the source view's text into the clip
    struct Written {
        bool made = false;    // the text went to the clip (accepted or not)
        bool accepted = true; // the clip took it (true when nothing was written)
    };
    // Writes the source view's pending text (isDirtySourceView) into the clip, in either mode.
    Written writeSourceView();
    // Step W of the saving operations: the write, the re-analysis after it, and the refusal's
    // beep and message. False when the clip refused the text.
    bool writePendingSourceText();
    void refuseInvalidClip();
    void showSavedClip(const std::shared_ptr<QBClip> &saved, bool newFile);

    [[nodiscard]] MainWindow *mainWindow() const;

    // -- children (owned through Qt)
    QBClipInfoHeader *m_infoHeader;
    QBClipSearchHeader *m_searchHeader;
    toolkit::Timer *m_timer;
    std::array<QBClipTypeViewer *, 8> m_viewers{}; // by Slot; each made on its first use
    XMLContainer *m_xmlViewer = nullptr;           // made on its first use

    // -- state
    std::shared_ptr<QBClip> m_clip;
    int m_viewMode = XMLView;
    // The render when the analysis ends keeps the selection: after a save, and when the clip
    // view was drawn while the analysis ran. A new analysis clears it.
    bool m_renderKeepsSelection = false;
    // By slot: whether the view was drawn for the clip shown, from its objects. A view drawn for
    // the clip before still holds that clip's selection and scroll position, which a render of
    // the clip shown must not keep: a new clip starts with its own (a save, even as a new file,
    // shows the same clip and keeps them). LoadClip clears them all.
    std::array<bool, 8> m_drawnForClip{};
    QList<qsizetype> m_placeForClipView;  // the elements the clip view's next drawing selects
    // The elements the source view selects once its text is loaded (a big clip's text is made
    // between events after a switch to the source view).
    QList<qsizetype> m_placeForSourceView;
    // The objects a save's new analysis replaces, kept alive until the view is drawn on the new
    // ones: an edit typed meanwhile still reaches the clip's XML through the editor's object.
    QBClipObjectList m_replacedObjects;
    QPointer<QBInspectorPane> m_infoView; // not owned; the window owns the inspector
    std::weak_ptr<QBClip> m_keyboardForClip; // its view takes the keyboard once shown (a hand-over)
};
