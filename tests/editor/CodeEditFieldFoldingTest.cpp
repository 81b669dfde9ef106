// Bracket matching and folding in the field, and its literal find (which reveals folded lines).
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include "editor/CodePoints.h"

using namespace fieldtest;

TEST_F(FieldTest, ABracketsPartnerIsFoundByCountingItsOwnKind)
{
    struct Case {
        const char *name;
        QString text;
        TextPos from;     // offset of the bracket searched from
        TextPos partner;  // -1: none
        bool forward;
    };
    // The search counts openers up and closers down until they balance: in "(()" one opener is
    // left over, so there is no partner. It knows nothing of syntax: in f(")") the quoted bracket
    // at 3 is taken, not the one at 5.
    const Case cases[] = {
        {"an opener at the very end", QStringLiteral("ab("), 2, -1, true},
        {"two openers, one closer", QStringLiteral("(()"), 0, -1, true},
        {"two openers, two closers", QStringLiteral("(())"), 0, 3, true},
        {"the inner pair", QStringLiteral("(())"), 1, 2, true},
        {"other kinds do not count", QStringLiteral("(])"), 0, 2, true},
        {"brackets in strings count too", QStringLiteral("f(\")\")"), 1, 3, true},
        {"backwards over a nested pair", QStringLiteral("{a{b}c}"), 6, 0, false},
        {"a closer at the very start", QStringLiteral(")x"), 0, -1, false},
        {"past non-BMP characters", QStringLiteral("[😀😀]"), 0, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        QString other;
        // Offsets count whole characters, while QString counts UTF-16 units. In the last case the
        // closer is character 3 but unit 5, so the index is converted before mid().
        const QString bracket = c.text.mid(CodePoints::utf16Index(c.text, c.from), 1);
        const TextPos found = c.forward ? field->NextBlockChar(bracket, c.from, other)
                                        : field->PreviousBlockChar(bracket, c.from, other);
        EXPECT_EQ(found, c.partner);
    }
    // The out parameter starts with a value, so finding it empty proves that a failed search
    // clears it.
    QString closer = QStringLiteral("x");
    EXPECT_EQ(field->NextBlockChar(QStringLiteral(")"), 0, closer), -1) << "a closer is no opener";
    EXPECT_TRUE(closer.isEmpty());
    EXPECT_TRUE(field->IsBlockChar(QStringLiteral("}")));
    EXPECT_FALSE(field->IsBlockChar(QStringLiteral("<")));
}

TEST_F(FieldTest, BracketHighlightsAreShownByPositionOrAsARange)
{
    field->setText(QStringLiteral("(ab)"));
    // Mode 0 remembers the partner's pixel position, here that of the ")" at 3, and creates no
    // range. Mode 1 creates a range of one character over the partner, here the "(" at 0.
    field->HighlightMatchingBracketsMode = 0;
    field->HighlightClosingBlock(QStringLiteral("("), 0);
    qint64 x = 0;
    qint64 y = 0;
    field->XYAtCharPos(3, x, y);
    EXPECT_EQ(field->blockBeginPosX, x);
    EXPECT_EQ(field->blockBeginPosY, y);
    EXPECT_EQ(field->MatchingBlockHighlight, nullptr);
    field->HighlightMatchingBracketsMode = 1;
    field->HighlightOpeningBlock(QStringLiteral(")"), 3);
    ASSERT_NE(field->MatchingBlockHighlight, nullptr);
    EXPECT_EQ(field->MatchingBlockHighlight->Offset(), 0);
    EXPECT_EQ(field->MatchingBlockHighlight->Length(), 1);
    EXPECT_EQ(field->MatchingBlockHighlight->SelectionColor, field->BracketHighlightColor);
    field->grab(); // shown by one paint, then gone
    EXPECT_EQ(field->MatchingBlockHighlight, nullptr);
    // -1 means that no position is set. The one stored in mode 0 was still waiting, and the same
    // paint used it up.
    EXPECT_EQ(field->blockBeginPosX, -1);
}

namespace {

// A field with brace-like XML blocks of the tests' definition, indented so that its lines know
// their blocks.
void loadBlocks(CodeEditField &field, const QString &text)
{
    field.setSyntaxDefinition(hltest::loadXmlDefinition());
    field.setIndentVisually(true);
    field.setEnableLineFoldings(true);
    field.setText(text);
    field.ReindentText();
}

} // namespace

TEST_F(FieldTest, FoldingABlockThatHoldsTheCaretMovesItToTheStartLine)
{
    loadBlocks(*field, crLines("<a>|<b>|x|</b>|y|</a>|z"));
    field->setSelStart(field->LineOffset(2) + 1); // in "x"
    field->ToggleLineFold(1);
    EXPECT_FALSE(field->lines().getLine(2)->visible);
    EXPECT_EQ(field->CaretPos(), field->LineOffset(1));
    field->ToggleLineFold(1);
    EXPECT_TRUE(field->lines().getLine(2)->visible);

    field->setSelStart(field->LineOffset(6)); // in "z", outside the block
    field->ToggleLineFold(0);
    EXPECT_EQ(field->CaretPos(), field->LineOffset(6)) << "a caret on a shown line stays";
    field->UnfoldAllLines();

    field->setSelStart(field->LineOffset(2));
    field->FoldAllLines();
    EXPECT_EQ(field->CaretPos(), field->LineOffset(2)) << "folding all leaves the caret";
    EXPECT_FALSE(field->lines().getLine(1)->visible);
    field->setEnableLineFoldings(false);
    EXPECT_TRUE(field->lines().getLine(2)->visible) << "switching folding off shows every line";
    // The fold column takes no width once folding is off.
    EXPECT_EQ(field->FoldingOffset(), 0);
    field->ToggleLineFold(0);
    EXPECT_TRUE(field->lines().getLine(2)->visible) << "without folding nothing folds";
}

TEST_F(FieldTest, FoldingAtTheCaretTakesTheEnclosingBlock)
{
    loadBlocks(*field, crLines("top|<a>|<b>|x|</b>|</a>"));
    EXPECT_EQ(field->OpeningBlockLineForLine(3), 2);
    EXPECT_EQ(field->OpeningBlockLineForLine(2), 1) << "inside a block that opens on line 1";
    field->setSelStart(field->LineOffset(2)); // a line that opens a block inside another
    field->FoldBlockAtCaretPos();
    EXPECT_TRUE(field->lines().getLine(1)->folded) << "the outer block";

    loadBlocks(*field, crLines("<a>|<b>|x|</b>|</a>"));
    EXPECT_EQ(field->OpeningBlockLineForLine(2), 1);
    EXPECT_EQ(field->OpeningBlockLineForLine(1), 1) << "the outer block opens on line 0: its own";
    field->setSelStart(field->LineOffset(1));
    field->FoldBlockAtCaretPos();
    EXPECT_TRUE(field->lines().getLine(1)->folded);
    EXPECT_FALSE(field->lines().getLine(0)->folded);
}

// -- find -----------------------------------------------------------------------------------------------

TEST(CodeEditFieldFind, SearchTextIsEscapedIntoALiteralPattern)
{
    struct Case {
        const char *name;
        QString text;
        QString pattern;
    };
    // Each special character gets one backslash, and the added backslashes must not be escaped
    // again. The last case shows both rules: a backslash and a bracket become three backslashes
    // and a bracket, two for the first and one for the second.
    const Case cases[] = {
        {"plain", QStringLiteral("abc"), QStringLiteral("abc")},
        {"a full stop", QStringLiteral("a.b"), QStringLiteral("a\\.b")},
        {"a backslash is doubled once", QStringLiteral("\\d"), QStringLiteral("\\\\d")},
        {"brackets", QStringLiteral("f([x]){y}"), QStringLiteral("f\\(\\[x\\]\\)\\{y\\}")},
        {"quantifiers and anchors", QStringLiteral("^a?b*c+d|e$"), QStringLiteral("\\^a\\?b\\*c\\+d\\|e\\$")},
        {"a backslash before a bracket", QStringLiteral("\\("), QStringLiteral("\\\\\\(")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeEditField::literalPattern(c.text), c.pattern);
    }
}

TEST_F(FieldTest, FindSelectsLiteralTextFromTheSelectionOn)
{
    // The matches stand at 0, 8 (in capitals) and 15. "abc" at 4 would match if the full stop were
    // taken as a wildcard. The emoji counts as one character; in UTF-16 units the last match would
    // be at 16.
    field->setText(QStringLiteral("a.c abc A.C ä😀 a.c"));
    EXPECT_EQ(field->Find(QString(), false, false, false, 0), -1);
    EXPECT_EQ(field->Find(QStringLiteral("a.c"), false, false, false, 0), 0);
    EXPECT_EQ(field->SelLength(), 3);
    // A start of -1 goes on from the current selection, so each of these calls depends on what the
    // one before it selected.
    EXPECT_EQ(field->Find(QStringLiteral("a.c"), true, false, false, -1), 8) << "behind the selection, any case";
    EXPECT_EQ(field->Find(QStringLiteral("a.c"), false, false, false, -1), 15) << "past non-ASCII characters";
    EXPECT_EQ(field->Find(QStringLiteral("a.c"), false, false, false, -1), -1);
    EXPECT_EQ(field->SelStart(), 15) << "a failed search changes nothing";
    EXPECT_EQ(beeps, 0);
    // The selection is on the last match at 15, so the search starts over from the top and beeps
    // once to tell the user.
    EXPECT_EQ(field->Find(QStringLiteral("a.c"), false, true, false, -1), 0) << "wrapped";
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->Find(QStringLiteral("zzz"), false, true, false, -1), -1);
    EXPECT_EQ(beeps, 2) << "one beep, also when the wrapped search fails";
}

TEST_F(FieldTest, FindingAWordInsideAFoldRevealsItsLine)
{
    loadBlocks(*field, crLines("<a>|<b>|needle|</b>|</a>|tail"));
    field->ToggleLineFold(0);
    field->ToggleLineFold(1); // folded inside folded
    ASSERT_FALSE(field->lines().getLine(2)->visible);
    // The caret starts below the word, so the search has to wrap to reach it.
    field->setSelStart(field->LineOffset(5));
    EXPECT_EQ(field->Find(QStringLiteral("needle"), false, true, true, -1), field->LineOffset(2));
    EXPECT_TRUE(field->lines().getLine(2)->visible);
    EXPECT_TRUE(field->lines().getLine(1)->visible);
    EXPECT_EQ(field->SelText(), QStringLiteral("needle"));
    EXPECT_EQ(field->CaretLine(), 2);
}
