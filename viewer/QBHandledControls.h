// QBHandledControls: the toolkit's controls with their events handed to their owner through
// delegates, for the viewers' editors, whose handlers belong to the editor and not to the control.
// An unset delegate does nothing.
#pragma once

#include "toolkit/CheckBox.h"
#include "toolkit/RadioButton.h"
#include "toolkit/TextArea.h"
#include "toolkit/TextField.h"

#include <functional>

// A text field or text area whose TextChange (every change, typed or set by code), GotFocus and
// Open go to the owner.
template <class Base>
class QBHandledText : public Base {
public:
    using Base::Base;

    std::function<void()> textChangeHandler;
    std::function<void()> gotFocusHandler;
    std::function<void()> openHandler;

protected:
    void Event_TextChange() override
    {
        if (textChangeHandler)
            textChangeHandler();
    }
    void Event_GotFocus() override
    {
        if (gotFocusHandler)
            gotFocusHandler();
    }
    void Event_Open() override
    {
        if (openHandler)
            openHandler();
    }
};

// A check box or radio button whose Action goes to the owner (a check box: every change of its
// state; a radio button: when it is chosen).
template <class Base>
class QBHandledButton : public Base {
public:
    using Base::Base;

    std::function<void()> actionHandler;

protected:
    void Event_Action() override
    {
        if (actionHandler)
            actionHandler();
    }
};

using QBTextField = QBHandledText<toolkit::TextField>;
using QBTextArea = QBHandledText<toolkit::TextArea>;
using QBCheckBox = QBHandledButton<toolkit::CheckBox>;
using QBRadioButton = QBHandledButton<toolkit::RadioButton>;
