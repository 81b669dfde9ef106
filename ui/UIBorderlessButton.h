// UIBorderlessButton: a momentary push button without a border, in the small system font (the
// find bar's close button, which shows only its image).
#pragma once

#include "ui/UIStyledButton.h"

class UIBorderlessButton : public UIStyledButton {
public:
    explicit UIBorderlessButton(QWidget *parent = nullptr, const QString &title = {});
    ~UIBorderlessButton() override;

protected:
    void style() override;
};
