// The stateful search the editor's highlighting walks lines with: positions, search again,
// swapping the pattern, groups that took part, code points with astral text, empty matches.
#include "toolkit/RegExSearch.h"

#include <gtest/gtest.h>

using toolkit::RegExSearch;

TEST(RegExSearch, SearchesOnFromWhereTheLastMatchEnded)
{
    RegExSearch re(QStringLiteral("b+"));
    ASSERT_TRUE(re.Search(QStringLiteral("abbcbd")));
    // In "abbcbd" the first run is at 1 and 2, so the search goes on from 3; the next is at 4 and
    // leaves the position at 5, where nothing more is found.
    EXPECT_EQ(re.SubExpressionStart(0), 1);
    EXPECT_EQ(re.SubExpressionString(0), QStringLiteral("bb"));
    EXPECT_EQ(re.SearchStartPosition(), 3);
    ASSERT_TRUE(re.SearchAgain());
    EXPECT_EQ(re.SubExpressionStart(0), 4);
    EXPECT_FALSE(re.SearchAgain());
    EXPECT_EQ(re.SearchStartPosition(), 5) << "a failed search leaves the position";
    // Moving the position back is enough to search the same text again; it need not be passed in
    // anew.
    re.setSearchStartPosition(0);
    ASSERT_TRUE(re.SearchAgain());
    EXPECT_EQ(re.SubExpressionStart(0), 1);
}

TEST(RegExSearch, ANewPatternKeepsThePosition)
{
    RegExSearch re(QStringLiteral("c"));
    ASSERT_TRUE(re.Search(QStringLiteral("abcabc")));
    // The match of "c" at 2 left the position at 3. The new pattern goes on from there in the same
    // text, so it finds the "a" at 3 and not the one at 0.
    re.setSearchPattern(QStringLiteral("a"));
    EXPECT_EQ(re.SearchPattern(), QStringLiteral("a"));
    ASSERT_TRUE(re.SearchAgain());
    EXPECT_EQ(re.SubExpressionStart(0), 3);
}

TEST(RegExSearch, ReportsGroupsUpToTheHighestThatTookPart)
{
    RegExSearch re(QStringLiteral("(x)|(y)(z)?|(w)"));
    ASSERT_TRUE(re.Search(QStringLiteral("y")));
    // Counts the whole match as well: groups 0, 1 and 2, as 2 is the highest that matched. Group 1
    // is counted although it took no part.
    EXPECT_EQ(re.SubExpressionCount(), 3);
    EXPECT_FALSE(re.SubExpressionMatched(1));
    EXPECT_TRUE(re.SubExpressionMatched(2));
    // Asking about a group beyond the count is allowed and answers false.
    EXPECT_FALSE(re.SubExpressionMatched(3));
    EXPECT_EQ(re.SubExpressionStart(1), -1);
    EXPECT_EQ(re.SubExpressionString(1), QString());
}

TEST(RegExSearch, CountsCodePointsWhenTheTextHoldsAstralCharacters)
{
    RegExSearch re(QStringLiteral("<b>"));
    const QString text = QStringLiteral("\U0001F600x\U0001F600<b>");
    ASSERT_TRUE(re.Search(text));
    EXPECT_TRUE(re.targetHasAstral());
    // Each emoji is one code point but two UTF-16 units: 1 + 1 + 1 = 3 code points lie before the
    // tag, and 2 + 1 + 2 = 5 units, which start16 reports.
    EXPECT_EQ(re.SubExpressionStart(0), 3);
    EXPECT_EQ(re.start16(0), 5);
    EXPECT_EQ(re.SubExpressionLength(0), 3);
    EXPECT_EQ(re.SearchStartPosition(), 6);
    ASSERT_TRUE(re.Search(text, 1));
    // Still 3: the result is counted from the start of the text, not from the position given.
    EXPECT_EQ(re.SubExpressionStart(0), 3);
}

