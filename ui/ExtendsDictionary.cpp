/*
 * Compares dictionaries by recursion: Compare walks the keys and hands each pair of values to
 * sameValue, which calls Compare again as soon as either value holds a dictionary.
 */
#include "ui/ExtendsDictionary.h"

namespace ExtendsDictionary {

namespace {

// A dictionary held as a value, by value or by reference; null for any other value.
const toolkit::Dictionary *heldDictionary(const QVariant &value)
{
    // The pointer is borrowed from value and is good only while that variant lives unchanged.
    if (value.metaType() == QMetaType::fromType<toolkit::Dictionary>())
        return static_cast<const toolkit::Dictionary *>(value.constData());
    if (value.metaType() == QMetaType::fromType<toolkit::DictionaryPtr>())
        return static_cast<const toolkit::DictionaryPtr *>(value.constData())->get();
    return nullptr;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const toolkit::Dictionary *first = heldDictionary(a);
    const toolkit::Dictionary *second = heldDictionary(b);
    // One dictionary against a plain value also goes to Compare, whose null check makes them
    // unequal.
    if (first || second)
        return Compare(first, second);
    // Types are not compared, so the number 1 equals the text "1".
    return a.toString() == b.toString();
}

} // namespace

bool Compare(const toolkit::Dictionary *first, const toolkit::Dictionary *second)
{
    if (!first || !second)
        return false;
    if (first->count() != second->count())
        return false;
    const QList<QVariant> keys = first->keys();
    // Keys and values are paired by index, which relies on both lists having the same order.
    const QList<QVariant> values = first->values();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i).toString();
        if (!second->hasKey(key) || !sameValue(values.at(i), second->lookup(key)))
            return false;
    }
    return true;
}

bool Compare(const toolkit::DictionaryPtr &first, const toolkit::DictionaryPtr &second)
{
    return Compare(first.get(), second.get());
}

} // namespace ExtendsDictionary
