// QBScriptScriptStepsObjectListbox: the steps of one script of a script clip, one row per step,
// drawn as the script-step list draws them (number from 0, the step's line). Its rows' ids are
// positions in the script's scriptsteps; the script is the first entry of the clip with the id
// `scriptID`, reached through the script viewer (tParent) and that viewer's pane, looked up
// afresh at every call. A group, a separator or a missing script gives empty rows and no clip.
// The list never changes the script: a reorder by dragging is declined.
#pragma once

#include "viewer/QBScriptStepsObjectListbox.h"

#include <QPointer>

class QBScriptDefinitionObject;
class XMSCContainer;

class QBScriptScriptStepsObjectListbox : public QBScriptStepsObjectListbox {
public:
    using QBScriptStepsObjectListbox::QBScriptStepsObjectListbox;

    // The script entry with the id in the clip the viewer shows; none for -1, no viewer, pane or clip.
    [[nodiscard]] std::shared_ptr<QBScriptDefinitionObject> getClipObjectbyScriptID(qint64 id) const;
    void SetRowItems(const UIListBoxSourcePtr &source) override;
    // A new clip of the selected steps in row order (a step clip); none without a selection or a
    // script with steps. A selected row whose step is gone is left out.
    [[nodiscard]] std::shared_ptr<QBClip> GetSelectedClip() const override;

    qint64 scriptID = 0;            // the script whose steps the rows are
    QPointer<XMSCContainer> tParent; // the script viewer (it owns this list's pane)

protected:
    bool Event_DragReorderRows(int newPosition, int parentRow) override;

private:
    // The script to show: a script (not a group or separator) with the id scriptID.
    [[nodiscard]] std::shared_ptr<QBScriptDefinitionObject> script() const;
};
