// ExtendsDictionary: comparing two dictionaries by what they hold.
//
// The FileMaker automation and process model tell with it whether the custom functions or the
// tables they have just read differ from the ones they hold: a function whose parameters
// changed, or an occurrence whose base table moved, is a change as much as a new name.
#pragma once

#include "toolkit/Dictionary.h"

namespace ExtendsDictionary {

// True when both dictionaries exist, hold the same number of keys, every key of first (taken
// as text) is a key of second (text keys match ignoring case, as in every Dictionary), and the
// values under each key are equal: two dictionaries by this same rule (whatever their key
// order, and also when they are different objects built alike), any other two values as texts.
// A missing dictionary on either side gives false; two empty ones give true.
[[nodiscard]] bool Compare(const toolkit::Dictionary *first, const toolkit::Dictionary *second);
[[nodiscard]] bool Compare(const toolkit::DictionaryPtr &first, const toolkit::DictionaryPtr &second);

} // namespace ExtendsDictionary
