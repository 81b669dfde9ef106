// The highlight definition and its contexts: the combined pattern and its group numbers,
// enabling contexts, the patterns contexts are found by, a line's runs, symbols and blocks.
#include "HighlightTestSupport.h"

#include "editor/DocumentSymbol.h"
#include "editor/LineRuns.h"
#include "common/TestSupport.h"

using namespace hltest;

namespace {

// The lookahead refuses a match that begins at "<?", so an XML declaration is no tag. It captures
// nothing, which leaves the pattern with one capturing group, the tag itself. The tag runs to the
// first ">", even one inside a quoted value.
const QString TagPattern = QStringLiteral("(?!<\\?)(<[^>]*>)");
// Takes 1 to 8 word characters between "&" and ";": "&amp;" fits, while "&#x1F600;" does not,
// because "#" is no word character.
const QString EntityPattern = QStringLiteral("(&\\w{1,8};)");

} // namespace

TEST(HighlightDefinitionModel, StartsWithTheWhitespaceContext)
{
    // A fresh definition already holds one context, so the numbers checked here are the base that
    // later contexts are counted from.
    HighlightDefinition d;
    EXPECT_EQ(d.contextPattern(), QLatin1Char('(') + HighlightContext::WhitespacePattern + QLatin1Char(')'));
    // subExpressionIndex holds, for each context, the number of the group wrapped round its
    // pattern, and subExpressionCount the groups used so far. The whitespace context takes two:
    // the wrapper, 1, and the one its own pattern captures, 2.
    EXPECT_EQ(d.subExpressionIndex, QList<qint64>({1}));
    EXPECT_EQ(d.subExpressionCount, 2);
    EXPECT_TRUE(d.Contexts().isEmpty()) << "the whitespace context is never listed";
    d.checkInvariants();

    d.addContext(context(QStringLiteral("tags"), Tag, TagPattern));
    d.addContext(context(QStringLiteral("Entities"), Entity, EntityPattern));
    // A null context is ignored: the index list below has three entries, not four.
    d.addContext(nullptr);
    // Each of the two patterns brings a wrapper and one group of its own. The tags therefore get 3
    // (and 4 inside), the entities 5 (and 6 inside), and the count ends at 6. A wrong number here
    // would give a match the colour of another context.
    EXPECT_EQ(d.subExpressionIndex, QList<qint64>({1, 3, 5}));
    EXPECT_EQ(d.subExpressionCount, 6);
    d.checkInvariants();
}

