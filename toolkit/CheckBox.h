// CheckBox: a check box with three states: unchecked, checked and mixed (indeterminate).
//
// Only code sets the mixed state; a click on a mixed box checks it, a click on a checked box
// clears it, as desktop check boxes do. Action follows every change of the state, by a click or
// by code; setting the state it already has raises nothing. Value is true exactly when the box
// is checked.
#pragma once

#include "toolkit/RectControl.h"

#include <QCheckBox>

namespace toolkit {

class CheckBox : public QCheckBox, public RectControl {
public:
    enum class State { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit CheckBox(QWidget *parent = nullptr, const QString &caption = {});
    ~CheckBox() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::CheckBox; }
    [[nodiscard]] QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    [[nodiscard]] State state() const;
    void setState(State state);
    [[nodiscard]] bool Value() const { return state() == State::Checked; }
    void setValue(bool on) { setState(on ? State::Checked : State::Unchecked); }

protected:
    virtual void Event_Action() {}
    void nextCheckState() override;
};

} // namespace toolkit
