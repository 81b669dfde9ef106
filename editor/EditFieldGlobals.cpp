#include "EditFieldGlobals.h"

#include "CodePoints.h"

#include <algorithm>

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
