// QBValueListEditor: what the three detail editors of the value-list view share: the value list
// held weakly (ValueList), the `loading` guard, the pane to tell of edits (parentContainer), the
// background panel (light grey 0xEFEFEF, dark grey 0x313131 when the appearance is dark as the
// editor opens) and the making of its labels, text fields and separators.
//
// Write-through: every change handler of an editor returns at once while `loading` is true (the
// editor fills its controls itself) and while ValueList is gone; otherwise it sets the value
// list's property, which writes the clip's XML and marks the clip changed, and then tells the
// pane (clipViewDirty). There is no Save step. Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"
#include "viewer/QBHandledControls.h"

#include <QPointer>
#include <functional>
#include <memory>

class QBValueListObject;
class clipContainer;
namespace toolkit {
class Label;
class Separator;
} // namespace toolkit

class QBValueListEditor : public toolkit::ContainerControl {
public:
    // Hidden, all four edges locked, at its design size.
    QBValueListEditor(QWidget *parent, int width, int height);
    ~QBValueListEditor() override;

    // The value list edited; once the one given is gone (its clip was analysed anew), the one
    // that currentValueList answers; none when neither gives one. Setting none keeps the
    // previous one; setting does not touch the controls (the owner calls reload).
    [[nodiscard]] std::shared_ptr<QBValueListObject> ValueList() const;
    void setValueList(const std::shared_ptr<QBValueListObject> &valueList);
    // Fills the controls from ValueList.
    virtual void reload() = 0;

    QPointer<clipContainer> parentContainer; // set by the value-list view when it is made
    // The value list that the clip now holds in the place of the one given; set by the view.
    std::function<std::shared_ptr<QBValueListObject>()> currentValueList;
    bool loading = false;                    // true only while reload fills the controls

protected:
    void Event_Open() override;

    // The pane's source view must be drawn again (sourceViewHasRendered false); with
    // markClipView, while the value list's clip has unsaved changes, the pane's isDirtyClipView
    // becomes true as well. The application has one clip viewer pane, the parentContainer.
    void clipViewDirty(bool markClipView);
    // True when a change handler may write (not loading, a value list present).
    [[nodiscard]] bool editable() const { return !loading && ValueList() != nullptr; }

    // -- layout helpers (system font at 11 points; locked left, top and right, but labels left
    // and top only), placing the controls on controlHost (the editor itself unless a subclass
    // gives another panel)
    toolkit::Label *label(int left, int top, int width, const QString &text, int extraSize = 0);
    toolkit::Separator *separator(int top);
    template <class Field>
    Field *textField(int left, int top, int width = 379, int height = 22);
    // The "Name" header a detail editor opens with: its label, the name field (answered) and
    // the line below them.
    QBTextField *nameHeader();

    QWidget *controlHost = this; // not owned: the editor or a child of it

private:
    std::weak_ptr<QBValueListObject> mValueList;
};

template <class Field>
Field *QBValueListEditor::textField(int left, int top, int width, int height)
{
    auto *field = new Field(controlHost);
    field->setBounds(left, top, width, height);
    field->setLocks(true, true, true, false);
    QFont font = field->font();
    font.setPointSize(11);
    field->setFont(font);
    return field;
}
