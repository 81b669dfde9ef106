// The regular-expression helper: replace-all with its true count and "\1" references, the four
// options, searches from code-point offsets, groups that took part, and the search that always
// moves on after an empty match.
#include "toolkit/RegEx.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using toolkit::RegEx;
using toolkit::RegExOptions;

namespace {

RegExOptions opts(bool caseSensitive, bool dotMatchAll = false, bool greedy = true, bool oneLine = false)
{
    return RegExOptions{caseSensitive, dotMatchAll, greedy, oneLine};
}

} // namespace

TEST(RegEx, ReplaceAllAnswersTheTrueCountAndFillsGroupReferences)
{
    struct Case {
        const char *name;
        const char *pattern;
        const char *replacement;
        RegExOptions options;
        const char *text;
        const char *expected;
        qsizetype count;
    };
    const Case cases[] = {
        {"one match counts one", "amount", "total", opts(true), "the amount", "the total", 1},
        {"every match", "a", "b", opts(true), "aXaXa", "bXbXb", 3},
        {"nothing matched: text as it was", "zz", "y", opts(true), "abc", "abc", 0},
        {"caseless", "AMOUNT", "x", opts(false), "Amount amount", "x x", 2},
        {"group references", "(\\w+)=(\\w+)", "\\2=\\1", opts(true), "a=b c=d", "b=a d=c", 2},
        {"whole match is \\0", "b+", "[\\0]", opts(true), "abbbc", "a[bbb]c", 1},
        {"escaped characters are themselves", "x", "\\\\\\.\\n", opts(true), "x", "\\.n", 1},
        {"dollar signs are literal", "x", "$1.00", opts(true), "x", "$1.00", 1},
        {"a group that took no part gives nothing", "(a)|(b)", "<\\1\\2>", opts(true), "ab", "<a><b>", 2},
        {"a group beyond the pattern gives nothing", "(a)", "\\1\\7", opts(true), "a", "a", 1},
        {"empty matches between characters", "x*", "-", opts(true), "abc", "-a-b-c-", 4},
        {"lazy unless greedy", "a.+b", "X", opts(true, false, false), "a1b2b", "X2b", 1},
        {"greedy", "a.+b", "X", opts(true, false, true), "a1b2b", "X", 1},
        {"lazy mode makes +? greedy", "a.+?b", "X", opts(true, false, false), "a1b2b", "X", 1},
        {"^ at every line", "^x", "y", opts(true), "x\nx", "y\ny", 2},
        {"^ at the text's start only", "^x", "y", opts(true, false, true, true), "x\nx", "y\nx", 1},
        {"dot stops at line ends", "<a>.*</a>", "E", opts(true), "<a>1\n2</a>", "<a>1\n2</a>", 0},
        {"dot-all spans lines", "<a>.*</a>", "E", opts(true, true), "<a>1\n2</a>", "E", 1},
        {"non-ASCII caseless", "ÉTÉ", "x", opts(false), "été", "x", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegEx regex(QString::fromUtf8(c.pattern), c.options);
        regex.ReplacementPattern = QString::fromUtf8(c.replacement);
        qsizetype count = -1;
        EXPECT_EQ(regex.ReplaceAll(QString::fromUtf8(c.text), &count), QString::fromUtf8(c.expected));
        EXPECT_EQ(count, c.count);
    }
}

TEST(RegEx, SearchStartsAndGroupPositionsCountCodePoints)
{
    // Two characters outside the Basic Multilingual Plane: two UTF-16 units each, one code point.
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80" "ab\xF0\x9F\x98\x80" "cab");
    RegEx regex(QStringLiteral("(a)(x)?(b)"), opts(true));

    const std::optional<toolkit::RegExMatch> first = regex.Search(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->SubExpressionStart(0), 1);
    EXPECT_EQ(first->SubExpressionLength(0), 2);
    EXPECT_EQ(first->SubExpressionCount(), 4);
    EXPECT_TRUE(first->SubExpressionMatched(1));
    EXPECT_FALSE(first->SubExpressionMatched(2)) << "the optional group took no part";
    EXPECT_EQ(first->SubExpressionStart(2), -1);
    EXPECT_EQ(first->SubExpressionString(2), QString());
    EXPECT_EQ(first->SubExpressionStart(3), 2);
    EXPECT_EQ(first->capturedStart16(0), 2) << "the QString index stays available";

    const std::optional<toolkit::RegExMatch> fromOffset = regex.Search(text, 2);
    ASSERT_TRUE(fromOffset);
    EXPECT_EQ(fromOffset->SubExpressionStart(0), 5) << "after the second emoji and the c";

    const std::optional<toolkit::RegExMatch> next = regex.SearchNext(*first);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->SubExpressionStart(0), 5);
    EXPECT_FALSE(regex.SearchNext(*next));

    EXPECT_FALSE(regex.Search(text, 7)) << "the last start";
    EXPECT_FALSE(regex.Search(text, 40)) << "a start beyond the text finds nothing";

    bool replaced = false;
    regex.ReplacementPattern = QStringLiteral("\\3\\1");
    EXPECT_EQ(regex.Replace(text, 2, &replaced), QString::fromUtf8("\xF0\x9F\x98\x80" "ab\xF0\x9F\x98\x80" "cba"));
    EXPECT_TRUE(replaced);
}

