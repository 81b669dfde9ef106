// PushButton: the desktop's push button as a toolkit control; Action when it is pressed.
// Default makes it the button Return presses; Cancel the one Escape presses. A button made with
// an action runs it as its Action (for windows that wire their buttons to handlers).
#pragma once

#include "toolkit/RectControl.h"

#include <QPushButton>
#include <functional>

namespace toolkit {

class PushButton : public QPushButton, public RectControl {
public:
    explicit PushButton(QWidget *parent = nullptr, const QString &caption = {});
    PushButton(QWidget *parent, const QString &caption, std::function<void()> action);
    ~PushButton() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::PushButton; }
    [[nodiscard]] QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    [[nodiscard]] bool Default() const { return isDefault(); }
    void setDefault(bool on) { QPushButton::setDefault(on); }
    [[nodiscard]] bool Cancel() const { return m_cancel; }
    void setCancel(bool on);

protected:
    virtual void Event_Action();

private:
    bool m_cancel = false;
    std::function<void()> m_action; // may be empty
};

} // namespace toolkit
