// One text line: the plain split, highlighting with and without a definition, the block data
// for indentation and folding, placeholders, shared attribute records and background words.
#include "EditorTestSupport.h"
#include "editor/CharSelection.h"
#include "editor/HighlightContext.h"
#include "editor/HighlightDefinition.h"
#include "HighlightTestSupport.h"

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
    EXPECT_EQ(first->LineSymbols, nullptr);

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

TEST(TextLine, DisplaysCharactersForMeasuring)
{
    auto field = TestField::make("a\tb\r\n");
    TextLinePtr line = field->lines.getLine(0);
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 0, false), "a");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 1, false), "    ");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 3, false), "");
    EXPECT_EQ(line->CharToDisplayAt(field->buffer, 4, true), QString::fromUtf8("¶"));
    EXPECT_EQ(line->LocalSegmentForXPos(5), nullptr); // no words yet

    line->ParseLine(field->buffer, 0);
    // Widths as a paint left them: a 10, tab 40, b 10, ending 0.
    const double widths[] = {10, 40, 10, 0};
    auto &words = const_cast<std::vector<TextSegment> &>(line->Words());
    for (size_t i = 0; i < words.size(); ++i)
        words[i].Width = widths[i];
    EXPECT_EQ(line->LocalSegmentForXPos(10), &words[0]); // a boundary belongs to the earlier word
    EXPECT_EQ(line->LocalSegmentForXPos(11), &words[1]);
    EXPECT_EQ(line->LocalSegmentForXPos(500), &words.back());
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
    EXPECT_EQ(wordsOf(*line), (QList<Word>{{0, 2, TextSegment::Text}, {2, 1, TextSegment::Space}, {3, 1000, TextSegment::Text}, {1003, 1, TextSegment::LineBreak}}));
    EXPECT_FALSE(line->HasPlaceholders());

    // Open in the comment: its end search gives up on the a's, and the line is plain.
    ASSERT_NO_THROW(end = line->Highlight(&definition, field->buffer, comment, 0x000000));
    EXPECT_EQ(end, comment) << "the context it started in";
    TextLinePtr next = field->lines.getLine(1);
    ASSERT_NO_THROW(next->Highlight(&definition, field->buffer, nullptr, 0x000000));
    ASSERT_FALSE(next->Words().empty());
    EXPECT_EQ(next->Words().front().TextColor, 0xAA0000u) << "the next line finds x1 with the definition's own pattern";
}
