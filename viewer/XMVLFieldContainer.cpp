/*
 * Edits a value list drawn from fields: two table and field pairs, a table for related values, and
 * the field to sort by. The controls stand on a panel inside a scroll area. The text handlers come
 * from a table of setters, while check boxes and radio buttons have handlers of their own; each
 * check box handler also runs an enableDisable method, which sets what can be edited. reload fills
 * the controls under the loading flag and runs the same methods on the stored state.
 */
#include "viewer/XMVLFieldContainer.h"

#include "clips/QBValueListObject.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Separator.h"

#include <QScrollArea>

namespace {

// A section heading (check box or group box): two points larger than the 11-point labels.
void headingSize(QWidget *control)
{
    // Works on a copy of the control's own font, so that its family and style stay and just the
    // size changes.
    QFont font = control->font();
    font.setPointSize(13);
    control->setFont(font);
}

} // namespace

XMVLFieldContainer::XMVLFieldContainer(QWidget *parent)
    : QBValueListEditor(parent, 433, 329)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Narrower than its layout (beside the inspector) it scrolls sideways as it does downwards:
    // its sort buttons stand at fixed places up to 340 points in.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The panel widens with the viewport but not below its minimum size. In a viewport 324 points
    // wide the 433-point panel keeps its width, and the remaining 109 points are reached by
    // scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_panel = new toolkit::ContainerControl;
    m_panel->setName(QStringLiteral("Rectangle1"));
    m_panel->setBackColor(BackColor());
    m_panel->setMinimumHeight(525);
    m_panel->setMinimumWidth(433);
    m_panel->resize(433, 525);
    // Set before the first label, textField or separator call, so that these helpers build on the
    // scrolling panel and not on the editor itself.
    controlHost = m_panel;

    m_name = nameHeader();

    m_titleField1 = label(30, 62, 192, QStringLiteral("First Field"), 2);
    m_titleField1->setName(QStringLiteral("labelTitelField1"));
    label(30, 84, 192, QStringLiteral("Table"))->setName(QStringLiteral("labelTable1"));
    m_table1 = textField<QBTextField>(30, 106);
    m_table1->setName(QStringLiteral("valuelistTable1"));
    label(30, 128, 82, QStringLiteral("Field"))->setName(QStringLiteral("labelField1"));
    m_field1 = textField<QBTextField>(30, 150);
    m_field1->setName(QStringLiteral("valuelistField1"));
    separator(185)->setName(QStringLiteral("Separator2"));

    m_checkField2 = new QBCheckBox(m_panel, QStringLiteral("Second Field"));
    m_checkField2->setName(QStringLiteral("CheckBoxField2"));
    m_checkField2->setBounds(10, 191, 168, 20);
    headingSize(m_checkField2);
    label(30, 214, 192, QStringLiteral("Table"))->setName(QStringLiteral("labelTable2"));
    m_table2 = textField<QBTextField>(30, 236);
    m_table2->setName(QStringLiteral("valuelistTable2"));
    label(30, 258, 82, QStringLiteral("Field"))->setName(QStringLiteral("labelField2"));
    m_field2 = textField<QBTextField>(30, 280);
    m_field2->setName(QStringLiteral("valuelistField2"));
    m_hideField1 = new QBCheckBox(m_panel, QStringLiteral("Show values only from second field"));
    m_hideField1->setName(QStringLiteral("CheckBoxHideField1"));
    m_hideField1->setBounds(30, 314, 290, 20);
    separator(348)->setName(QStringLiteral("Separator3"));

    m_related = new QBCheckBox(m_panel, QStringLiteral("Show only related values starting from:"));
    m_related->setName(QStringLiteral("CheckBoxRelatedValues"));
    // As wide as the fields below it and growing with them: at the larger heading size the
    // caption would be cut at the layout's 290 points.
    m_related->setBounds(10, 364, 399, 20);
    m_related->setLocks(true, true, true, false);
    headingSize(m_related);
    m_table3 = textField<QBTextField>(30, 387);
    m_table3->setName(QStringLiteral("valuelistTable3"));
    separator(429)->setName(QStringLiteral("Separator4"));

    m_group = new toolkit::GroupBox(m_panel, QStringLiteral("Sort values using:"));
    m_group->setName(QStringLiteral("GroupBox1"));
    m_group->setBounds(30, 445, 377, 68);
    m_group->setLocks(true, true, true, false);
    headingSize(m_group);
    m_radio1 = new QBRadioButton(m_group, QStringLiteral("First Field"));
    m_radio1->setName(QStringLiteral("RadioButtonField1"));
    m_radio1->setBounds(50, 481, 139, 20);
    m_radio2 = new QBRadioButton(m_group, QStringLiteral("Second Field"));
    m_radio2->setName(QStringLiteral("RadioButtonField2"));
    m_radio2->setBounds(201, 481, 139, 20);
    for (QBRadioButton *radio : {m_radio1, m_radio2}) {
        // The group box's larger heading font is not the buttons'.
        QFont font = radio->font();
        font.setPointSize(QWidget::font().pointSize());
        radio->setFont(font);
    }

    // Into the scroll area once every control stands where the layout puts it in the 433-point
    // panel, so that their locks follow the panel's later widths from there.
    m_scroll->setWidget(m_panel);
    // No layout manages the scroll area, so its size is set here and again in resizeEvent.
    m_scroll->setGeometry(rect());

    // Text fields: the whole text into the property; the value list ignores an empty text and one
    // equal but for letter case.
    const struct {
        QBTextField *field;
        void (QBValueListObject::*setter)(const QString &);
    } texts[] = {
        {m_name, &QBValueListObject::setName},       {m_table1, &QBValueListObject::setTable1},
        {m_field1, &QBValueListObject::setField1},   {m_table2, &QBValueListObject::setTable2},
        {m_field2, &QBValueListObject::setField2},   {m_table3, &QBValueListObject::setTable3},
    };
    for (const auto &text : texts) {
        // The table is local to the constructor, so each handler copies its field and setter; the
        // text is read when the change comes.
        text.field->textChangeHandler = [this, field = text.field, setter = text.setter] {
            if (!editable())
                return;
            (ValueList().get()->*setter)(field->Text());
            setClipViewDirty();
        };
    }
    m_checkField2->actionHandler = [this] {
        if (!editable())
            return;
        ValueList()->setShowSecondField(m_checkField2->Value());
        enableDisableField2();
        setClipViewDirty();
    };
    m_hideField1->actionHandler = [this] {
        if (!editable())
            return;
        // The box says hide and the property says show, hence the negation here and in reload:
        // checked stores false.
        ValueList()->setShowFirstField(!m_hideField1->Value());
        setClipViewDirty();
        enableDisableField1();
    };
    m_related->actionHandler = [this] {
        if (!editable())
            return;
        ValueList()->setShowRelatedValue(m_related->Value());
        enableDisableRelatedRecords();
        setClipViewDirty();
    };
    m_radio1->actionHandler = [this] {
        if (!editable())
            return;
        // 1 stands for the first field, 2 for the second. The other button's handler mirrors this,
        // so while exactly one button is on, both give the same number: with the second on, each
        // stores 2.
        ValueList()->setSortfield(m_radio1->Value() ? 1 : 2);
        setClipViewDirty();
    };
    m_radio2->actionHandler = [this] {
        if (!editable())
            return;
        ValueList()->setSortfield(m_radio2->Value() ? 2 : 1);
        setClipViewDirty();
    };
}

