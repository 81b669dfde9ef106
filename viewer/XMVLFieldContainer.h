// XMVLFieldContainer: the detail editor of a value list whose values come from fields: its name,
// the first field (table, field), the optional second field with "show values only from second
// field", the related-values table and the sort field. Every edit goes at once into the value
// list; then the pane is told (setClipViewDirty).
//
// Enable rules (after reload and after each click):
// - "Second Field" checked: its table and field, "Show values only from second field" and both
//   sort buttons enabled; unchecked: those three disabled, "First Field" chosen, buttons disabled.
// - "Show values only from second field" checked: "Second Field" chosen, buttons disabled;
//   unchecked: buttons enabled.
// - the related-values table is enabled exactly while its check box is checked.
// The controls stand on a panel at least 433 points wide and 525 high that scrolls vertically
// when the editor is lower and sideways when it is narrower (beside the inspector), so that the
// sort section stays within reach in a small window.
// A reload moves the shown sort choice by these rules but writes nothing; outside a reload a
// moved choice writes the sort field like a click.
#pragma once

#include "viewer/QBHandledControls.h"
#include "viewer/QBValueListEditor.h"

class QScrollArea;

namespace toolkit {
class GroupBox;
class Label;
} // namespace toolkit

class XMVLFieldContainer : public QBValueListEditor {
public:
    explicit XMVLFieldContainer(QWidget *parent = nullptr);

    void reload() override;

    [[nodiscard]] QBTextField *valuelistName() const { return m_name; }
    [[nodiscard]] QBTextField *valuelistTable1() const { return m_table1; }
    [[nodiscard]] QBTextField *valuelistField1() const { return m_field1; }
    [[nodiscard]] QBCheckBox *CheckBoxField2() const { return m_checkField2; }
    [[nodiscard]] QBTextField *valuelistTable2() const { return m_table2; }
    [[nodiscard]] QBTextField *valuelistField2() const { return m_field2; }
    [[nodiscard]] QBCheckBox *CheckBoxHideField1() const { return m_hideField1; }
    [[nodiscard]] QBCheckBox *CheckBoxRelatedValues() const { return m_related; }
    [[nodiscard]] QBTextField *valuelistTable3() const { return m_table3; }
    [[nodiscard]] toolkit::GroupBox *GroupBox1() const { return m_group; }
    [[nodiscard]] QBRadioButton *RadioButtonField1() const { return m_radio1; }
    [[nodiscard]] QBRadioButton *RadioButtonField2() const { return m_radio2; }
    [[nodiscard]] toolkit::Label *labelTitelField1() const { return m_titleField1; }

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void enableDisableField1();
    void enableDisableField2();
    void enableDisableRelatedRecords();
    void setClipViewDirty() { clipViewDirty(true); }
    // Chooses one sort button (the other clears with it).
    void choose(QBRadioButton *button);

    QBTextField *m_name;            // child
    QBTextField *m_table1;          // child
    QBTextField *m_field1;          // child
    QBCheckBox *m_checkField2;      // child
    QBTextField *m_table2;          // child
    QBTextField *m_field2;          // child
    QBCheckBox *m_hideField1;       // child
    QBCheckBox *m_related;          // child
    QBTextField *m_table3;          // child
    toolkit::GroupBox *m_group;     // child
    QBRadioButton *m_radio1;        // child of m_group
    QBRadioButton *m_radio2;        // child of m_group
    toolkit::Label *m_titleField1;  // child
    QScrollArea *m_scroll;          // child: holds m_panel
    toolkit::ContainerControl *m_panel; // the controls' panel (Rectangle1), owned by m_scroll
};
