#include "EditFieldGlobals.h"

#include "CodePoints.h"
#include "toolkit/Contrast.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

static void initEditorResources()
{
    Q_INIT_RESOURCE(editor); // the resources of a static library must be registered by name
}

namespace {

QRgb opaque(qint64 r, qint64 g, qint64 b)
{
    return QRgb((r << 16) | (g << 8) | b);
}

} // namespace

QRgb EditFieldGlobals::DarkerColor(QRgb color, qint64 amount)
{
    return opaque(std::max<qint64>(qRed(color) - amount, 0), std::max<qint64>(qGreen(color) - amount, 0),
                  std::max<qint64>(qBlue(color) - amount, 0));
}

QRgb EditFieldGlobals::LighterColor(QRgb color, qint64 amount)
{
    return opaque(std::min<qint64>(qRed(color) + amount, 255), std::min<qint64>(qGreen(color) + amount, 255),
                  std::min<qint64>(qBlue(color) + amount, 255));
}

namespace {

using toolkit::luminance;

// Text reads well on white paper from this contrast on.
constexpr double kPaperContrast = 4.5;

bool readsOnWhite(QRgb color)
{
    return 1.05 / (luminance(color) + 0.05) >= kPaperContrast;
}

} // namespace

QRgb EditFieldGlobals::OnPaperColor(QRgb color)
{
    color &= 0xFFFFFF;
    if (readsOnWhite(color))
        return color;
    const int spread = std::max({qRed(color), qGreen(color), qBlue(color)}) -
                       std::min({qRed(color), qGreen(color), qBlue(color)});
    if (spread < 0x30)
        return 0x000000;
    // Scale the channels down together (the hue stays) to the lightest shade that reads well.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        const QRgb shade = opaque(qint64(qRed(color) * mid), qint64(qGreen(color) * mid), qint64(qBlue(color) * mid));
        (readsOnWhite(shade) ? lo : hi) = mid;
    }
    return opaque(qint64(qRed(color) * lo), qint64(qGreen(color) * lo), qint64(qBlue(color) * lo));
}

double EditFieldGlobals::Contrast(QRgb a, QRgb b)
{
    return toolkit::contrast(a, b);
}

namespace {

// A selection stands out from what surrounds it from this contrast on.
constexpr double kStandsOut = 1.5;
// Text over a selection keeps the contrast it has on the background, up to this one.
constexpr double kTextLegible = 4.5;

using toolkit::between;

} // namespace

QRgb EditFieldGlobals::UnfocusedSelectionColor(QRgb background, QRgb band, QRgb text)
{
    background &= 0xFFFFFF;
    band &= 0xFFFFFF;
    text &= 0xFFFFFF;
    // Painted for every pass without the focus: the answer for the colours of the last call.
    static struct {
        QRgb background = 0, band = 0, text = 0, answer = 0;
        bool valid = false;
    } last;
    if (last.valid && last.background == background && last.band == band && last.text == text)
        return last.answer;

    const double textNeeds = std::min(kTextLegible, Contrast(text, background));
    const auto standsOut = [&](QRgb c) {
        return Contrast(c, background) >= kStandsOut && Contrast(c, band) >= kStandsOut;
    };
    QRgb answer = DarkerColor(background, 30);
    if (!standsOut(answer) || Contrast(text, answer) < textNeeds) {
        // Shades of the background, nearest first: toward the pole away from the text's colour
        // (the text reads better the farther they go), then toward the other pole. The first
        // that stands out and keeps the text legible wins; else, of those that stand out, the
        // one under which the text reads best. Some shade always stands out from both colours:
        // the luminances each of them rules out never cover all of black to white.
        const bool textLighter = luminance(text) > luminance(background);
        const QRgb poles[2] = {textLighter ? 0x000000u : 0xFFFFFFu, textLighter ? 0xFFFFFFu : 0x000000u};
        constexpr int kSteps = 128;
        double bestText = -1;
        bool found = false;
        for (const QRgb pole : poles) {
            for (int step = 1; step <= kSteps && !found; ++step) {
                const QRgb shade = between(background, pole, double(step) / kSteps);
                if (!standsOut(shade))
                    continue;
                const double textContrast = Contrast(text, shade);
                found = textContrast >= textNeeds;
                if (found || textContrast > bestText) {
                    answer = shade;
                    bestText = textContrast;
                }
            }
            if (found)
                break;
        }
    }
    last = {background, band, text, answer, true};
    return answer;
}

QRgb EditFieldGlobals::InvertColor(QRgb color)
{
    return opaque(255 - qRed(color), 255 - qGreen(color), 255 - qBlue(color));
}

TextPos EditFieldGlobals::LongestCommonPrefixIndex(const QString &a, const QString &b)
{
    const std::u32string x = CodePoints::toUtf32(a);
    const std::u32string y = CodePoints::toUtf32(b);
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        if (QChar::toCaseFolded(uint(x[i])) != QChar::toCaseFolded(uint(y[i])))
            return TextPos(i);
    }
    return TextPos(n);
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::loadMaskedPicture(const toolkit::Picture *p)
{
    if (!p)
        return nullptr;
    const int w = p->Width() / 2;
    const int h = p->Height();
    auto result = std::make_shared<toolkit::Picture>(w, h, 32);
    // The image half: the whole picture drawn at its size, of which the left half lands inside.
    result->graphics().DrawPicture(*p, 0, 0);
    // The mask half: the right half, from exactly half the width (16.5 for 33 pixels), scaled
    // into the new picture. The toolkit's integer source coordinates would round that, so the
    // mask's painter draws it.
    toolkit::Graphics &mask = result->Mask().graphics();
    mask.painter().drawImage(QRectF(0, 0, w, h), p->image(), QRectF(p->Width() / 2.0, 0, p->Width() / 2.0, h));
    return result;
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::resourcePicture(const QString &name)
{
    static QHash<QString, std::shared_ptr<toolkit::Picture>> loaded;
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;
    initEditorResources();
    const QImage image(QStringLiteral(":/editor/") + name);
    std::shared_ptr<toolkit::Picture> picture = image.isNull() ? nullptr : std::make_shared<toolkit::Picture>(image);
    loaded.insert(name, picture);
    return picture;
}

std::shared_ptr<toolkit::Picture> EditFieldGlobals::BlockFoldedTrailImage()
{
    static std::shared_ptr<toolkit::Picture> mBlocktrailimage;
    if (!mBlocktrailimage)
        mBlocktrailimage = loadMaskedPicture(resourcePicture(QStringLiteral("blockFoldedTrailMarker.bmp")).get());
    return mBlocktrailimage;
}