// countGroups has to agree with the numbers the combined pattern gives its groups, since each
// context's index is the sum of the groups before it. The cases cover the places where an opening
// parenthesis does not count.
TEST(HighlightDefinitionModel, CountsCapturingGroups)
{
    // An escaped parenthesis and one inside a character class count nothing. In "[]()]" the first
    // "]" is a literal member, so the class runs to the last one. "\\(a)" in the regex is an
    // escaped backslash followed by a real group. Whatever starts with "(?" counts 0, the named
    // group included. "a(" counts 1: opening parentheses are counted without checking that they
    // close.
    const struct {
        const char *pattern;
        qint64 groups;
    } cases[] = {
        {"(?!<\\?)(<[^>]*>)", 1},
        {"(&\\w{1,8};)", 1},
        {"([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))", 1},
        {"\\(a\\)", 0},
        {"[(]x[)]", 0},
        {"[]()]", 0},
        {"\\\\(a)", 1},
        {"(?<n>a)(?=b)(?:c)", 0},
        {"((a)(b))", 3},
        {"a(", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(HighlightContext::countGroups(QString::fromLatin1(c.pattern)), c.groups);
    }
}

// Disabling must rebuild the combined pattern and its group numbers together, and enabling again
// must put the context back in its old place, because the order decides which context wins.
TEST(HighlightDefinitionModel, DisablingAContextTakesItOutOfThePattern)
{
    HighlightDefinition d;
    d.setDefaultColor(Text);
    // Three different colours let the runs below show which context took each letter.
    d.addContext(context(QStringLiteral("a"), 0xA, QStringLiteral("(a+)")));
    d.addContext(context(QStringLiteral("b"), 0xB, QStringLiteral("(b+)")));
    d.addContext(context(QStringLiteral("c"), 0xC, QStringLiteral("(c+)")));
    const QString before = d.contextPattern();
    // The context was added as "b": names are looked up without regard to letter case.
    d.setContextEnabled(QStringLiteral("B"), false);
    EXPECT_FALSE(d.ContextEnabled(QStringLiteral("b")));
    EXPECT_FALSE(d.contextPattern().contains(QLatin1String("b+")));
    d.checkInvariants();
    // With its context gone, "b" matches nothing and falls to the default colour, while "c" still
    // gets 0xC. That holds only if the group numbers after the removed context were moved down.
    EXPECT_EQ(runs(d, QStringLiteral("abc")),
              (std::vector<Seg>{{0, 1, 0, 0xA}, {1, 1, 0, Text}, {2, 1, 0, 0xC}}));
    // Contexts() leaves out the disabled context as well as the whitespace context, so two of the
    // three remain.
    EXPECT_EQ(d.Contexts().size(), 2);
    const QString disabled = d.contextPattern();
    d.setContextEnabled(QStringLiteral("b"), false); // already so: nothing changes
    EXPECT_EQ(d.contextPattern(), disabled);
    d.setContextEnabled(QStringLiteral("b"), true);
    // Equality with the first pattern shows that "b" returned between "a" and "c" and was not
    // appended at the end.
    EXPECT_EQ(d.contextPattern(), before);
    // An unknown name answers false, and setting it changes nothing.
    EXPECT_FALSE(d.ContextEnabled(QStringLiteral("nothing")));
    d.setContextEnabled(QStringLiteral("nothing"), false);
    EXPECT_EQ(d.contextPattern(), before);
}

// Symbol rules are combined like contexts: each entry pattern is wrapped in a group, the groups
// are joined with "|", and symbolIndex notes the wrapper's number, which tells the rule that
// matched.
TEST(HighlightDefinitionModel, SymbolPatternAndCodeBlocks)
{
    HighlightDefinition d;
    auto field = std::make_shared<SymbolsDefinition>();
    field->setEntryRegex(QStringLiteral("<Field [^>]*>"));
    d.addSymbol(field);
    EXPECT_EQ(d.symbolPattern, QStringLiteral("(<Field [^>]*>)"));
    EXPECT_EQ(d.symbolIndex, QList<qint64>({1}));
    auto table = std::make_shared<SymbolsDefinition>();
    table->setEntryRegex(QStringLiteral("<BaseTable[^>]*>"));
    d.addSymbol(table);
    EXPECT_EQ(d.symbolPattern, QStringLiteral("(<Field [^>]*>)|(<BaseTable[^>]*>)"));
    // The first rule's pattern has no group of its own, so the second wrapper is number 2.
    EXPECT_EQ(d.symbolIndex, QList<qint64>({1, 2}));

    // A start marker without an end marker still loads, but a block that can never close does not
    // count as support for code blocks.
    const QString startOnly = QStringLiteral("<highlightDefinition><blockStartMarker>a</blockStartMarker></highlightDefinition>");
    HighlightDefinition a;
    ASSERT_TRUE(a.LoadFromXml(startOnly));
    EXPECT_FALSE(a.SupportsCodeBlocks());
    EXPECT_TRUE(loadXmlDefinition()->SupportsCodeBlocks());
}

// The pattern a context is searched by comes from the first source that is set: the checks show
// the start pattern ahead of the entry pattern, and keywords ahead of the plain expressions.
TEST(HighlightContextModel, PatternsAContextIsFoundBy)
{
    // With an entry, a start and an end all given, the start is what is searched for.
    auto both = context(QStringLiteral("x"), 0, QStringLiteral("entry"), QStringLiteral("start"), QStringLiteral("end"));
    EXPECT_EQ(both->ContextSearchPattern(), QStringLiteral("start"));

    // Although "x+" was added too, the keyword alone makes the pattern. The empty keyword is
    // dropped; kept, it would have added an alternative that matches nothing at every word
    // boundary.
    HighlightContext words(false, false);
    words.addKeyword(QStringLiteral("if"));
    words.addRegEx(QStringLiteral("x+"));
    words.addKeyword(QString());
    EXPECT_EQ(words.ContextSearchPattern(), QStringLiteral("\\b(if)\\b"));
    // Because the first call fixes the pattern, keywords have to be added before it is asked for.
    words.addKeyword(QStringLiteral("else"));
    EXPECT_EQ(words.ContextSearchPattern(), QStringLiteral("\\b(if)\\b")) << "the pattern is made once";

    // Without keywords, the expressions become the alternatives of a single group.
    HighlightContext patterns(false, false);
    patterns.addRegEx(QStringLiteral("a+"));
    patterns.addRegEx(QStringLiteral("b"));
    EXPECT_EQ(patterns.ContextSearchPattern(), QStringLiteral("(a+|b)"));

    HighlightContext empty(false, false);
    EXPECT_EQ(empty.ContextSearchPattern(), QString());

    // A start pattern of blanks alone does not make the context multi-line even with an end set,
    // yet it is still handed out untrimmed as the search pattern.
    HighlightContext spaces(false, false);
    spaces.setStartRegEx(QStringLiteral("  "));
    spaces.setEndRegEx(QStringLiteral("x"));
    EXPECT_FALSE(spaces.isMultiLine());
    EXPECT_EQ(spaces.ContextSearchPattern(), QStringLiteral("  "));
    auto comment = context(QStringLiteral("c"), 0, {}, QStringLiteral("<!--"), QStringLiteral("-->"));
    EXPECT_TRUE(comment->isMultiLine());
    // isMultiLine follows the current end pattern, so clearing it takes effect at once, unlike the
    // search pattern, which is kept.
    comment->setEndRegEx(QString());
    EXPECT_FALSE(comment->isMultiLine());
}

// A context holds sub-contexts the way a definition holds contexts, and settings made on the outer
// one reach those inside it.
TEST(HighlightContextModel, WhitespaceBackgroundAndPlaceholder)
{
    // The second argument gives the context its whitespace sub-context. The two contexts built
    // with false above had none.
    HighlightContext c(false, true);
    EXPECT_EQ(c.searchPattern(), QLatin1Char('(') + HighlightContext::WhitespacePattern + QLatin1Char(')'));
    EXPECT_EQ(c.subExpressionIndex, QList<qint64>({1}));
    EXPECT_EQ(c.subExpressionCount, 2);
    c.setBackgroundColor(0x123456);
    EXPECT_TRUE(c.HasBackgroundColor());
    // The whitespace sub-context existed before the colour was set, so the setter has to pass it
    // down. Otherwise blanks inside the context would show the plain background.
    EXPECT_EQ(c.subContexts.first()->BackgroundColor(), 0x123456u);
    // Zero stands for no background, so black cannot be used as one.
    c.setBackgroundColor(0);
    EXPECT_FALSE(c.HasBackgroundColor());
    EXPECT_TRUE(c.Contexts().isEmpty());

    auto first = context(QStringLiteral("p1"), 0, QStringLiteral("p1"));
    auto second = context(QStringLiteral("p2"), 0, QStringLiteral("p2"));
    // The first placeholder context stays and the second call is ignored. It is appended last, so
    // the sub-contexts before it win where both match at the same place.
    c.setPlaceholderContextDef(first);
    c.setPlaceholderContextDef(second);
    EXPECT_EQ(c.PlaceholderContextDef(), first);
    EXPECT_EQ(c.subContexts.last(), first);
    EXPECT_EQ(c.subContexts.first()->subContexts.last(), first) << "the subtree receives it too";
}

// A Seg lists offset, length, type and colour. Type 0 is text, 1 a space, 2 a tab and 3 a line
// end.
TEST(LineHighlighting, WhiteSpaceAndDefaultText)
{
    HighlightDefinition d;
    d.setDefaultColor(Text);
    const struct {
        const char *name;
        QString text;
        std::vector<Seg> expected;
    } cases[] = {
        {"no match", QStringLiteral("abc"), {{0, 3, 0, Text}}},
        {"one space", QStringLiteral("a b"), {{0, 1, 0, Text}, {1, 1, 1, 0}, {2, 1, 0, Text}}},
        {"two spaces", QStringLiteral("a  b"), {{0, 1, 0, Text}, {1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 0, Text}}},
        {"tab", QStringLiteral("\tx"), {{0, 1, 2, 0}, {1, 1, 0, Text}}},
        {"CR LF", QStringLiteral("x\r\n"), {{0, 1, 0, Text}, {1, 2, 3, 0}}},
    };
    // Each space gets a run of its own, so two spaces give two runs, while CR LF is one run of
    // length 2. The blank runs carry colour 0, not the default text colour.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runs(d, c.text), c.expected);
    }
}

