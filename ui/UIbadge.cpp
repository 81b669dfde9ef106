/*
 * Measures a short text, derives the pill's proportions from its height, and paints shape and text
 * into a picture whose mask hides the rest. drawBadge hands pillOutline's size and painting
 * callbacks to buildBadge, which runs the shape twice, once in colour and once for the mask.
 * Measuring goes through thePicture's graphics, so setSettings has to create that picture first;
 * buildBadge later replaces it with the badge.
 */
#include "ui/UIbadge.h"

#include "toolkit/Graphics.h"

namespace {

const QString kDefaultFont = QStringLiteral("Helvetica");
constexpr float kDefaultSize = 12;
constexpr int kMeasureSide = 100;

} // namespace

UIbadge::UIbadge(const QString &text) : UIbadge(text, kDefaultSize, kDefaultFont) {}

UIbadge::UIbadge(const QString &text, float size) : UIbadge(text, size, kDefaultFont) {}

UIbadge::UIbadge(const QString &text, float size, const QString &font)
{
    // A constructor runs this class's settings; subclasses that replace setSettings call theirs
    // from their own constructor.
    UIbadge::setSettings(text, size, font);
}

UIbadge::~UIbadge() = default;

void UIbadge::setSettings(const QString &text, float size, const QString &font)
{
    thePicture = std::make_shared<toolkit::Picture>(kMeasureSide, kMeasureSide, 32);
    theSize = size;
    theFont = font;
    badgeColor = QColor(0x84, 0x96, 0xBB);
    textColor = QColor(0xFF, 0xFF, 0xFF);
    // The length test counts bytes, the cut counts characters: a short text of wide characters
    // is shortened although it has fewer than 5 characters.
    theText = text.toUtf8().size() < 5 ? text : text.left(4) + QStringLiteral("...");
}

void UIbadge::prepareText(toolkit::Graphics &g)
{
    g.setTextSize(theSize);
    g.setTextFont(theFont);
    g.setBold(true);
}

double UIbadge::getTextHeight()
{
    toolkit::Graphics &g = thePicture->graphics();
    prepareText(g);
    return g.StringHeight(theText, 10000);
}

double UIbadge::getTextWidth()
{
    toolkit::Graphics &g = thePicture->graphics();
    prepareText(g);
    return g.StringWidth(theText);
}

UIbadge::Geometry UIbadge::geometry()
{
    Geometry geo;
    // A text height of 15 gives H = int(18.75) = 18, half 9, third 6, mx 2 and my 3; a text 20
    // wide then gives W = 20 + 12 = 32, so the picture is 36 x 21.
    const int h = int(getTextHeight());
    geo.H = int(h + h / 4.0);
    geo.half = int(geo.H / 2.0);
    geo.third = int(geo.H / 3.0);
    geo.mx = int(geo.half / 4.0);
    geo.my = int(geo.half / 3.0);
    const int w0 = std::max(geo.H, int(getTextWidth()));
    // A single character gets no side padding: when it is narrower than H, W equals H and the pill
    // becomes a circle.
    geo.W = theText.size() == 1 ? w0 : w0 + 2 * geo.third;
    return geo;
}

void UIbadge::paintPill(toolkit::Graphics &g, const Geometry &geo, const QColor &colour)
{
    g.setForeColor(colour);
    g.FillOval(geo.mx, 0, geo.H, geo.H);
    // The right circle ends at W + mx; when W equals H it covers the left one and the rectangle
    // has no width.
    g.FillOval(geo.W - geo.H + geo.mx, 0, geo.H, geo.H);
    g.FillRect(geo.half + geo.mx, 0, geo.W - geo.H, geo.H);
}

void UIbadge::drawCentredText(toolkit::Graphics &g, const Geometry &geo, const QColor &colour)
{
    prepareText(g);
    g.setForeColor(colour);
    const double tw = g.StringWidth(theText);
    // The height of "a" sets the vertical position, so it does not vary with the text shown.
    const double th = g.StringHeight(QStringLiteral("a"), 1000);
    g.DrawString(theText, int((geo.W - tw) / 2.0) + geo.mx, int(th));
}

toolkit::PicturePtr UIbadge::buildBadge(const Outline &outline, bool textAsHoles)
{
    auto picture = std::make_shared<toolkit::Picture>(outline.width, outline.height, 32);
    thePicture = picture;
    toolkit::Graphics &g = picture->graphics();
    g.setForeColor(Qt::black);
    g.FillRect(0, 0, outline.width, outline.height);
    outline.shape(g, badgeColor);
    if (!textAsHoles)
        outline.text(g, textColor);
    toolkit::Picture mask(outline.width, outline.height, 32); // white: transparent
    outline.shape(mask.graphics(), Qt::black);
    // White in a mask is transparent: the text becomes holes in the shape.
    if (textAsHoles)
        outline.text(mask.graphics(), Qt::white);
    picture->ApplyMask(mask);
    return picture;
}

UIbadge::Outline UIbadge::pillOutline()
{
    // Both callbacks copy geo, but the text one also captures this, so an Outline must not outlive
    // its badge.
    const Geometry geo = geometry();
    return Outline{geo.width(), geo.height(),
                   [geo](toolkit::Graphics &g, const QColor &colour) { paintPill(g, geo, colour); },
                   [this, geo](toolkit::Graphics &g, const QColor &colour) { drawCentredText(g, geo, colour); }};
}

toolkit::PicturePtr UIbadge::drawBadge()
{
    return buildBadge(pillOutline(), false);
}