TEST(RegEx, SearchNextAlwaysMovesOnAfterAnEmptyMatch)
{
    struct Case {
        const char *name;
        const char *pattern;
        const char *text;
        QList<std::pair<qsizetype, qsizetype>> matches; // (start, length) in code points
    };
    const Case cases[] = {
        {"empty everywhere", "x*", "ab", {{0, 0}, {1, 0}, {2, 0}}},
        {"empty then the same place non-empty", "x*|a", "ab", {{0, 0}, {0, 1}, {1, 0}, {2, 0}}},
        {"non-empty then empty at its end", "a*", "aab", {{0, 2}, {2, 0}, {3, 0}}},
        {"lookahead only", "(?=b)", "abab", {{1, 0}, {3, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegEx regex(QString::fromUtf8(c.pattern), opts(true));
        QList<std::pair<qsizetype, qsizetype>> found;
        std::optional<toolkit::RegExMatch> match = regex.Search(QString::fromUtf8(c.text));
        while (match && found.size() < 20) {
            found.append({match->SubExpressionStart(0), match->SubExpressionLength(0)});
            match = regex.SearchNext(*match);
        }
        EXPECT_EQ(found, c.matches);
    }
}

TEST(RegEx, APatternThatDoesNotCompileRaisesAndATextThatIsNoUtf16MatchesNothing)
{
    RegEx regex(QStringLiteral("a(b"));
    EXPECT_FALSE(regex.isValid());
    EXPECT_FALSE(regex.errorString().isEmpty());
    EXPECT_THROW((void)regex.Search(QStringLiteral("ab")), toolkit::RegExException);
    try {
        (void)regex.ReplaceAll(QStringLiteral("ab"));
        FAIL() << "no exception";
    } catch (const toolkit::RegExException &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("a(b"))) << error.message().toStdString();
    }
    regex.setSearchPattern(QStringLiteral("a(b)"));
    EXPECT_TRUE(regex.isValid()) << "a new pattern compiles afresh";

    // A text that is not UTF-16 (a lone surrogate) is refused by PCRE: nothing matches, nothing
    // breaks.
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("ab");
    regex.ReplacementPattern = QStringLiteral("x");
    qsizetype count = -1;
    EXPECT_EQ(regex.ReplaceAll(broken, &count), broken);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(regex.Search(broken));
}

namespace {

// Three "x1" around a thousand "a": the alternative "(a|aa)+9" tries every way to split the a's
// before it gives up, which is more than one search may take.
QString runawayText()
{
    return QStringLiteral("x1") + QString(500, u'a') + QStringLiteral("x1") + QString(500, u'a') + QStringLiteral("x1");
}

} // namespace

TEST(RegEx, ASearchBeyondItsBoundIsAnErrorAndReplacesNothing)
{
    struct Case {
        const char *name;
        const char *pattern;
        QString text;
    };
    const Case cases[] = {
        // One match call runs away: PCRE2's match limit ends it.
        {"one search backtracks without end", "x1|(a|aa)+9", runawayText()},
        // Every single call is short, but there is one at each of 200,000 places and each walks
        // to the end of the text: the budget of the whole call ends it.
        {"many searches that each walk the rest of the text", "(aa)+b|", QString(200'000, u'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegEx regex(QString::fromLatin1(c.pattern), opts(true));
        regex.ReplacementPattern = QStringLiteral("b");
        qsizetype count = -1;
        try {
            (void)regex.ReplaceAll(c.text, &count);
            FAIL() << "replaced " << count << " matches without a word";
        } catch (const toolkit::RegExException &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.pattern))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("more work"))) << error.message().toStdString();
        }
        EXPECT_EQ(count, 0) << "nothing counted as replaced";
    }

    // A search that gives up says so rather than answering "no match".
    const RegEx regex(QStringLiteral("x1|(a|aa)+9"), opts(true));
    const std::optional<toolkit::RegExMatch> first = regex.Search(runawayText());
    ASSERT_TRUE(first) << "the first x1 is found before the a's";
    EXPECT_THROW((void)regex.SearchNext(*first), toolkit::RegExException);
    EXPECT_THROW((void)regex.Search(runawayText(), 3), toolkit::RegExException);
}

