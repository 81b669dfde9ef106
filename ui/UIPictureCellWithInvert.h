// UIPictureCellWithInvert: the cell of the icon columns of the clip-object lists: one picture on
// unselected rows (icon) and another on selected rows (iconSelected, a light version made by the
// creator; nil shows nothing there), no text, and no background behind a selected row.
//
// Pictures are made at the screen's whole scale factor s and drawn at their size / s (cut to whole
// points) at (level x levelCorrection + 4, 1); iconWidth becomes that width + 4. The focused and
// unfocused selected states look alike. A new picture cell has no font, text size 0 and a black
// background (creators make it transparent or white at once).
#pragma once

#include "ui/UICustomCell.h"

class UIPictureCellWithInvert : public UICustomCell {
public:
    UIPictureCellWithInvert(const QString &title, int badge, int level, toolkit::PicturePtr icon, int row,
                            toolkit::PicturePtr iconSelected);

    void cellPaintSelected(toolkit::Graphics &g, int row) override;
    void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) override;

    toolkit::PicturePtr iconSelected;

protected:
    void drawBackgroundSelected(toolkit::Graphics &) override {}
    void drawBackgroundSelectedUnfocus(toolkit::Graphics &) override {}
    void drawIcon(toolkit::Graphics &g) override;
    virtual void drawIconSelected(toolkit::Graphics &g);
    void drawText(toolkit::Graphics &, const QString &) override {}
    void drawTextSelected(toolkit::Graphics &, const QString &) override {}

private:
    void drawScaled(toolkit::Graphics &g, const toolkit::PicturePtr &picture);
};
