// QBSearchBarRecessedButton: a scope button of the search-scope bars: a recessed push-on /
// push-off button (UIRecessedButton) that stands for a field code (type 1) or a clip class
// (type 2). Its state is what code last set (see UIRecessedButton), which the bars read to tell
// the scope that was on before a click.
#pragma once

#include "ui/UIRecessedButton.h"

class QBSearchBarRecessedButton : public UIRecessedButton {
public:
    explicit QBSearchBarRecessedButton(QWidget *parent = nullptr);
    ~QBSearchBarRecessedButton() override;

    // Stands for the field code: type 1; sets the title and the tooltip.
    void setProperties(int field, const QString &title, const QString &tooltip);
    // Stands for the clip class: type 2; sets the title and the tooltip.
    void setProperties(const QString &clipclass, const QString &title, const QString &tooltip);

    int field = 0;
    QString clipclass;
    int type = 0;
};
