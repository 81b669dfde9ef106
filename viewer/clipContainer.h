// clipContainer: the clip viewer pane as its views, its headers and its dialogs see it, and the
// two kinds of view the pane shows: the per-type structured viewers (QBClipTypeViewer) and the
// XML source view (QBSourceView).
//
// The main window's pane is ClipViewerPane (ClipViewerPane.h); tests make small panes of their own.
// The pane owns one find bar, one info header and nine views, each made once, when it is first
// shown (or a command reaches it), and then only shown, hidden, placed and asked to render:
//   slot (property)  clip types in the clip view      made by
//   XMFD_Viewer      5 fields                         the factory of Slot::XMFD
//   XMFN_Viewer      6 custom functions               Slot::XMFN
//   XMLO_Viewer      7, 8 layout objects              Slot::XMLO
//   XMTH_Viewer      4 themes                         Slot::XMTH
//   XMVL_Viewer      9 value lists                    Slot::XMVL
//   XMSC_Viewer      2 scripts                        Slot::XMSC
//   XMSS_Viewer      1 script steps                   Slot::XMSS
//   XMTB_Viewer      3 tables                         Slot::XMTB
//   XML_Viewer       0, 10, 11, 12, and every clip in the source view: the source view factory
// A slot without a factory gets the stand-in: a viewer that shows the clip's summary (clipInfo),
// and a plain-text source view that writes its text back into the clip.
//
// Contract of a structured viewer (QBClipTypeViewer):
// - Made by its factory with the pane (the "Constructor"): it keeps the pane as parentContainer,
//   is a child of the pane, starts hidden with all four edges locked, at its own design size.
// - Render(pane, keepSelection): keeps the pane as cParent and fills itself from pane->clip()
//   and its clipObjects. The pane passes false, except after a save, when it draws the
//   view again on the clip's new objects and passes true, and when the analysis has ended after
//   the view was drawn while it ran (never over rows drawn for another clip): kept then, rows
//   that already stand for the clip's first objects stay as the user left them and the rows of
//   the rest are added (see QBObjectListbox); rows loaded again keep the user's place among
//   them (QBViewerControls::ListPlace). While clipObjects is still empty (the analysis runs) it
//   changes nothing: the pane renders again when the analysis has ended. It never raises:
//   failures after the pane was taken go to Debugger::dbMSGBOX. The layout-object viewer
//   ignores keepSelection.
// - Search, SearchAgain, Replace, ReplaceAll(bar): the find bar's handlers for this view; by
//   default they do nothing. Which of them the bar calls is the pane's routing, not the viewer's:
//   it binds none that does nothing, so the bar and the menu grey what the view cannot do.
// - When one of its controls gets the keyboard focus it sets the pane's focusedViewer to itself,
//   then focusedObjectInViewer to the control.
// - A change made in the view marks the clip changed (QBClip::setIsDirty(true), or setDirty()
//   where the objects must be analysed again) and clears the pane's sourceViewHasRendered, so
//   that the source view reloads its text; the value-list editors also set isDirtyClipView.
//
// Contract of the source view (QBSourceView; the XML viewer's source viewer control with its
// editor field):
// - bindPane(pane) is called once, before any text is loaded; from then on the view reads the
//   clip from pane->clip(), and every text change while the pane shows a clip sets the clip's
//   isDirtyClipBoard and the pane's isDirtySourceView to the editor's changed state.
// - setContent() loads the clip's XML (indented) with the colouring of its type, the editor
//   giving up the focus first; Reset() clears the undo history; updateClipForce(force) writes the
//   text into the clip (QBClip::setClipboard(text, true)) when it has unsaved edits or force, and
//   answers whether the clip took it (true when there was nothing to write).
// - Search, SearchAgain, Replace, ReplaceAll(bar) find in the XML text with the bar's texts and
//   options; ReplaceAll goes through pane->clipManipulator() with sourceText true.
// - SelectLine(index, redraw): beeps for an index outside 0 .. lines - 1; otherwise reveals and
//   selects the line without its line end.
//
// Everything runs on the main thread.
#pragma once

#include "mainwindow/MainWindowPanes.h"
#include "toolkit/ContainerControl.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

class QBClip;
class QBClipManipulator;
class QBClipSearchHeader;
class QBSourceView;

namespace toolkit {
class Listbox;
}

class clipContainer : public QBClipViewerPane {
public:
    explicit clipContainer(QWidget *parent = nullptr);
    ~clipContainer() override;

    // -- the shown clip (none before a clip is loaded)
    [[nodiscard]] virtual std::shared_ptr<QBClip> clip() const = 0;
    [[nodiscard]] std::shared_ptr<QBClip> currentClip() const override { return clip(); }

    // -- state that the views set
    bool isDirtySourceView = false;     // the source view holds text not yet written into the clip
    bool sourceViewHasRendered = false; // the source view shows the current clip's text
    bool isDirtyClipView = false;       // the clip view holds changes (value-list editors)
    QPointer<QWidget> focusedViewer;          // the view whose control last got the focus
    QPointer<QWidget> focusedObjectInViewer;  // that control

