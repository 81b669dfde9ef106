// XMTBContainer: the clip view of a tables clip (type 3): on the left a list of the tables, on
// the right, past a splitter, the fields of the one selected table (the detail pane) or a label:
// "No Selection" (no row) or "Multiple Selection" (several rows). Dragging table rows reorders the
// clip's tables; Copy puts the selected tables, or in the detail pane the selected fields, on
// the pasteboard. The splitter's position ("XMTBViewer_Splitter1Position") and both lists' column
// widths ("XMTB_ColumnWidths", "Tables_SubView_ColumnWidths") are kept in the preferences. See
// clipContainer.h for the viewer contract.
#pragma once

#include "ui/UIListBoxSource.h"
#include "viewer/clipContainer.h"

#include <QList>

class QBObjectListbox;
class QBViewerPreviewCanvas;
class TableFieldDefinitionContainer;
class UISplitter;

class XMTBContainer : public QBClipTypeViewer {
public:
    explicit XMTBContainer(clipContainer *pane);

    void SetParent(clipContainer *pane) { parentContainer = pane; }
    // Rebuilds the table rows, selects row 0 (keepSelection: selectedID) and shows its fields.
    void Render(clipContainer *pane, bool keepSelection) override;
    // The table list's change handler: the rows selected after each change.
    void handleSelection(const QList<UIListBoxSourcePtr> &rows);
    // Shows the table at selectedID in the detail pane.
    void refreshDetail();

    [[nodiscard]] TableFieldDefinitionContainer *Detail() const { return m_detail; }
    [[nodiscard]] UISplitter *SmartSplitterBrowser() const { return m_splitter; }
    [[nodiscard]] QBObjectListbox *TableList() const { return m_tables; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;
    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }

    qint64 selectedID = -1; // the position of the one selected table in the clip's objects; -1: none or several

protected:
    void Event_Open() override;

private:
    void reportFocus(QWidget *control);

    TableFieldDefinitionContainer *m_detail; // child
    UISplitter *m_splitter;                  // child
    QBObjectListbox *m_tables;               // child
    QBViewerPreviewCanvas *m_preview;        // child
};
