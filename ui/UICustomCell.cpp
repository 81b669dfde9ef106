/*
 * Paints one list cell in layers: background, icon, badge, then title. The order matters, because
 * the icon and badge steps store the widths from which the title's position and room are worked
 * out. Every constructor here ends in construct(), which fills in fonts and colours, so painting
 * only has to read fields. The selected and unfocused variants share paintGradient and paintBadge
 * and differ in the colours they hand over. The drop highlight exists in two forms, a masked
 * picture and a direct drawing, built from the same shapes.
 */
#include "ui/UICustomCell.h"

#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "ui/UIMaskBadge.h"
#include "ui/UITheme.h"
#include "ui/extendCanvas.h"

namespace {

constexpr int kGraphiteTint = 6;

// The drop highlight's fill and border.
const QColor kOverFill(0xA4, 0xB9, 0xDE);
const QColor kOverBorder(0x09, 0x50, 0xD6);

} // namespace

UICustomCell::UICustomCell()
{
    construct();
}

UICustomCell::UICustomCell(const QString &title, int badge, int level) : level(level), badge(badge), title(title)
{
    construct();
}

UICustomCell::UICustomCell(const QString &title, int badge, int level, toolkit::PicturePtr icon)
    : level(level), badge(badge), icon(std::move(icon)), title(title)
{
    construct();
}

UICustomCell::UICustomCell(const QString &title, int badge, int level, toolkit::PicturePtr icon, int row)
    : level(level), badge(badge), icon(std::move(icon)), row(row), title(title)
{
    construct();
}

UICustomCell::~UICustomCell() = default;

// Runs inside the constructors, where virtual calls reach this class's versions even while a
// subclass is being built. A subclass with its own loadDefaults or loadBackgroundColors must
// therefore call it from its own constructor.
void UICustomCell::construct()
{
    loadDefaults();
    // After the defaults, so a background chosen there gives way to the standard one.
    bgColor = QColor(0xD1, 0xD7, 0xE1);
    loadBackgroundColors();
}

void UICustomCell::loadDefaults()
{
    // Writes only the slot of the appearance in force now: a cell built in dark mode keeps the
    // initial black in its light slot.
    setTextColor(QColor(0xFF, 0xFF, 0xFF));
    theFont = QStringLiteral("System");
    theSize = 11;
    badgeWidth = 0;
    iconWidth = 0;
}

void UICustomCell::loadBackgroundColors()
{
    if (UITheme::Appearance() == kGraphiteTint) {
        // In each numbered pair, 1 is the top of the gradient and 2 the bottom. selectedTopLine
        // serves focused and unfocused rows alike.
        selectedColor1 = QColor(0x81, 0x91, 0xA4);
        selectedColor2 = QColor(0x43, 0x5A, 0x73);
        selectedColorUnfocus1 = QColor(0xAA, 0xB7, 0xC3);
        selectedColorUnfocus2 = QColor(0x7F, 0x8F, 0xA1);
        selectedTopLine = QColor(0x68, 0x77, 0x8C);
    } else {
        selectedColor1 = QColor(0x5C, 0x93, 0xD5);
        selectedColor2 = QColor(0x18, 0x56, 0xAD);
        selectedColorUnfocus1 = QColor(0x90, 0x9F, 0xC1);
        selectedColorUnfocus2 = QColor(0x71, 0x85, 0xAA);
        selectedTopLine = QColor(0x45, 0x7F, 0xC7);
    }
}

QColor UICustomCell::textColor() const
{
    return toolkit::IsDarkMode() ? mtextColorDarkmode : mtextColor;
}

void UICustomCell::setTextColor(const QColor &colour)
{
    (toolkit::IsDarkMode() ? mtextColorDarkmode : mtextColor) = colour;
}

bool UICustomCell::cellClick(int, int)
{
    // False lets the click travel on: the list then asks its own CellClick(cell), and neither
    // calls CustomCellClick nor invalidates the cell.
    return false;
}