// Covers how a match is split by its sub-contexts and which context takes a place that several
// could match.
TEST(LineHighlighting, ContextsTheirSubContextsAndPrecedence)
{
    auto d = loadXmlDefinition();
    const QString line = QStringLiteral("<a x=\"1\">&amp;</a>");
    const std::vector<Seg> rs = runs(*d, line);
    EXPECT_TRUE(contiguous(rs, line.size()));
    // The tag match covers characters 0 to 8 and is cut up by its sub-contexts: "<a", the blank,
    // the attribute "x=" and the string "\"1\"". The ">" left over at 8 returns to the tag's
    // colour. The entity then takes 9 to 13, and the closing tag the last four characters.
    EXPECT_EQ(rs, (std::vector<Seg>{{0, 2, 0, Tag}, {2, 1, 1, 0}, {3, 2, 0, Attr}, {5, 3, 0, Str}, {8, 1, 0, Tag},
                                    {9, 5, 0, Entity}, {14, 4, 0, Tag}}));

    // A context without sub-contexts covers blanks with one run.
    HighlightDefinition plain;
    plain.addContext(context(QStringLiteral("q"), 0xA, QStringLiteral("\"[^\"]*\"")));
    EXPECT_EQ(runs(plain, QStringLiteral("\"  \"")), (std::vector<Seg>{{0, 4, 0, 0xA}}));

    // Two contexts at one place: the first added wins; further left always wins.
    HighlightDefinition order;
    order.addContext(context(QStringLiteral("ab"), 0x1, QStringLiteral("ab")));
    order.addContext(context(QStringLiteral("abc"), 0x2, QStringLiteral("abc")));
    order.addContext(context(QStringLiteral("b"), 0x3, QStringLiteral("bcd")));
    // "ab" and "abc" both match at 0 and the earlier one is used, though it is shorter. "bcd"
    // could start at 1, but by then the match at 0 is taken. The search goes on at 2, where "cd"
    // matches nothing and gets colour 0, as no default was set.
    EXPECT_EQ(runs(order, QStringLiteral("abcd")), (std::vector<Seg>{{0, 2, 0, 0x1}, {2, 2, 0, 0}}));
}

// A line answers the context still open at its end, and the caller must pass that to the next
// line. A null answer means the next line starts fresh.
TEST(LineHighlighting, MultiLineContextsCarryOver)
{
    auto d = loadXmlDefinition();
    HighlightContextPtr end;
    std::vector<Seg> rs = runs(*d, QStringLiteral("a<!--b"), nullptr, &end);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Name(), QStringLiteral("comment"));
    // The comment runs from its marker at 1 to the end of the line, five characters, though no end
    // marker was found.
    EXPECT_EQ(rs.back(), (Seg{1, 5, 0, Comment}));

    HighlightContextPtr next;
    rs = runs(*d, QStringLiteral("still"), end, &next);
    EXPECT_EQ(next, end) << "a line without the end is covered and answers the context again";
    EXPECT_EQ(rs, (std::vector<Seg>{{0, 5, 0, Comment}}));

    // The end marker belongs to the comment, so "x-->" is one run of 4, and normal matching
    // resumes at 4 with the entity.
    rs = runs(*d, QStringLiteral("x-->&lt;"), end, &next);
    EXPECT_FALSE(next);
    EXPECT_EQ(rs, (std::vector<Seg>{{0, 4, 0, Comment}, {4, 4, 0, Entity}}));

    // The end is looked for only after the start marker: a quote closes on its next occurrence.
    HighlightDefinition quotes;
    // With the same mark for start and end, a search for the end that began at the start marker
    // would find the opening quote again and close the context after one character. The run of 4
    // shows that it covers "'ab'".
    quotes.addContext(context(QStringLiteral("q"), 0xA, {}, QStringLiteral("'"), QStringLiteral("'")));
    rs = runs(quotes, QStringLiteral("'ab' c"), nullptr, &next);
    EXPECT_FALSE(next);
    EXPECT_EQ(rs.front(), (Seg{0, 4, 0, 0xA}));
}

