/*
 * Pairs a list of tables with a pane for the fields of one table. Render fills the list, and
 * either its callback or a change of selection leads to refreshDetail, which looks up the object
 * at selectedID in the pane's clip and has the detail render it. selectedID is the state they
 * share, and refreshDetail corrects it when it lies past the end. The detail and the preview
 * canvas occupy the same area, so their visibility decides which one is seen.
 */
#include "viewer/XMTBContainer.h"

#include "clips/QBClip.h"
#include "clips/QBTableDefinitionObject.h"
#include "toolkit/RuntimeException.h"
#include "ui/UISplitter.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/QBTableFieldDefinitionObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/TableFieldDefinitionContainer.h"

XMTBContainer::XMTBContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 600, 315);

    m_detail = new TableFieldDefinitionContainer(this);
    m_detail->setName(QStringLiteral("Detail"));
    m_detail->setBounds(294, 0, 306, 315);
    m_detail->setLocks(true, true, true, true);
    m_detail->selectedID = -1;
    m_detail->tableID = 0;
    // Before the list opens, so that it keeps its widths apart from the field viewer's list.
    m_detail->FieldList()->columnWidthPrefsName = QStringLiteral("Tables_SubView_ColumnWidths");

    m_splitter = new UISplitter(this);
    QBViewerControls::setUpSplitter(*m_splitter, 293, 315, QStringLiteral("XMTBViewer_Splitter1Position"));

    m_tables = new QBObjectListbox(this);
    m_tables->setName(QStringLiteral("TableList"));
    m_tables->setBounds(0, 0, 294, 315);
    QBViewerControls::setUpObjectList(*m_tables, 2, QString(), QStringLiteral("XMTB_ColumnWidths"), true, false);
    m_tables->setLocks(true, true, false, true);
    m_tables->setHeading(0, QStringLiteral("TableName"));
    m_tables->setHeading(1, QStringLiteral("Details"));
    m_tables->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_tables->gotFocusHandler = [this](QBObjectListbox &list) { reportFocus(&list); };
    // The list's customOpen: the selection comes to this viewer from the start.
    m_tables->changeHandler = [this](const UIListBoxSourceArray &rows) { handleSelection(rows); };

    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(294, 0, 306, 315);
    m_preview->setLocks(true, true, true, true);
    m_preview->setAcceptFocus(true);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &canvas) { reportFocus(&canvas); };
}

void XMTBContainer::Event_Open()
{
    // The constructor places the divider at 293; the stored position is applied when the view
    // opens.
    m_splitter->RestoreSplitterPosition();
}

void XMTBContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_tables->cParent = pane;
    QBViewerControls::renderObjectRows("XMTBContainer", *m_tables, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBTableDefinitionObject>("a table"), [this] { refreshDetail(); });
}

void XMTBContainer::handleSelection(const QList<UIListBoxSourcePtr> &rows)
{
    // Both are hidden first, so that neither the old table's fields nor an old label stays beside
    // what the new selection shows.
    m_detail->setVisible(false);
    m_preview->setVisible(false);
    if (QBViewerControls::selectOne(rows, *m_preview, selectedID))
        refreshDetail();
}

void XMTBContainer::refreshDetail()
{
    // Without a clip there is nothing to show (the selection of a list that was never rendered).
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    if (!clip || clip->clipObjects.isEmpty() || selectedID < 0)
        return;
    // After a clip has lost objects the old position can be too high: with 3 tables a selectedID
    // of 5 is above 2 and becomes 0.
    if (selectedID > clip->clipObjects.size() - 1)
        selectedID = 0;
    if (!clip->clipObjects.at(selectedID))
        return;
    m_preview->setVisible(false);
    // Set before Render, which is passed just this viewer and the keep flag; the table to show
    // reaches the detail through tableID.
    m_detail->tableID = int(selectedID);
    m_detail->Render(this, true);
    m_detail->setVisible(true);
}

void XMTBContainer::reportFocus(QWidget *control)
{
    QBViewerControls::reportFocus(*this, control);
}

toolkit::Listbox *XMTBContainer::objectList() const
{
    return m_tables;
}
