/*
 * Shows the fields of one table of a clip, one row per field. Render takes the viewer's clip,
 * picks the object at tableID, checks that it is a table and hands its fields to the shared row
 * loader. The work runs inside a guarded call, so the steps that can fail come after the viewer
 * links are set.
 */
#include "viewer/TableFieldDefinitionContainer.h"

#include "clips/QBClip.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "toolkit/RuntimeException.h"
#include "viewer/QBTableFieldDefinitionObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/XMTBContainer.h"

TableFieldDefinitionContainer::TableFieldDefinitionContainer(QWidget *parent)
    : ContainerControl(parent)
{
    setBounds(0, 0, 424, 259);
    m_list = new QBTableFieldDefinitionObjectListbox(this);
    m_list->setName(QStringLiteral("FieldList"));
    m_list->setBounds(0, 0, 424, 259);
    QBViewerControls::setUpFieldList(*m_list, QStringLiteral("FieldList_ColumnWidths"));
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus in the field list is not reported to the pane (the table list and preview are).
}

void TableFieldDefinitionContainer::Render(XMTBContainer *viewer, bool keepSelection)
{
    cParent = viewer;
    m_list->tParent = viewer;
    QBViewerControls::guarded("TableFieldDefinitionContainer", "Render", [&] {
        const qint64 chosen = QBViewerControls::chooseRow(selectedID, keepSelection);
        const std::shared_ptr<QBClip> clip = QBViewerControls::paneClip(viewer ? viewer->cParent.data() : nullptr);
        // tableID is an index into the clip's objects, not an id stored in the table: with 3
        // objects, 0 to 2 are accepted. Any other value returns before the list is touched.
        if (clip->clipObjects.isEmpty() || tableID < 0 || tableID >= clip->clipObjects.size())
            return;
        const QBClipObjectPtr object = clip->clipObjects.at(tableID);
        m_list->tableID = tableID;
        if (!object)
            return;
        auto *table = dynamic_cast<QBTableDefinitionObject *>(object.get());
        // Thrown inside the guarded call, and before the rows are loaded, so an object of another
        // type does not replace the rows on show.
        if (!table)
            throw toolkit::RuntimeException(QStringLiteral("The object %1 is not a table.").arg(tableID));
        selectedID = chosen;
        QBViewerControls::loadObjectRows(*m_list, table->fields, chosen,
                                         QBViewerControls::titleOf<QBFieldDefinitionObject>("a field"));
        // Repeated because loading works on the list in between; the row chosen at the start is
        // what remains.
        selectedID = chosen;
    });
}