// The runs count characters while the text is stored in UTF-16, so every offset behind an astral
// character must be converted.
TEST(LineHighlighting, OffsetsCountCharactersAndPlaceholdersHaveLabels)
{
    auto d = loadXmlDefinition(QStringLiteral("<placeholders highlightColor=\"#0000FF\">\\$\\{(\\w+)\\}</placeholders>"));
    const QString line = QStringLiteral("\U0001F600<b>${name}x");
    std::vector<TextPlaceholderPtr> placeholders;
    const std::vector<Seg> rs = runs(*d, line, nullptr, nullptr, &placeholders);
    // The line has 12 characters but 13 UTF-16 units, because the emoji takes two: 1 for it, 3 for
    // the tag, 7 for the placeholder and 1 for the "x".
    EXPECT_TRUE(contiguous(rs, 12));
    EXPECT_EQ(rs[0], (Seg{0, 1, 0, Text}));
    EXPECT_EQ(rs[1], (Seg{1, 3, 0, Tag})) << "the tag after an astral character starts at character 1";
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0]->Offset(), 4);
    EXPECT_EQ(placeholders[0]->Length(), 7);
    // The label is the pattern's captured group: the placeholder starts at 4, "${" takes two
    // characters, and "name" is the four from 6.
    EXPECT_EQ(placeholders[0]->textRange.Offset(), 6);
    EXPECT_EQ(placeholders[0]->textRange.Length(), 4);
    EXPECT_EQ(rs[2], (Seg{4, 7, TextSegment::Placeholder, 0x0000FF}));
}

// A match of length zero does not move the search forward, so the line's loop must advance or stop
// by itself. A failure here may show as a test that never ends.
TEST(LineHighlighting, PatternsThatMatchNothingEnd)
{
    HighlightDefinition d;
    d.addContext(std::make_shared<HighlightContext>(false, false)); // an empty pattern
    // "(x)*" can match the empty string at any place in the line.
    d.addContext(context(QStringLiteral("e"), 0xA, QStringLiteral("(x)*")));
    const std::vector<Seg> rs = runs(d, QStringLiteral("ab x"));
    EXPECT_TRUE(contiguous(rs, 4));

    // A named group shifts the numbers: the line stops at the first match it cannot place.
    HighlightDefinition shifted;
    // The group count leaves the named group out, so the "s" context is filed under 5 (the blanks
    // take 1 and 2, the first context 3 and 4), while a named group that is numbered in turn makes
    // it 6. The "s" match then belongs to no known context.
    shifted.setDefaultColor(Text);
    shifted.addContext(context(QStringLiteral("n"), 0xA, QStringLiteral("(?<n>q)(r)")));
    shifted.addContext(context(QStringLiteral("s"), 0xB, QStringLiteral("s")));
    const std::vector<Seg> cut = runs(shifted, QStringLiteral("qr s"));
    EXPECT_TRUE(contiguous(cut, 4)) << "the rest of the line keeps a run";
    // The "s" keeps the default colour instead of 0xB. A run must still cover it, or the line
    // would have text without any segment.
    EXPECT_EQ(cut.back(), (Seg{3, 1, 0, Text}));
}

// A line's symbols come back in a map keyed by their text, or as null when there are none, so
// callers have to test the pointer first.
TEST(DocumentSymbols, ScanSymbols)
{
    HighlightDefinition d;
    // Rules are tried in the order they are added here. The second one also matches what the first
    // does, and the third matches blanks, to test both situations.
    const auto rule = [&d](const char *pattern, const char *type, bool hide) {
        auto s = std::make_shared<SymbolsDefinition>();
        s->setEntryRegex(QString::fromLatin1(pattern));
        s->setType(QString::fromLatin1(type));
        s->hide = hide;
        d.addSymbol(s);
    };
    EXPECT_FALSE(d.ScanSymbols(QStringLiteral("<Field a>")));
    rule("<Field [^>]*>", "Fields", false);
    rule("<Field[^>]*>", "Other", false);
    rule("\\s+", "Blank", false);
    rule("</Group>", "endGroup", true);
    EXPECT_FALSE(d.ScanSymbols(QStringLiteral("nothing")));

    // The first field is 13 characters long, so the second starts at offset 13.
    const LineSymbolsPtr two = d.ScanSymbols(QStringLiteral("<Field a=\"1\"><Field b=\"2\">"));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->count(), 2);
    const auto symbol = [](const LineSymbolsPtr &map, int i) { return map->values().at(i).value<DocumentSymbolPtr>(); };
    EXPECT_EQ(symbol(two, 0)->Name, QStringLiteral("<Field a=\"1\">"));
    EXPECT_EQ(symbol(two, 0)->Type, QStringLiteral("Fields")) << "the rule added first wins";
    EXPECT_EQ(symbol(two, 1)->Offset, 13);

    // The blank between the fields matches the "\s+" rule, yet the count is 1: a match of nothing
    // but blanks makes no symbol. The kept offset is 10, nine characters of the first field and
    // the blank.
    const LineSymbolsPtr same = d.ScanSymbols(QStringLiteral("<Field a> <Field a>"));
    ASSERT_EQ(same->count(), 1);
    EXPECT_EQ(symbol(same, 0)->Offset, 10) << "the later of two equal names is kept";

    // The offset is 1, not 2, because the emoji is one character. A symbol whose rule is hidden is
    // still returned, with its flag set, so leaving it out of a display is up to the caller.
    const LineSymbolsPtr astral = d.ScanSymbols(QStringLiteral("\U0001F600<Field x></Group>"));
    ASSERT_EQ(astral->count(), 2);
    EXPECT_EQ(symbol(astral, 0)->Offset, 1);
    EXPECT_TRUE(symbol(astral, 1)->hide);
}

