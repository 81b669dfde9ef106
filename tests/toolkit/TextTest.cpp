// Comparing texts and reading the number a text begins with, as every layer does.
#include "toolkit/Text.h"

#include <gtest/gtest.h>

// Pins down two small text helpers: a comparison that ignores letter case but not blanks or
// length, and a reader that takes the number at the start of a text and ignores the rest.
TEST(Text, SameTextIgnoresLetterCaseOnly)
{
    EXPECT_TRUE(toolkit::sameText(u"Manage Database", u"manage DATABASE"));
    EXPECT_TRUE(toolkit::sameText(u"", u""));
    EXPECT_FALSE(toolkit::sameText(u"Tables", u"Tables "));
    EXPECT_FALSE(toolkit::sameText(u"AXMenu", u"AXMenuItem"));
}

TEST(Text, LeadingNumberReadsAsValDoes)
{
    struct Case {
        const char *name;
        const char16_t *text;
        double value;
    };
    // The longest valid beginning counts: "25E-1x" gives 25 × 0.1 = 2.5, while the e in "7e" has
    // no digits after it and is left out. 2e999 does not fit a double, so the exponent is dropped
    // and 2 remains.
    const Case cases[] = {
        {"an integer", u"12", 12},
        {"digits then text", u"12abc", 12},
        {"blanks and a sign", u"  -7.5 apples", -7.5},
        {"plus sign", u"+3", 3},
        {"a fraction alone", u".5", 0.5},
        {"a point after the digits", u"12.", 12},
        {"an exponent", u"1e3", 1000},
        {"a negative exponent", u"25E-1x", 2.5},
        {"an e without digits is text", u"7e", 7},
        {"an exponent too large reads as the number before it", u"2e999", 2},
        {"no number", u"abc", 0},
        {"a sign alone", u"-", 0},
        {"a point alone", u".", 0},
        {"empty", u"", 0},
        {"non-ASCII digits are no number", u"\u0661\u0662", 0},
        {"a version of the clip format", u"60010000", 60010000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(toolkit::leadingNumber(QStringView(c.text)), c.value);
    }
}
