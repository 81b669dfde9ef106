/*
 * Paints a strip with two view buttons and turns presses on them into view switches of the pane
 * behind it. A press becomes a mode number and goes to the pane found through pane(); a paint asks
 * that same pane for its mode, so no selection is stored here. repaint() puts background, band,
 * buttons, separator and border, in that order, into an off-screen picture in device pixels and
 * then draws it scaled into the canvas. The button, separator and label helpers take their x in
 * points and multiply it by the scale themselves.
 */
#include "viewer/QBClipInfoHeaderBar.h"

#include "strings/LocStrings.h"
#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "ui/UITheme.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/clipContainer.h"

#include <cmath>

namespace {

// The colours of the two appearances.
struct BarColours {
    // coloursFor fills the struct by position, so adding or moving a member means changing both of
    // its lists as well.
    QColor band, pressedFace, label, shadow, separatorLeft, separatorRight;
};

BarColours coloursFor(bool dark)
{
    if (dark)
        return {QColor::fromRgb(0x2A333C), QColor::fromRgb(0x000000), QColor::fromRgb(0xFFFFFF), QColor::fromRgb(0x000000), QColor::fromRgb(0xFFFFFF), QColor::fromRgb(0x000000)};
    return {QColor::fromRgb(0xD1D0D1), QColor::fromRgb(0xE8E8E8), QColor::fromRgb(0x000000), QColor::fromRgb(0xFFFFFF), QColor::fromRgb(0xFFFFFF), QColor::fromRgb(0xD0D0D0)};
}

const QColor kBorder(0x666666);
// White in a mask hides and black shows: 0xAA is 170, and (255 - 170) / 255 gives the third.
const QColor kEtchMask(0xAAAAAA); // a uniform mask: about a third opaque

// A picture of width x height pixels, filled column by column with the colours, seen through the
// uniform etch mask.
toolkit::PicturePtr etchedLine(const QList<QColor> &columns, int height)
{
    // Each colour is one device pixel wide at any scale; callers scale the height only.
    auto line = std::make_shared<toolkit::Picture>(int(columns.size()), height, 32);
    for (int x = 0; x < columns.size(); ++x) {
        line->graphics().setForeColor(columns.at(x));
        line->graphics().FillRect(x, 0, 1, height);
    }
    toolkit::Picture &mask = line->Mask();
    mask.graphics().setForeColor(kEtchMask);
    mask.graphics().FillRect(0, 0, int(columns.size()), height);
    return line;
}

} // namespace

QBClipInfoHeaderBar::QBClipInfoHeaderBar(QWidget *parent)
    : Canvas(parent)
{
    setBounds(0, 0, 710, kBarHeight);
}

QBClipInfoHeaderBar::~QBClipInfoHeaderBar() = default;

clipContainer *QBClipInfoHeaderBar::pane() const
{
    // Null stands for a header not linked yet or already destroyed as well as for a header without
    // a pane, so callers have to test the result.
    return clipHeader ? clipHeader->parentContainer.data() : nullptr;
}

void QBClipInfoHeaderBar::Event_Open()
{
    if (openHandler)
        openHandler(*this);
}

bool QBClipInfoHeaderBar::Event_MouseDown(int x, int)
{
    // -1 means no button. A press at x = 125, the line shared by both buttons, meets neither pair
    // of strict comparisons and stays untaken.
    int mode = -1;
    if (kClipLeft < x && x < kSourceLeft)
        mode = 1;
    else if (kSourceLeft < x && x < kSeparatorLeft)
        mode = 0;
    if (mode < 0)
        return false;
    // Before the header linked itself and was given its pane, a click has nowhere to go.
    if (clipContainer *target = pane())
        target->switchView(mode);
    return true;
}

void QBClipInfoHeaderBar::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    repaint(g);
}