    // The pane's clip text manipulator, made on first use and kept for the pane's life.
    [[nodiscard]] QBClipManipulator &clipManipulator();
    // The pane's XML source view (XML_Viewer's source viewer control); none while the pane has
    // not built it. The Colors pane recolours it through this.
    [[nodiscard]] virtual QBSourceView *XML_Viewer() const { return nullptr; }

    // -- operations of the pane that its views, headers and dialogs call
    // The shown clip's dirty handler: the window's modified mark, isDirtyClipView, the menus.
    virtual void HandleSetDirty(bool dirty) = 0;
    // Places the current view below the info header (and the find bar while it is shown).
    virtual void AdjustViewerPosition() = 0;
    // Shows the clip in the XML source view (0) or in the clip view of its type (1).
    virtual void switchView(int mode) = 0;
    // Shows (and focuses the find field of) or hides the find bar.
    virtual void ToggleSearchHeader(bool show) = 0;
    // The pane's own replace-all over the shown clip's XML, for the clip views.
    virtual void ReplaceAll(QBClipSearchHeader &bar) = 0;

private:
    std::unique_ptr<QBClipManipulator> m_clipManipulator; // owned; made on first use
};

// A structured viewer of one or more clip types (see the contract above).
class QBClipTypeViewer : public toolkit::ContainerControl {
public:
    // The slots of the pane.
    enum class Slot { XMFD, XMFN, XMLO, XMTH, XMVL, XMSC, XMSS, XMTB };

    // A child of the pane, hidden, all edges locked; parentContainer := pane.
    explicit QBClipTypeViewer(clipContainer *pane);
    ~QBClipTypeViewer() override;

    virtual void Render(clipContainer *pane, bool keepSelection) = 0;
    virtual void Search(QBClipSearchHeader &bar);
    virtual void SearchAgain(QBClipSearchHeader &bar);
    virtual void Replace(QBClipSearchHeader &bar);
    virtual void ReplaceAll(QBClipSearchHeader &bar);

    // The list whose rows show the clip's objects in order (row i the clip's object i), through
    // which the pane carries the selection across a switch of view; none for a view without one.
    [[nodiscard]] virtual toolkit::Listbox *objectList() const { return nullptr; }

    QPointer<clipContainer> parentContainer; // the pane of the constructor (it owns this viewer)
    QPointer<clipContainer> cParent;         // the pane of the latest Render
};

// The XML source view (see the contract above): a control the pane embeds, plus the editor
// operations the pane and the go-to-line dialog use.
class QBSourceView {
public:
    virtual ~QBSourceView();

    // The control to embed (the view itself).
    [[nodiscard]] virtual QWidget *control() = 0;
    virtual void bindPane(clipContainer *pane) = 0;
    virtual void setContent() = 0;
    virtual void Reset() = 0;
    virtual bool updateClipForce(bool force) = 0;
    virtual void loseFocus() = 0;
    // Flip the preference (source_linenumbers, source_hiddencharacters), apply and store it.
    virtual bool showLineNumbers() = 0;
    virtual bool showInvisibleCharacters() = 0;
    virtual void SelectLine(int index, bool redraw) = 0;
    virtual void Search(QBClipSearchHeader &bar) = 0;
    virtual void SearchAgain(QBClipSearchHeader &bar) = 0;
    virtual void Replace(QBClipSearchHeader &bar) = 0;
    virtual void ReplaceAll(QBClipSearchHeader &bar) = 0;
    // The text shown and its selection (start, length), for the place a switch of view carries
    // over; a view that keeps no place answers an empty text and ignores selectText.
    [[nodiscard]] virtual QString shownText() const { return {}; }
    [[nodiscard]] virtual std::pair<qint64, qint64> selection() const { return {0, 0}; }
    // Selects the text and scrolls its start into view, unfolding what hides it.
    virtual void selectText(qint64 start, qint64 length) {}
    // Builds the highlight definition of the clip type (QBColorSyntax::colorSyntax) with the
    // colours of the moment, applies the editor colours and sets the symbol bar's clip type. A
    // view without colours (the plain-text stand-in) ignores it.
    virtual void loadColorSyntax(int clipType) {}
};

namespace clipContainerViews {

// Makes the viewer of a slot for the pane (a child of the pane).
using ViewerFactory = std::function<QBClipTypeViewer *(clipContainer *pane)>;
// Makes the source view as a child of parent (the pane's XML view container).
using SourceViewFactory = std::function<QBSourceView *(QWidget *parent)>;

// Each setter returns the previous factory; an empty one puts the stand-in back.
ViewerFactory setViewerFactory(QBClipTypeViewer::Slot slot, ViewerFactory factory);
SourceViewFactory setSourceViewFactory(SourceViewFactory factory);

[[nodiscard]] QBClipTypeViewer *newViewer(QBClipTypeViewer::Slot slot, clipContainer *pane);
[[nodiscard]] QBSourceView *newSourceView(QWidget *parent);

} // namespace clipContainerViews
