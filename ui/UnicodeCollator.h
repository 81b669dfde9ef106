// UnicodeCollator: orders two texts the way a person expects in a list: letters without regard
// to case or character width (full-width "Ａ" is "A"), diacritics counting (e < é < f), and runs
// of digits by their numeric value ("File 9" before "File 10", "Name2" < "Name7" < "Name25").
//
// Compare answers -1, 0 or 1 and is a total order: texts that are equivalent under the rules above
// but not identical ("file 10" and "File 10", "02" and "2") are told apart by their characters,
// the same way every time, so 0 means identical. The list boxes sort their text cells with it.
//
// The comparison is our own and needs no locale data: three passes, each only when the one before
// found the texts equal: base letters (case, width and accents folded) with digit runs by value;
// then the letters with their accents; then the exact characters.
#pragma once

#include <QString>

namespace UnicodeCollator {

[[nodiscard]] int Compare(const QString &lhs, const QString &rhs);

} // namespace UnicodeCollator
