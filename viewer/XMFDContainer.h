// XMFDContainer: the clip view of a fields clip (type 5): one list, a row per field with its type
// pictures, name and comment (QBFieldDefinitionObjectListbox). Dragging rows to a new place
// reorders the clip's fields (and their XML) and marks the clip changed; rows are not dragged
// out. Copy puts the selected fields on the pasteboard as a new fields clip. See clipContainer.h
// for the viewer contract.
#pragma once

#include "viewer/clipContainer.h"

class QBFieldDefinitionObjectListbox;

class XMFDContainer : public QBClipTypeViewer {
public:
    explicit XMFDContainer(clipContainer *pane);

    // Rebuilds the rows from the pane's clip and selects row 0 (keepSelection: selectedID).
    void Render(clipContainer *pane, bool keepSelection) override;

    [[nodiscard]] QBFieldDefinitionObjectListbox *FieldList() const { return m_list; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;

    qint64 selectedID = -1; // the row the latest Render selected

private:
    void FieldList_GotFocus();

    QBFieldDefinitionObjectListbox *m_list; // child
};