// Block markers are matched against a line and the current state. The call answers the indent and
// hands back the new state and the rule, which is how an end finds its start.
TEST(CodeBlocks, MarkersStatesAndRules)
{
    auto d = loadXmlDefinition();
    QString state;
    BlockRule startRule, endRule;
    EXPECT_EQ(d->IsBlockStart(QStringLiteral("<Script id=\"1\">"), {}, state, startRule), 1);
    ASSERT_TRUE(startRule);
    EXPECT_TRUE(d->IsBlockEnd(QStringLiteral("</Script>"), {}, state, endRule));
    EXPECT_EQ(startRule, endRule) << "start and end pair by their rule";
    // Starts from a rule that is not null, so that a call that finds no marker can be shown to
    // leave the caller's pointer alone. The state is still written: it receives the state passed
    // in.
    BlockRule untouched = std::make_shared<int>(0);
    const BlockRule before = untouched;
    EXPECT_EQ(d->IsBlockStart(QStringLiteral("<a>"), QStringLiteral("other"), state, untouched), 0);
    EXPECT_EQ(state, QStringLiteral("other"));
    EXPECT_EQ(untouched, before);
    EXPECT_EQ(d->LineContinuationIndent(), 1);
    EXPECT_EQ(d->IsLineContinuation(QStringLiteral("anything")), 0);

    // Markers with a condition count only in that state, and a newstate moves to another. "begin"
    // is defined twice without a condition, with indents 2 and 3, to show which is used.
    HighlightDefinition states;
    ASSERT_TRUE(states.LoadFromXml(QStringLiteral(
        "<highlightDefinition>"
        "<blockStartMarker indent=\"2\" newstate=\"S\">begin</blockStartMarker><blockEndMarker condition=\"S\" newstate=\"\">end</blockEndMarker>"
        "<blockStartMarker indent=\"0\" condition=\"S\" newstate=\"T\">zero</blockStartMarker><blockEndMarker>x</blockEndMarker>"
        "<blockStartMarker indent=\"3\">begin</blockStartMarker><blockEndMarker>y</blockEndMarker>"
        "<lineContinuationMarker indent=\"4\">\\\\$</lineContinuationMarker>"
        "</highlightDefinition>")));
    BlockRule rule;
    EXPECT_EQ(states.IsBlockStart(QStringLiteral("begin"), {}, state, rule), 2) << "the first of two matches wins";
    EXPECT_EQ(state, QStringLiteral("S"));
    EXPECT_EQ(states.IsBlockStart(QStringLiteral("begin"), QStringLiteral("S"), state, rule), 0)
        << "under S only markers filed under S count";
    // An answer of 0 means either no marker or a marker with no indent. Only the rule tells them
    // apart, so a fresh, null one is passed here.
    BlockRule zeroRule;
    EXPECT_EQ(states.IsBlockStart(QStringLiteral("zero"), QStringLiteral("S"), state, zeroRule), 0);
    EXPECT_TRUE(zeroRule) << "an indent of 0 still sets the rule";
    EXPECT_EQ(state, QStringLiteral("T"));
    // The state still holds "T" from the call before, so the empty string below was written by
    // this call.
    EXPECT_TRUE(states.IsBlockEnd(QStringLiteral("end"), QStringLiteral("S"), state, rule));
    EXPECT_EQ(state, QString()) << "an empty newstate switches to the empty state";
    // The marker asks for a backslash at the end of the line: "a \" has one and gets the marker's
    // indent of 4, while "a" gets 0.
    EXPECT_EQ(states.IsLineContinuation(QStringLiteral("a \\")), 4);
    EXPECT_EQ(states.IsLineContinuation(QStringLiteral("a")), 0);
    HighlightDefinition none;
    EXPECT_EQ(none.LineContinuationIndent(), 0);
}

// The whitespace context can be switched by name although Contexts() never lists it.
TEST(LineHighlighting, BlanksGoElsewhereWithoutTheWhitespaceContext)
{
    HighlightDefinition d;
    d.setDefaultColor(Text);
    d.addContext(context(QStringLiteral("spaced"), 0xA, QStringLiteral("x x")));
    d.setContextEnabled(HighlightContext::WhitespaceName, false);
    // Without it, "a b " has nothing to match and stays one run of 4 in the default colour, up to
    // the "x x" at 4.
    EXPECT_EQ(runs(d, QStringLiteral("a b x x")), (std::vector<Seg>{{0, 4, 0, Text}, {4, 3, 0, 0xA}}));
    d.setContextEnabled(HighlightContext::WhitespaceName, true);
    EXPECT_EQ(runs(d, QStringLiteral("a x x")), (std::vector<Seg>{{0, 1, 0, Text}, {1, 1, 1, 0}, {2, 3, 0, 0xA}}))
        << "with it, a blank is taken first where both could start";
}