void XMVLFieldContainer::Event_Open()
{
    QBValueListEditor::Event_Open();
    // The constructor copied the colour before the editor opened; it is copied again after the
    // base class's opening.
    m_panel->setBackColor(BackColor());
}

void XMVLFieldContainer::resizeEvent(QResizeEvent *event)
{
    QBValueListEditor::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

void XMVLFieldContainer::reload()
{
    loading = true;
    m_name->setText(QString());
    loading = false;
    const std::shared_ptr<QBValueListObject> valueList = ValueList();
    if (!valueList)
        return;
    loading = true;
    m_name->setText(valueList->name());
    m_table1->setText(valueList->table1());
    m_field1->setText(valueList->field1());
    // A number other than 1 picks the second button. The choice is made before the enableDisable
    // calls, which may move it: a stored 2 with the second field off and the first not hidden
    // marks the second button, then enableDisableField2 goes back to the first.
    choose(valueList->sortfield() == 1 ? m_radio1 : m_radio2);
    m_hideField1->setValue(!valueList->showFirstField());
    m_table2->setText(valueList->table2());
    m_field2->setText(valueList->field2());
    m_checkField2->setValue(valueList->showSecondField());
    // Both methods set the radio buttons' enabled state, so the later call decides. With the
    // second field on and the first hidden, enableDisableField2 enables both buttons, then
    // enableDisableField1 makes sure the second is chosen and disables both.
    enableDisableField2();
    enableDisableField1();
    m_table3->setText(valueList->table3());
    m_related->setValue(valueList->showRelatedValue());
    enableDisableRelatedRecords();
    loading = false;
}

void XMVLFieldContainer::choose(QBRadioButton *button)
{
    // Sets both buttons, so that one is on and the other off whatever stood before. The argument
    // has to be one of the two.
    QBRadioButton *other = button == m_radio1 ? m_radio2 : m_radio1;
    button->setValue(true);
    other->setValue(false);
}

void XMVLFieldContainer::enableDisableField1()
{
    if (m_hideField1->Value()) {
        // With the first field hidden the second is the one left to sort by: the choice moves
        // there and is locked.
        if (m_radio1->Value())
            choose(m_radio2);
        m_radio1->setEnabled(false);
        m_radio2->setEnabled(false);
    } else {
        m_radio1->setEnabled(true);
        m_radio2->setEnabled(true);
    }
}

void XMVLFieldContainer::enableDisableField2()
{
    const bool on = m_checkField2->Value();
    // Hiding the first field makes sense just beside a second one, so its box is enabled together
    // with the second field's controls.
    m_hideField1->setEnabled(on);
    m_table2->setEnabled(on);
    m_field2->setEnabled(on);
    if (!on && m_radio2->Value())
        choose(m_radio1);
    m_radio1->setEnabled(on);
    m_radio2->setEnabled(on);
}

void XMVLFieldContainer::enableDisableRelatedRecords()
{
    // The table name stays in the disabled field, so checking the box again makes it editable as
    // it was.
    m_table3->setEnabled(m_related->Value());
}
