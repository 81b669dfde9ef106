// QBViewerControls: what the structured viewers share: the preview canvas with its owner's focus
// and mouse handlers, the focus report to the pane, and the loading of one row per clip object.
#pragma once

#include "clips/QBClipObject.h"
#include "ui/UIPreviewCanvas.h"

#include <QColor>
#include <QRect>

#include <QString>
#include <functional>
#include <optional>

class QBClip;
class QBClipTypeViewer;
class clipContainer;
class QBObjectListbox;
class UISplitter;
class UIListBoxSource;
class UIListbox;

// The preview canvas of a viewer: a UIPreviewCanvas whose GotFocus and MouseDown go to its owner.
class QBViewerPreviewCanvas : public UIPreviewCanvas {
public:
    using UIPreviewCanvas::UIPreviewCanvas;

    std::function<void(QBViewerPreviewCanvas &)> gotFocusHandler;
    std::function<bool(QBViewerPreviewCanvas &, int x, int y)> mouseDownHandler;

    // Shows the label (showLabel on) and repaints at once.
    void showLabelNow(const QString &text);

protected:
    void Event_GotFocus() override;
    bool Event_MouseDown(int x, int y) override;
};

namespace QBViewerControls {

// The layout every object list of the viewers shares: locked to all four edges, a heading row,
// rows of 20 points, several selectable, reordered by dragging but not dragged out, not sorted,
// a border and a vertical scroll bar, text at 11 points, its Edit-menu handlers bound.
void setUpObjectList(QBObjectListbox &list, int columns, const QString &widths, const QString &prefsName,
                     bool columnsResizable, bool hierarchical);
// The field lists: four resizable columns "20,30,100,*", flat.
void setUpFieldList(QBObjectListbox &list, const QString &prefsName);

// The pane's focusedViewer becomes the viewer, then its focusedObjectInViewer the control.
// Raises the toolkit's nil-object error without a pane (parentContainer).
void reportFocus(QBClipTypeViewer &viewer, QWidget *control);

// The row a list viewer's Render selects: with keepSelection the one in selectedID, else row 0
// (selectedID becoming -1 meanwhile).
[[nodiscard]] qint64 chooseRow(qint64 &selectedID, bool keepSelection);
// The clip of the pane; raises the toolkit's nil-object error without a pane or a clip.
[[nodiscard]] std::shared_ptr<QBClip> paneClip(const clipContainer *pane);

// The title of an object's row; raises an error for an object of another class than the list's.
using TitleOf = std::function<QString(const QBClipObjectPtr &object)>;

// The object at position among the objects of the pane's clip, once its analysis has ended; none
// while an analysis runs, without a pane or a clip, and for a position outside the objects. An
// editor whose object the clip has let go (a save analyses the clip anew) edits this one, the
// object the clip now holds for the same element, until the view is drawn again.
[[nodiscard]] QBClipObjectPtr analysedObject(const clipContainer *pane, qint64 position);

// Loads one row per object into the list, in order, titled by titleOf, with the object's
// position as id (each row made when first read: QBObjectListbox::loadRowsOf), then selects the
// row chosen (a row the list does not have selects nothing). Every object is checked before the
// list changes, so an object of another class leaves the list as it was.
void loadObjectRows(QBObjectListbox &list, const QBClipObjectList &objects, qint64 chosen, const TitleOf &titleOf);

// Where the user is in a list: the rows selected, the current row and the scroll position (to the
// pixel), with the groups open then; taken before the list's rows are loaded again and given back
// after, where the new rows stand for the same entries (the same clip drawn again after its
// analysis or a save). Rows are known by their models' ids, so a row found again is the same
// entry whatever opened or closed above it.
class ListPlace {
public:
    explicit ListPlace(const UIListbox &list);
    // Opens the groups that were open, selects the rows that were selected (raising the list's
    // selection change as the user's own selection does), makes the current row current again
    // and scrolls where the list was. Answers whether a row is selected again.
    bool restore(UIListbox &list) const;

private:
    QList<qint64> m_open;     // the ids of the open groups, in row order
    QList<qint64> m_selected; // the ids of the selected rows, in row order
    std::optional<qint64> m_current;
    int m_scroll = 0;
};

// The course of a list viewer's Render once it has handed the pane to its list: chooses the row
// (chooseRow; when the selection is kept and the list has selected rows, those rows), takes the
// pane's clip, stops while its objects are still empty, loads one row per
// object and selects the chosen row (selectedID holding it), then runs after (when given). A
// failure anywhere goes to the silent diagnostic hook under the class's name.
void renderObjectRows(const char *className, QBObjectListbox &list, const clipContainer *pane, bool keepSelection,
                      qint64 &selectedID, const TitleOf &titleOf, const std::function<void()> &after = {});

// Raises the error of an object that is not what the list shows ("a field").
[[noreturn]] void throwNotA(const char *what);
// The title of each object, which must be of the class T (else an error names what it should be).
template <class T>
TitleOf titleOf(const char *what)
{
    return [what](const QBClipObjectPtr &object) {
        auto *typed = dynamic_cast<T *>(object.get());
        if (!typed)
            throwNotA(what);
        return typed->name();
    };
}
// The common part of a list viewer's handleSelection: no row or several rows show the preview
// with "No Selection" or "Multiple Selection" (visible, repainted at once) and set selectedID to
// -1, answering false; one row sets selectedID to its id and answers true (the viewer then shows
// that object's detail).
[[nodiscard]] bool selectOne(const QList<std::shared_ptr<UIListBoxSource>> &rows, QBViewerPreviewCanvas &preview,
                             qint64 &selectedID);

// An icon of the object lists: a picture of side x s pixels square (s the screen's whole scale
// factor) in the colour, seen through the artwork glyphName (QBTheme::glyph) used as a stencil and
// stretched into box (in points). The picture is stored in slot before anything is drawn, so a
// missing artwork (a nil-object error) leaves a clear picture of the right size in the slot.
toolkit::PicturePtr makeGlyphIcon(toolkit::PicturePtr &slot, const QString &glyphName, int side, const QRect &box,
                                  const QColor &colour);

// The splitter between a viewer's list and its detail: a one-point bar at left, as tall as the
// viewer, locked left, top and bottom, its position kept under prefsName, stopping 20 points
// from the left and 13 from the right, double-clickable, one dimpled handle of type 5. As the
// viewer narrows it keeps the detail kDetailLeastWidth wide and the list kListLeastWidth: beside
// the inspector in the smallest main window (kMinViewerWidth, 300 points) both stay usable.
constexpr int kListLeastWidth = 100;
constexpr int kDetailLeastWidth = 180;
void setUpSplitter(UISplitter &splitter, int left, int height, const QString &prefsName);

// The source font of an editing area: sets the area's font by the toolkit's font name
// (toolkit::fontNamed, keeping the present size), or its size in points (0 keeps the present
// size), and stores it as the preference "source_font" or "source_fontsize".
void setSourceFont(QWidget &area, const QString &name);
void setSourceFontSize(QWidget &area, int size);
// Both, from the preferences (what an editing area does when it opens).
void applySourceFontPrefs(QWidget &area);

// Puts the text into a text control unless the control holds it already: drawing the same
// object again (after a save) keeps the caret and the selection where the user left them.
template <class TextControl>
void showText(TextControl &control, const QString &text)
{
    if (control.Text() != text)
        control.setText(text);
}

// Runs body; a failure inside goes to the silent diagnostic hook (Debugger::dbMSGBOX) under the
// class and method names, and the call returns normally.
void guarded(const char *className, const char *methodName, const std::function<void()> &body);

} // namespace QBViewerControls
