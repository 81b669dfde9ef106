// XMVLContainer: the clip view of a value-list clip (type 9): on the left the clip's value lists
// by name, on the right, past a splitter, the editor that fits the one selected value list's
// source (custom values, values from fields, a value list of another file), or a label: "No
// Selection" (no row), "Multiple Selection" (several rows), "Under Construction" (a source of
// another kind). The editors write every change into the value list at once; this view only
// chooses which one shows. The splitter keeps its position under
// "XMSCViewer_Splitter1Position" (shared with the theme view) and restores it when the view
// opens; the list keeps its column widths under "themeListBox". See clipContainer.h for the
// viewer contract.
#pragma once

#include "ui/UIListbox.h"
#include "viewer/clipContainer.h"

class QBObjectListbox;
class QBViewerPreviewCanvas;
class UISplitter;
class XMVLCustomContainer;
class XMVLExternalContainer;
class XMVLFieldContainer;

class XMVLContainer : public QBClipTypeViewer {
public:
    explicit XMVLContainer(clipContainer *pane);

    // Rebuilds the rows, selects row 0 (keepSelection: the row in selectedID) and shows its editor.
    void Render(clipContainer *pane, bool keepSelection) override;
    // The list's change handler: the rows selected after each change.
    void handleSelection(const UIListBoxSourceArray &rows);
    // Shows the editor of the value list at selectedID (an index past the objects falls back to 0).
    void refreshDetail();
    // Hides the three editors and the preview; clears nothing.
    void resetContainers();

    [[nodiscard]] QBObjectListbox *valuelistListbox() const { return m_list; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;
    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }
    [[nodiscard]] UISplitter *SmartSplitterBrowser() const { return m_splitter; }
    [[nodiscard]] XMVLCustomContainer *customContainer() const { return m_custom; }
    [[nodiscard]] XMVLFieldContainer *FieldContainer() const { return m_field; }
    [[nodiscard]] XMVLExternalContainer *ExternalContainer() const { return m_external; }

    qint64 selectedID = -1; // the position of the value list shown in the clip's objects; -1: none

protected:
    void Event_Open() override;

private:
    QBObjectListbox *m_list;             // child
    QBViewerPreviewCanvas *m_preview;    // child
    UISplitter *m_splitter;              // child
    XMVLCustomContainer *m_custom;       // child
    XMVLFieldContainer *m_field;         // child
    XMVLExternalContainer *m_external;   // child
};
