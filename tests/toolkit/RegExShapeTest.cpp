// What a pattern's matches can start with and its leading runs of character classes, and the
// search that tries one place alone.
#include "toolkit/RegExSearch.h"
#include "toolkit/RegExShape.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::regexshape;

namespace {

RegExOptions caseless()
{
    // Letter case keeps its default, which ignores it; the dot is made to match line ends too.
    RegExOptions options;
    options.dotMatchAll = true;
    return options;
}

} // namespace

TEST(RegExShape, StartsWithNamesTheFirstCharactersOrNothingWhenAMatchMayStartAnywhere)
{
    const auto starts = [](const char *pattern, bool caseSensitive = false) {
        RegExOptions options = caseless();
        options.caseSensitive = caseSensitive;
        return startsWith(QString::fromUtf8(pattern), options);
    };
    // Each alternative adds the character it starts with: space, tab, line feed and carriage
    // return. An empty optional would mean that the start cannot be narrowed down.
    const std::optional<AsciiSet> blanks = starts(R"(([ ]|\t|\x0A|(?:\x0D\x0A?)))");
    ASSERT_TRUE(blanks);
    EXPECT_TRUE(blanks->has(u' ') && blanks->has(u'\t') && blanks->has(u'\n') && blanks->has(u'\r'));
    EXPECT_FALSE(blanks->has(u'a'));
    const std::optional<AsciiSet> quotes = starts(R"(("[^"><]*")|('[^'><]*'))");
    ASSERT_TRUE(quotes);
    // Only the opening quotes count; what may stand between them cannot start a match.
    EXPECT_TRUE(quotes->has(u'"') && quotes->has(u'\''));
    EXPECT_FALSE(quotes->has(u'a'));
    const std::optional<AsciiSet> k = starts("key");
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->has(u'k') && k->has(u'K')) << "letter case ignored: both cases";
    const std::optional<AsciiSet> exact = starts("key", true);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->has(u'k'));
    EXPECT_FALSE(exact->has(u'K'));
    EXPECT_FALSE(starts("a*")) << "may be empty";
    const std::optional<AsciiSet> ahead = starts("(?=a)");
    ASSERT_TRUE(ahead) << "an empty match, but only where an \"a\" is";
    EXPECT_TRUE(ahead->has(u'a'));
    // The second branch is empty and matches at every place, which cancels what the look-ahead
    // demands.
    EXPECT_FALSE(starts("(?=a)|")) << "anywhere";
    EXPECT_FALSE(starts("^a")) << "at a line start";
    // This verb ends the match at once with success, so the "a" after it is never required.
    EXPECT_FALSE(starts("(*ACCEPT)a"));
    EXPECT_FALSE(starts("(")) << "does not compile";
    EXPECT_FALSE(starts("\u00e9t\u00e9")) << "another letter case may be ASCII";
}