void QBClipInfoHeaderBar::repaint(toolkit::Graphics &g)
{
    const int s = UITheme::WholeScalingFactor();
    const int w = Width();
    const int h = Height();
    g.ClearRect(0, 0, w, h);
    if (w == 0 || h == 0)
        return;
    // Each point gets s x s device pixels: a bar of 710 x 25 at scale 2 is painted as 1420 x 50
    // and drawn back into 710 x 25.
    toolkit::Picture picture(w * s, h * s);
    toolkit::Graphics &pg = picture.graphics();
    paintBackground(pg, s);
    paintBar(pg, s);
    // Without a pane the bar shows the source view, the pane's first mode.
    const clipContainer *target = pane();
    const bool clipView = target && target->viewMode() != 0;
    if (clipView) {
        paintButtonSelected(kClipLeft, kButtonWidth, locQBClipStrings::kClip.text(), pg, s);
        paintButton(kSourceLeft, kButtonWidth, locQBClipStrings::kSource.text(), pg, s);
    } else {
        paintButton(kClipLeft, kButtonWidth, locQBClipStrings::kClip.text(), pg, s);
        paintButtonSelected(kSourceLeft, kButtonWidth, locQBClipStrings::kSource.text(), pg, s);
    }
    paintSeparator(kSeparatorLeft, pg, s);
    // Comes after the band and the buttons, because the band and a pressed face both start at row
    // 0 and would cover the top line.
    paintBorder(pg, s);
    g.DrawPicture(picture, 0, 0, picture.Width() / s, picture.Height() / s, 0, 0, picture.Width(), picture.Height());
}

void QBClipInfoHeaderBar::paintBackground(toolkit::Graphics &g, int)
{
    if (toolkit::IsDarkMode())
        return;
    g.setForeColor(Qt::white);
    g.FillRect(0, 0, g.Width(), g.Height());
}

void QBClipInfoHeaderBar::paintBar(toolkit::Graphics &g, int s)
{
    g.setForeColor(coloursFor(toolkit::IsDarkMode()).band);
    g.FillRect(0, 0, g.Width(), kBarHeight * s);
}

void QBClipInfoHeaderBar::paintBorder(toolkit::Graphics &g, int s)
{
    g.setForeColor(kBorder);
    g.FillRect(0, 0, g.Width(), 1);
    g.FillRect(0, kBarHeight * s, g.Width(), 1);
}

void QBClipInfoHeaderBar::paintButton(int x, int width, const QString &label, toolkit::Graphics &g, int s)
{
    paintSeparator(x, g, s);
    if (!label.isEmpty())
        paintLabel(x, width, label, g, s);
}

void QBClipInfoHeaderBar::paintButtonSelected(int x, int width, const QString &label, toolkit::Graphics &g, int s)
{
    // The face is filled first; later it would cover the label and the dark line on its left edge.
    g.setForeColor(coloursFor(toolkit::IsDarkMode()).pressedFace);
    g.FillRect(x * s, 0, width * s, kBarHeight * s);
    if (!label.isEmpty())
        paintLabel(x, width, label, g, s);
    g.DrawPicture(*etchedLine({QColor::fromRgb(0x000000)}, 24 * s), x * s, 1);
}

void QBClipInfoHeaderBar::paintSeparator(int x, toolkit::Graphics &g, int s)
{
    const BarColours colours = coloursFor(toolkit::IsDarkMode());
    // Starts at row 1, under the top border line; at scale 1 its 24 rows end on row 24, the last
    // of the bar.
    g.DrawPicture(*etchedLine({colours.separatorLeft, colours.separatorRight}, 24 * s), x * s, 1);
}

void QBClipInfoHeaderBar::paintLabel(int x, int width, const QString &label, toolkit::Graphics &g, int s)
{
    const BarColours colours = coloursFor(toolkit::IsDarkMode());
    const int X = x * s;
    const int W = width * s;
    const double textSize = 11.0 * s;
    g.setTextFont(QStringLiteral("System"));
    g.setBold(true);
    g.setTextSize(textSize);
    const int labelWidth = int(g.StringWidth(label));
    const int lineHeight = int(g.StringHeight(QStringLiteral("a"), W));
    const int usable = W - 4;
    // At scale 1 with a line height of 13 this is (25 + 13) / 2 - 2.75 = 16.25, cut to 16.
    const int baseline = int((kBarHeight * s + lineHeight) / 2.0 - textSize / 4.0);
    // A label 30 wide in a button of 100 starts 35 in; one of 98 exceeds the usable 96 and starts
    // at the button's edge.
    const int left = usable < labelWidth ? X : X + (W - labelWidth) / 2;
    // The shadow lies one device pixel lower and is drawn first, so the label covers all of it but
    // its lower rim.
    g.setForeColor(colours.shadow);
    g.DrawString(label, left, baseline + 1, usable, true);
    g.setForeColor(colours.label);
    g.DrawString(label, left, baseline, usable, true);
}