qint64 UICustomCell::compareValue()
{
    // Two cells that both answer 0 sort as equal; the list does not fall back to their texts.
    return 0;
}

void UICustomCell::setOwner(UIListBoxwithCustomCell *)
{
    // The standard cell needs nothing of its list.
}

void UICustomCell::setBackgroundColor(const QColor &colour)
{
    // Shows only on unselected rows, and only while isTransparent is false, since the selected
    // backgrounds use the gradient colours.
    bgColor = colour;
}

void UICustomCell::cellPaint(toolkit::Graphics &g, int)
{
    drawBackground(g);
    drawIcon(g);
    drawBadge(g);
    drawText(g, title);
}

void UICustomCell::cellPaintSelected(toolkit::Graphics &g, int)
{
    drawBackgroundSelected(g);
    drawIcon(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

void UICustomCell::cellPaintSelectedUnfocus(toolkit::Graphics &g, int)
{
    drawBackgroundSelectedUnfocus(g);
    drawIcon(g);
    drawBadgeSelected(g);
    drawTextSelected(g, title);
}

void UICustomCell::drawBackground(toolkit::Graphics &g)
{
    if (isTransparent)
        return;
    g.setForeColor(bgColor);
    g.FillRect(0, 0, g.Width(), g.Height());
}

toolkit::PicturePtr UICustomCell::CreateGradient(int width, int height, const QColor &top, const QColor &bottom)
{
    return std::make_shared<toolkit::Picture>(extendCanvas::CreateGradient(width, height, top, bottom));
}

// Builds the gradient in device pixels and draws it back into the cell's own size, so it stays
// fine on dense screens: at scale 2, a 200 x 20 cell gets a 400 x 40 picture.
void UICustomCell::paintGradient(toolkit::Graphics &g, const QColor &top, const QColor &bottom)
{
    const int s = UITheme::WholeScalingFactor();
    const int gw = g.Width();
    const int gh = g.Height();
    // A cell without area gets no gradient, which avoids asking for an empty picture.
    if (gw > 0 && gh > 0) {
        const toolkit::PicturePtr gradient = CreateGradient(gw * s, gh * s, top, bottom);
        g.DrawPicture(*gradient, 0, 0, gw, gh, 0, 0, gradient->Width(), gradient->Height());
    }
    // Must follow the gradient, which would otherwise cover the line.
    g.setForeColor(selectedTopLine);
    g.DrawLine(0, 0, gw, 0);
}

void UICustomCell::drawBackgroundSelected(toolkit::Graphics &g)
{
    paintGradient(g, selectedColor1, selectedColor2);
}

void UICustomCell::drawBackgroundSelectedUnfocus(toolkit::Graphics &g)
{
    paintGradient(g, selectedColorUnfocus1, selectedColorUnfocus2);
}

void UICustomCell::drawIcon(toolkit::Graphics &g)
{
    if (!icon)
        return;
    g.DrawPicture(*icon, level * levelCorrection + 4, 2);
    // Includes the gap before the title. At level 1 with a 16-point icon and the standard indent,
    // the icon covers 14 to 30, iconWidth becomes 20 and the title starts at 34.
    iconWidth = icon->Width() + 4;
}

void UICustomCell::paintBadge(toolkit::Graphics &g, bool selected)
{
    // Only zero means no badge; a negative count is still drawn with its sign.
    if (badge == 0)
        return;
    const QString text = QString::number(badge);
    std::unique_ptr<UIbadge> maker;
    if (selected) {
        maker = std::make_unique<UIMaskBadge>(text);
        maker->setBadgeColor(QColor(0xFF, 0xFF, 0xFF));
    } else {
        maker = std::make_unique<UIbadge>(text);
    }
    const toolkit::PicturePtr picture = maker->drawBadge();
    // Stored before the fit test, so the title gives up this room even when the badge itself is
    // left out.
    badgeWidth = picture->Width();
    const int left = g.Width() - picture->Width() - 4;
    // In a 200-point row a 20-point badge goes to 176 and is drawn if the title starts before
    // that; a title starting at 176 or later suppresses it.
    if (level * levelCorrection + 4 + iconWidth < left)
        g.DrawPicture(*picture, left, 2);
}

void UICustomCell::drawBadge(toolkit::Graphics &g)
{
    paintBadge(g, false);
}

void UICustomCell::drawBadgeSelected(toolkit::Graphics &g)
{
    paintBadge(g, true);
}

void UICustomCell::drawText(toolkit::Graphics &g, const QString &text)
{
    const int x = titleLeft();
    g.setTextSize(theSize);
    g.setBold(false);
    g.setForeColor(textColor());
    g.setTextFont(theFont);
    // With a 200-point row, a title start of 34, a 20-point badge and an iconWidth of 20, the
    // title gets 200 - 34 - 20 - 4 - 20 = 122 points.
    g.DrawString(text, x, 13, g.Width() - x - badgeWidth - 4 - iconWidth, true);
}

void UICustomCell::drawTextSelected(toolkit::Graphics &g, const QString &text)
{
    const int x = titleLeft();
    g.setTextSize(theSize);
    g.setBold(true);
    g.setTextFont(theFont);
    // Fixed white, whatever textColor holds, so a subclass that wants its own colour on selected
    // rows has to override this step.
    g.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    g.DrawString(text, x, 14, g.Width() - x - badgeWidth - 4 - iconWidth - 1, true);
}

// Returns a new picture in device pixels, not points: at scale 2 a width of 100 gives 200 pixels,
// with the shape starting at 2, spanning 196 and using corner size 20.
toolkit::PicturePtr UICustomCell::cellPaintOver(int width, int height)
{
    const int s = UITheme::WholeScalingFactor();
    const int pw = width * s;
    const int ph = height * s;
    auto picture = std::make_shared<toolkit::Picture>(pw, ph, 32);

    // The mask repeats the picture's shapes with separate values for the surroundings (white), the
    // fill (grey) and the border (black). Any change to the geometry has to be made in both, or
    // the mask no longer lines up with the colours.
    toolkit::Graphics &mask = picture->Mask().graphics();
    mask.setForeColor(Qt::white);
    mask.FillRect(0, 0, pw, ph);
    mask.setPenWidth(0);
    mask.setForeColor(QColor(0x99, 0x99, 0x99));
    mask.FillRoundRect(s, s, pw - 2 * s, ph - 2 * s, 10 * s, 10 * s);
    mask.setForeColor(Qt::black);
    mask.setPenWidth(2 * s);
    mask.setPenHeight(2 * s);
    mask.DrawRoundRect(s, s, pw - 2 * s, ph - 2 * s, 10 * s, 10 * s);

    toolkit::Graphics &g = picture->graphics();
    g.setPenWidth(0);
    g.setForeColor(kOverFill);
    g.FillRoundRect(s, s, pw - 2 * s, ph - 2 * s, 10 * s, 10 * s);
    g.setForeColor(kOverBorder);
    g.setPenWidth(2 * s);
    g.setPenHeight(2 * s);
    g.DrawRoundRect(s, s, pw - 2 * s, ph - 2 * s, 10 * s, 10 * s);
    return picture;
}

// Draws the highlight straight into g with no mask, so its fill covers whatever was painted there
// before.
void UICustomCell::drawOverLayer(toolkit::Graphics &g)
{
    const int s = UITheme::WholeScalingFactor();
    g.setPenWidth(0);
    g.setForeColor(kOverFill);
    g.FillRoundRect(s, s, g.Width() - 2 * s, g.Height() - 2 * s, 10 * s, 10 * s);
    g.setForeColor(kOverBorder);
    g.setPenWidth(2 * s);
    g.setPenHeight(2 * s);
    g.DrawRoundRect(s, s, g.Width() - 2 * s, g.Height() - 2 * s, 10 * s, 10 * s);
}
