// TableFieldDefinitionContainer: the detail pane of the table viewer: one list with the fields of
// the table at tableID of the viewer's clip (QBTableFieldDefinitionObjectListbox). The viewer
// sets tableID, calls Render and shows or hides the pane; the pane decides nothing on its own.
//
// A table without fields empties the list (rather than leaving the rows of the table shown
// before under the new table's name). Failures after the viewer was taken go to the silent
// diagnostic hook. Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"

#include <QPointer>

class QBTableFieldDefinitionObjectListbox;
class XMTBContainer;

class TableFieldDefinitionContainer : public toolkit::ContainerControl {
public:
    explicit TableFieldDefinitionContainer(QWidget *parent = nullptr);

    // Shows the fields of the table at tableID; keepSelection selects the row in selectedID
    // (the viewer always passes true, and selectedID stays -1: no row is selected).
    void Render(XMTBContainer *viewer, bool keepSelection);

    [[nodiscard]] QBTableFieldDefinitionObjectListbox *FieldList() const { return m_list; }

    QPointer<XMTBContainer> cParent; // the viewer of the latest Render
    qint64 tableID = 0;              // the table to show; written by the viewer
    qint64 selectedID = -1;             // the row Render selects when it keeps the selection

private:
    QBTableFieldDefinitionObjectListbox *m_list; // child
};
