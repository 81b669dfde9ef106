// QBSourceViewerControl: the XML source view of the clip viewer pane. A container that shows the
// shown clip's XML in its editor field xmlField (QBXMLField) with the symbol bar fieldInfo
// (QBEditFieldControls) along its top edge and two scroll bars, and ties them together: the
// caret position and the current symbol go to the bar, the bar's choice selects the symbol's
// line, the caret line is filled with the line-highlight colour and framed in a darker shade of
// it, a click at the gutter's left edge (x < 10) toggles the line's bookmark, the scroll bars
// scroll the editor, and the Edit menu's Undo and Redo reach the editor.
//
// It is the pane's QBSourceView (clipContainer.h): install() makes it the source view factory.
// The view holds no clip: bindPane gives the field the pane, setContent loads the pane's clip,
// Reset clears the undo history after a save, and the find bar's four handlers find and replace
// in the XML (texts and options from the bar; see QBSourceViewerControlFind.cpp).
//
// Layout (points, design size 659 x 600): fieldInfo 0,0 644x16 (left, top, right locked);
// xmlField 0,16 644x568 (all sides); horizontalSB 0,583 643x15 (left, right, bottom);
// verticalSB 643,0 16x584 (top, right, bottom).
//
// Opening: the field opens first (its preferences), then the view: it raises open (the host may
// bind the pane there), becomes the field's sourceViewContainer and loads the colouring of clip
// type 0. A view made inside a container that is open already opens itself on bindPane.
//
// Main thread only; Thread1 (the diagnostic find-all) is a cooperative thread on it.
#pragma once

#include "toolkit/ContainerControl.h"
#include "viewer/QBXMLField.h"
#include "viewer/clipContainer.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QBEditFieldControls;
class QPrinter;
class QScrollBar;

namespace toolkit {
class Thread;
}

class QBSourceViewerControl : public toolkit::ContainerControl, public QBSourceView {
public:
    using searchDelegate = std::function<void(QBClipSearchHeader &bar)>;

    explicit QBSourceViewerControl(QWidget *parent = nullptr);
    ~QBSourceViewerControl() override;

    // Makes this view the pane's source view (clipContainerViews::setSourceViewFactory).
    static void install();

    // -- controls
    [[nodiscard]] QBXMLField *xmlField() const { return m_xmlField; }
    [[nodiscard]] QBEditFieldControls *fieldInfo() const { return m_fieldInfo; }
    [[nodiscard]] QScrollBar *horizontalSB() const { return m_horizontalSB; }
    [[nodiscard]] QScrollBar *verticalSB() const { return m_verticalSB; }

    // Raised first when the view opens.
    std::function<void()> open;

    // -- QBSourceView
    QWidget *control() override { return this; }
    void bindPane(clipContainer *pane) override;
    void setContent() override;
    void Reset() override;
    bool updateClipForce(bool force) override;
    void loseFocus() override;
    bool showLineNumbers() override;
    bool showInvisibleCharacters() override;
    void SelectLine(int index, bool redraw) override;
    void Search(QBClipSearchHeader &bar) override;
    void SearchAgain(QBClipSearchHeader &bar) override;
    void Replace(QBClipSearchHeader &bar) override;
    void ReplaceAll(QBClipSearchHeader &bar) override;
    void loadColorSyntax(int clipType) override;
    [[nodiscard]] QString shownText() const override;
    [[nodiscard]] std::pair<qint64, qint64> selection() const override;
    void selectText(qint64 start, qint64 length) override;

    // -- find and replace
    bool Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, TextPos start);
    // Raises toolkit::RegExException for a search that gave up (QBXMLField::FindRegEx).
    bool FindRegex(const QString &pattern, bool ignoreCase, bool wrap, bool dotmatch, bool greedy, bool oneLine,
                   bool redraw, TextPos start);
    bool suggestSearch(QBClipSearchHeader &bar, const searchDelegate &retry);
    // Every "&" (and "&amp;" in any case) as "&amp;"; nothing else changes.
    [[nodiscard]] static QString cleanupReplaceString(const QString &text);
    // The text (line ends made LF) with every match of the pattern replaced; the text itself when
    // it or the pattern is empty, when the result is empty, or when the pattern does not compile.
    [[nodiscard]] static QString regExReplace(const QString &text, const QString &pattern, const QString &replacement,
                                              bool ignoreCase, bool dotmatch, bool greedy, bool oneLine);
    // Diagnostic: times a find-all of "id" and shows the result.
    void FindAll();
    // The text the last successful regular-expression find selected.
    [[nodiscard]] const QString &lastRegExResult() const { return m_lastRegExResult; }

    // -- bookmarks and the symbol hooks
    void toggleBookmark();
    void reloadBookmarks() {}
    void updateCurrentSymbol() {}

    // -- printing: the print dialog, then print(printer) on the chosen printer
    void print();
    // Every line framed page by page, then again in centred 400 x 400 boxes after a caption.
    // False when the printer could not be started.
    bool print(QPrinter &printer);
    QString PrinterSetupString; // never stored by the view

    // The caret text of a selection report: line ":" column, and " (length)" for a selection.
    [[nodiscard]] static QString selectionInfo(LineIndex line, TextPos column, TextPos length);

protected:
    void Event_Open() override;
    void Event_EnableMenuItems() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void xmlField_Open();
    void xmlField_SelChanged(LineIndex line, TextPos column, TextPos length);
    void xmlField_HighlightingComplete();
    bool xmlField_UseBackgroundColorForLine(LineIndex line, QRgb &colour);
    void xmlField_PaintBelowLine(LineIndex line, toolkit::Graphics &g, int x, int y, int width, int height);
    void xmlField_GutterClicked(LineIndex line, int x, int y);
    void fieldInfo_SymbolSelected(const DocumentSymbolPtr &symbol);
    void AddMenuHandlers();
    void placeScrollBars();
    // The next match of the bar's find text from start (-1: after the selection), selected: true
    // when found, false for a miss; none when the search gave up, which the box has told.
    std::optional<bool> findFromBar(QBClipSearchHeader &bar, TextPos start);

    QBXMLField *m_xmlField;              // child
    QBEditFieldControls *m_fieldInfo;    // child
    QScrollBar *m_horizontalSB;          // child
    QScrollBar *m_verticalSB;            // child
    std::unique_ptr<toolkit::Thread> m_thread1;
    LineIndex m_lastLine = 0;            // the caret line (from 1) handled last
    QString m_lastRegExResult;
};
