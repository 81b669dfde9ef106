/*
 * Renders a double through a pattern in three steps: sections cuts the pattern at its semicolons,
 * parseSection reduces a piece to its literal texts and digit counts, and formatSection writes a
 * magnitude by them. FormatNumber chooses the piece from the sign and from whether the value
 * rounds to zero, and it negates a negative value first, so the minus sign is added there and not
 * in formatSection. Nothing is kept between calls; the pattern is parsed anew each time.
 * SingleQuote stands apart from all this.
 */
#include "ui/ExtendString.h"

#include <QStringList>
#include <cmath>

namespace ExtendString {
namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Splits at ";" that are not escaped.
QStringList sections(const QString &pattern)
{
    // Starts with one empty part, so parts.last() is valid at once and even an empty pattern
    // yields the part that FormatNumber reads at index 0.
    QStringList parts{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // The backslash stays in the part because parseSection and literal still need it:
            // "a\;b" remains one part here and is written as "a;b" later.
            parts.last() += c;
            parts.last() += pattern.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// One section taken apart: literal text around the placeholders and what the placeholders ask.
struct Section {
    QString prefix;
    QString suffix;
    bool hasNumber = false;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool percent = false;
};

// Reads literal text: "\" takes the next character as it is; "%" is kept and marks a percentage.
QString literal(const QString &text, qsizetype from, qsizetype to, bool &percent)
{
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < to) {
            out += text.at(++i);
            continue;
        }
        // Only ever sets the flag, so the prefix and suffix calls can share it; an escaped "\%"
        // has been copied above and does not count.
        if (c == QLatin1Char('%'))
            percent = true;
        out += c;
    }
    return out;
}

Section parseSection(const QString &text)
{
    Section s;
    // The placeholders run from the first to the last unescaped placeholder character.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the escaped character too, so the "#" of "\#" cannot start or end the
        // placeholders.
        if (text.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (isPlaceholder(text.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        // Without placeholders the whole section is fixed text, and formatSection returns it
        // without the number.
        s.prefix = literal(text, 0, text.size(), s.percent);
        return s;
    }
    s.hasNumber = true;
    s.prefix = literal(text, 0, first, s.percent);
    s.suffix = literal(text, last + 1, text.size(), s.percent);
    bool inFraction = false;
    // "#,##0.0#" gives grouping, minIntegerDigits 1, minDecimals 1 and maxDecimals 2. A "#" before
    // the point counts for nothing, as integer digits are never cut.
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            inFraction = true;
        } else if (c == QLatin1Char(',')) {
            if (!inFraction)
                s.grouping = true;
        } else if (c == QLatin1Char('0')) {
            if (inFraction) {
                ++s.minDecimals;
                ++s.maxDecimals;
            } else {
                ++s.minIntegerDigits;
            }
        } else if (c == QLatin1Char('#')) {
            if (inFraction)
                ++s.maxDecimals;
        }
        // Other characters between placeholders are not written.
    }
    return s;
}

QString formatSection(double magnitude, const Section &s, const QLocale &locale)
{
    if (!s.hasNumber)
        return s.prefix;
    // Scales before rounding: 0.256 with "0%" becomes 25.6 and then "26%".
    if (s.percent)
        magnitude *= 100.0;
    // Plain digits, rounded to the decimal places the pattern asks for.
    const QString digits = QString::number(magnitude, 'f', s.maxDecimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Rounding left maxDecimals places; the optional zeros go again. With "0.0##", 1.5 shrinks
    // from "500" to "5", while 2 keeps one "0".
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A zero before the point shows only if a "0" asks for it: 0.5 is ".5" with "#.##" and "0.5"
    // with "0.##".
    if (integer == QLatin1String("0") && s.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < s.minIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");
    if (s.grouping) {
        const QString group = locale.groupSeparator();
        // Works from the right so that an insertion does not shift the positions still to come:
        // "1234567" is cut at 4, then at 1. Padding zeros are already in place and are grouped
        // too, so 12 with "0,000" reads "0,012".
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, group);
    }
    QString number = integer;
    // No decimal separator without decimals after it: a whole number reads "5", never "5.".
    if (!fraction.isEmpty())
        number += locale.decimalPoint() + fraction;
    return s.prefix + number + s.suffix;
}

} // namespace

QString FormatNumber(double value, const QString &pattern)
{
    return FormatNumber(value, pattern, QLocale());
}

QString FormatNumber(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    const QStringList parts = sections(pattern);
    // Parsed before the sign is looked at, because its decimals also decide whether a negative
    // value counts as zero.
    const Section positive = parseSection(parts.at(0));
    // Whether the value is zero as the positive section would show it (-0.01 with "#.#" is 0).
    auto showsAsZero = [](double v, const Section &s) {
        return QString::number(std::fabs(v) * (s.percent ? 100.0 : 1.0), 'f', s.maxDecimals)
                   .remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty();
    };
    // Comes before the sign test so that tiny values of either sign use the zero section:
    // "0.0;(0.0);none" writes -0.04 as "none".
    if (parts.size() >= 3 && (value == 0.0 || showsAsZero(value, positive)))
        return formatSection(0.0, parseSection(parts.at(2)), locale);
    if (value < 0.0) {
        if (parts.size() >= 2)
            return formatSection(-value, parseSection(parts.at(1)), locale);
        // The minus goes before the prefix, so -5 with "$0" reads "-$5". A value that rounds to
        // zero gets no minus.
        if (!showsAsZero(value, positive))
            return QLatin1Char('-') + formatSection(-value, positive, locale);
        return formatSection(0.0, positive, locale);
    }
    return formatSection(value, positive, locale);
}

QString SingleQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace ExtendString
