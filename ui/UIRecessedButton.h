// UIRecessedButton: a recessed push-on / push-off button in the small system font, its border
// shown only while the pointer is inside (or while it is on): the search-scope buttons.
//
// state is what code last set, not what a click did: a click toggles the button's look but not
// state, and the owner decides in its Action handler (setting state true again keeps a scope
// button pressed). Writing state sets the look again, undoing a click's toggle.
#pragma once

#include "ui/UIStyledButton.h"

class UIRecessedButton : public UIStyledButton {
public:
    explicit UIRecessedButton(QWidget *parent = nullptr, const QString &title = {});
    ~UIRecessedButton() override;

    [[nodiscard]] bool state() const { return mState; }
    void setState(bool on);

protected:
    void style() override;

private:
    bool mState = false;
};
