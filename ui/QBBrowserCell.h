// QBBrowserCell: the cell of a folder or smart-folder row of the source browser, on its dark
// background (2A333C): a tinted icon chosen by iconType, the title, and the row's count as a
// badge at the right edge.
//
// iconType: 1 folder, 2 folder alias, 3 time smart folder, 4 favourites, 5 to 14 the folders of
// one clip kind (layout objects, tables, fields, scripts, script steps, custom functions, themes,
// value lists, custom menus, custom menu sets); any other value draws the cell's icon, if any.
// The icon is QBTheme's normal picture on an unselected row, its focus or unfocus picture on a
// selected row of a list with or without the focus, at (level x 10 + 4, 3), 1/s of its pixel
// size; it sets iconWidth to its width in points + 4. Badges and the title follow
// QBBrowserCellPainting; the text size is QBTheme::sideBarFontSize at every paint, so a changed
// row size shows without new cells. Selected rows, focused or not, are flat 5E6267 with white
// text one point lower and one point shorter. Main thread only.
#pragma once

#include "ui/UICustomCell.h"

class QBBrowserCell : public UICustomCell {
public:
    QBBrowserCell(const QString &title, int badge, int level, int iconType);
    ~QBBrowserCell() override;

    [[nodiscard]] toolkit::PicturePtr cellPaintOver(int width, int height) override;
    void cellPaintSelected(toolkit::Graphics &g, int row) override;
    void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) override;

    int iconType = -1;

    // The icon this cell draws in the paint state (0 unselected, 1 focused selection, 2
    // unfocused selection); null when it draws none.
    [[nodiscard]] toolkit::PicturePtr iconFor(int paintState) const;

protected:
    void drawBackgroundSelected(toolkit::Graphics &g) override;
    void drawBackgroundSelectedUnfocus(toolkit::Graphics &g) override;
    void drawBadge(toolkit::Graphics &g) override;
    void drawBadgeSelected(toolkit::Graphics &g) override;
    void drawIcon(toolkit::Graphics &g) override;
    virtual void drawFocusIcon(toolkit::Graphics &g);
    virtual void drawUnfocusIcon(toolkit::Graphics &g);
    void drawText(toolkit::Graphics &g, const QString &text) override;
    void drawTextSelected(toolkit::Graphics &g, const QString &text) override;
    void loadDefaults() override;

private:
    void paintIcon(toolkit::Graphics &g, const toolkit::PicturePtr &picture);
};
