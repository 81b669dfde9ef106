#include "ui/ExtendsDictionary.h"

namespace ExtendsDictionary {

bool Compare(const toolkit::Dictionary *first, const toolkit::Dictionary *second)
{
    if (!first || !second)
        return false;
    if (first->count() != second->count())
        return false;
    for (const QVariant &key : first->keys()) {
        if (!second->hasKey(key.toString()))
            return false;
    }
    return true;
}

bool Compare(const toolkit::DictionaryPtr &first, const toolkit::DictionaryPtr &second)
{
    return Compare(first.get(), second.get());
}

} // namespace ExtendsDictionary
