/*
 * Shows steps by treating each row's id as an index into the scriptsteps of the script that
 * scriptID names. Filling a row and copying the selection both start from script(), which goes
 * through tParent to its pane's clip, so both members must be set before rows are added.
 */
#include "viewer/QBScriptScriptStepsObjectListbox.h"

#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/XMSCContainer.h"

std::shared_ptr<QBScriptDefinitionObject> QBScriptScriptStepsObjectListbox::getClipObjectbyScriptID(qint64 id) const
{
    if (id == -1 || !tParent || !tParent->cParent)
        return nullptr;
    const std::shared_ptr<QBClip> clip = tParent->cParent->clip();
    return clip ? QBScriptObjectListbox::findScript(clip->clipObjects, id) : nullptr;
}

std::shared_ptr<QBScriptDefinitionObject> QBScriptScriptStepsObjectListbox::script() const
{
    auto entry = getClipObjectbyScriptID(scriptID);
    // The search matches the id alone, so the type is tested here: groups and separators have ids
    // too.
    return entry && entry->type() == QBScriptDefinitionObject::ScriptType::Script ? entry : nullptr;
}

void QBScriptScriptStepsObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    if (!source || source->id == -1 || !tParent)
        return;
    const auto entry = script();
    // With 5 steps the last id accepted is 4; with none the limit is -1, so id 0 is turned away as
    // well.
    if (!entry || source->id > entry->scriptsteps.size() - 1)
        return;
    // An object that is not a step leaves the row empty here, where the base class throws.
    auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(entry->scriptsteps.at(source->id));
    if (!step)
        return;
    fillStepRow(std::move(step));
}

std::shared_ptr<QBClip> QBScriptScriptStepsObjectListbox::GetSelectedClip() const
{
    const UIListBoxSourceArray &rows = GetSelectedSource();
    if (rows.isEmpty() || !tParent)
        return nullptr;
    const auto entry = script();
    if (!entry || entry->scriptsteps.isEmpty())
        return nullptr;
    QBClipObjectList steps;
    for (const UIListBoxSourcePtr &row : rows) {
        if (row && row->id >= 0 && row->id < entry->scriptsteps.size())
            steps.append(entry->scriptsteps.at(row->id));
    }
    return QBClipObject::getAsClip(steps);
}

bool QBScriptScriptStepsObjectListbox::Event_DragReorderRows(int, int)
{
    return false;
}
