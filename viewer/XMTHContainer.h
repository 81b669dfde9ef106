// XMTHContainer: the clip view of a theme clip (type 4): on the left the clip's themes by name,
// on the right, past a splitter, the preview picture of the one selected theme, or a label:
// "No Selection" (no row), "Multiple Selection" (several rows) or "No Preview available" (a
// theme without a picture). Reordering, copying and dragging themes out are the object list's.
// The splitter keeps its position under "XMSCViewer_Splitter1Position" (shared with the
// value-list view) and restores it when the viewer opens; the list keeps its column widths under
// "themeListBox". See clipContainer.h for the viewer contract.
#pragma once

#include "ui/UIListbox.h"
#include "viewer/clipContainer.h"

class QBObjectListbox;
class QBViewerPreviewCanvas;
class UISplitter;

class XMTHContainer : public QBClipTypeViewer {
public:
    explicit XMTHContainer(clipContainer *pane);

    // Rebuilds the theme rows, selects row 0 (keepSelection: the row in selectedID) and shows it.
    void Render(clipContainer *pane, bool keepSelection) override;
    // Shows the preview of the theme at selectedID (an index past the objects falls back to 0).
    void refreshDetail();

    [[nodiscard]] QBObjectListbox *themeListbox() const { return m_list; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;
    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }
    [[nodiscard]] UISplitter *SmartSplitterBrowser() const { return m_splitter; }

    qint64 selectedID = -1; // the position of the one selected theme in the clip's objects; -1: none or several

protected:
    void Event_Open() override;

private:
    void handleSelection(const UIListBoxSourceArray &rows);

    QBObjectListbox *m_list;          // child
    QBViewerPreviewCanvas *m_preview; // child
    UISplitter *m_splitter;           // child
};
