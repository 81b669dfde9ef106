// UIRoundBezelButton: a momentary round-rect push button in the small system font (the find and
// replace buttons of the find bar).
#pragma once

#include "ui/UIStyledButton.h"

class UIRoundBezelButton : public UIStyledButton {
public:
    explicit UIRoundBezelButton(QWidget *parent = nullptr, const QString &title = {});
    ~UIRoundBezelButton() override;

protected:
    void style() override;
};
