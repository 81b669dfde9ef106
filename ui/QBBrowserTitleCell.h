// QBBrowserTitleCell: the cell of a section-title row (a root) of the source browser: a bold
// 11-point title and the count badge on the browser's dark background (2A333C), without an icon
// of its own. Selected rows are flat 5E6267 with the title in white. Badges and the title's
// place follow QBBrowserCellPainting. Main thread only.
#pragma once

#include "ui/UICustomTitleCell.h"

class QBBrowserTitleCell : public UICustomTitleCell {
public:
    QBBrowserTitleCell(const QString &title, int badge, int level);
    ~QBBrowserTitleCell() override;

    [[nodiscard]] toolkit::PicturePtr cellPaintOver(int width, int height) override;

protected:
    void drawBackgroundSelected(toolkit::Graphics &g) override;
    void drawBackgroundSelectedUnfocus(toolkit::Graphics &g) override;
    void drawBadge(toolkit::Graphics &g) override;
    void drawBadgeSelected(toolkit::Graphics &g) override;
    void drawText(toolkit::Graphics &g, const QString &text) override;
    void drawTextSelected(toolkit::Graphics &g, const QString &text) override;
    void loadDefaults() override;
};
