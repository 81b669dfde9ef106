// XMSSContainer: the clip view of a script-step clip (type 1): one list, a row per step showing
// the step as its rendered coloured line (QBScriptStepsObjectListbox). The list is hierarchical,
// so a drop of dragged rows is declined and the steps' order never changes here; rows are not
// dragged out. Copy puts the selected steps on the pasteboard as a new script-step clip. The
// find bar's handlers of this view do nothing. See clipContainer.h for the viewer contract.
#pragma once

#include "ui/UIListbox.h"
#include "viewer/clipContainer.h"

class QBScriptStepsObjectListbox;

class XMSSContainer : public QBClipTypeViewer {
public:
    explicit XMSSContainer(clipContainer *pane);

    void SetParent(clipContainer *pane) { parentContainer = pane; }
    // Rebuilds the rows from the pane's clip and selects row 0 (keepSelection: selectedID).
    void Render(clipContainer *pane, bool keepSelection) override;
    // The selection reaches nothing outside the list (not installed as its change handler).
    void handleSelection(const UIListBoxSourceArray &) {}

    [[nodiscard]] QBScriptStepsObjectListbox *List() const { return m_list; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;

    qint64 selectedID = -1; // the row the latest Render selected

private:
    void List_GotFocus();

    QBScriptStepsObjectListbox *m_list; // child
};
