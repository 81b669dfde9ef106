/*
 * Lists value lists and shows one of three editors for the selected one. Render and
 * handleSelection lead to refreshDetail, which picks the editor by the value list's source, gives
 * it the object, reloads it and then makes it visible. The editors and the preview canvas lie over
 * the same area, and resetContainers hides them before a new selection is shown. Through
 * currentValueList an editor can ask this view for the object at selectedID.
 */
#include "viewer/XMVLContainer.h"

#include "clips/QBClip.h"
#include "clips/QBValueListObject.h"
#include "strings/LocStrings.h"
#include "ui/UISplitter.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/QBValueListEditor.h"
#include "viewer/XMVLCustomContainer.h"
#include "viewer/XMVLExternalContainer.h"
#include "viewer/XMVLFieldContainer.h"

XMVLContainer::XMVLContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 484, 275);

    m_list = new QBObjectListbox(this);
    m_list->setName(QStringLiteral("valuelistListbox"));
    m_list->setBounds(0, 0, 160, 275);
    QBViewerControls::setUpObjectList(*m_list, 1, QString(), QStringLiteral("themeListBox"), false, false);
    m_list->setLocks(true, true, false, true);
    m_list->setEnableDrag(true);
    m_list->setHeading(0, locQBClipStrings::kXMVL);
    m_list->setColumnResizable(0, false);
    m_list->changeHandler = [this](const UIListBoxSourceArray &rows) { handleSelection(rows); };

    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(160, 0, 324, 275);
    m_preview->setLocks(true, true, true, true);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &canvas) { QBViewerControls::reportFocus(*this, &canvas); };

    m_splitter = new UISplitter(this);
    QBViewerControls::setUpSplitter(*m_splitter, 159, 275, QStringLiteral("XMSCViewer_Splitter1Position"));

    m_custom = new XMVLCustomContainer(this);
    m_custom->setName(QStringLiteral("customContainer"));
    m_custom->setBounds(163, 0, 321, 275);
    m_field = new XMVLFieldContainer(this);
    m_field->setName(QStringLiteral("FieldContainer"));
    m_field->setBounds(160, 0, 324, 275);
    m_external = new XMVLExternalContainer(this);
    m_external->setName(QStringLiteral("ExternalContainer"));
    m_external->setBounds(160, 0, 324, 275);

    m_custom->parentContainer = pane;
    m_external->parentContainer = pane;
    m_field->parentContainer = pane;
    // The casts give the three pointers one type, which the braced list needs for its element type
    // to be deduced.
    for (QBValueListEditor *editor : {static_cast<QBValueListEditor *>(m_custom), static_cast<QBValueListEditor *>(m_field),
                                      static_cast<QBValueListEditor *>(m_external)}) {
        // Captures the view and not an object: cParent and selectedID are read at each call, so
        // the answer follows the selection. An object of another class becomes null through the
        // cast.
        editor->currentValueList = [this] {
            return std::dynamic_pointer_cast<QBValueListObject>(QBViewerControls::analysedObject(cParent, selectedID));
        };
    }
}

void XMVLContainer::Event_Open()
{
    // Restored like the other views' splitters, so the divider stays where the user left it.
    m_splitter->RestoreSplitterPosition();
}

void XMVLContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_list->cParent = pane;
    QBViewerControls::renderObjectRows("XMVLContainer", *m_list, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBValueListObject>("a value list"),
                                       [this] { refreshDetail(); });
}

void XMVLContainer::handleSelection(const UIListBoxSourceArray &rows)
{
    // Runs before selectOne, which is given the preview canvas: hiding the canvas afterwards would
    // take away a label put there for no row or several.
    resetContainers();
    if (QBViewerControls::selectOne(rows, *m_preview, selectedID))
        refreshDetail();
}

void XMVLContainer::refreshDetail()
{
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    if (!clip || clip->clipObjects.isEmpty() || selectedID < 0)
        return;
    // Written back to selectedID so that the editors' lookup names the same object as this method:
    // with 2 value lists, 3 is above 1 and becomes 0.
    if (selectedID > clip->clipObjects.size() - 1)
        selectedID = 0;
    const auto valueList = std::dynamic_pointer_cast<QBValueListObject>(clip->clipObjects.at(selectedID));
    // The cast gives null both for an empty entry and for an object of another class; the second
    // is an error and throws, the first just ends here.
    if (!valueList) {
        if (clip->clipObjects.at(selectedID))
            QBViewerControls::throwNotA("a value list");
        return;
    }
    m_preview->label = QStringLiteral("Under Construction");
    m_preview->showLabel = true;
    // Stays null for a source outside the three cases, and then the canvas with the label set
    // above is shown.
    QBValueListEditor *editor = nullptr;
    switch (valueList->source()) {
    case QBValueListObject::SourceTypes::Custom: editor = m_custom; break;
    case QBValueListObject::SourceTypes::Field: editor = m_field; break;
    case QBValueListObject::SourceTypes::External: editor = m_external; break;
    }
    if (!editor) {
        m_preview->setVisible(true);
        m_preview->repaint();
        return;
    }
    m_preview->setVisible(false);
    valueList->refresh(); // an edit typed while the clip was analysed anew is in its element
    // The object goes in before reload, which fills the controls from ValueList(). The editor is
    // shown last, so the former value list's texts are not seen.
    editor->setValueList(valueList);
    editor->reload();
    editor->setVisible(true);
}

void XMVLContainer::resetContainers()
{
    m_custom->setVisible(false);
    m_field->setVisible(false);
    m_external->setVisible(false);
    m_preview->setVisible(false);
}

toolkit::Listbox *XMVLContainer::objectList() const
{
    return m_list;
}
