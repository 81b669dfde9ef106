/*
 * Lists the top-level entries of a script clip and shows the selected one beside the list, as
 * steps or as a label. Render builds the rows and restores or sets the selection, while later
 * changes arrive through handleSelection; both end in refreshDetail, which looks the entry up by
 * selectedID. That value is a script ID and not a row number, so it can also name an entry nested
 * in a group.
 */
#include "viewer/XMSCContainer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"
#include "ui/UISplitter.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBScriptScriptStepsObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/ScriptScriptStepContainer.h"

XMSCContainer::XMSCContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 600, 315);

    m_list = new QBScriptObjectListbox(this);
    m_list->setName(QStringLiteral("ScriptList"));
    m_list->setBounds(0, 0, 294, 315);
    QBViewerControls::setUpObjectList(*m_list, 3, QStringLiteral("*,24,20"), QStringLiteral("XMScripts_ColumnWidths"),
                                      false, true);
    m_list->setLocks(true, true, false, true);
    m_list->setDefaultRowHeight(24);
    m_list->setHeading(0, QStringLiteral("Script Name"));
    m_list->setHeading(1, QStringLiteral(" "));
    m_list->setHeading(2, QStringLiteral("M"));
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->gotFocusHandler = [this](QBObjectListbox &list) { QBViewerControls::reportFocus(*this, &list); };
    // The list's Open: the selection comes to this viewer from the start.
    m_list->changeHandler = [this](const UIListBoxSourceArray &rows) { handleSelection(rows); };

    m_splitter = new UISplitter(this);
    QBViewerControls::setUpSplitter(*m_splitter, 293, 315, QStringLiteral("XMTBViewer_Splitter1Position"));

    m_detail = new ScriptScriptStepContainer(this);
    m_detail->setName(QStringLiteral("Detail"));
    m_detail->setBounds(293, 0, 307, 315);
    m_detail->setLocks(true, true, true, true);

    // Made after the step pane and with the same bounds, so it lies in front of the steps whenever
    // it is visible.
    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(293, 0, 307, 315);
    m_preview->setLocks(true, true, true, true);
    m_preview->setAcceptFocus(true);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &canvas) { QBViewerControls::reportFocus(*this, &canvas); };
}

void XMSCContainer::Event_Open()
{
    m_splitter->RestoreSplitterPosition();
}

// Reads the clip through cParent, so it finds nothing before the first Render; null also means
// that the clip has no such entry.
std::shared_ptr<QBScriptDefinitionObject> XMSCContainer::getClipObjectbyScriptID(qint64 id) const
{
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    return clip ? QBScriptObjectListbox::findScript(clip->clipObjects, id) : nullptr;
}

void XMSCContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_list->cParent = pane;
    QBViewerControls::guarded("XMSCContainer", "Render", [&] {
        if (m_list->ListCount() == 0)
            keepSelection = false; // a list that shows nothing yet has no selection to keep
        if (!keepSelection)
            selectedID = -1;
        const std::shared_ptr<QBClip> clip = QBViewerControls::paneClip(pane);
        if (clip->clipObjects.isEmpty())
            return;
        // Kept, the user's place stays in both lists (the step list keeps its own while it shows
        // the same script); else the steps shown are another clip's, whose place is not this one's.
        std::optional<QBViewerControls::ListPlace> place;
        // The place has to be recorded before LoadSource replaces the rows it describes.
        if (keepSelection)
            place.emplace(*m_list);
        else
            m_detail->ScriptList()->ClearList();
        UIListBoxSourceArray rows;
        int keptRow = -1;
        for (const QBClipObjectPtr &object : clip->clipObjects) {
            auto entry = std::dynamic_pointer_cast<QBScriptDefinitionObject>(object);
            // Members of a group and objects of other types get no row here.
            if (!entry || entry->parentScriptID != 0)
                continue;
            auto row = std::make_shared<UIListBoxSource>(entry->name());
            row->id = entry->scriptID();
            row->level = 1;
            // The row number is the count of rows so far, not the position in the clip. With IDs
            // 5, 9 (inside 5) and 12 and a selectedID of 12, the rows are 5 and 12, so keptRow
            // becomes 1. If an ID occurs twice, the first row wins.
            if (keptRow < 0 && keepSelection && row->id == selectedID)
                keptRow = int(rows.size());
            rows.append(std::move(row));
        }
        // A kept selection selects the top-level row of that entry (none when it is nested).
        const int chosen = keepSelection ? keptRow : 0;
        m_list->LoadSource(rows);
        if (place && place->restore(*m_list)) {
            // The rows selected again (a member of an open group, or several) set selectedID
            // through the list's selection change, as the user's selection did.
        } else if (chosen >= 0 && chosen < m_list->ListCount()) {
            // Used for a new clip, or when the kept place could not be restored. If the kept entry
            // has no top-level row, chosen is -1 and selectedID stays, so refreshDetail still
            // looks that entry up in the clip.
            m_list->setListIndex(chosen);
            if (const UIListBoxSourcePtr selected = m_list->getListBoxSource(chosen))
                selectedID = selected->id;
        }
        refreshDetail();
    });
}

// Both right-hand views are hidden first, so the entry shown before does not remain; then
// selectOne deals with the preview and selectedID, and refreshDetail runs only if it returns true.
void XMSCContainer::handleSelection(const UIListBoxSourceArray &rows)
{
    m_detail->setVisible(false);
    m_preview->setVisible(false);
    if (QBViewerControls::selectOne(rows, *m_preview, selectedID))
        refreshDetail();
}

void XMSCContainer::refreshDetail()
{
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    if (!clip || clip->clipObjects.isEmpty() || selectedID == -1)
        return;
    const auto entry = getClipObjectbyScriptID(selectedID);
    // An ID that is no longer in the clip leaves the right side as it is.
    if (!entry)
        return;
    using Type = QBScriptDefinitionObject::ScriptType;
    switch (entry->type()) {
    case Type::Group:
        // The step pane is not hidden here, since the preview in front covers it when Render comes
        // this way without a selection change.
        m_preview->setVisible(true);
        m_preview->showLabelNow(entry->name());
        break;
    case Type::Separator:
        m_preview->setVisible(true);
        m_preview->showLabelNow(QStringLiteral("No Selection"));
        break;
    case Type::Script:
        m_preview->setVisible(false);
        // Render gets no ID as an argument, so the script has to be set before the call. The pane
        // is shown only after it has been filled, and passing true lets it keep the user's place
        // in the steps.
        m_detail->scriptID = selectedID;
        m_detail->Render(this, true);
        m_detail->setVisible(true);
        break;
    }
}
