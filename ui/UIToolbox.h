// UIToolbox: a check box's state as a Boolean, for the preference panes' boxes that mirror a
// preference. A mixed box reads as false; setting never gives the mixed state.
#pragma once

namespace toolkit {
class CheckBox;
}

namespace UIToolbox {

[[nodiscard]] bool BoxChecked(const toolkit::CheckBox &box);
void SetCheckbox(toolkit::CheckBox &box, bool value);

} // namespace UIToolbox
