#include "toolkit/Contrast.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace toolkit {

namespace {

QRgb rgbOf(QRgb colour)
{
    return colour & 0xFFFFFFu;
}

bool standsOut(QRgb colour, QRgb backdrop)
{
    return contrast(colour, backdrop) >= kAimedContrast;
}

// The first colour on the straight way from colour to target that stands out (target does).
QRgb firstStandingOut(QRgb colour, QRgb target, QRgb backdrop)
{
    // The first step of the way that stands out (the contrast need not grow steadily along it:
    // the way may pass the backdrop's luminance), then the first point inside that step.
    constexpr int kSteps = 64;
    double outside = 0; // a fraction whose colour does not stand out
    double inside = 1;  // one whose colour does
    for (int step = 1; step <= kSteps; ++step) {
        const double fraction = double(step) / kSteps;
        if (standsOut(between(colour, target, fraction), backdrop)) {
            inside = fraction;
            outside = double(step - 1) / kSteps;
            break;
        }
    }
    for (int i = 0; i < 12; ++i) {
        const double middle = (outside + inside) / 2;
        (standsOut(between(colour, target, middle), backdrop) ? inside : outside) = middle;
    }
    return between(colour, target, inside);
}

int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b);
    const int g = qGreen(a) - qGreen(b);
    const int bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

QRgb readableColour(QRgb colour, QRgb backdrop, QRgb preferred)
{
    if (standsOut(colour, backdrop))
        return colour;
    if (standsOut(preferred, backdrop))
        return firstStandingOut(colour, preferred, backdrop);
    // Toward black or white, whichever leaves the colour nearer to itself (at least one of them
    // stands out from any backdrop).
    std::optional<QRgb> nearest;
    for (const QRgb pole : {0x000000u, 0xFFFFFFu}) {
        if (!standsOut(pole, backdrop))
            continue;
        const QRgb candidate = firstStandingOut(colour, pole, backdrop);
        if (!nearest || distance(candidate, colour) < distance(*nearest, colour))
            nearest = candidate;
    }
    return *nearest;
}

struct Question {
    QRgb colour, backdrop, preferred;
    bool operator==(const Question &) const = default;
};

struct QuestionHash {
    size_t operator()(const Question &q) const
    {
        return size_t(qHashMulti(0, q.colour, q.backdrop, q.preferred));
    }
};

} // namespace

QRgb between(QRgb from, QRgb to, double fraction)
{
    const auto channel = [&](int a, int b) { return QRgb(std::lround(a + (b - a) * fraction)); };
    return channel(qRed(from), qRed(to)) << 16 | channel(qGreen(from), qGreen(to)) << 8
         | channel(qBlue(from), qBlue(to));
}

double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb readableOn(QRgb colour, QRgb backdrop, QRgb preferred)
{
    const Question question{rgbOf(colour), rgbOf(backdrop), rgbOf(preferred)};
    // Asked for every run of text that a paint draws on a selection: the answers are kept.
    thread_local std::unordered_map<Question, QRgb, QuestionHash> answers;
    if (const auto it = answers.find(question); it != answers.end())
        return it->second;
    if (answers.size() >= 4096)
        answers.clear();
    const QRgb answer = readableColour(question.colour, question.backdrop, question.preferred);
    answers.emplace(question, answer);
    return answer;
}

QImage readableOn(const QImage &picture, QRgb backdrop, QRgb preferred)
{
    if (picture.isNull())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The text's own colours are those of the pixels its glyphs cover wholly: a few per picture.
    // A pixel a glyph covers in part takes the colour of the one its own is nearest to (read back
    // from a part of a pixel, its colour is only roughly the text's), at its own coverage. So a
    // picture costs a few colours worked out, not one per shade of its glyphs' edges; a picture
    // without a whole pixel of text (a hairline font) is worked out pixel by pixel.
    struct Colour {
        QRgb text;
        QRgb readable;
    };
    QList<Colour> colours;
    for (int y = 0; y < out.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = pixels[x];
            if (qAlpha(pixel) != 255 || (!colours.isEmpty() && colours.constLast().text == (pixel & 0xFFFFFF)))
                continue;
            const QRgb text = pixel & 0xFFFFFF;
            if (std::none_of(colours.cbegin(), colours.cend(), [&](const Colour &c) { return c.text == text; }))
                colours.append({text, readableOn(text, backdrop, preferred)});
        }
    }
    const auto readableOf = [&](QRgb straight) {
        if (colours.isEmpty())
            return readableOn(straight, backdrop, preferred);
        const Colour *nearest = &colours.constFirst();
        for (const Colour &c : std::as_const(colours)) {
            if (distance(c.text, straight) < distance(nearest->text, straight))
                nearest = &c;
        }
        return nearest->readable;
    };
    // Text pixels come in runs alike (the inside of a glyph): one look-up serves a run.
    QRgb lastIn = 0;
    QRgb lastOut = 0;
    for (int y = 0; y < out.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = pixels[x];
            const int coverage = qAlpha(pixel);
            if (coverage == 0)
                continue;
            if (pixel != lastIn) {
                const QRgb colour = readableOf(qUnpremultiply(pixel) & 0xFFFFFF);
                lastIn = pixel;
                lastOut = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), coverage));
            }
            pixels[x] = lastOut;
        }
    }
    return out;
}

} // namespace toolkit
