// FMStringTableDictionary: the shape that FMStringsDictionary, DBEngineDictionary and
// ScriptStepRowsDictionary share: FileMaker's texts of one table of QBXLAT, by FileMaker id, in
// the language the preference `language` named when the dictionary was filled.
//
// Each dictionary is a lazily created singleton per class: the first GetString, Initialize or
// RePopulateDictionary creates and fills it; RePopulateDictionary fills it again (after a change
// of language); nothing else changes it. Lookups read `strings` only, and a fill replaces it as a
// whole, so readers on cooperative threads need no lock.
//
// Invariants: after Initialize has returned, the instance exists and its strings hold the rows of
// exactly one language (possibly none); keys are qint64 FileMaker ids; values are texts or null.
//
// Failures of the database pass out unchanged; when one happens while the instance is first
// made, no instance is kept and the next call tries again.
//
// Derived must provide  static toolkit::Dictionary Fill();  (the QBXLAT operation of its table).
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

template <class Derived>
class FMStringTableDictionary {
public:
    // The text of the id in the filled language; the id in decimal digits when there is none,
    // the empty text when the stored text is NULL.
    [[nodiscard]] static QString GetString(qint64 id)
    {
        Initialize();
        // Small ids (every script step, engine word and string id FileMaker has) are answered
        // from a table by position: a script's analysis asks once per step.
        if (id >= 0 && id < qint64(dict->m_byId.size()) && dict->m_byId[size_t(id)])
            return *dict->m_byId[size_t(id)];
        const int at = dict->strings.indexOfKey(QVariant(id));
        return at < 0 ? QString::number(id) : dict->strings.valueAt(at).toString();
    }

    // Creates and fills the single instance when there is none.
    static void Initialize()
    {
        if (!dict)
            dict = std::shared_ptr<Derived>(new Derived());
    }

    // Makes sure the instance exists, then fills it again for the current language.
    static void RePopulateDictionary()
    {
        Initialize();
        dict->Instance_Populate();
    }

    // Forgets the instance; the next lookup fills a new one (tests, and the strings database's
    // shutdown).
    static void Reset() { dict.reset(); }

    // The single instance, or nullptr before the first use.
    [[nodiscard]] static const Derived *instance() { return dict.get(); }

    // Replaces strings with a new fill from the database (the old one is dropped, not merged).
    void Instance_Populate()
    {
        strings = Derived::Fill();
        m_byId.clear();
        const QList<QVariant> &keys = strings.keys();
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant &key = keys.at(i);
            const int type = key.typeId();
            if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt
                && type != QMetaType::ULongLong)
                continue; // other keys are found through strings, as before
            const qint64 id = key.toLongLong();
            if (id < 0 || id >= kTableIds)
                continue;
            if (id >= qint64(m_byId.size()))
                m_byId.resize(size_t(id) + 1);
            m_byId[size_t(id)] = strings.valueAt(i).toString();
        }
    }

    toolkit::Dictionary strings; // FileMaker id (qint64) -> text (QString or null)

protected:
    FMStringTableDictionary() = default;
    // Each derived constructor: strings is new and empty, then Instance_Populate runs.

private:
    static constexpr qint64 kTableIds = 4096; // ids below this are also kept by position
    std::vector<std::optional<QString>> m_byId; // the text of each id below kTableIds the table has
    static inline std::shared_ptr<Derived> dict; // the single instance; none until first use
};
