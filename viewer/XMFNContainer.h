// XMFNContainer: the clip view of a custom-functions clip (type 6), with its in-place editor: on
// the left the clip's functions (name, parameters), on the right, past a splitter, the editor of
// the one selected function (name, parameters, calculation, "Available only for accounts
// assigned full access privileges"), or a label over it: "No Selection" (no row) or "Multiple
// Selection" (several rows).
//
// Every edit goes at once into the function (QBCustomFunctionObject), which writes its element
// in the clip's XML and marks the clip changed; the viewer then clears the pane's
// sourceViewHasRendered. The list's rows keep what they showed until the next Render. Parameter
// names are edited in place after a double click; dragging a parameter row reorders the
// parameters and hands the new order to the function at once, so it survives the next selection.
// The calculation's font follows the preferences "source_font" and "source_fontsize".
//
// `loading` is true only inside reload: the change events raised by the texts and states that
// reload puts into the controls are not taken for edits. The function is held weakly: one whose
// clip has let it go reads as none and edits are ignored. See clipContainer.h for the viewer
// contract.
#pragma once

#include "ui/UIListbox.h"
#include "viewer/QBHandledControls.h"
#include "viewer/clipContainer.h"

#include <memory>

class QBCustomFunctionObject;
class QBCustomFunctionObjectListbox;
class QBViewerPreviewCanvas;
class UISplitter;
namespace toolkit {
class Label;
class Listbox;
} // namespace toolkit

class XMFNContainer : public QBClipTypeViewer {
public:
    explicit XMFNContainer(clipContainer *pane);
    ~XMFNContainer() override;

    void Render(clipContainer *pane, bool keepSelection) override;
    // The function list's change handler: the rows selected after each change.
    void handleSelection(const UIListBoxSourceArray &rows);
    // Shows the function at selectedID in the editor (an index past the objects falls back to 0).
    void refreshDetail();
    // Fills the editor from CustomFunction (empty without one).
    void reload();
    // Hands the names in the parameter list, row by row as the cells hold them, to the function.
    void saveParameterList();
    // The calculation's font, stored as the preference "source_font"; its size, "source_fontsize".
    void SetFont(const QString &name);
    void SetFontSize(int size);

    [[nodiscard]] std::shared_ptr<QBCustomFunctionObject> CustomFunction() const { return mCustomFunction.lock(); }
    // Setting none changes nothing.
    void setCustomFunction(const std::shared_ptr<QBCustomFunctionObject> &function);

    [[nodiscard]] QBCustomFunctionObjectListbox *CFlist() const { return m_list; }
    [[nodiscard]] toolkit::Listbox *objectList() const override;
    [[nodiscard]] QBViewerPreviewCanvas *preview() const { return m_preview; }
    [[nodiscard]] UISplitter *SmartSplitterBrowser() const { return m_splitter; }
    [[nodiscard]] toolkit::ContainerControl *Rectangle1() const { return m_panel; }
    [[nodiscard]] QBTextField *functionName() const { return m_name; }
    [[nodiscard]] toolkit::Listbox *parameterList() const;
    [[nodiscard]] QBTextArea *Detail() const { return m_detail; }
    [[nodiscard]] QBCheckBox *CheckBoxVisibility() const { return m_visibility; }

    qint64 selectedID = -1;  // the position of the function in the editor; -1: none or several selected
    bool loading = false; // true only while reload fills the controls

protected:
    void Event_Open() override;

private:
    class ParameterList;

    // The function edited: the one in the editor, or, once the clip has let it go, the one the
    // clip now holds at selectedID (QBViewerControls::analysedObject), which then is the editor's.
    std::shared_ptr<QBCustomFunctionObject> editedFunction();
    // Runs an edit of the function in the editor, then tells the pane; nothing while loading or
    // without a function.
    void edit(const std::function<void(QBCustomFunctionObject &)> &change);
    void reportFocus(QWidget *control);

    std::weak_ptr<QBCustomFunctionObject> mCustomFunction;
    QBCustomFunctionObjectListbox *m_list; // child
    UISplitter *m_splitter;                // child
    toolkit::ContainerControl *m_panel;    // child: the editor panel (Rectangle1)
    QBViewerPreviewCanvas *m_preview;      // child, in front of the panel
    QBTextField *m_name;                   // child of the panel
    ParameterList *m_parameters;           // child of the panel
    QBTextArea *m_detail;                  // child of the panel
    QBCheckBox *m_visibility;              // child of the panel
};
