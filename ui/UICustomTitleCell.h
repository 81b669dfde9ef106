// UICustomTitleCell: the standard cell for section-title rows: bold 11-point text with a one-point
// dark shadow, in the same colour whether the row is selected or not, indented by 10 points per
// level whatever levelCorrection holds.
#pragma once

#include "ui/UICustomCell.h"

class UICustomTitleCell : public UICustomCell {
public:
    UICustomTitleCell();
    UICustomTitleCell(const QString &title, int badge, int level);
    UICustomTitleCell(const QString &title, int badge, int level, toolkit::PicturePtr icon);
    UICustomTitleCell(const QString &title, int badge, int level, toolkit::PicturePtr icon, int row);

protected:
    void drawText(toolkit::Graphics &g, const QString &text) override;
    void drawTextSelected(toolkit::Graphics &g, const QString &text) override;
    void loadDefaults() override;

private:
    void drawTitle(toolkit::Graphics &g, const QString &text);
};
