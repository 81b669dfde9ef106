/*
 * Draws section titles by sending both title steps of the standard cell through one routine, so
 * selection changes the background and badge but not the text. Each constructor lets the base
 * finish first and then applies this class's defaults. The routine relies on the widths stored by
 * the icon and badge steps, so it has to run after them.
 */
#include "ui/UICustomTitleCell.h"

#include "toolkit/Graphics.h"

// The base constructor ran the standard defaults; the title cell's own come on top of them.
UICustomTitleCell::UICustomTitleCell()
{
    UICustomTitleCell::loadDefaults();
}

UICustomTitleCell::UICustomTitleCell(const QString &title, int badge, int level) : UICustomCell(title, badge, level)
{
    UICustomTitleCell::loadDefaults();
}

UICustomTitleCell::UICustomTitleCell(const QString &title, int badge, int level, toolkit::PicturePtr icon)
    : UICustomCell(title, badge, level, std::move(icon))
{
    UICustomTitleCell::loadDefaults();
}

UICustomTitleCell::UICustomTitleCell(const QString &title, int badge, int level, toolkit::PicturePtr icon, int row)
    : UICustomCell(title, badge, level, std::move(icon), row)
{
    UICustomTitleCell::loadDefaults();
}

void UICustomTitleCell::loadDefaults()
{
    // Resets font and widths first; the title colour must follow, or the base's white would
    // replace it.
    UICustomCell::loadDefaults();
    setTextColor(QColor(0x42, 0x4E, 0x67));
    theFont = QStringLiteral("System");
    theSize = 11;
}

void UICustomTitleCell::drawTitle(toolkit::Graphics &g, const QString &text)
{
    const int x = level * 10 + 4 + iconWidth;
    const int width = g.Width() - x - badgeWidth - 4 - iconWidth;
    g.setTextSize(11);
    g.setBold(true);
    g.setTextFont(QStringLiteral("System"));
    g.setForeColor(QColor(0, 0, 0));
    // The shadow goes first, one point lower; drawn second, it would lie over the coloured text.
    g.DrawString(text, x, 14, width, true);
    g.setForeColor(textColor());
    g.DrawString(text, x, 13, width, true);
}

void UICustomTitleCell::drawText(toolkit::Graphics &g, const QString &text)
{
    drawTitle(g, text);
}

void UICustomTitleCell::drawTextSelected(toolkit::Graphics &g, const QString &text)
{
    drawTitle(g, text);
}
