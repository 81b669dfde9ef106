/*
 * Shows a clip's field definitions in one list that fills the viewer, leaving the row building,
 * selection and focus report to the shared viewer helpers.
 */
#include "viewer/XMFDContainer.h"

#include "clips/QBClip.h"
#include "clips/QBFieldDefinitionObject.h"
#include "toolkit/RuntimeException.h"
#include "viewer/QBFieldDefinitionObjectListbox.h"
#include "viewer/QBViewerControls.h"

XMFDContainer::XMFDContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 424, 259);
    m_list = new QBFieldDefinitionObjectListbox(this);
    m_list->setName(QStringLiteral("FieldList"));
    m_list->setBounds(0, 0, 424, 259);
    QBViewerControls::setUpFieldList(*m_list, QStringLiteral("FieldList_ColumnWidths"));
    // The handler captures this; the list is created as a child of the viewer, which ties its
    // lifetime to the viewer's.
    m_list->gotFocusHandler = [this](QBObjectListbox &) { FieldList_GotFocus(); };
}

void XMFDContainer::Render(clipContainer *pane, bool keepSelection)
{
    // Both links are renewed at each Render, before the rows load, so viewer and list refer to the
    // same pane.
    cParent = pane;
    m_list->cParent = pane;
    QBViewerControls::renderObjectRows("XMFDContainer", *m_list, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBFieldDefinitionObject>("a field"));
}

void XMFDContainer::FieldList_GotFocus()
{
    QBViewerControls::reportFocus(*this, m_list);
}

toolkit::Listbox *XMFDContainer::objectList() const
{
    return m_list;
}