// A marker whose pattern backtracks too much must count as not found, so that one long line cannot
// stop the editor.
TEST(CodeBlocks, AMarkerWhoseSearchGivesUpFindsNothing)
{
    auto d = loadXmlDefinition(QStringLiteral("<blockStartMarker>x1|(a|aa)+9</blockStartMarker>"
                                              "<lineContinuationMarker>x1|(a|aa)+9</lineContinuationMarker>"));
    // The line has no "9", so the match fails only after trying the ways to split the letters into
    // "a" and "aa", and their number grows exponentially with the length.
    const QString line = QString(1000, u'a');
    QString state;
    BlockRule rule;
    EXPECT_EQ(d->IsBlockStart(line, {}, state, rule), 0);
    EXPECT_EQ(d->IsLineContinuation(line), 0);
}

namespace {

// Paths below the corpus's "files" folder. They must match the names there exactly, since an empty
// read fails the comparison that uses them.
const QString ShortcutClips[] = {
    QStringLiteral("DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml"),
    QStringLiteral("DanShockley__FmClipTools/Snippets__Layouts__layout - iOS Toggle Switch.xml"),
    QStringLiteral("DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"),
    QStringLiteral("DanShockley__FmClipTools/Snippets__Menus__menu - file_edit_view.xml"),
    QStringLiteral("DanShockley__FmClipTools/FM_CustomFunctions-RequiredCustomFunctions.xml"),
    QStringLiteral("mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml"),
};

// The source view's contexts, with the CSS and calculation comments of its definition.
const QString CommentContexts = QStringLiteral(
    R"(<contexts><highlightContext name="cssComment" highlightColor="#777777"><startRegEx>/\*</startRegEx><endRegEx>\*/</endRegEx></highlightContext>)"
    R"(<highlightContext name="cComment" highlightColor="#777778"><startRegEx>//</startRegEx><endRegEx>[\n\r]</endRegEx></highlightContext></contexts>)");

// Holds everything a segment shows, backgrounds and font styles included, so two colourings are
// equal only if they would look the same.
struct FullRun {
    qint64 offset, length, type;
    QRgb color, background;
    bool bold, italic, underline;
    bool operator==(const FullRun &) const = default;
};

// Every run of each line, each line started in the context the one before ended in, and the
// name of the context each line ends in; with a shortcut of the line highlighting set on or off
// (set on again afterwards).
std::pair<std::vector<std::vector<FullRun>>, std::vector<QString>>
colourLines(HighlightDefinition &definition, const QStringList &lines, void (*shortcut)(bool), bool on)
{
    // The switch is shared by the whole process, which is why it is put back before returning: a
    // test that runs later would otherwise colour without the shortcut.
    shortcut(on);
    std::vector<std::vector<FullRun>> out;
    std::vector<QString> contexts;
    HighlightContextPtr open;
    for (const QString &line : lines) {
        std::vector<TextSegment> words;
        std::vector<TextPlaceholderPtr> placeholders;
        // The lines were split at their breaks, so one is added again. The "//" comment ends at a
        // line break, and without it the comment would carry over into the next line.
        const HighlightContextPtr end = definition.Highlight(line + QLatin1Char('\r'), words, placeholders, open);
        open = end;
        std::vector<FullRun> runs;
        for (const TextSegment &w : words)
            runs.push_back({w.Offset(), w.Length(), w.Type, w.TextColor, w.BackgroundColor, w.Bold, w.Italic,
                            w.Underline});
        out.push_back(std::move(runs));
        contexts.push_back(end ? end->Name() : QString());
    }
    shortcut(true);
    return {out, contexts};
}

// Real clips colour the same with the shortcut and without it.
void expectCorpusColoursTheSameWithAndWithout(void (*shortcut)(bool))
{
    // Runs once with the plain definition and once with the comment contexts, because their start
    // markers add places where a match can begin, which a shortcut must not pass over.
    for (const QString &extra : {QString(), CommentContexts}) {
        const HighlightDefinitionPtr definition = loadXmlDefinition(extra);
        for (const QString &name : ShortcutClips) {
            SCOPED_TRACE(name.toStdString());
            const QString xml = QString::fromUtf8(qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/") + name));
            // An unreadable file would give two equal, nearly empty results and let the comparison
            // pass without testing anything.
            ASSERT_FALSE(xml.isEmpty());
            const QStringList lines = xml.split(QLatin1Char('\n'));
            // The pass with the shortcut off is the reference; the other must equal it line by
            // line, in its runs and in the context it ends in.
            const auto plain = colourLines(*definition, lines, shortcut, false);
            const auto shortcutOn = colourLines(*definition, lines, shortcut, true);
            ASSERT_EQ(plain.first.size(), shortcutOn.first.size());
            for (size_t i = 0; i < plain.first.size(); ++i) {
                ASSERT_TRUE(plain.first[i] == shortcutOn.first[i]) << "line " << i + 1 << ": " << lines[qsizetype(i)].toStdString();
                ASSERT_EQ(plain.second[i], shortcutOn.second[i]) << "line " << i + 1;
            }
        }
    }
}

} // namespace

TEST(LineHighlighting, CorpusClipsColourTheSameWithAndWithoutTheBlankShortcut)
{
    // The first blank after a search start is taken without the search when no match can start
    // before it, and a line with no place a match can start needs no search at all: every run of
    // real clips, and the context each line ends in, are the same as the search alone gives.
    QB_REQUIRE_CORPUS();
    expectCorpusColoursTheSameWithAndWithout(highlighting::setBlankShortcut);
}

TEST(LineHighlighting, CorpusClipsColourTheSameWithAndWithoutTheWordSkip)
{
    // Inside a tag, a word where the attribute pattern cannot match is passed over whole, and one
    // where it may is tried at its first letter alone: real clips colour as before.
    QB_REQUIRE_CORPUS();
    expectCorpusColoursTheSameWithAndWithout(highlighting::setWordSkip);
}

TEST(LineHighlighting, TrickyLinesColourTheSameWithAndWithoutTheWordSkip)
{
    // Lines where a word's end, its next character or the text around it could mislead the word
    // rule, each as the first of two lines (the second starts in the context the first ends in).
    const QStringList lines = {
        QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\">"),
        QStringLiteral("<a b=\"x &amp; y\" c='&lt;' d=\"&#x1F600;\">&amp;&lt;text&gt;</a>"),
        QStringLiteral("<a b = \"1\" c\t=\t\"2\" d =\"3\" e= \"4\">"),
        QStringLiteral("<a b=\"1\"c=\"2\"d='3'e=\"4\">"),
        QStringLiteral("<a -b-=\"1\" _c_=\"2\" 9=\"3\" ==\"4\" =\"5\">"),
        QStringLiteral("<a b=c d= e=\"f\" g=\"h>"),
        QStringLiteral("<a b=\"\" c=\"'\" d='\"' e=\"<\" f=\">\" g>"),
        QStringLiteral("<Calculation><![CDATA[Let ( [ a = 1 ; b = Get ( ScriptParameter ) ] ; If ( a < b ; \"x\" ; \"y\" ) )]]></Calculation>"),
        QStringLiteral("<![CDATA[a=\"1\" b = \"2\"]]>"),
        QStringLiteral("<!-- a=\"1\" <b c=\"2\"> --> <d e=\"3\">"),
        QStringLiteral("<!-- open comment a=\"1\""),
        QStringLiteral("<a b=\"1\" c"),
        QStringLiteral("<a b=\"1\" c="),
        QStringLiteral("<a b=\"1\" c=\"2"),
        QStringLiteral("<a b"),
        QStringLiteral("<caf\u00e9 na\u00efve=\"\u00fcber\" \u00e9t\u00e9=\"1\">"),
        QStringLiteral("<a b\u00e9=\"1\" \u00e9b=\"2\" b\u00e9 c=\"3\">"),
        QStringLiteral("<a \U0001F600b=\"1\" b\U0001F600=\"2\" c=\"\U0001F600\" d\U0001F600 e=\"3\">"),
        QStringLiteral("<\U0001F600 a=\"\U0001F600\">\U0001F600&amp;\U0001F600</\U0001F600>"),
        QStringLiteral("<a b=\"1\"/><c d=\"2\"/><e/>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("text a=\"1\" outside // a comment b=\"2\" /* c=\"3\" */ d"),
        QStringLiteral("<a b=\"1\" /* c=\"2\" */ d=\"3\">"),
        QStringLiteral("\t\t<Text>Comment 5 with &amp; and &lt;markup&gt;</Text>"),
        QStringLiteral("<a KEY=\"1\" \u212Aey=\"2\" \u017F=\"3\">"),
        QStringLiteral("<a\tb=\"1\"\r\nc=\"2\">"),
        QStringLiteral("<abcdefghijklmnopqrstuvwxyz0123456789_-ABC=\"1\" abcdefghijklmnopqrstuvwxyz>"),
    };
    for (const QString &extra : {QString(), CommentContexts}) {
        const HighlightDefinitionPtr definition = loadXmlDefinition(extra);
        for (const QString &line : lines) {
            SCOPED_TRACE(line.toStdString());
            // The second line makes a wrong end context visible. Its a="1" is plain text outside a
            // tag but an attribute inside one, its "-->" closes a comment left open, and the tag
            // after it shows whether matching has recovered.
            const QStringList two = {line, QStringLiteral("a=\"1\" b --> <c d=\"2\">")};
            const auto plain = colourLines(*definition, two, highlighting::setWordSkip, false);
            const auto skipping = colourLines(*definition, two, highlighting::setWordSkip, true);
            EXPECT_TRUE(plain.first == skipping.first);
            EXPECT_EQ(plain.second, skipping.second);
        }
    }
}

TEST(LineHighlighting, TheWordRuleOfTheTagsAttributesDecidesAWordByItsFirstLetter)
{
    // The tags' alternation (blanks, attributes, strings) has a word rule; another whose second
    // alternative may start with a letter has none.
    const toolkit::RegExOptions options = HighlightContext::searchOptions(false);
    // The alternatives stand in the order the tag tries them: blanks, attribute names, quoted
    // strings. Neither blanks nor strings can start with a word character, so the attribute
    // pattern alone decides what happens at a word.
    const QStringList tags = {HighlightContext::WhitespacePattern, QStringLiteral(R"(([\w-]*)[ \t]*=(?=[ \t]*"[^"><]*"))"),
                              QStringLiteral(R"(("[^"><]*")|('[^'><]*'))")};
    const highlighting::WordSkip rule = highlighting::WordSkip::forAlternatives(tags, options);
    ASSERT_TRUE(rule.active());
    EXPECT_TRUE(rule.startsWord(u'S'));
    EXPECT_TRUE(rule.startsWord(u'-'));
    EXPECT_FALSE(rule.startsWord(u'"'));
    EXPECT_FALSE(rule.startsWord(u' '));
    // None means no attribute can start in the word, so it may be skipped whole. AtStart means one
    // may start at its first letter, not that it does: "Step = x" gets it for the "=", though no
    // quote follows. A non-ASCII character after the blank gives AtStart as well, and one directly
    // behind the word gives Unknown, which leaves the search to decide.
    const struct {
        const char16_t *text;
        highlighting::WordSkip::Verdict verdict;
        qsizetype wordEnd; // -1: not set
    } cases[] = {
        {u"Step>", highlighting::WordSkip::Verdict::None, 4},
        {u"Step", highlighting::WordSkip::Verdict::None, 4},
        {u"Step enable", highlighting::WordSkip::Verdict::None, 4},
        {u"Step = x", highlighting::WordSkip::Verdict::AtStart, 4},
        {u"id=\"1\"", highlighting::WordSkip::Verdict::AtStart, 2},
        {u"a-b_c9\t\t= \"", highlighting::WordSkip::Verdict::AtStart, 6},
        {u"CDATA[Let", highlighting::WordSkip::Verdict::None, 5},
        {u"ab \u00e9", highlighting::WordSkip::Verdict::AtStart, 2},
        {u"ab\u00e9=", highlighting::WordSkip::Verdict::Unknown, -1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // Set to -1 before each call, so the Unknown case can show that wordEnd was not written.
        qsizetype wordEnd = -1;
        EXPECT_EQ(rule.at(text, 0, wordEnd), c.verdict);
        EXPECT_EQ(wordEnd, c.wordEnd);
    }
    // Here "x+" could match inside a word that the attribute pattern rejects. Skipping that word
    // would lose the match, so no rule is made.
    const QStringList letters = {HighlightContext::WhitespacePattern, QStringLiteral(R"(([\w-]*)[ \t]*=)"),
                                 QStringLiteral("x+")};
    EXPECT_FALSE(highlighting::WordSkip::forAlternatives(letters, options).active());
}

TEST(DocumentSymbols, LinesFindTheSameSymbolsWithAndWithoutTheFirstWordFilter)
{
    // A line is searched for symbols only when one of the rules' first words ("<Field ",
    // "<Script" ...) is in it, letter case ignored as the search ignores it: every line of real
    // clips and lines made to mislead the filter find the same symbols as the search alone.
    HighlightDefinition d;
    // Several rules share their first letters, such as "<Field " and "<Field", or "<CustomMenu "
    // and "<CustomMenuSet ". The optional "s" of the last one means that "<Layout" is all the
    // filter may require.
    const char *patterns[] = {"<Field [^>]*>", "<Field[^>]+fieldType=.*?>", "<Script [^>]*>",
                              "<Script[^>]+includeInMenu=.*?>", "<BaseTable[^>]*>", "<CustomFunction[^>]*>",
                              "<Theme [^>]*>", "<ValueList [^>]*>", "<CustomMenu [^>]*>", "<CustomMenuSet [^>]*>",
                              "<Group [^>]*>", "<Layouts?[^>]*>"};
    for (const char *pattern : patterns) {
        auto s = std::make_shared<SymbolsDefinition>();
        s->setEntryRegex(QString::fromLatin1(pattern));
        // Takes five characters after the "<", so "<Script [^>]*>" gives "Scrip". Rules for
        // different elements mostly get different types, which lets the comparison notice a symbol
        // found by the wrong rule.
        s->setType(QString::fromLatin1(pattern).mid(1, 5));
        d.addSymbol(s);
    }
    // Made to trip a filter that is too strict or too loose: other letter case, the long s (which
    // Unicode case folding treats as an "s"), words cut one letter short, astral characters before
    // a tag, and an empty line.
    QStringList lines = {
        QStringLiteral("<Field id=\"1\" name=\"a\">"),
        QStringLiteral("<field ID=\"1\">"),
        QStringLiteral("<FIELD fieldType=\"Normal\">"),
        QStringLiteral("<\u017Fcript name=\"long s\">"),
        QStringLiteral("<Script name=\"\u00e9t\u00e9\">"),
        QStringLiteral("<Scrip"),
        QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\">"),
        QStringLiteral("\U0001F600<Theme name=\"x\">\U0001F600"),
        QStringLiteral("<Layout>"),
        QStringLiteral("<Layouts id=\"2\">"),
        QStringLiteral("<Layou"),
        QStringLiteral("text without a tag"),
        QString(),
    };
    QB_REQUIRE_CORPUS();
    for (const QString &name : ShortcutClips) {
        const QString xml = QString::fromUtf8(qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/") + name));
        ASSERT_FALSE(xml.isEmpty());
        lines.append(xml.split(QLatin1Char('\n')));
    }
    using Found = std::vector<std::tuple<QString, qint64, QString, bool>>;
    const auto symbols = [&d](const QString &line, qsizetype length, bool filter) {
        // The filter is a process-wide switch, so it is turned on again right after the one call
        // it is meant for.
        highlighting::setSymbolFilter(filter);
        const LineSymbolsPtr map = d.ScanSymbols(line, length);
        highlighting::setSymbolFilter(true);
        Found found;
        if (map) {
            for (const QVariant &value : map->values()) {
                const DocumentSymbolPtr s = value.value<DocumentSymbolPtr>();
                found.emplace_back(s->Name, s->Offset, s->Type, s->hide);
            }
        }
        return found;
    };
    // Counts the lines that have symbols at all. If the rules matched nothing, the comparisons
    // below would all hold between empty lists, so the check after the loop asks for more than
    // ten.
    qsizetype withSymbols = 0;
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const Found plain = symbols(line, -1, false);
        withSymbols += plain.empty() ? 0 : 1;
        EXPECT_EQ(symbols(line, -1, true), plain);
        // Only the line's first part, as lines with the break appended pass it.
        EXPECT_EQ(symbols(line, line.size() / 2, true), symbols(line, line.size() / 2, false));
    }
    EXPECT_GT(withSymbols, 10);
}
