#include "toolkit/Fonts.h"

#include "toolkit/Text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace toolkit {

bool isSystemFontName(const QString &name)
{
    return name.isEmpty() || sameText(name, QLatin1StringView("System"));
}

bool isSmallSystemFontName(const QString &name)
{
    return sameText(name, QLatin1StringView("SmallSystem"));
}

QFont fontNamed(const QString &name)
{
    // Without a GUI application (a command-line tool) there is no desktop font: Qt's default.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (sameText(name, QLatin1StringView("Monaco"))) {
        if (gui)
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QFont fixed(QStringLiteral("monospace"));
        fixed.setStyleHint(QFont::TypeWriter);
        return fixed;
    }
    QFont f = gui ? QGuiApplication::font() : QFont();
    if (!isSystemFontName(name) && !isSmallSystemFontName(name))
        f.setFamilies({name});
    return f;
}

QString familyOf(const QString &databaseEntry)
{
    const QString entry = databaseEntry.trimmed();
    if (entry.endsWith(u']')) {
        const qsizetype open = entry.lastIndexOf(QStringLiteral(" ["));
        if (open > 0)
            return entry.left(open).trimmed();
    }
    return entry;
}

QStringList fontFamilies()
{
    QStringList families;
    for (const QString &entry : QFontDatabase::families()) {
        const QString family = familyOf(entry);
        if (!families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    return families;
}

QFont fontFittingHeight(QFont font, int height, qreal smallest, qreal step)
{
    const qreal largest = font.pointSizeF();
    if (largest <= smallest || step <= 0)
        return font;
    // The sizes tried are largest - k * step for k = 0, 1, ... while above smallest; the last one
    // tried is the first at or below smallest.
    const int lastStep = int(std::ceil((largest - smallest) / step - 1e-9));
    const auto sizeAt = [&](int k) { return largest - k * step; };
    const auto fits = [&](int k) {
        QFont f = font;
        f.setPointSizeF(sizeAt(k));
        return QFontMetrics(f).height() <= height;
    };
    const int fullHeight = QFontMetrics(font).height();
    if (fullHeight <= height)
        return font;
    // A line's height grows with the size: start at the step the proportion points to and walk
    // to the largest size that fits.
    int k = std::clamp(int(std::ceil((largest - largest * height / fullHeight) / step)), 1, lastStep);
    if (fits(k)) {
        while (k > 1 && fits(k - 1))
            --k;
    } else {
        while (k < lastStep && !fits(k + 1))
            ++k;
        k = std::min(k + 1, lastStep);
    }
    font.setPointSizeF(sizeAt(k));
    return font;
}

std::optional<double> uniformAsciiAdvance(const QFontMetricsF &metrics)
{
    QString all;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        all.append(QChar(c));
    const double advance = metrics.horizontalAdvance(QStringLiteral("M"));
    bool uniform = advance > 0;
    for (const QChar c : std::as_const(all))
        uniform = uniform && metrics.horizontalAdvance(QString(c)) == advance;
    // Pairs a proportional font kerns, and every character in one run.
    const QString pairs = QStringLiteral("AVATToWAYvLTFaP.r,y.");
    uniform = uniform && metrics.horizontalAdvance(all) == advance * double(all.size()) &&
              metrics.horizontalAdvance(pairs) == advance * double(pairs.size());
    return uniform ? std::optional(advance) : std::nullopt;
}

} // namespace toolkit
