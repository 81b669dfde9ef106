/*
 * Maps Checked to true and any other state to false, so writing back what a mixed box read leaves
 * it Unchecked.
 */
#include "ui/UIToolbox.h"

#include "toolkit/CheckBox.h"

namespace UIToolbox {

bool BoxChecked(const toolkit::CheckBox &box)
{
    return box.state() == toolkit::CheckBox::State::Checked;
}

void SetCheckbox(toolkit::CheckBox &box, bool value)
{
    box.setState(value ? toolkit::CheckBox::State::Checked : toolkit::CheckBox::State::Unchecked);
}

} // namespace UIToolbox
