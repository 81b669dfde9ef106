/*
 * Supplies the colours, font and drawing steps of a title cell, while the base class holds the
 * title, badge and level and calls these overrides. Badge, selection and drop highlight are handed
 * to QBBrowserCellPainting, and both text methods ask it for the title's place with the same level
 * and widths, so the title does not shift when the row is selected.
 */
#include "ui/QBBrowserTitleCell.h"

#include "toolkit/Graphics.h"
#include "ui/QBBrowserCellPainting.h"
#include "ui/QBTheme.h"

QBBrowserTitleCell::QBBrowserTitleCell(const QString &title, int badge, int level)
    : UICustomTitleCell(title, badge, level)
{
    // The base constructors ran their own defaults; this cell's come on top of them.
    QBBrowserTitleCell::loadDefaults();
    bgColor = QColor(0x2A, 0x33, 0x3C);
}

QBBrowserTitleCell::~QBBrowserTitleCell() = default;

void QBBrowserTitleCell::loadDefaults()
{
    setTextColor(QColor(0xFF, 0xFF, 0xFF));
    theFont = QStringLiteral("System");
    // Follows the row-size style (13 for styles 2 and 3, else 11), whereas drawText and
    // drawTextSelected set a fixed size of 11.
    theSize = float(QBTheme::sideBarFontSize());
    bgColor = QColor(0x2A, 0x33, 0x3C);
    badgeWidth = 0;
    iconWidth = 0;
}

toolkit::PicturePtr QBBrowserTitleCell::cellPaintOver(int width, int height)
{
    return QBBrowserCellPainting::dropHighlight(width, height);
}

void QBBrowserTitleCell::drawBackgroundSelected(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawSelectedBackground(g);
}

// Losing the focus changes nothing: both selected states share one background.
void QBBrowserTitleCell::drawBackgroundSelectedUnfocus(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawSelectedBackground(g);
}

void QBBrowserTitleCell::drawBadge(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawBadge(g, badge, level, iconWidth, badgeWidth, false);
}

void QBBrowserTitleCell::drawBadgeSelected(toolkit::Graphics &g)
{
    // The last argument is what tells the shared painter that the row is selected.
    QBBrowserCellPainting::drawBadge(g, badge, level, iconWidth, badgeWidth, true);
}

void QBBrowserTitleCell::drawText(toolkit::Graphics &g, const QString &text)
{
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(11);
    g.setBold(true);
    g.setForeColor(textColor());
    const QBBrowserCellPainting::TextPlace place = QBBrowserCellPainting::textPlace(g, level, iconWidth, badgeWidth);
    g.DrawString(text, place.x, place.y, place.width, true);
}

void QBBrowserTitleCell::drawTextSelected(toolkit::Graphics &g, const QString &text)
{
    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(11);
    // Fixed white, so a colour given through setTextColor shows on unselected rows only.
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    const QBBrowserCellPainting::TextPlace place = QBBrowserCellPainting::textPlace(g, level, iconWidth, badgeWidth);
    g.DrawString(text, place.x, place.y, place.width, true);
}
