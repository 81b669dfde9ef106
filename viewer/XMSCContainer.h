// XMSCContainer: the clip view of a script clip (type 2): on the left the clip's top-level
// scripts, groups and separators in the script list, whose groups open to their members; on the
// right, past a splitter, the steps of the one selected script (the step pane), or a label: the
// group's name for a group, "No Selection" for a separator or no row, "Multiple Selection" for
// several rows. Entries are found by scriptID (the first of the clip with that id). The splitter
// shares its stored position with the table view ("XMTBViewer_Splitter1Position"). See
// clipContainer.h for the viewer contract.
#pragma once

#include "ui/UIListbox.h"
#include "viewer/clipContainer.h"

class QBScriptDefinitionObject;
class QBScriptObjectListbox;
class QBViewerPreviewCanvas;
class ScriptScriptStepContainer;
class UISplitter;

class XMSCContainer : public QBClipTypeViewer {
public:
    explicit XMSCContainer(clipContainer *pane);

    void SetParent(clipContainer *pane) { parentContainer = pane; }
    // Rebuilds the top-level rows, selects row 0 and shows its entry. keepSelection (the same
    // clip drawn again) keeps the user's place in the script list (the groups open, the rows
    // selected, the current row, the scroll position) and in the steps beside; else the steps
    // of the clip before are dropped.
    void Render(clipContainer *pane, bool keepSelection) override;
    // The script list's change handler: the rows selected after each change.
    void handleSelection(const UIListBoxSourceArray &rows);
    // Shows the entry selectedID on the right.
    void refreshDetail();
    [[nodiscard]] std::shared_ptr<QBScriptDefinitionObject> getClipObjectbyScriptID(qint64 id) const;

    [[nodiscard]] ScriptScriptStepContainer *Detail() const { return m_detail; }
    [[nodiscard]] UISplitter *SmartSplitterBrowser() const { return m_splitter; }
    [[nodiscard]] QBScriptObjectListbox *ScriptList() const { return m_list; }
    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }

    qint64 selectedID = -1; // the scriptID of the one selected entry; -1: none or several

protected:
    void Event_Open() override;

private:
    QBScriptObjectListbox *m_list;       // child
    UISplitter *m_splitter;              // child
    ScriptScriptStepContainer *m_detail; // child
    QBViewerPreviewCanvas *m_preview;    // child
};
