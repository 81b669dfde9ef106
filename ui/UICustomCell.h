// UICustomCell: the standard custom-drawn list cell: a flat background (or, on a selected row, a
// vertical gradient at device resolution under a one-point top line), an icon indented by the
// row's level, a condensed title, and a count badge at the right end.
//
// Paint sequences (each step virtual, so subclasses replace single steps):
//   cellPaint                 drawBackground, drawIcon, drawBadge, drawText(title)
//   cellPaintSelected         drawBackgroundSelected, drawIcon, drawBadgeSelected, drawTextSelected(title)
//   cellPaintSelectedUnfocus  drawBackgroundSelectedUnfocus, drawIcon, drawBadgeSelected, drawTextSelected(title)
// drawIcon sets iconWidth and drawBadge sets badgeWidth before the title is laid out; neither is
// reset by painting. Layout of a row gw x gh, indent = level x levelCorrection: icon at
// (indent + 4, 2); badge at (gw - badge width - 4, 2), drawn only when it clears the title's
// start; title at x = indent + 4 + iconWidth, baselines 13 (14 selected), width
// gw - x - badgeWidth - 4 - iconWidth (one less selected): iconWidth counts twice, as the design
// lays rows out.
//
// Selection colours follow UITheme::Appearance at construction (graphite for 6, else blue) and
// stay. textColor keeps one colour per appearance; reading or assigning it uses the appearance
// current at that moment. Main thread only.
#pragma once

#include "ui/UICustomCellInterface.h"

#include <QString>

class UICustomCell : public UICustomCellInterface {
public:
    UICustomCell();
    UICustomCell(const QString &title, int badge, int level);
    UICustomCell(const QString &title, int badge, int level, toolkit::PicturePtr icon);
    UICustomCell(const QString &title, int badge, int level, toolkit::PicturePtr icon, int row);
    ~UICustomCell() override;

    bool cellClick(int x, int y) override;
    void cellPaint(toolkit::Graphics &g, int row) override;
    [[nodiscard]] toolkit::PicturePtr cellPaintOver(int width, int height) override;
    void cellPaintSelected(toolkit::Graphics &g, int row) override;
    void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) override;
    [[nodiscard]] qint64 compareValue() override;
    void setOwner(UIListBoxwithCustomCell *owner) override;
    void setBackgroundColor(const QColor &colour) override;
    virtual void setBadge(int count) { badge = count; }
    virtual void setTitle(const QString &text) { title = text; }

    int level = 0;
    bool isTransparent = false;        // true: an unselected row gets no background
    int levelCorrection = 10;          // indent per level, in points

protected:
    // Leaves every property at its value before construction (no defaults, no colours): for
    // subclasses whose constructors set up only part of the cell.
    struct Bare {};
    explicit UICustomCell(Bare) {}

    [[nodiscard]] virtual toolkit::PicturePtr CreateGradient(int width, int height, const QColor &top,
                                                             const QColor &bottom);
    virtual void drawBackground(toolkit::Graphics &g);
    virtual void drawBackgroundSelected(toolkit::Graphics &g);
    virtual void drawBackgroundSelectedUnfocus(toolkit::Graphics &g);
    virtual void drawBadge(toolkit::Graphics &g);
    virtual void drawBadgeSelected(toolkit::Graphics &g);
    virtual void drawIcon(toolkit::Graphics &g);
    virtual void drawOverLayer(toolkit::Graphics &g);
    virtual void drawText(toolkit::Graphics &g, const QString &text);
    virtual void drawTextSelected(toolkit::Graphics &g, const QString &text);
    virtual void loadBackgroundColors();
    virtual void loadDefaults();

    [[nodiscard]] QColor textColor() const;
    void setTextColor(const QColor &colour);
    // Where the title starts in a row of this cell.
    [[nodiscard]] int titleLeft() const { return level * levelCorrection + 4 + iconWidth; }

    int badge = 0;
    int badgeWidth = 0;
    QColor bgColor = QColor(0, 0, 0);
    toolkit::PicturePtr icon;
    int iconWidth = 0;
    int row = -1;
    QColor selectedColor1;
    QColor selectedColor2;
    QColor selectedColorUnfocus1;
    QColor selectedColorUnfocus2;
    QColor selectedTopLine;
    QString theFont;
    float theSize = 0;
    QString title;

private:
    void construct();
    void paintGradient(toolkit::Graphics &g, const QColor &top, const QColor &bottom);
    void paintBadge(toolkit::Graphics &g, bool selected);

    QColor mtextColor = QColor(0, 0, 0);
    QColor mtextColorDarkmode = QColor(0xFF, 0xFF, 0xFF);
};
