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
    const int h = int(getTextHeight());
    geo.H = int(h + h / 4.0);
    geo.half = int(geo.H / 2.0);
    geo.third = int(geo.H / 3.0);
    geo.mx = int(geo.half / 4.0);
    geo.my = int(geo.half / 3.0);
    const int w0 = std::max(geo.H, int(getTextWidth()));
    geo.W = theText.size() == 1 ? w0 : w0 + 2 * geo.third;
    return geo;
}

void UIbadge::paintPill(toolkit::Graphics &g, const Geometry &geo)
{
    g.setForeColor(Qt::black);
    g.FillOval(geo.mx, 0, geo.H, geo.H);
    g.FillOval(geo.W - geo.H + geo.mx, 0, geo.H, geo.H);
    g.FillRect(geo.half + geo.mx, 0, geo.W - geo.H, geo.H);
}

void UIbadge::drawCentredText(toolkit::Graphics &g, const Geometry &geo, const QColor &colour)
{
    prepareText(g);
    g.setForeColor(colour);
    const double tw = g.StringWidth(theText);
    const double th = g.StringHeight(QStringLiteral("a"), 1000);
    g.DrawString(theText, int((geo.W - tw) / 2.0) + geo.mx, int(th));
}

toolkit::PicturePtr UIbadge::makeFilledCanvas(const Geometry &geo)
{
    auto canvas = std::make_shared<toolkit::Picture>(geo.width(), geo.height(), 32);
    thePicture = canvas;
    canvas->graphics().setForeColor(Qt::black);
    canvas->graphics().FillRect(0, 0, geo.width(), geo.height());

    toolkit::Picture fill(geo.width(), geo.H, 32);
    fill.graphics().setForeColor(badgeColor);
    fill.graphics().FillRect(0, 0, geo.width(), geo.H);
    paintPill(fill.Mask().graphics(), geo); // a new mask is white: transparent outside the pill
    canvas->graphics().DrawPicture(fill, 0, 0);
    return canvas;
}

toolkit::PicturePtr UIbadge::drawBadge()
{
    const Geometry geo = geometry();
    toolkit::PicturePtr canvas = makeFilledCanvas(geo);
    drawCentredText(canvas->graphics(), geo, textColor);

    toolkit::Picture mask(geo.width(), geo.height(), 32);
    paintPill(mask.graphics(), geo);
    canvas->ApplyMask(mask);
    return canvas;
}
