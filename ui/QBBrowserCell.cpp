/*
 * Paints a source-browser row from its title, count, level and icon type. The two selected paints
 * draw background, icon, badge and title in that order, and the order matters: paintIcon stores
 * iconWidth, the badge step stores badgeWidth, and the title's place is worked out from both. The
 * overrides for an unselected row share these fields and depend on the same order. Backgrounds,
 * badges and title places come from QBBrowserCellPainting, so this class mainly chooses pictures,
 * colours and fonts.
 */
#include "ui/QBBrowserCell.h"

#include "toolkit/Graphics.h"
#include "ui/QBBrowserCellPainting.h"
#include "ui/QBTheme.h"
#include "ui/UITheme.h"

namespace {

using Getter = toolkit::PicturePtr (*)();

// The QBTheme getters by icon type (1 to 14): normal, focus, unfocus.
struct IconGetters {
    // Holds functions and not pictures, so the table loads nothing itself and the picture is asked
    // for whenever iconFor is called.
    Getter normal;
    Getter focus;
    Getter unfocus;
};

// The position is iconType - 1, so a row inserted in the middle would change the icon of every
// later type; new types belong at the end. The range check in iconFor follows the table's length.
const IconGetters kIcons[] = {
    {QBTheme::SideBarGenericFolder, QBTheme::SideBarGenericFocusFolder, QBTheme::SideBarGenericUnfocusFolder},
    {QBTheme::SideBarAliasFolder, QBTheme::SideBarAliasFocusFolder, QBTheme::SideBarAliasUnfocusFolder},
    {QBTheme::SideBarSmartFolderTime, QBTheme::SideBarSmartFolderTimeFocus, QBTheme::SideBarSmartFolderTimeUnfocus},
    {QBTheme::SideBarFavoritesFolder, QBTheme::SideBarFavoritesFolderFocus, QBTheme::SideBarFavoritesFolderUnfocus},
    {QBTheme::SideBarXMLO, QBTheme::SideBarXMLOFocus, QBTheme::SideBarXMLOUnfocus},
    {QBTheme::SideBarXMTB, QBTheme::SideBarXMTBFocus, QBTheme::SideBarXMTBUnfocus},
    {QBTheme::SideBarXMFD, QBTheme::SideBarXMFDFocus, QBTheme::SideBarXMFDUnfocus},
    {QBTheme::SideBarXMSC, QBTheme::SideBarXMSCFocus, QBTheme::SideBarXMSCUnfocus},
    {QBTheme::SideBarXMSS, QBTheme::SideBarXMSSFocus, QBTheme::SideBarXMSSUnfocus},
    {QBTheme::SideBarXMFN, QBTheme::SideBarXMFNFocus, QBTheme::SideBarXMFNUnfocus},
    {QBTheme::SideBarXMTH, QBTheme::SideBarXMTHFocus, QBTheme::SideBarXMTHUnfocus},
    {QBTheme::SideBarXMVL, QBTheme::SideBarXMVLFocus, QBTheme::SideBarXMVLUnfocus},
    {QBTheme::SideBarXMME, QBTheme::SideBarXMMEFocus, QBTheme::SideBarXMMEUnfocus},
    {QBTheme::SideBarXMMS, QBTheme::SideBarXMMSFocus, QBTheme::SideBarXMMSUnfocus},
};

} // namespace

QBBrowserCell::QBBrowserCell(const QString &title, int badge, int level, int iconType) : UICustomCell(Bare{})
{
    // The folder cell sets itself up without the standard cell's defaults.
    this->title = title;
    this->badge = badge;
    this->level = level;
    this->iconType = iconType;
    // Safe to run after the assignments above, as it leaves title, badge, level and iconType
    // alone. The parameters hide the members of the same names, hence the this-> there.
    QBBrowserCell::loadDefaults();
    bgColor = QColor(0x2A, 0x33, 0x3C);
    loadBackgroundColors();
}

QBBrowserCell::~QBBrowserCell() = default;

void QBBrowserCell::loadDefaults()
{
    setTextColor(QColor(0xFF, 0xFF, 0xFF));
    theFont = QStringLiteral("System");
    theSize = float(QBTheme::sideBarFontSize());
    bgColor = QColor(0x2A, 0x33, 0x3C);
    // Zero until something is drawn: a row without icon or badge then reserves no width for them
    // in its title's place.
    badgeWidth = 0;
    iconWidth = 0;
}

