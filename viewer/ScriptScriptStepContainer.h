// ScriptScriptStepContainer: the detail pane of the script clip view: the steps of the script
// `scriptID` (set by the viewer before each Render) in a steps-of-a-script list, one row per step
// titled with its name, ids 0, 1, 2 ... in step order. The pane never changes the clip. A script
// that cannot be found, or has no steps, empties the list (no rows of another script linger).
#pragma once

#include "toolkit/ContainerControl.h"

#include <QPointer>

class QBScriptDefinitionObject;
class QBScriptScriptStepsObjectListbox;
class XMSCContainer;
class clipContainer;

class ScriptScriptStepContainer : public toolkit::ContainerControl {
public:
    explicit ScriptScriptStepContainer(QWidget *parent = nullptr);

    // Reloads the list with the steps of scriptID; keepSelection selects the row in selectedID
    // (none while it is -1), else row 0. Kept while the list shows that script's steps already
    // (drawn again after an analysis or a save), the user's place among them stays instead: the
    // rows selected, the current row and the scroll position.
    void Render(XMSCContainer *viewer, bool keepSelection);
    [[nodiscard]] std::shared_ptr<QBScriptDefinitionObject> getClipObjectbyScriptID(qint64 id) const;

    [[nodiscard]] QBScriptScriptStepsObjectListbox *ScriptList() const { return m_list; }

    QPointer<XMSCContainer> cParent;         // the script viewer of the latest Render
    QPointer<clipContainer> parentContainer; // the clip viewer pane, when given
    qint64 scriptID = 0;
    qint64 selectedID = -1;

private:
    QBScriptScriptStepsObjectListbox *m_list; // child
};
