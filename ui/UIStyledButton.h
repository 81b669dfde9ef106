// UIStyledButton: what Quillbox's styled buttons share: each styles itself when it opens
// (style(), its bezel, type and small system font) and then raises its own Open, so the owner's
// Open handler runs after the styling and its settings win. Clicks raise Action to the owner.
#pragma once

#include "platform/NativeButton.h"

#include <functional>

class UIStyledButton : public platform::NativeButton {
public:
    explicit UIStyledButton(QWidget *parent = nullptr, const QString &title = {});
    ~UIStyledButton() override;

    std::function<void(UIStyledButton &)> openHandler;   // the owner's Open
    std::function<void(UIStyledButton &)> actionHandler; // the owner's Action

protected:
    virtual void style() = 0;
    virtual void Open();
    void Event_Open() override;
    void Event_Action() override;
    // The system font at the small system font size, on the button.
    void useSmallSystemFont();
};
