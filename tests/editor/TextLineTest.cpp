// One text line: the plain split, highlighting with and without a definition, the block data
// for indentation and folding, placeholders, shared attribute records and background words.
#include "EditorTestSupport.h"
#include "editor/CharSelection.h"
#include "editor/HighlightContext.h"
#include "editor/HighlightDefinition.h"
#include "HighlightTestSupport.h"
#include "common/TestSupport.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using edtest::BraceDefinition;
using edtest::TestField;

namespace {

struct Word {
    TextPos offset;
    TextPos length;
    qint64 type;
    bool operator==(const Word &) const = default;
};

QList<Word> wordsOf(const TextLine &line)
{
    QList<Word> out;
    for (const TextSegment &w : line.Words())
        out.append({w.Offset(), w.Length(), w.Type});
    return out;
}

// A text word as a line keeps it: in pieces of at most TextLine::LongestWord characters.
QList<Word> piecesOf(TextPos offset, TextPos length)
{
    QList<Word> out;
    for (TextPos at = 0; at < length; at += TextLine::LongestWord)
        out.append({offset + at, std::min(TextLine::LongestWord, length - at), TextSegment::Text});
    return out;
}

} // namespace

TEST(TextLine, ParseLineCutsAtBlanksAndLineBreaks)
{
    struct Case {
        const char *name;
        QString text;
        QList<Word> words;
    };
    const QList<Case> cases = {
        {"tab and CR LF", "a\tb\r\n", {{0, 1, 0}, {1, 1, 2}, {2, 1, 0}, {3, 2, 3}}},
        {"two spaces are two words", "a  b", {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, 0}}},
        {"no separator", "word", {{0, 4, 0}}},
        {"a lone CR", "x\r", {{0, 1, 0}, {1, 1, 3}}},
        {"astral characters count one", QString::fromUcs4(U"\U0001F600 b"), {{0, 1, 0}, {1, 1, 1}, {2, 1, 0}}},
        {"an empty line", "", {}},
        // Offsets and lengths of up to 65,535 characters and beyond are kept exactly; a longer
        // word than TextLine::LongestWord in pieces.
        {"a word of the longest length", QString(TextLine::LongestWord, QLatin1Char('a')) + QStringLiteral(" b"),
         {{0, TextLine::LongestWord, 0}, {TextLine::LongestWord, 1, 1}, {TextLine::LongestWord + 1, 1, 0}}},
        {"a word one longer", QString(TextLine::LongestWord + 1, QLatin1Char('a')),
         {{0, TextLine::LongestWord, 0}, {TextLine::LongestWord, 1, 0}}},
        {"words up to 65,535 characters", QString(65534, QLatin1Char('a')) + QStringLiteral(" bb"),
         piecesOf(0, 65534) + QList<Word>{{65534, 1, 1}, {65535, 2, 0}}},
        {"a word after 65,535 characters", QString(65535, QLatin1Char('a')) + QStringLiteral(" b"),
         piecesOf(0, 65535) + QList<Word>{{65535, 1, 1}, {65536, 1, 0}}},
        {"a word longer than 65,535 characters", QStringLiteral("x ") + QString(70000, QLatin1Char('a')),
         QList<Word>{{0, 1, 0}, {1, 1, 1}} + piecesOf(2, 70000)},
        // The line is read 65,536 characters at a time.
        {"a CR LF across a slice's end", QString(65535, QLatin1Char('a')) + QStringLiteral("\r\n"),
         piecesOf(0, 65535) + QList<Word>{{65535, 2, 3}}},
        {"a blank after a slice's end", QString(65536, QLatin1Char('a')) + QStringLiteral(" b"),
         piecesOf(0, 65536) + QList<Word>{{65536, 1, 1}, {65537, 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto field = TestField::make(c.text);
        TextLinePtr line = field->lines.getLine(0);
        line->ParseLine(field->buffer, 0x123456);
        EXPECT_EQ(wordsOf(*line), c.words);
        for (const TextSegment &w : line->Words()) {
            EXPECT_EQ(w.TextColor, 0x123456u);
            EXPECT_FALSE(w.HasBackgroundColor || w.Bold || w.Italic || w.Underline);
        }
    }
}

TEST(TextLine, HighlightsWithAndWithoutADefinition)
{
    auto field = TestField::make("x <<a>> y /*\n\nplain");
    BraceDefinition definition;
    TextLinePtr first = field->lines.getLine(0);
    const HighlightContextPtr start = edtest::contextToken();

    const HighlightContextPtr open = first->Highlight(&definition, field->buffer, start, 0);
    EXPECT_EQ(open, definition.openComment);
    EXPECT_EQ(first->Context, open);
    EXPECT_EQ(definition.lastStart, start);
    EXPECT_TRUE(first->isHighlighted());
    // No word is left for the extra CR: the runs end with the line's own ending.
    ASSERT_FALSE(first->Words().empty());
    EXPECT_EQ(first->Words().back().EndOffset(), first->Length());
    ASSERT_TRUE(first->HasPlaceholders());
    EXPECT_EQ(first->Words()[1].Type, TextSegment::Placeholder);
    EXPECT_EQ(first->LineSymbols(), nullptr);

    // An empty line answers nothing and keeps its context.
    TextLinePtr empty = field->lines.getLine(1);
    empty->Context = start;
    EXPECT_EQ(empty->Highlight(&definition, field->buffer, nullptr, 0), nullptr); // "\n" is not empty
    TextLinePtr last = field->lines.getLine(2);
    last->Context = start;
    EXPECT_EQ(last->Highlight(nullptr, field->buffer, open, 0x00FF00), nullptr);
    EXPECT_EQ(last->Context, start);
    EXPECT_FALSE(last->isHighlighted());
    EXPECT_EQ(wordsOf(*last), (QList<Word>{{0, 5, 0}}));
    EXPECT_EQ(last->Words()[0].TextColor, 0x00FF00u);

    auto blank = TestField::make("");
    TextLinePtr none = blank->lines.getLine(0);
    none->Context = start;
    EXPECT_EQ(none->Highlight(&definition, blank->buffer, nullptr, 0), nullptr);
    EXPECT_EQ(none->Context, start);
    EXPECT_EQ(definition.highlightCalls, 2);
}

TEST(TextLine, FindsPlaceholdersByAbsoluteOffset)
{
    auto field = TestField::make("first\nab <<x>> <<y>>");
    BraceDefinition definition;
    TextLinePtr line = field->lines.getLine(1); // starts at 6; placeholders at 3 and 9
    line->Highlight(&definition, field->buffer, nullptr, 0);
    ASSERT_EQ(line->Placeholders().size(), 2u);
    const TextPlaceholderPtr x = line->Placeholders()[0];
    EXPECT_EQ(line->PlaceholderForOffset(6 + 3), nullptr); // its first position does not count
    EXPECT_EQ(line->PlaceholderForOffset(6 + 4), x);
    EXPECT_EQ(line->PlaceholderForOffset(6 + 8), nullptr); // the position after it
    EXPECT_EQ(line->NextPlaceholderFromOffset(6 + 3), line->Placeholders()[1]); // skips the one starting there
    EXPECT_EQ(line->NextPlaceholderFromOffset(0), x);
    EXPECT_EQ(line->NextPlaceholderFromOffset(6 + 9), nullptr);
    EXPECT_EQ(x->textRange.Offset(), 5);
}

TEST(TextLine, KeepsBlockDataAndIndentationState)
{
    BraceDefinition definition;
    TextLine line(0, 5, 1, 4, 0, -1);
    line.ChangedIndentStateAndReset();
    line.UpdateIndentationState(&definition, "", "if {");
    EXPECT_TRUE(line.isBlockStart());
    EXPECT_TRUE(line.isBlockStart(definition.braces));
    EXPECT_FALSE(line.isBlockStart(definition.brackets));
    EXPECT_FALSE(line.isBlockEnd());
    EXPECT_EQ(line.blockIndentation(), 1);
    EXPECT_FALSE(line.ChangedIndentStateAndReset()); // the state stayed ""

    line.UpdateIndentationState(&definition, "Inner", "x");
    EXPECT_FALSE(line.isBlockStart()); // indent 0: never a block start
    EXPECT_EQ(line.BlockStartRule(), definition.braces); // the rule of the last match stays
    EXPECT_TRUE(line.ChangedIndentStateAndReset());
    line.UpdateIndentationState(&definition, "INNER", "x"); // letter case alone is no change
    EXPECT_FALSE(line.ChangedIndentStateAndReset());
    EXPECT_EQ(line.IndentationStateIn(), "Inner");

    TextLine empty(0, 0, 0, 4, 0, -1);
    empty.UpdateIndentationState(nullptr, "", "{"); // an empty line needs no definition
    EXPECT_FALSE(empty.isBlockStart());
    EXPECT_EQ(empty.BlockStartRule(), nullptr);
}

TEST(TextLine, ARuleGoneWithItsDefinitionMatchesNoRuleMadeLater)
{
    auto line = std::make_unique<TextLine>(0, 5, 1, 4, 0, -1);
    auto old = std::make_unique<BraceDefinition>();
    line->UpdateIndentationState(old.get(), "", "if {");
    ASSERT_TRUE(line->isBlockStart(old->braces));
    const quint32 number = line->blockStartRule();
    EXPECT_EQ(BlockRuleNumbers::find(old->braces), number);
    EXPECT_EQ(BlockRuleNumbers::rule(number), old->braces);
    old.reset();
    EXPECT_EQ(line->BlockStartRule(), nullptr);
    // The allocator mostly gives the freed blocks to the next definition's rules.
    auto next = std::make_unique<BraceDefinition>();
    EXPECT_EQ(BlockRuleNumbers::find(next->braces), BlockRuleNumbers::NotNumbered);
    EXPECT_TRUE(line->isBlockStart());
    EXPECT_FALSE(line->isBlockStart(next->braces));
    EXPECT_NE(BlockRuleNumbers::numberOf(next->braces), number);
    EXPECT_FALSE(line->startsBlockOf(BlockRuleNumbers::numberOf(next->braces)));
    EXPECT_EQ(BlockRuleNumbers::numberOf(nullptr), 0u);
}

TEST(TextLine, KeepsEveryWordAsGivenWhateverFormItIsKeptIn)
{
    // A style numbered beyond what a word's 16 bits leave beside its kind.
    quint16 farStyle = 0;
    for (QRgb c = 0x010101; farStyle < 8192 && c < 0x010101 + 70000; ++c)
        farStyle = TextStyles::numberOf({c, 0, false, false, false});
    ASSERT_GE(farStyle, 8192);
    const TextStyle far = TextStyles::style(farStyle);
    struct Given {
        TextPos offset;
        TextPos length;
        qint64 type;
        QRgb text;
        QRgb background;
    };
    struct Case {
        const char *name;
        QList<Given> words;
    };
    const QList<Case> cases = {
        {"words that follow each other", {{0, 2, 0, 0x112233, 0}, {2, 1, 1, 0, 0}, {3, 3, 4, 0x445566, 0x778899}}},
        {"a gap between words", {{0, 2, 0, 0x112233, 0}, {4, 1, 0, 0, 0}}},
        {"a word that starts after the one before ends", {{1, 2, 0, 0, 0}, {3, 2, 0, 0, 0xABCDEF}}},
        {"words ending at 255 characters", {{0, 200, 0, 0, 0}, {200, 1, 1, 0, 0}, {201, 54, 3, 0, 0}}},
        {"words ending at 256 characters", {{0, 200, 0, 0, 0}, {200, 56, 3, 0, 0}}},
        {"words ending at 65,535 characters", {{0, 65534, 0, 0, 0}, {65534, 1, 3, 0, 0}}},
        {"words ending at 65,536 characters", {{0, 65535, 0, 0, 0}, {65535, 1, 3, 0, 0}}},
        {"a word of a style numbered 8,192 or more", {{0, 1, 0, 0, 0}, {1, 2, 0, far.text, far.background}}},
        {"an indentation of blanks, then words", {{0, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {2, 1, 1, 0, 0}, {3, 4, 0, 0x112233, 0}, {7, 1, 3, 0, 0}}},
        {"blanks alone", {{0, 1, 1, 0x123, 0}, {1, 1, 1, 0x123, 0}}},
        {"blanks of two colours, then a tab", {{0, 1, 1, 0x1, 0}, {1, 1, 1, 0x2, 0}, {2, 1, 2, 0, 0}, {3, 1, 0, 0, 0}}},
        {"one-character words from after the line's start", {{1, 1, 1, 0, 0}, {2, 1, 1, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextLine line(0, 70000, 0, 4, 0, -1);
        for (const Given &g : c.words)
            line.addWord(TextSegment(g.offset, g.length, g.type, g.text, g.background, false, false, false));
        // Kept as given, a text word longer than TextLine::LongestWord in pieces.
        QList<Given> expected;
        for (const Given &g : c.words) {
            for (TextPos at = 0; at < g.length; at += g.type == TextSegment::Text ? TextLine::LongestWord : g.length)
                expected.append({g.offset + at, g.type == TextSegment::Text ? std::min(TextLine::LongestWord, g.length - at) : g.length,
                                 g.type, g.text, g.background});
        }
        const std::vector<TextSegment> kept = line.Words();
        ASSERT_EQ(kept.size(), size_t(expected.size()));
        for (size_t i = 0; i < kept.size(); ++i) {
            const Given &g = expected[qsizetype(i)];
            EXPECT_EQ(kept[i].Offset(), g.offset);
            EXPECT_EQ(kept[i].Length(), g.length);
            EXPECT_EQ(kept[i].Type, g.type);
            EXPECT_EQ(kept[i].TextColor, g.text);
            EXPECT_EQ(kept[i].BackgroundColor, g.background);
        }
    }
}

TEST(TextLine, SharesAttributeRecordsAndAppendsBackgroundWords)
{
    TextLine a(0, 3, 1, 4, 0, -1);
    TextLine b(3, 3, 1, 4, 0, -1);
    b.AdoptLine(a);
    auto picture = std::shared_ptr<toolkit::Picture>(reinterpret_cast<toolkit::Picture *>(new int(0)),
                                                     [](toolkit::Picture *p) { delete reinterpret_cast<int *>(p); });
    b.setIcon(picture);
    EXPECT_EQ(a.icon(), picture);
    EXPECT_EQ(a.getAttributes(), b.getAttributes());

    TextLine line(100, 10, 1, 4, 0, -1);
    line.addWord(TextSegment(0, 3, TextSegment::Text, 0, 0, false, false, false));
    line.addWord(TextSegment(3, 2, TextSegment::Text, 0, 0xFFEE00, false, false, false));
    line.addWord(TextSegment(5, 0, TextSegment::Text, 0, 0xFFEE00, false, false, false)); // empty: not added
    QList<std::shared_ptr<CharSelection>> selections;
    line.AppendHighlightedWords(selections, 7);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0]->Offset(), 103);
    EXPECT_EQ(selections[0]->Length(), 2);
    EXPECT_EQ(selections[0]->StartLine, 7);
    EXPECT_EQ(selections[0]->EndLine, 7);
    EXPECT_EQ(selections[0]->SelectionColor, 0xFFEE00u);
    EXPECT_EQ(line.Words().size(), 2u);

    line.setIndent(12);
    EXPECT_EQ(line.VisualIndent(true), 12);
    EXPECT_EQ(line.VisualIndent(false), 0);
    line.setTabWidth(4);
    EXPECT_EQ(line.tabText(), "    ");
    EXPECT_EQ(line.Words()[0].Width, -1);
}

TEST(TextLine, KeepsTabWidthsAndALoneLinesLengthWithinTheirLimits)
{
    const struct {
        qint64 given;
        qsizetype spaces;
    } tabs[] = {{0, 0}, {1, 1}, {4, 4}, {65535, 65535}, {70000, 65535}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.given);
        TextLine line(0, 1, 0, t.given, 0, -1);
        EXPECT_EQ(line.tabText().size(), t.spaces);
        EXPECT_EQ(line.tabText().count(QLatin1Char(' ')), t.spaces);
    }
    const struct {
        TextPos given;
        TextPos kept;
    } lengths[] = {{0, 0}, {4294967295LL, 4294967295LL}, {5000000000LL, 4294967295LL}};
    for (const auto &l : lengths) {
        SCOPED_TRACE(l.given);
        TextLine line(7, 0, 0, 4, 0, -1);
        line.setLength(l.given);
        EXPECT_EQ(line.Length(), l.kept);
        EXPECT_EQ(line.Offset(), 7);
    }
}

TEST(TextLine, DisplaysCharactersForMeasuring)
{
    auto field = TestField::make("a\tb\r\n");
    TextLinePtr line = field->lines.getLine(0);
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 0, false), "a");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 1, false), "    ");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 3, false), "");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 4, true), QString::fromUtf8("¶"));
    EXPECT_EQ(line->LocalSegmentForXPos(5), -1); // no words yet

    line->ParseLine(field->buffer, 0);
    // Widths as a paint left them: a 10, tab 40, b 10, ending 0.
    TextLineWidths::set(*line, {10, 40, 10, 0});
    const std::vector<TextWord> words = line->storedWords();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(line->wordWidth(1), 40);
    EXPECT_EQ(line->LocalSegmentForXPos(10), 0); // a boundary belongs to the earlier word
    EXPECT_EQ(line->LocalSegmentForXPos(11), 1);
    EXPECT_EQ(line->LocalSegmentForXPos(500), 3);
}