toolkit::PicturePtr QBBrowserCell::iconFor(int paintState) const
{
    // Keeps the index inside the table. The default of -1, 0 and anything from 15 up fall back to
    // the cell's own icon, which is the same in every paint state and may be null.
    if (iconType < 1 || iconType > int(std::size(kIcons)))
        return icon;
    const IconGetters &getters = kIcons[iconType - 1];
    // Type 6 in state 1, for example, reads kIcons[5] and calls SideBarXMTBFocus. Any state other
    // than 1 or 2 gets the normal picture.
    switch (paintState) {
    case 1:
        return getters.focus();
    case 2:
        return getters.unfocus();
    default:
        return getters.normal();
    }
}

void QBBrowserCell::cellPaintSelected(toolkit::Graphics &g, int)
{
    drawBackgroundSelected(g);
    drawFocusIcon(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

// Within this class the icon is all that sets this paint apart from the focused one, since both
// background methods fill the row alike.
void QBBrowserCell::cellPaintSelectedUnfocus(toolkit::Graphics &g, int)
{
    drawBackgroundSelectedUnfocus(g);
    drawUnfocusIcon(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

toolkit::PicturePtr QBBrowserCell::cellPaintOver(int width, int height)
{
    return QBBrowserCellPainting::dropHighlight(width, height);
}

void QBBrowserCell::drawBackgroundSelected(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawSelectedBackground(g);
}

void QBBrowserCell::drawBackgroundSelectedUnfocus(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawSelectedBackground(g);
}

void QBBrowserCell::paintIcon(toolkit::Graphics &g, const toolkit::PicturePtr &picture)
{
    // Leaves iconWidth as it was, which is 0 if no icon has been drawn since loadDefaults.
    if (!picture)
        return;
    const int s = UITheme::WholeScalingFactor();
    const int width = picture->Width() / s;
    const int height = picture->Height() / s;
    // At scale 2 and level 2, a picture 32 pixels wide is drawn 16 points wide at x 24, and
    // iconWidth becomes 20. The full pixel size is the source, so no detail is lost at higher
    // scales.
    g.DrawPicture(*picture, level * 10 + 4, 3, width, height, 0, 0, picture->Width(), picture->Height());
    iconWidth = width + 4;
}

void QBBrowserCell::drawIcon(toolkit::Graphics &g)
{
    paintIcon(g, iconFor(0));
}

void QBBrowserCell::drawFocusIcon(toolkit::Graphics &g)
{
    paintIcon(g, iconFor(1));
}

void QBBrowserCell::drawUnfocusIcon(toolkit::Graphics &g)
{
    paintIcon(g, iconFor(2));
}

void QBBrowserCell::drawBadge(toolkit::Graphics &g)
{
    // badgeWidth is passed by reference and updated by the call, which is why the title must be
    // drawn afterwards.
    QBBrowserCellPainting::drawBadge(g, badge, level, iconWidth, badgeWidth, false);
}

void QBBrowserCell::drawBadgeSelected(toolkit::Graphics &g)
{
    QBBrowserCellPainting::drawBadge(g, badge, level, iconWidth, badgeWidth, true);
}

void QBBrowserCell::drawText(toolkit::Graphics &g, const QString &text)
{
    g.setTextFont(theFont);
    g.setTextSize(QBTheme::sideBarFontSize());
    g.setBold(false);
    g.setForeColor(textColor());
    // Asked for only after font, size and style are set, because the baseline is measured with
    // them.
    const QBBrowserCellPainting::TextPlace place = QBBrowserCellPainting::textPlace(g, level, iconWidth, badgeWidth);
    g.DrawString(text, place.x, place.y, place.width, true);
}

void QBBrowserCell::drawTextSelected(toolkit::Graphics &g, const QString &text)
{
    // The bold style is the row's as it stands.
    g.setTextFont(theFont);
    g.setTextSize(QBTheme::sideBarFontSize());
    // A fixed colour, so one given by setTextColor shows on unselected rows but not here.
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    const QBBrowserCellPainting::TextPlace place = QBBrowserCellPainting::textPlace(g, level, iconWidth, badgeWidth);
    g.DrawString(text, place.x, place.y + 1, place.width - 1, true);
}
