/*
 * Fills a list with one row per step of a script that is looked up by id in the clip of the
 * viewer's pane. Render stores the viewer first, because the lookup walks from it to the pane and
 * the clip. It then builds the rows, loads them, and puts back either the user's place or one
 * chosen row.
 */
#include "viewer/ScriptScriptStepContainer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBScriptScriptStepsObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/XMSCContainer.h"

ScriptScriptStepContainer::ScriptScriptStepContainer(QWidget *parent)
    : toolkit::ContainerControl(parent)
{
    setBounds(0, 0, 424, 259);
    setLocks(true, true, true, true);

    m_list = new QBScriptScriptStepsObjectListbox(this);
    m_list->setName(QStringLiteral("ScriptList"));
    m_list->setBounds(0, 0, 424, 259);
    QBViewerControls::setUpObjectList(*m_list, 3, QStringLiteral("30,30,*"), QStringLiteral("SSSList_ColumnWidths"), true,
                                      false);
}

// An id of -1 stands for no script. The clip is reached through cParent, so the answer is null
// while that link is unset.
std::shared_ptr<QBScriptDefinitionObject> ScriptScriptStepContainer::getClipObjectbyScriptID(qint64 id) const
{
    if (id == -1 || !cParent || !cParent->cParent)
        return nullptr;
    const std::shared_ptr<QBClip> clip = cParent->cParent->clip();
    return clip ? QBScriptObjectListbox::findScript(clip->clipObjects, id) : nullptr;
}

void ScriptScriptStepContainer::Render(XMSCContainer *viewer, bool keepSelection)
{
    cParent = viewer;
    m_list->tParent = viewer;
    QBViewerControls::guarded("ScriptScriptStepContainer", "Render", [&] {
        const qint64 chosen = keepSelection ? selectedID : 0;
        if (!keepSelection)
            selectedID = -1;
        const std::shared_ptr<QBClip> clip = QBViewerControls::paneClip(viewer ? viewer->cParent.data() : nullptr);
        if (clip->clipObjects.isEmpty())
            return;
        // The same script's steps drawn again (the clip analysed anew, after a save) keep the
        // user's place among them; another script's start with none.
        std::optional<QBViewerControls::ListPlace> place;
        // This has to run before the list's scriptID is overwritten below, since the old id tells
        // whose steps the list is showing.
        if (keepSelection && m_list->scriptID == scriptID && m_list->ListCount() > 0)
            place.emplace(*m_list);
        const auto script = getClipObjectbyScriptID(scriptID);
        m_list->scriptID = scriptID;
        UIListBoxSourceArray rows;
        if (script) {
            for (qsizetype i = 0; i < script->scriptsteps.size(); ++i) {
                auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(script->scriptsteps.at(i));
                // An entry that is not a steps object still gets a row, with an empty title, so
                // each row's id stays the index of its step.
                auto row = std::make_shared<UIListBoxSource>(step ? step->name() : QString());
                row->id = i;
                rows.append(std::move(row));
            }
        }
        // A script that is not there, or has no steps, shows no rows rather than another's.
        selectedID = chosen;
        m_list->LoadSource(rows);
        m_list->fitNumberColumn();
        // The chosen row counts only when no place was restored. The range check covers -1 and a
        // script that is now shorter: a kept 5 with 3 rows selects nothing.
        if (!(place && place->restore(*m_list)) && chosen >= 0 && chosen < m_list->ListCount())
            m_list->setListIndex(int(chosen));
        // Set again after the list calls, so selectedID ends as the chosen row whatever they did
        // to it.
        selectedID = chosen;
    });
}