TEST(RegExShape, LeadingRunsAreTakenOnlyWhereEachClassMustTakeItsWholeRun)
{
    // A run qualifies when its class cannot stop early and still match: the classes share no
    // characters and the rest cannot begin with one of theirs. Letters, digits and ";" are
    // separate in the second row, giving 2, but in \w*x the x is itself a \w, giving 0.
    const struct {
        const char *pattern;
        int classes; // 0: none
    } cases[] = {
        {R"(([\w-]*)[ \t]*=(?=[ \t]*"[^"><]*"))", 2},
        {R"([a-z]+[0-9]*;)", 2},
        {R"((?:[a-z]*?)x[0-9]*)", 0}, // the rest starts with a letter of the class
        {R"([a-z]*+=)", 1},
        {R"(\d+\s*px)", 2},
        {R"(\w*x)", 0},            // the rest may start inside the run
        {R"(\w*\s*\w)", 0},        // the rest starts with the first class
        {R"([a-c]*[b-d]*;)", 0},   // two classes share letters
        {R"((\w*)=\1)", 0},        // the rest refers to the run's text
        {R"(\w*=\G)", 0},          // the search start
        {R"(\w*=(?(1)a|b))", 0},   // a condition
        {R"(\w*=|x)", 0},          // two branches
        {R"(\w*)", 0},             // no rest
        {R"(\w*(?=;))", 1},        // an empty rest, where a ";" is
        {R"(\w*(?:;|))", 0},       // a rest that may be empty anywhere
        {R"(\w*{2};)", 0},         // a repeated run
        {R"(([\w]*)+;)", 0},       // a repeated group
        {R"((?i)\w*;)", 0},        // not a class first
        {R"(x\w*;)", 0},
        {R"([\Qab\E]*;)", 0},
        {R"([[:alpha:]]*;)", 1},
        {R"([]a]*;)", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::optional<LeadingRuns> runs = leadingRuns(QString::fromUtf8(c.pattern), caseless());
        // No result and no classes both count as 0 here, so the table needs only one number.
        EXPECT_EQ(runs ? int(runs->classes.size()) : 0, c.classes);
    }
    // Takes the pattern from the table's first row, so that row has to stay in its place.
    const std::optional<LeadingRuns> attributes = leadingRuns(QString::fromUtf8(cases[0].pattern), caseless());
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->classes[0].has(u'a') && attributes->classes[0].has(u'Z') &&
                attributes->classes[0].has(u'_') && attributes->classes[0].has(u'-') && attributes->classes[0].has(u'7'));
    EXPECT_FALSE(attributes->classes[0].has(u' ') || attributes->classes[0].has(u'='));
    EXPECT_TRUE(attributes->classes[1].has(u' ') && attributes->classes[1].has(u'\t'));
    EXPECT_FALSE(attributes->classes[1].has(u'\n'));
    EXPECT_TRUE(attributes->restStarts.has(u'='));
    // The quote is only seen by the look-ahead after the "=", so it cannot be where the rest
    // begins.
    EXPECT_FALSE(attributes->restStarts.has(u'"'));
    // Both classes have a star and may take nothing. The pattern below has a plus on its first
    // class, which must then take at least one character.
    EXPECT_FALSE(attributes->nonEmpty[0] || attributes->nonEmpty[1]);
    const std::optional<LeadingRuns> plus = leadingRuns(QStringLiteral("[a-z]+[0-9]*;"), caseless());
    ASSERT_TRUE(plus);
    EXPECT_TRUE(plus->nonEmpty[0]);
    EXPECT_FALSE(plus->nonEmpty[1]);
}

TEST(RegExShape, APatternWithLeadingRunsMatchesAtEveryLetterOfAWordOrAtNone)
{
    // What the leading runs promise, against the search itself: at every place of a word of the
    // first class the pattern matches, or at none.
    const char *patterns[] = {R"(([\w-]*)[ \t]*=(?=[ \t]*"[^"><]*"))", R"([a-z]+[0-9]*;)", R"(\d+\s*px)"};
    // Each text mixes words that lead to a match with words that do not, so neither answer can
    // pass by being given everywhere.
    const QString texts[] = {
        QStringLiteral("Step enable=\"True\" id =\t\"89\" x= y name=\"a\" -b-=\"\" c=\"<\" d=\"1"),
        QStringLiteral("abc12; ab; a1b2; zz9;9 ABC; x"),
        QStringLiteral("12px 3 px 45\tpx 6p 7 8px9px"),
    };
    for (const char *pattern : patterns) {
        SCOPED_TRACE(pattern);
        const std::optional<LeadingRuns> runs = leadingRuns(QString::fromUtf8(pattern), caseless());
        ASSERT_TRUE(runs);
        RegExSearch search(QString::fromUtf8(pattern), caseless());
        for (const QString &text : texts) {
            // -1 means that i is outside a word; otherwise it is where the current word began, and
            // first holds the answer found there.
            qsizetype wordStart = -1;
            bool first = false;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                // The size check comes first, because the loop also runs once with i at the end,
                // where there is no character to read.
                const bool inWord = i < text.size() && runs->classes[0].has(text[i].unicode());
                if (!inWord) {
                    wordStart = -1;
                    continue;
                }
                // Set anew for every place, since a match moves the search position and each try
                // should start from the same state.
                search.setTarget(text, 0, -1);
                const bool here = search.matchAt16(i);
                if (wordStart < 0) {
                    wordStart = i;
                    first = here;
                }
                // With [a-z]+[0-9]*; the text "abc12;" matches from a, b and c alike. In "a1b2;"
                // the digit ends the first word, so a may fail while b matches.
                EXPECT_EQ(here, first) << text.toStdString() << " at " << i << ", word from " << wordStart;
            }
        }
    }
}

