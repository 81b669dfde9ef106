// ExtendsDictionary: comparing the key sets of two dictionaries.
//
// The FileMaker automation and process model tell with it whether the set of custom functions or
// tables they have just read differs from the one they hold; the values (built anew on every
// report) are deliberately not compared.
#pragma once

#include "toolkit/Dictionary.h"

namespace ExtendsDictionary {

// True when both dictionaries exist, hold the same number of keys, and every key of first (taken
// as text) is a key of second (text keys match ignoring case, as in every Dictionary). A missing
// dictionary on either side gives false; two empty ones give true.
[[nodiscard]] bool Compare(const toolkit::Dictionary *first, const toolkit::Dictionary *second);
[[nodiscard]] bool Compare(const toolkit::DictionaryPtr &first, const toolkit::DictionaryPtr &second);

} // namespace ExtendsDictionary