// Seeded random patterns (nested repeats and alternatives among them, the kind that backtrack
// without end) over random texts: every replace-all either raises RegExException or replaces
// exactly the matches that a walk of Search and SearchNext finds, each by the replacement.
TEST(RegEx, RandomPatternsReplaceEveryMatchOrRaise)
{
    const char *atoms[] = {"a", "aa", "b", "x1", "9", ".", "\\w", "[ab]", "(a|aa)", "(aa)", "()", "(?=a)", "^", "$"};
    const char *quantifiers[] = {"", "", "*", "+", "?", "{2,}", "*?"};
    const char *textPieces[] = {"a", "aaaa", "b", "x1", "\n", "ab", "\xF0\x9F\x98\x80"};
    QRandomGenerator rng(5741);
    int raised = 0;
    for (int round = 0; round < 400; ++round) {
        QString pattern;
        for (int i = rng.bounded(1, 4); i > 0; --i) {
            QString part = QString::fromLatin1(atoms[rng.bounded(int(std::size(atoms)))]);
            if (rng.bounded(2) == 0)
                part = u'(' + part + QString::fromLatin1(quantifiers[rng.bounded(int(std::size(quantifiers)))]) + u')';
            pattern += part + QString::fromLatin1(quantifiers[rng.bounded(int(std::size(quantifiers)))]);
            if (rng.bounded(4) == 0)
                pattern += u'|';
        }
        // One round in ten: a repeat of alternatives that match the same text, which must fail at
        // the end (the kind that backtracks without end; the first alternative keeps PCRE2 from
        // ruling the search out early by a character the text lacks).
        const bool nested = round % 10 == 0;
        if (nested) {
            const char *letters[] = {"a", "[ab]", "\\w", "."};
            const char *ends[] = {"9", "b9", "$x"};
            pattern = QStringLiteral("x1|(%1|%1%1)+%2")
                          .arg(QString::fromLatin1(letters[rng.bounded(int(std::size(letters)))]),
                               QString::fromLatin1(ends[rng.bounded(int(std::size(ends)))]));
        }
        QString text;
        for (int i = rng.bounded(0, 40); i > 0; --i)
            text += QString::fromUtf8(textPieces[rng.bounded(int(std::size(textPieces)))]);
        if (nested || rng.bounded(4) == 0)
            text += QString(rng.bounded(200, 2000), u'a'); // long runs where backtracking explodes
        SCOPED_TRACE(QStringLiteral("pattern %1 on %2 characters").arg(pattern).arg(text.size()).toStdString());
        RegEx regex(pattern, opts(rng.bounded(2) == 0, rng.bounded(2) == 0, rng.bounded(2) == 0, rng.bounded(2) == 0));
        if (!regex.isValid())
            continue;
        regex.ReplacementPattern = QStringLiteral("<\\0>");
        qsizetype count = -1;
        QString replaced;
        try {
            replaced = regex.ReplaceAll(text, &count);
        } catch (const toolkit::RegExException &) {
            ++raised;
            EXPECT_EQ(count, 0);
            continue;
        }
        QString expected;
        qsizetype copied = 0;
        qsizetype found = 0;
        try {
            for (std::optional<toolkit::RegExMatch> m = regex.Search(text); m; m = regex.SearchNext(*m)) {
                expected += text.mid(copied, m->capturedStart16(0) - copied) + u'<' + m->SubExpressionString(0) + u'>';
                copied = m->capturedEnd16(0);
                ++found;
            }
        } catch (const toolkit::RegExException &) {
            continue; // the walk has no budget of its own for the whole text; a single step may still give up
        }
        expected += text.mid(copied);
        EXPECT_EQ(count, found);
        EXPECT_EQ(replaced, found ? expected : text);
    }
    EXPECT_GT(raised, 0) << "some patterns ran out of their bound";
}

// The validity scan reads several units at once: a surrogate in any place of a text of any
// length, alone or in a pair, at the text's ends or beside the characters nearest the
// surrogates' range, is judged as a walk over every unit judges it.
TEST(RegExTest, ScanUtf16FindsEverySurrogateWhereverItIs)
{
    const auto walk = [](const QString &text, bool &astral) {
        astral = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < 0xD800 || c > 0xDFFF)
                continue;
            if (c >= 0xDC00 || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            astral = true;
            ++i;
        }
        return true;
    };
    const QList<QList<char16_t>> inserts = {{0xD800}, {0xDBFF}, {0xDC00}, {0xDFFF}, {0xD83D, 0xDE00}, {0xDE00, 0xD83D}};
    const QList<char16_t> fillers = {u'a', 0xD7FF, 0xE000, 0xF800, 0xFFFF, 0x0000};
    for (qsizetype length = 0; length <= 13; ++length) {
        for (const char16_t filler : fillers) {
            const QString plain(length, QChar(filler));
            bool astral = true;
            EXPECT_TRUE(RegEx::scanUtf16(plain, astral)) << length << " " << int(filler);
            EXPECT_FALSE(astral);
            for (qsizetype at = 0; at <= length; ++at) {
                for (const QList<char16_t> &insert : inserts) {
                    QString text = plain;
                    text.insert(at, reinterpret_cast<const QChar *>(insert.constData()), insert.size());
                    bool expectedAstral = false;
                    const bool expected = walk(text, expectedAstral);
                    bool astralSeen = false;
                    EXPECT_EQ(RegEx::scanUtf16(text, astralSeen), expected) << length << " at " << at << " " << int(insert[0]);
                    if (expected)
                        EXPECT_EQ(astralSeen, expectedAstral) << length << " at " << at;
                }
            }
        }
    }
}