TEST(RegExSearch, AMatchAtOnePlaceIsTheMatchASearchWouldFindThereAlone)
{
    RegExSearch search(QStringLiteral("(a)|(ab)"), caseless());
    const QString text = QStringLiteral("xab ab");
    search.setTarget(text, 0, -1);
    EXPECT_FALSE(search.matchAt16(0)) << "a match further on does not count";
    ASSERT_TRUE(search.matchAt16(1));
    EXPECT_EQ(search.start16(0), 1);
    // At 1 both "a" and "ab" would fit; the match ends at 2 because the order of the alternatives
    // decides, not the length.
    EXPECT_EQ(search.end16(0), 2) << "the first alternative that matches there wins";
    EXPECT_TRUE(search.SubExpressionMatched(1));
    // A match at one place moves the search position to its end, just as a search does.
    EXPECT_EQ(search.searchStart16(), 2);
    ASSERT_TRUE(search.matchAt16(4));
    EXPECT_EQ(search.start16(0), 4);
    // The end of the text, 6, is a valid place to try; it simply holds no match for this pattern.
    EXPECT_FALSE(search.matchAt16(6));

    RegExSearch behind(QStringLiteral("(?<=x)ab"), caseless());
    behind.setTarget(text, 0, -1);
    EXPECT_TRUE(behind.matchAt16(1)) << "a look-behind sees the text before the place";
    EXPECT_FALSE(behind.matchAt16(4));
    // Changes the pattern but keeps the text, so the next try must use "b", which stands at 2 and
    // not at 1.
    behind.setSearchPattern(QStringLiteral("b"));
    EXPECT_FALSE(behind.matchAt16(1)) << "the pattern now searched";
    EXPECT_TRUE(behind.matchAt16(2));
    // Changing an option must not lose the text or the pattern either.
    behind.setCaseSensitive(true);
    EXPECT_TRUE(behind.matchAt16(2));
    EXPECT_FALSE(behind.matchAt16(1));

    RegExSearch broken(QStringLiteral("("), caseless());
    // Neither the constructor nor setting the text reports the bad pattern; the first try throws.
    broken.setTarget(text, 0, -1);
    EXPECT_THROW(broken.matchAt16(0), RegExException);
}

TEST(RegExShape, APrefixFilterRefusesOnlyTextsWithoutAnyPatternsFirstWord)
{
    // The prefix is the plain text that every match must begin with. A character with a quantifier
    // is left out, so "<Layouts?" gives "<Layout" and "ab{2}" only "a". Alternatives, groups,
    // classes and escapes at the start leave nothing.
    const struct {
        const char *pattern;
        const char *prefix;
    } prefixes[] = {
        {"<Field [^>]*>", "<Field "}, {"<Layouts?[^>]*>", "<Layout"}, {"ab{2}", "a"}, {"abc", "abc"},
        {"a|b", ""},                  {"(ab)", ""},                  {"\\<a", ""},  {"a.b", "a"},
        {"ab)(c", ""},                {"[ab]c", ""},
    };
    for (const auto &c : prefixes)
        EXPECT_EQ(literalPrefix(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.prefix)) << c.pattern;

    // A false from mayMatch() must be certain, as the text can then be skipped; a true only means
    // that the patterns have to be tried.
    const PrefixFilter filter({QStringLiteral("<Field [^>]*>"), QStringLiteral("<Script [^>]*>")}, caseless());
    ASSERT_TRUE(filter.active());
    const struct {
        const char16_t *text;
        bool may;
    } texts[] = {
        {u"<Field a>", true},       {u"x <FIELD a>", true},   {u"<Step a>", false},  {u"<Fiel", false},
        {u"", false},               {u"<\u017Fcript a>", true}, {u"<Scr\u00efpt a>", true}, {u"Field <Sc", false},
        {u"<Script ", true},        {u"<Script>", false},
    };
    for (const auto &t : texts)
        EXPECT_EQ(filter.mayMatch(QString::fromUtf16(t.text)), t.may) << QString::fromUtf16(t.text).toStdString();
    RegExOptions exact = caseless();
    exact.caseSensitive = true;
    const PrefixFilter sensitive({QStringLiteral("<Field [^>]*>")}, exact);
    EXPECT_FALSE(sensitive.mayMatch(u"<FIELD a>"));
    EXPECT_TRUE(sensitive.mayMatch(u"<Field a>"));
    // The second pattern has no literal prefix and could match in any text, so one such pattern
    // switches the whole filter off.
    EXPECT_FALSE(PrefixFilter({QStringLiteral("<Field [^>]*>"), QStringLiteral("\\s+")}, caseless()).active());
}
