// The controls of the preference panes: the toolkit's check box, push button and popup menu,
// each with its Action (or Change) handed to a function the pane gives it.
#pragma once

#include "toolkit/CheckBox.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"

#include <functional>

namespace prefspanes {

// A check box or push button whose Action runs the pane's function.
template <class Base>
class ActionControl : public Base {
public:
    ActionControl(QWidget *parent, const QString &name, const QString &caption) : Base(parent, caption)
    {
        this->setName(name);
    }
    std::function<void()> Action;

protected:
    void Event_Action() override
    {
        if (Action)
            Action();
    }
};

using CheckBox = ActionControl<toolkit::CheckBox>;
using PushButton = ActionControl<toolkit::PushButton>;

class PopupMenu : public toolkit::PopupMenu {
public:
    PopupMenu(QWidget *parent, const QString &name) : toolkit::PopupMenu(parent) { setName(name); }
    std::function<void()> Change;

protected:
    void Event_Change() override
    {
        if (Change)
            Change();
    }
};

} // namespace prefspanes
