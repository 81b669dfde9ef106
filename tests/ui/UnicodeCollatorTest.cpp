// The collator behind every list's text sort: case and width ignored, diacritics and numbers
// counted, and a total order that answers 0 only for identical texts.
#include "ui/UnicodeCollator.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

// Pins down UnicodeCollator::Compare in three steps: exact results for single pairs,
// near-identical pairs compared in both directions, and a whole list sorted with it. The tests
// share no state, so they can run in any order.
TEST(UnicodeCollatorTest, OrdersAsAPersonExpects)
{
    struct Case {
        const char *name;
        QString lhs;
        QString rhs;
        int result;
    };
    // Several rows would come out the other way by plain character codes: '9' is above '1', and
    // 'B' is below 'a'. In the full-width row the first letters tie once width and case are
    // dropped, so b against c gives -1.
    const Case cases[] = {
        {"two empty texts", QString(), QString(), 0},
        {"empty before text", QString(), QStringLiteral("a"), -1},
        {"a before b, exactly -1", QStringLiteral("a"), QStringLiteral("b"), -1},
        {"b after a, exactly 1", QStringLiteral("b"), QStringLiteral("a"), 1},
        {"numbers by value", QStringLiteral("File 9"), QStringLiteral("File 10"), -1},
        {"numbers by value inside words", QStringLiteral("Name25"), QStringLiteral("Name7"), 1},
        {"case ignored before the tie-break", QStringLiteral("apple"), QStringLiteral("Banana"), -1},
        {"full-width letters are their narrow ones", QStringLiteral("ａb"), QStringLiteral("Ac"), -1},
        {"accents sort with their letter", QStringLiteral("é"), QStringLiteral("f"), -1},
        {"identical", QStringLiteral("Clip 2"), QStringLiteral("Clip 2"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The exact value is checked, not just the sign, so a result of -2 would fail.
        EXPECT_EQ(UnicodeCollator::Compare(c.lhs, c.rhs), c.result);
    }
}

TEST(UnicodeCollatorTest, EquivalentButDifferentTextsNeverCompareEqual)
{
    // Which text of a pair comes first is left open here.
    const std::pair<QString, QString> pairs[] = {
        {QStringLiteral("file 10"), QStringLiteral("File 10")},
        {QStringLiteral("é"), QStringLiteral("e")},
        {QStringLiteral("ａ"), QStringLiteral("a")},
        {QStringLiteral("Clip 02"), QStringLiteral("Clip 2")},
    };
    for (const auto &[lhs, rhs] : pairs) {
        SCOPED_TRACE(lhs.toStdString());
        const int forward = UnicodeCollator::Compare(lhs, rhs);
        // Needed before the reversed check, which a result of 0 would pass, since -0 is 0.
        EXPECT_NE(forward, 0);
        EXPECT_EQ(UnicodeCollator::Compare(rhs, lhs), -forward) << "the same order both ways";
        EXPECT_EQ(UnicodeCollator::Compare(lhs, rhs), forward) << "and every time";
    }
}

TEST(UnicodeCollatorTest, SortsAListIntoOneStableOrder)
{
    QStringList texts{QStringLiteral("Clip 10"), QStringLiteral("clip 2"), QStringLiteral("Clip 2"),
                      QStringLiteral("Clip 1"), QStringLiteral("Ébauche"), QStringLiteral("Ebauche"),
                      QStringLiteral("zeta")};
    // std::sort may reorder elements that compare equal, so the expected list relies on a nonzero
    // result for "Clip 2" against "clip 2".
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return UnicodeCollator::Compare(a, b) < 0; });
    EXPECT_EQ(texts, (QStringList{"Clip 1", "Clip 2", "clip 2", "Clip 10", "Ebauche", "Ébauche", "zeta"}));
}
