// ReportEntries: reading the entries of the companion plug-in's reports.
//
// A report's user info is a toolkit::Dictionary (keys match without regard to letter case, so
// "fileName" and "filename" name one entry). Its values come as the plug-in sent them: a number
// may arrive as a number or as its decimal text, so the readers convert. Every reader takes a
// missing dictionary as an empty one.
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>
#include <QStringList>

namespace ReportEntries {

// Whether the entry is there (whatever its value).
[[nodiscard]] bool has(const toolkit::DictionaryPtr &info, const QString &key);
// The entry as text; empty when it is absent.
[[nodiscard]] QString text(const toolkit::DictionaryPtr &info, const QString &key);
// The entry read as a number and truncated toward zero: a number as it is, a text as the decimal
// number it spells ("." is the decimal point, white space around it allowed); 0 when it is absent
// or spells no number.
[[nodiscard]] qint64 integer(const toolkit::DictionaryPtr &info, const QString &key);
[[nodiscard]] qint64 integerOf(const QVariant &value);
// The entry as a double, by the same rules, without truncation.
[[nodiscard]] double number(const toolkit::DictionaryPtr &info, const QString &key);

// The lines of a text separated by carriage returns (code 13); the empty text has no line.
[[nodiscard]] QStringList crLines(const QString &text);
// The lines of a text whose line ends may be CR, LF or CR LF; the empty text has no line.
[[nodiscard]] QStringList anyLines(const QString &text);

} // namespace ReportEntries