TEST(TextLine, ALineWhosePatternGivesUpIsPlainAndTheNextIsHighlightedAgain)
{
    // "(a|aa)+9" tries every way to split the a's before it gives up: more work than one search
    // may take. The line is shown plain rather than the highlighting failing, and the search
    // serves the next line with its own pattern again (the end search of a context that is
    // open at the line's start swaps it for the context's end marker).
    auto field = TestField::make(QStringLiteral("x1 ") + QString(1000, u'a') + QStringLiteral("\nx1 y"));
    HighlightDefinition definition;
    definition.addContext(hltest::context(QStringLiteral("runaway"), 0xAA0000, QStringLiteral("(x1|(?:a|aa)+9)")));
    const HighlightContextPtr comment =
        hltest::context(QStringLiteral("comment"), 0x777777, QString(), QStringLiteral("/\\*"), QStringLiteral("\\*/|(?:a|aa)+9"));
    definition.addContext(comment);
    TextLinePtr line = field->lines.getLine(0);
    HighlightContextPtr end = comment;
    ASSERT_NO_THROW(end = line->Highlight(&definition, field->buffer, nullptr, 0x000000));
    EXPECT_EQ(end, nullptr);
    EXPECT_TRUE(line->isHighlighted());
    const QList<Word> plain = QList<Word>{{0, 2, TextSegment::Text}, {2, 1, TextSegment::Space}} + piecesOf(3, 1000) +
                              QList<Word>{{1003, 1, TextSegment::LineBreak}};
    EXPECT_EQ(wordsOf(*line), plain);
    EXPECT_FALSE(line->HasPlaceholders());

    // Open in the comment: its end search gives up on the a's, and the line is plain.
    ASSERT_NO_THROW(end = line->Highlight(&definition, field->buffer, comment, 0x000000));
    EXPECT_EQ(end, comment) << "the context it started in";
    TextLinePtr next = field->lines.getLine(1);
    ASSERT_NO_THROW(next->Highlight(&definition, field->buffer, nullptr, 0x000000));
    ASSERT_FALSE(next->Words().empty());
    EXPECT_EQ(next->Words().front().TextColor, 0xAA0000u) << "the next line finds x1 with the definition's own pattern";
}

