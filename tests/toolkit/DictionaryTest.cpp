// Dictionary: case rules for text keys, insertion order, value types and nesting, and a seeded
// random run checked against a plain list model.
#include "toolkit/Dictionary.h"
#include "toolkit/RuntimeException.h"

#include <QColor>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

using toolkit::Dictionary;

namespace {

// Lists the keys in the dictionary's order and in their stored spelling, so comparing the result
// checks both at once.
QStringList keyTexts(const Dictionary &d)
{
    QStringList texts;
    for (const QVariant &key : d.keys())
        texts.append(key.toString());
    return texts;
}

} // namespace

TEST(DictionaryTest, KeyMatchingRules)
{
    // `stored` is the key put in and `asked` the key looked up; `matches` says whether the second
    // must find the first.
    struct Case {
        const char *name;
        QVariant stored;
        QVariant asked;
        bool matches;
    };
    // The pairs that stay apart are those a loose conversion would join, such as 1 with "1" or
    // true with 1. Numbers match by value whatever their type, without tolerance: 2.5 does not
    // find 2.5000001. The two date-times are one instant, since 14:00 at 7200 seconds east of UTC
    // is 12:00 UTC.
    const Case cases[] = {
        {"same text", "Name", "Name", true},
        {"text differing in case", "Name", "nAME", true},
        {"non-ASCII text differing in case", QString::fromUtf8("Ärger"), QString::fromUtf8("äRGER"), true},
        {"Greek final sigma folds", QString::fromUtf8("ΣΑΣ"), QString::fromUtf8("σας"), true},
        {"different text", "Name", "Names", false},
        {"empty text", "", "", true},
        {"integer and same text stay apart", 1, "1", false},
        {"integer and whole double match", 1, 1.0, true},
        {"int and 64-bit integer match", 7, qlonglong(7), true},
        {"unsigned and int match", 7u, 7, true},
        {"fractional doubles", 2.5, 2.5, true},
        {"close doubles stay apart", 2.5, 2.5000001, false},
        {"Boolean and integer stay apart", true, 1, false},
        {"Boolean and text stay apart", true, "true", false},
        {"bytes and text stay apart", QByteArray("abc"), "abc", false},
        {"bytes compare exactly", QByteArray("abc"), QByteArray("ABC"), false},
        {"same instant in two zones",
         QDateTime(QDate(2020, 5, 1), QTime(12, 0), Qt::UTC),
         QDateTime(QDate(2020, 5, 1), QTime(14, 0), QTimeZone(7200)), true},
        {"colours by value", QColor(Qt::red), QColor(255, 0, 0), true},
        {"different colours", QColor(Qt::red), QColor(Qt::blue), false},
        {"null key", QVariant(), QVariant(), true},
        {"null key and empty text stay apart", QVariant(), "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary d;
        d.setValue(c.stored, 42);
        EXPECT_EQ(d.hasKey(c.asked), c.matches);
        // The fallback -1 shows a miss: 1 stored and "1" asked gives -1, while 1 stored and 1.0
        // asked gives 42.
        EXPECT_EQ(d.lookup(c.asked, -1).toInt(), c.matches ? 42 : -1);
        d.checkInvariants();
    }
}

TEST(DictionaryTest, LaterSpellingReplacesValueButKeepsFirstSpellingAndPlace)
{
    Dictionary d;
    d.setValue("Alpha", 1);
    d.setValue("beta", 2);
    d.setValue("Gamma", 3);
    // "BETA" finds the entry "beta" at index 1 and writes 20 there; no fourth entry appears and
    // the key text is not touched.
    d.setValue("BETA", 20);
    d.setValue("ALPHA", 10);
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(keyTexts(d), QStringList({"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(d.values(), QVariantList({10, 20, 3}));
    d.checkInvariants();
}

TEST(DictionaryTest, RemoveKeepsTheOrderOfTheRest)
{
    Dictionary d{{"a", 1}, {"B", 2}, {"c", 3}, {"D", 4}};
    EXPECT_TRUE(d.remove("b"));
    EXPECT_FALSE(d.remove("b"));
    EXPECT_FALSE(d.remove("missing"));
    EXPECT_EQ(keyTexts(d), QStringList({"a", "c", "D"}));
    // Removing "B" moved "D" from index 3 to index 2. Finding it by key afterwards shows that the
    // lookup follows such shifts.
    EXPECT_EQ(d.value("d").toInt(), 4);
    d.setValue("b", 5); // a key added again goes to the end
    EXPECT_EQ(keyTexts(d), QStringList({"a", "c", "D", "b"}));
    d.checkInvariants();
    d.clear();
    EXPECT_TRUE(d.isEmpty());
    d.checkInvariants();
}

TEST(DictionaryTest, WithValuesSharesTheKeysAndLeavesTheTemplateAlone)
{
    const Dictionary keys{{"Id", QVariant()}, {"name", QVariant()}};
    // Values are paired with keys by position: 7 goes to "Id" and "Amounts" to "name".
    Dictionary row = keys.withValues({7, QStringLiteral("Amounts")});
    EXPECT_EQ(keyTexts(row), QStringList({"Id", "name"}));
    EXPECT_EQ(row.value("id").toInt(), 7);
    EXPECT_EQ(row.value("NAME").toString(), "Amounts");
    row.setValue("extra", true); // the copy's own key; the template keeps its two
    row.checkInvariants();
    EXPECT_EQ(keys.count(), 2);
    // The template's own value is still the invalid variant it was made with; filling the row did
    // not write through to it.
    EXPECT_FALSE(keys.value("id").isValid());
    keys.checkInvariants();
    // One value for two keys is refused with an exception; the missing one is not filled in with
    // null.
    EXPECT_THROW((void)keys.withValues({1}), toolkit::OutOfBoundsException);
}

namespace {

// A dictionary whose entries are made on first use, counting how often that happens.
class Deferred final : public Dictionary {
public:
    // The base constructor may only store the function, not call it: `made` is initialised after
    // the base, so a count made during construction would be lost.
    Deferred() : Dictionary(&Deferred::make) {}
    int made = 0;

private:
    static void make(Dictionary &self)
    {
        // The cast holds only while `self` is the Deferred object itself. A copy or a move must
        // therefore have the entries made in the source first, and not carry the function over to
        // a plain Dictionary; the "copy" and "move" cases expect the count on the source.
        ++static_cast<Deferred &>(self).made;
        // setValue() is itself a use that triggers the making, as the "setValue" case shows. The
        // dictionary must count as made before this function runs, or the call would start it
        // again without end.
        self.setValue("Id", 7);
        self.setValue("name", "Amounts");
    }
};

} // namespace

TEST(DictionaryTest, DeferredEntriesAreMadeOnceBeforeAnyUse)
{
    using Use = std::function<void(Dictionary &)>;
    // Each entry is a different first use of a deferred dictionary, and its own check already
    // expects the finished contents.
    const std::pair<const char *, Use> uses[] = {
        {"count", [](Dictionary &d) { EXPECT_EQ(d.count(), 2); }},
        {"lookup", [](Dictionary &d) { EXPECT_EQ(d.lookup("ID").toInt(), 7); }},
        {"keys", [](Dictionary &d) { EXPECT_EQ(keyTexts(d), QStringList({"Id", "name"})); }},
        {"setValue", [](Dictionary &d) { d.setValue("id", 8); EXPECT_EQ(d.count(), 2); }},
        {"copy", [](Dictionary &d) { const Dictionary copy = d; EXPECT_EQ(copy.value("name").toString(), "Amounts"); }},
        {"move", [](Dictionary &d) { Dictionary moved = std::move(d); EXPECT_EQ(moved.count(), 2); }},
        {"equality", [](Dictionary &d) { EXPECT_TRUE(d == (Dictionary{{"id", 7}, {"Name", "Amounts"}})); }},
    };
    for (const auto &[name, use] : uses) {
        SCOPED_TRACE(name);
        // A fresh object for each round, since only the first use makes the entries.
        Deferred d;
        EXPECT_EQ(d.made, 0);
        use(d);
        EXPECT_EQ(d.made, 1);
        (void)d.count();
        // A second use must not make them again. After the "move" case this also asks a moved-from
        // dictionary for its count, which must not bring the function back.
        EXPECT_EQ(d.made, 1);
    }
    Deferred cleared;
    cleared.clear(); // nothing of it is wanted: never made
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(cleared.made, 0);
}

TEST(DictionaryTest, ValueOfMissingKeyRaisesKeyNotFound)
{
    const Dictionary d{{"present", 1}};
    try {
        (void)d.value("Absent Key");
        FAIL() << "no exception";
    } catch (const toolkit::KeyNotFoundException &e) {
        EXPECT_EQ(e.className(), "KeyNotFoundException");
        EXPECT_TRUE(e.message().contains("Absent Key")) << e.message().toStdString();
    }
    // Caught by the base class here, and with an integer key, so the error is not limited to text
    // keys.
    EXPECT_THROW((void)d.value(1), toolkit::RuntimeException);
    EXPECT_EQ(d.lookup("absent", "fallback").toString(), "fallback");
    // Unlike value(), lookup() does not raise for a missing key; without a fallback it answers an
    // invalid variant.
    EXPECT_FALSE(d.lookup("absent").isValid());
}

TEST(DictionaryTest, ValuesOfEveryKindComeBackUnchanged)
{
    Dictionary inner{{"x", 1}};
    const QDateTime when(QDate(2016, 2, 29), QTime(23, 59, 58, 123), Qt::LocalTime);
    struct Case {
        const char *name;
        QVariant value;
    };
    // The values are picked to show losses: 1 << 40 does not fit in 32 bits, the date-time has
    // milliseconds, the colour has an alpha of 40, and the bytes begin with a zero, so their
    // length is given explicitly.
    const Case cases[] = {
        {"integer", 42},
        {"64-bit integer", qlonglong(1) << 40},
        {"double", 3.25},
        {"text", QString::fromUtf8("Grüße \u2014 \U0001F600")},
        {"Boolean", true},
        {"colour", QColor(10, 20, 30, 40)},
        {"date-time", when},
        {"date", QDate(1999, 12, 31)},
        {"bytes", QByteArray("\x00\x01\xFF", 3)},
        {"list", QVariantList{1, "two", 3.0}},
        {"nested dictionary", QVariant::fromValue(inner)},
        {"null", QVariant()},
    };
    Dictionary d;
    for (const Case &c : cases)
        d.setValue(QString::fromLatin1(c.name), c.value);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = d.value(QString::fromLatin1(c.name));
        // The type is compared separately because variants of different number types can compare
        // equal: 42 and 42.0 would pass the value check alone.
        EXPECT_EQ(back.metaType(), c.value.metaType());
        EXPECT_EQ(back, c.value);
    }
    d.checkInvariants();
}

TEST(DictionaryTest, NestedDictionariesAreIndependentCopies)
{
    Dictionary inner{{"Depth", 2}};
    Dictionary outer{{"Inner", QVariant::fromValue(inner)}};
    inner.setValue("depth", 99); // changes the local copy only

    // value<Dictionary>() takes a copy out of the variant. It still holds 2, because the variant
    // was filled before the local dictionary changed to 99.
    const auto stored = outer.value("INNER").value<Dictionary>();
    EXPECT_EQ(stored.value("depth").toInt(), 2);
    EXPECT_TRUE(outer.value("inner").canConvert<Dictionary>());

    Dictionary copy = outer;
    EXPECT_TRUE(copy == outer);
    copy.setValue("extra", 1);
    EXPECT_FALSE(copy == outer);
    // The key added to `copy` did not reach `outer`, although the two were equal just before.
    EXPECT_EQ(outer.count(), 1);
}

// The keys and values of a dictionary that is gone at the end of the statement (one read out of
// a variant, as a preference is) are copies, never references into it: a range-for over them,
// or a reference bound to one, reads what was there.
TEST(DictionaryTest, TheKeysAndValuesOfATemporaryDictionaryOutliveIt)
{
    static_assert(!std::is_reference_v<decltype(std::declval<Dictionary>().keys())>);
    // The const case needs its own check: a const temporary also binds to a const & overload,
    // which would hand out a reference into an object about to go.
    static_assert(!std::is_reference_v<decltype(std::declval<const Dictionary>().keys())>);
    static_assert(!std::is_reference_v<decltype(std::declval<Dictionary>().valueAt(0))>);
    static_assert(std::is_reference_v<decltype(std::declval<const Dictionary &>().keys())>,
                  "a dictionary that stays hands out its own list");
    const QVariant stored = QVariant::fromValue(Dictionary{{"First", 1}, {"Second", 2}});
    QStringList keys;
    // A range-for keeps alive the result of keys(), but before C++23 not the temporary dictionary
    // it was called on. With a reference result the loop would read freed memory.
    for (const QVariant &key : stored.value<Dictionary>().keys())
        keys.append(key.toString());
    EXPECT_EQ(keys, (QStringList{"First", "Second"}));
    // Binding a const reference to a returned value extends that value's life, so `second` can be
    // read after the dictionary has gone.
    const QVariant &second = stored.value<Dictionary>().valueAt(1);
    EXPECT_EQ(second.toInt(), 2);
}

TEST(DictionaryTest, EqualityNeedsSameOrderMatchingKeysAndSameTypedValues)
{
    const Dictionary a{{"One", 1}, {"Two", 2}};
    EXPECT_TRUE(a == (Dictionary{{"one", 1}, {"TWO", 2}}));
    // The same pairs in another order are not equal; order is part of a dictionary's value.
    EXPECT_FALSE(a == (Dictionary{{"Two", 2}, {"One", 1}}));
    // The number 2 and the text "2" differ as values, just as they do as keys.
    EXPECT_FALSE(a == (Dictionary{{"One", 1}, {"Two", "2"}}));
    EXPECT_FALSE(a == (Dictionary{{"One", 1}}));
    // Equality reaches into nested dictionaries held in variants.
    const Dictionary n1{{"d", QVariant::fromValue(a)}};
    // The inner keys differ from those of `a` only in case, so the comparison inside the variant
    // must use the dictionary's own key rules.
    const Dictionary n2{{"d", QVariant::fromValue(Dictionary{{"one", 1}, {"two", 2}})}};
    const Dictionary n3{{"d", QVariant::fromValue(Dictionary{{"one", 1}, {"two", 3}})}};
    EXPECT_TRUE(n1 == n2);
    EXPECT_FALSE(n1 == n3);
}

TEST(DictionaryTest, KeysThatCannotBeComparedAreRefused)
{
    Dictionary d;
    // A dictionary is allowed as a value but not as a key.
    const QVariant dictionaryKey = QVariant::fromValue(Dictionary{{"a", 1}});
    EXPECT_THROW(d.setValue(dictionaryKey, 1), toolkit::OutOfBoundsException);
    // Only storing such a key raises. Asking for it or removing it answers false, as for a key
    // that is not there.
    EXPECT_FALSE(d.hasKey(dictionaryKey));
    EXPECT_FALSE(d.remove(dictionaryKey));
    // The refused setValue() must not leave a half-added entry behind.
    EXPECT_TRUE(d.isEmpty());
    d.checkInvariants();
}

TEST(DictionaryTest, MetaTypeIsRegisteredByName)
{
    // The lookup by name needs the full name with its namespace, and succeeds only for a
    // registered type.
    const QMetaType type = QMetaType::fromName("toolkit::Dictionary");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<Dictionary>());
}

// Random inserts, replaces and removes over a small pool of spellings, checked after every
// step against a list model that matches keys by case folding.
TEST(DictionaryTest, RandomRunAgreesWithListModel)
{
    // The twelve spellings make eight distinct keys: "key", "other", "x", 1, 2, "1", "2" and true.
    // With so few, replacing and removing happen often.
    const QVariantList pool = {"key", "KEY", "Key", "other", "OTHER", "x", 1, 2, 2.0, "1", "2", true};
    auto sameKey = [](const QVariant &a, const QVariant &b) {
        const bool aText = a.metaType().id() == QMetaType::QString;
        const bool bText = b.metaType().id() == QMetaType::QString;
        if (aText || bText)
            return aText && bText && a.toString().toCaseFolded() == b.toString().toCaseFolded();
        const bool aBool = a.metaType().id() == QMetaType::Bool;
        const bool bBool = b.metaType().id() == QMetaType::Bool;
        if (aBool || bBool)
            return aBool && bBool && a.toBool() == b.toBool();
        return a.toDouble() == b.toDouble();
    };

    // The fixed seed repeats the same run each time, so the step number in a failure message can
    // be reproduced.
    QRandomGenerator random(20240229);
    Dictionary d;
    QList<QPair<QVariant, QVariant>> model;
    for (int step = 0; step < 2000; ++step) {
        const QVariant key = pool.at(random.bounded(int(pool.size())));
        const auto found = std::find_if(model.begin(), model.end(),
                                        [&](const auto &entry) { return sameKey(entry.first, key); });
        // About one step in three removes a key and the others set one.
        if (random.bounded(3) == 0) {
            // Compared before the model changes, since erasing makes `found` invalid.
            EXPECT_EQ(d.remove(key), found != model.end());
            if (found != model.end())
                model.erase(found);
        } else {
            d.setValue(key, step);
            // Only the value is replaced; the model keeps the first spelling and the place, the
            // rule the dictionary must follow.
            if (found != model.end())
                found->second = step;
            else
                model.append({key, step});
        }
        d.checkInvariants();
        // ASSERT rather than EXPECT: with different counts the loop below could index past the
        // end.
        ASSERT_EQ(d.count(), model.size()) << "step " << step;
        for (int i = 0; i < model.size(); ++i) {
            // Variant texts compare with case, so "KEY" stored where the model has "key" fails
            // here.
            ASSERT_EQ(d.key(i), model.at(i).first) << "step " << step;
            ASSERT_EQ(d.values().at(i), model.at(i).second) << "step " << step;
        }
    }
}
