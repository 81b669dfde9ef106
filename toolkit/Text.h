// Text: how the toolkit compares texts and reads numbers out of them, for every layer above.
//
// sameText: texts are equal when they differ at most in letter case (the toolkit's "=" on
// texts), as FileMaker's names, Accessibility roles and four-letter codes are compared.
//
// leadingNumber: the number a text begins with, as the toolkit's Val reads it: blanks, an
// optional sign, ASCII digits with an optional fraction (at least one digit in all), then an
// optional exponent; "12abc" is 12, ".5" is 0.5, "1e3" is 1000. A text that begins with no
// number gives 0; an exponent that does not fit reads as the number before it ("2e999" is 2).
// No regular expression: the clip model reads a number for every step of a 10 MB clip.
#pragma once

#include <QString>
#include <QStringView>

namespace toolkit {

[[nodiscard]] inline bool sameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
[[nodiscard]] inline bool sameText(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

[[nodiscard]] double leadingNumber(QStringView text);

} // namespace toolkit