namespace {

const QString CorpusClips[] = {
    QStringLiteral("DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml"),
    QStringLiteral("DanShockley__FmClipTools/Snippets__Layouts__layout - iOS Toggle Switch.xml"),
    QStringLiteral("DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"),
    QStringLiteral("DanShockley__FmClipTools/FM_CustomFunctions-RequiredCustomFunctions.xml"),
    QStringLiteral("mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml"),
};

// Besides the source view's contexts, ones in every font style and with backgrounds.
const QString StyledContexts = QStringLiteral(
    R"(<contexts><highlightContext name="numbers" highlightColor="#123456" backgroundColor="#FFEEDD" bold="true"><entryRegEx>\b\d+\b</entryRegEx></highlightContext>)"
    R"(<highlightContext name="cdata" highlightColor="#654321" backgroundColor="#DDEEFF" italic="true" underline="true"><startRegEx>&lt;!\[CDATA\[</startRegEx><endRegEx>\]\]&gt;</endRegEx></highlightContext>)"
    R"(<highlightContext name="dollars" highlightColor="#000001" underline="true"><entryRegEx>\$\w+</entryRegEx></highlightContext></contexts>)");

struct Colouring {
    qint64 offset, length, type;
    QRgb color, background;
    bool bold, italic, underline;
    bool operator==(const Colouring &) const = default;
};

std::vector<Colouring> runsOf(const std::vector<TextSegment> &words)
{
    std::vector<Colouring> out;
    for (const TextSegment &w : words)
        out.push_back({w.Offset(), w.Length(), w.Type, w.TextColor, w.BackgroundColor, w.Bold, w.Italic, w.Underline});
    return out;
}

// The runs as a line keeps them: a text run longer than TextLine::LongestWord in pieces.
std::vector<Colouring> inPieces(const std::vector<Colouring> &runs)
{
    std::vector<Colouring> out;
    for (const Colouring &r : runs) {
        if (r.type != TextSegment::Text || r.length <= TextLine::LongestWord) {
            out.push_back(r);
            continue;
        }
        for (qint64 at = 0; at < r.length; at += TextLine::LongestWord) {
            out.push_back(r);
            out.back().offset = r.offset + at;
            out.back().length = std::min<qint64>(TextLine::LongestWord, r.length - at);
        }
    }
    return out;
}

// The runs with the pieces of each long text run joined again (a piece is followed by the next
// one of its run: alike, right after it).
std::vector<Colouring> joined(const std::vector<Colouring> &runs)
{
    std::vector<Colouring> out;
    for (const Colouring &r : runs) {
        if (!out.empty()) {
            Colouring &last = out.back();
            const bool alike = last.type == r.type && last.color == r.color && last.background == r.background &&
                               last.bold == r.bold && last.italic == r.italic && last.underline == r.underline;
            if (alike && r.type == TextSegment::Text && last.length % TextLine::LongestWord == 0 &&
                last.offset + last.length == r.offset) {
                last.length += r.length;
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

std::shared_ptr<TestField> corpusField(const QString &name)
{
    const QString xml = QString::fromUtf8(qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/") + name));
    EXPECT_FALSE(xml.isEmpty()) << name.toStdString();
    return TestField::make(xml);
}

} // namespace

TEST(TextLine, KeepsEveryRunOfCorpusClipsAsTheDefinitionMadeIt)
{
    // A line keeps its words in a compact form of its own: every run of real clips, with its
    // colours and font styles, reads back as the definition made it (a long text run in pieces),
    // and the line ends in the same context.
    QB_REQUIRE_CORPUS();
    for (const QString &extra : {QString(), StyledContexts}) {
        const HighlightDefinitionPtr definition = hltest::loadXmlDefinition(extra);
        for (const QString &name : CorpusClips) {
            SCOPED_TRACE(name.toStdString());
            auto field = corpusField(name);
            HighlightContextPtr open;
            for (LineIndex i = 0; i < field->lines.Count(); ++i) {
                const TextLinePtr line = field->lines.getLine(i);
                const QString text = field->buffer.getText(line->Offset(), line->Length());
                std::vector<TextSegment> made;
                std::vector<TextPlaceholderPtr> placeholders;
                const HighlightContextPtr end =
                    text.isEmpty() ? nullptr : definition->Highlight(text + QLatin1Char('\r'), made, placeholders, open);
                TextLine::dropAppendedBreak(made);
                const HighlightContextPtr kept = line->Highlight(definition.get(), field->buffer, open, 0);
                ASSERT_TRUE(runsOf(line->Words()) == inPieces(runsOf(made))) << "line " << i + 1 << ": " << text.toStdString();
                ASSERT_EQ(kept, end) << "line " << i + 1;
                open = end;
            }
        }
    }
}

TEST(TextLine, ColoursCorpusClipsAsLinesOfFullSegmentsDid)
{
    // A digest of every run (range, kind, colours, font styles) of every line of real clips and
    // of the context each line ends in, as lines coloured them when each word was a full
    // segment: the compact words (the pieces of a long run joined) and the colouring that makes
    // them give the same colours.
    QB_REQUIRE_CORPUS();
    const struct {
        int clip;
        bool styled;
        const char *digest;
    } cases[] = {
        {0, false, "e138acb072343d8590e64db92aba68a2c5dc22ce"},
        {1, false, "4562a992a99e3e93866842147a554e27c35bec65"},
        {2, false, "356ab0f97fc75e5118e3d675adeba779402b1e94"},
        {3, false, "12f8c2203d533256bd445d9c20b1a7acbd140e81"},
        {4, false, "65a6f3faaf7ad457cbc5ee91c2b9076a3f27ee8a"},
        {0, true, "11bedbd5cb154a7dd3770eebf85df861589e6a2a"},
        {1, true, "5a2af4f3add946a47e01af54de14c107106669f3"},
        {2, true, "832196e7891a91c79dfee54f9b5741ad2d25b4db"},
        {3, true, "fa0c4ffd33df2b90fcd7483972f2245fe4f3c003"},
        {4, true, "65a6f3faaf7ad457cbc5ee91c2b9076a3f27ee8a"},
    };
    const HighlightDefinitionPtr plain = hltest::loadXmlDefinition();
    const HighlightDefinitionPtr styled = hltest::loadXmlDefinition(StyledContexts);
    for (const auto &c : cases) {
        SCOPED_TRACE(CorpusClips[c.clip].toStdString() + (c.styled ? " (styled)" : ""));
        auto field = corpusField(CorpusClips[c.clip]);
        HighlightDefinition &definition = c.styled ? *styled : *plain;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        HighlightContextPtr open;
        for (LineIndex i = 0; i < field->lines.Count(); ++i) {
            const TextLinePtr line = field->lines.getLine(i);
            open = line->Highlight(&definition, field->buffer, open, 0);
            for (const Colouring &r : joined(runsOf(line->Words()))) {
                const qint64 fields[] = {r.offset, r.length, r.type, r.color, r.background, r.bold, r.italic, r.underline};
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(fields), sizeof fields));
            }
            hash.addData((open ? open->Name() : QStringLiteral("-")).toUtf8() + '\n');
        }
        EXPECT_EQ(hash.result().toHex().toStdString(), c.digest);
    }
}
