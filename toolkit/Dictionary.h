// Dictionary: the toolkit's key-value dictionary of variants.
//
// Promise: keys keep their insertion order; a text key matches another text key without regard
// to letter case (Unicode case folding), and the spelling of the first insertion is kept when a
// later spelling replaces the value. Non-text keys (integers, ...) compare by QVariant equality.
// Values are QVariant and cover integer, double, text, Boolean, colour (QColor), date
// (QDateTime/QDate), bytes (QByteArray), list (QVariantList) and nested Dictionary
// (QVariant::fromValue(Dictionary)).
//
// Dictionary is a value type (copies are independent). Where the program shares one dictionary
// between owners it holds a std::shared_ptr<Dictionary>.
//
// Invariants: keys() and values() have count() entries in insertion order; no two keys match.
// lookup, value and hasKey are O(1) on average.
//
// Deferred entries: a subclass may have its entries made only when something first reads or
// changes the dictionary (the details of the rows of a long list, most of which are never
// read): it passes a filler to the protected constructor, which is called once, with the
// dictionary still empty, before any other member does its work. A copy or move of such a
// dictionary is filled first, so a plain Dictionary never carries a filler.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace toolkit {

class Dictionary {
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<QVariant, QVariant>> entries);
    Dictionary(const Dictionary &other);
    Dictionary(Dictionary &&other);
    Dictionary &operator=(const Dictionary &other);
    Dictionary &operator=(Dictionary &&other);
    ~Dictionary() = default;

    [[nodiscard]] int count() const { filled(); return int(m_keys.size()); }
    [[nodiscard]] bool isEmpty() const { filled(); return m_keys.isEmpty(); }
    [[nodiscard]] bool hasKey(const QVariant &key) const;

    // The value of key; raises toolkit::KeyNotFoundException (a RuntimeException) when absent.
    [[nodiscard]] QVariant value(const QVariant &key) const;
    // The value of key, or fallback when absent.
    [[nodiscard]] QVariant lookup(const QVariant &key, const QVariant &fallback = {}) const;

    // Sets the value; a new key goes to the end, an existing key keeps its place and spelling.
    void setValue(const QVariant &key, const QVariant &value);
    // A dictionary with this one's keys, in their order and spelling, holding `values` in the
    // same order: for making many dictionaries whose keys are known (one per row of a list)
    // without looking any key up or copying values twice; the keys and their index are shared
    // until one side changes them. Raises OutOfBoundsException unless values has count() entries.
    [[nodiscard]] Dictionary withValues(QList<QVariant> values) const;
    // The value at a position (0 to count() - 1). Of a temporary dictionary (a preference read
    // and converted on the spot) it comes as a copy: a reference into the dictionary would be
    // left dangling at the end of the statement.
    [[nodiscard]] const QVariant &valueAt(int index) const & { filled(); return m_values.at(index); }
    [[nodiscard]] QVariant valueAt(int index) const && { filled(); return m_values.at(index); }
    // The position of key, or -1 when absent.
    [[nodiscard]] int indexOfKey(const QVariant &key) const { return indexOf(key); }
    // Removes key; absent keys are ignored. Returns whether something was removed.
    bool remove(const QVariant &key);
    void clear();

    [[nodiscard]] QVariant key(int index) const { filled(); return m_keys.at(index); }
    // The keys in order; of a temporary dictionary as a list of their own (shared, not copied),
    // so that `for (const QVariant &key : Prefs::GetPref(...).value<Dictionary>().keys())` reads
    // keys that are still there.
    [[nodiscard]] const QList<QVariant> &keys() const & { filled(); return m_keys; }
    [[nodiscard]] QList<QVariant> keys() const && { filled(); return m_keys; }
    [[nodiscard]] QList<QVariant> values() const { filled(); return m_values; }

    bool operator==(const Dictionary &other) const; // same keys (matching), same order, equal values

    void checkInvariants() const; // throws std::logic_error naming the broken rule

protected:
    // Makes the entries of a deferred dictionary (see above); `self` is the dictionary to fill.
    using Filler = void (*)(Dictionary &self);
    explicit Dictionary(Filler filler) : m_filler(filler) {}
    // Whether the entries of the dictionary are still to be made by that filler (not yet made,
    // cleared or replaced): how a subclass tells its own deferred dictionaries from others.
    [[nodiscard]] static bool deferredBy(const Dictionary &dictionary, Filler filler)
    {
        return filler && dictionary.m_filler == filler;
    }

private:
    // Runs the filler of a deferred dictionary, once.
    void filled() const
    {
        if (m_filler)
            fill();
    }
    void fill() const;
    static QString normalisedKey(const QVariant &key);
    int indexOf(const QVariant &key) const;
    void rebuildIndex();

    QList<QVariant> m_keys;
    QList<QVariant> m_values;
    QHash<QString, int> m_index; // normalised key -> position in m_keys
    mutable Filler m_filler = nullptr; // set while the entries of a deferred dictionary are still to be made
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

} // namespace toolkit

Q_DECLARE_METATYPE(toolkit::Dictionary)
