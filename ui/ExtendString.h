// ExtendString: number and text formatting for display and for SQL literals.
#pragma once

#include <QLocale>
#include <QString>

namespace ExtendString {

// value written with pattern, showing the separators of the user's locale (QLocale()).
//
// Pattern language (the toolkit's number format): "#" an optional digit, "0" a required digit,
// "," anywhere in the integer part groups the integer digits by three, "." marks the decimal
// places (as many as "#" and "0" follow it, "0"s always shown); the value is rounded to them. A
// whole number is written without a decimal separator ("#,###.#": 1234 -> "1,234"); no digits
// at all are written as "0". Text before and after the placeholders is kept ("\" takes the next
// character literally; "%" multiplies by 100). Up to three sections separated by ";" serve
// positive, negative (written without the minus sign) and zero values. A negative value with one
// section gets a leading "-". Non-finite values are written as the locale writes them.
[[nodiscard]] QString FormatNumber(double value, const QString &pattern);
// The same with the separators of locale.
[[nodiscard]] QString FormatNumber(double value, const QString &pattern, const QLocale &locale);

// text as an SQL string literal: in single quotes, every single quote inside doubled.
[[nodiscard]] QString SingleQuote(const QString &text);

} // namespace ExtendString
