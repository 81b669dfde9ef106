// RadioButton: one choice of a group (the radio buttons of one parent exclude each other);
// Action when it is chosen.
#pragma once

#include "toolkit/RectControl.h"

#include <QRadioButton>

namespace toolkit {

class RadioButton : public QRadioButton, public RectControl {
public:
    explicit RadioButton(QWidget *parent = nullptr, const QString &caption = {});
    ~RadioButton() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::RadioButton; }
    [[nodiscard]] QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    [[nodiscard]] bool Value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

protected:
    virtual void Event_Action() {}
};

} // namespace toolkit
