/*
 * Maps Qt's check states to State and back. Event_Action hangs on Qt's stateChanged signal, so
 * clicks and setState() reach it by the same path.
 */
#include "toolkit/CheckBox.h"

#include "toolkit/Application.h"

namespace toolkit {

CheckBox::CheckBox(QWidget *parent, const QString &caption)
    : QCheckBox(caption, RectControl::hostFor(parent))
    , RectControl(this)
{
    QObject::connect(this, &QCheckBox::stateChanged, this, [this](int) { Application::runGuarded([this] { Event_Action(); }); });
}

CheckBox::~CheckBox() = default;

CheckBox::State CheckBox::state() const
{
    switch (checkState()) {
    case Qt::Checked: return State::Checked;
    case Qt::PartiallyChecked: return State::Indeterminate;
    default: return State::Unchecked;
    }
}

void CheckBox::setState(State state)
{
    switch (state) {
    case State::Checked: setCheckState(Qt::Checked); break;
    case State::Indeterminate: setCheckState(Qt::PartiallyChecked); break;
    case State::Unchecked: setCheckState(Qt::Unchecked); break;
    }
}

// Qt calls this on a click. Setting the partial state turns on Qt's tristate mode, whose own cycle
// would let clicks bring the mixed state back.
void CheckBox::nextCheckState()
{
    // The user never makes the mixed state: mixed and unchecked go to checked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace toolkit