TEST(RegExSearch, EmptyMatchesNeverRepeat)
{
    for (const char *pattern : {"()", "x*", "(?=a)", "$"}) {
        SCOPED_TRACE(pattern);
        RegExSearch re(QString::fromLatin1(pattern));
        int matches = 0;
        // The limit of 100 ends the loop if an empty match is found at the same place again and
        // again, so the test fails instead of running on.
        for (bool found = re.Search(QStringLiteral("axa")); found && matches < 100; found = re.SearchAgain())
            ++matches;
        EXPECT_LT(matches, 10);
    }
    RegExSearch re(QStringLiteral("x*"));
    ASSERT_TRUE(re.Search(QStringLiteral("axx")));
    // At position 0 there is an "a", so x* matches nothing there. Searching again must neither
    // return that match once more nor skip past the "xx" that begins at 1.
    EXPECT_EQ(re.SubExpressionLength(0), 0);
    ASSERT_TRUE(re.SearchAgain());
    EXPECT_EQ(re.SubExpressionStart(0), 1) << "the non-empty match after the empty one is found";
    EXPECT_EQ(re.SubExpressionLength(0), 2);
}

TEST(RegExSearch, WindowsAreTheWholeSubject)
{
    RegExSearch re(QStringLiteral("^b"));
    const QString text = QStringLiteral("abc");
    EXPECT_FALSE(re.Search(text));
    // The window's first character counts as the start of the text, so ^ matches before the "b",
    // and the offset 0 is relative to the window, not to the whole string.
    ASSERT_TRUE(re.SearchWindow(text, 1, 2));
    EXPECT_EQ(re.start16(0), 0);
}

TEST(RegExSearch, OptionsAndInvalidPatterns)
{
    RegExSearch re(QStringLiteral("A.B"));
    // By default the dot does not match a line feed. That the same text matches two lines down,
    // with only that option changed, shows that letter case is ignored by default.
    EXPECT_TRUE(re.Search(QStringLiteral("a\nb")) == false);
    re.setDotMatchAll(true);
    EXPECT_TRUE(re.Search(QStringLiteral("a\nb")));
    // An option set after a search must reach the pattern already in use.
    re.setCaseSensitive(true);
    EXPECT_FALSE(re.Search(QStringLiteral("a\nb")));
    // A bad pattern does not throw when it is set, only when it is searched with; isValid() tells
    // beforehand.
    RegExSearch bad(QStringLiteral("(a"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_THROW(bad.Search(QStringLiteral("a")), toolkit::RegExException);
    RegExSearch lone(QStringLiteral("a"));
    EXPECT_FALSE(lone.Search(QString(QChar(0xD800)) + QStringLiteral("a"))) << "invalid UTF-16 finds nothing";
}

TEST(RegExSearch, SwappingPatternsBackAndForth)
{
    RegExSearch re(QStringLiteral("a"));
    ASSERT_TRUE(re.Search(QStringLiteral("xaxbxa")));
    // Several rounds, so that each pattern is taken up again after the other was in use and must
    // still search from the current position.
    for (int round = 0; round < 3; ++round) {
        re.setSearchPattern(QStringLiteral("b"));
        ASSERT_TRUE(re.SearchAgain());
        EXPECT_EQ(re.SubExpressionStart(0), 3);
        re.setSearchStartPosition(0);
        re.setSearchPattern(QStringLiteral("a"));
        ASSERT_TRUE(re.SearchAgain());
        EXPECT_EQ(re.SubExpressionStart(0), 1);
        re.setSearchStartPosition(0);
    }
    re.setSearchPattern(QStringLiteral("(x)(a)?"));
    ASSERT_TRUE(re.SearchAgain());
    // The whole match and both groups, "x" at 0 and "a" at 1; nothing may remain of the patterns
    // before, which had no groups.
    EXPECT_EQ(re.SubExpressionCount(), 3);
}

TEST(RegExSearch, ASearchBeyondItsBoundIsAnErrorNotNoMatch)
{
    // A run of 1000 letters can be split into "a" and "aa" in an enormous number of ways, and
    // without a 9 each of them fails. The search gives up long before it could reach the second
    // x1, so returning false would wrongly say there is none.
    const QString text = QStringLiteral("x1") + QString(1000, u'a') + QStringLiteral("x1");
    RegExSearch re(QStringLiteral("x1|(a|aa)+9"));
    ASSERT_TRUE(re.Search(text)) << "the first x1";
    EXPECT_THROW(re.SearchAgain(), toolkit::RegExException);
    EXPECT_EQ(re.SearchStartPosition(), 2) << "the position stays where the failed search began";
    EXPECT_THROW(re.SearchWindow(text, 2, 1002), toolkit::RegExException);
}
