// Folding, visibility and indentation bookkeeping of the line table: block pairs inside out,
// folds of nested blocks, the row mapping and its caches (also after lines are added while
// folded), lines and attributes of a character range, and the symbol-removal report.
#include "EditorTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using edtest::BraceDefinition;
using edtest::Recorder;
using edtest::TestField;
using edtest::tableMatchesText;
using edtest::updateBlocks;

namespace {

// Finds the blocks as soon as the field is built, so a test can ask for pairs or toggle folds
// straight away. The constructor body runs after both members exist, which lets refresh use the
// definition although it is declared after the field.
struct Folding {
    std::shared_ptr<TestField> field;
    BraceDefinition definition;
    explicit Folding(const QString &text) : field(TestField::make(text)) { refresh(); }
    void refresh() { updateBlocks(field->lines, field->buffer, definition); }
    LineManager &lines() { return field->lines; }
    // Gives one flag per line in table order, so a test compares a whole fold state in one
    // expectation, hidden neighbours included.
    QList<bool> visibility()
    {
        QList<bool> out;
        for (LineIndex i = 0; i < lines().Count(); ++i)
            out.append(lines().getLine(i)->visible);
        return out;
    }
};

} // namespace

TEST(LineFolding, PairsBlocksInsideOut)
{
    // 0 {   1 {   2 }   3 [   4 ]   5 }   6 {{ without end
    Folding f("a {\nb {\n}\nc [\n]\n}\nopen {");
    struct Case {
        const char *name;
        LineIndex line;
        // Handed to both lookups as their second argument; it is false in each case below.
        bool any;
        LineIndex end;   // nextBlockEndLine
        LineIndex start; // previousBlockStartLine
    };
    const QList<Case> cases = {
        {"outer start pairs with the last end", 0, false, 5, -1},
        {"inner start pairs with the first end", 1, false, 2, -1},
        {"another rule's block is an ordinary line", 3, false, 4, -1},
        {"an end line pairs back", 2, false, -1, 1},
        {"the outer end pairs back over the inner block", 5, false, -1, 0},
        {"a start without an end", 6, false, -1, -1},
        {"a plain line without the flag", 7, false, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.lines().nextBlockEndLine(c.line, c.any), c.end);
        EXPECT_EQ(f.lines().previousBlockStartLine(c.line, c.any), c.start);
    }
}

TEST(LineFolding, FoldsAndUnfoldsNestedBlocks)
{
    Folding f("a {\nb {\nx\n}\ny\n}\nz");
    LineManager &lines = f.lines();
    Recorder recorder;
    recorder.listenTo(&lines);

    EXPECT_EQ(lines.toggleLineFolding(1), 1); // inner block: hides x and its end line
    EXPECT_EQ(f.visibility(), (QList<bool>{true, true, false, false, true, true, true}));
    EXPECT_EQ(lines.invisibleLines(), 2);
    EXPECT_EQ(lines.toggleLineFolding(5), 0); // the outer block, by its end line
    EXPECT_EQ(f.visibility(), (QList<bool>{true, false, false, false, false, false, true}));
    EXPECT_EQ(lines.toggleLineFolding(0), 0); // unfolding the outer block keeps the inner one folded
    EXPECT_EQ(f.visibility(), (QList<bool>{true, true, false, false, true, true, true}));
    EXPECT_EQ(recorder.kinds(), (QList<int>{1, 1, 1})); // each fold reports the count

    EXPECT_EQ(lines.toggleLineFolding(6), -1); // not a block line
    EXPECT_EQ(lines.toggleLineFolding(99), -1);
    // Forget the three fold messages, so that the next checks see what unfoldAll alone sends.
    recorder.received.clear();
    lines.unfoldAll();
    EXPECT_EQ(lines.invisibleLines(), 0);
    EXPECT_EQ(recorder.kinds(), (QList<int>{1}));
    lines.unfoldAll(); // nothing was folded: no message
    EXPECT_EQ(recorder.kinds(), (QList<int>{1}));

    lines.foldAll();
    EXPECT_TRUE(lines.getLine(0)->folded);
    EXPECT_TRUE(lines.getLine(1)->folded);
    lines.revealLine(2); // unfolds the enclosing blocks, innermost first
    EXPECT_TRUE(lines.getLine(2)->visible);
    EXPECT_FALSE(lines.getLine(0)->folded);
    EXPECT_FALSE(lines.getLine(1)->folded);
}

TEST(LineFolding, EdgeBlocks)
{
    {
        SCOPED_TRACE("a start right before its end hides only the end");
        Folding f("a {\n}\nb");
        EXPECT_EQ(f.lines().toggleLineFolding(0), 0);
        EXPECT_EQ(f.visibility(), (QList<bool>{true, false, true}));
        EXPECT_EQ(f.lines().invisibleLines(), 1);
    }
    {
        SCOPED_TRACE("a line that ends one block and starts another counts as a start");
        Folding f("a [\n] {\nx\n}");
        EXPECT_EQ(f.lines().toggleLineFolding(1), 1);
        EXPECT_EQ(f.visibility(), (QList<bool>{true, true, false, false}));
    }
    {
        SCOPED_TRACE("a start without its end changes nothing");
        // The answer is -1 and the folded mark stays off, so a block still being typed can't hide
        // the rest of the text.
        Folding f("a {\nb");
        EXPECT_EQ(f.lines().toggleLineFolding(0), -1);
        EXPECT_FALSE(f.lines().getLine(0)->folded);
    }
}

TEST(LineFolding, MapsRowsToLinesAndBack)
{
    Folding f("0\na {\nx\ny\n}\n5\n6");
    LineManager &lines = f.lines();
    // Nothing hidden: everything answers its argument, also a negative one.
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(-3), -3);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(4), 4);
    EXPECT_EQ(lines.nextVisibleLine(-1), -1);
    EXPECT_EQ(lines.previousVisibleLine(9), 9);

    lines.toggleLineFolding(1); // hides 2, 3, 4
    struct Case {
        LineIndex row;
        LineIndex line;
    };
    for (const Case &c : QList<Case>{{0, 0}, {1, 1}, {2, 5}, {3, 6}, {10, 6}, {-1, 0}})
        EXPECT_EQ(lines.getNumberOfLinesNeededToView(c.row), c.line) << "row " << c.row;
    for (const Case &c : QList<Case>{{0, 0}, {1, 1}, {1, 3}, {2, 5}, {3, 6}})
        EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(c.line), c.row) << "line " << c.line;
    EXPECT_EQ(lines.nextVisibleLine(2), 5);
    EXPECT_EQ(lines.previousVisibleLine(4), 1);
}

TEST(LineFolding, RowsStayRightAfterLinesAreAddedWhileFolded)
{
    Folding f("0\na {\nx\n}\n4\n5");
    LineManager &lines = f.lines();
    lines.toggleLineFolding(1);
    // These two calls also fill the caches that the edit below must make stale; without them the
    // later checks would pass even if an edit left old entries in place.
    ASSERT_EQ(lines.getNumberOfLinesNeededToView(3), 5); // cached: row 3 is line 5
    ASSERT_EQ(lines.getNumberOfVisibleLinesUpToLine(5), 3);
    // Two lines typed above the fold move everything down by two.
    f.field->replace(0, 0, "new\nnew\n");
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(3), 3);
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(5), 7);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(7), 5);
    EXPECT_EQ(lines.invisibleLines(), 2);
    EXPECT_TRUE(tableMatchesText(lines, f.field->buffer));
}

TEST(LineFolding, LinesAndAttributesOfACharacterRange)
{
    // The lines start at offsets 0, 3 and 6, each three characters long with its newline.
    auto field = TestField::make("ab\ncd\nef\n");
    LineManager &lines = field->lines;
    struct Case {
        const char *name;
        TextPos offset;
        TextPos length;
        QList<LineIndex> lines;
    };
    const QList<Case> cases = {
        {"inside one line", 0, 1, {0}},
        {"ending where the next line starts", 1, 2, {0, 1}},
        {"across three lines", 2, 5, {0, 1, 2}},
        {"an offset without a line", -4, 1, {}},
        {"empty, at a line start", 3, 0, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<LineIndex> found;
        // The lines come back as pointers, so each is turned into its number through its offset.
        for (const TextLinePtr &line : lines.linesInRange(c.offset, c.length))
            found.append(lines.getLineNumberForOffset(line->Offset(), 0));
        EXPECT_EQ(found, c.lines);
    }
    // Records go out by reference and come back to the lines of the same range.
    const QList<TextLineAttributesPtr> records = lines.getAttributesOfLinesInRange(1, 2);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], lines.getLine(0)->getAttributes());
    lines.setAttributesOfLinesInRange(4, 3, records); // lines 1 and 2
    EXPECT_EQ(lines.getLine(1)->getAttributes(), records[0]);
    EXPECT_EQ(lines.getLine(2)->getAttributes(), records[1]);
    lines.setAttributesOfLinesInRange(0, 8, {records[1]}); // a short list stops at its end
    EXPECT_EQ(lines.getLine(0)->getAttributes(), records[1]);
    EXPECT_EQ(lines.getLine(1)->getAttributes(), records[0]);
}

TEST(LineFolding, CountsTheLinesARemovalTouches)
{
    auto field = TestField::make("ab\ncd\nef");
    LineManager &lines = field->lines;
    // The arguments are a line, an offset and a length. Removing nothing still touches the line
    // itself.
    EXPECT_EQ(lines.getNumberOfAffectedLines(0, 0, 0), 1);
    EXPECT_EQ(lines.getNumberOfAffectedLines(0, 1, 1), 1);
    EXPECT_EQ(lines.getNumberOfAffectedLines(0, 1, 2), 2); // up to the end of the line's ending
    EXPECT_EQ(lines.getNumberOfAffectedLines(0, 1, 5), 3);
    EXPECT_EQ(lines.getNumberOfAffectedLines(2, 7, 1), 1); // the last line
}

TEST(LineFolding, KeepsThePendingIndentationRange)
{
    auto field = TestField::make("a\nb\nc\nd");
    LineManager &lines = field->lines;
    // The empty range has its first line at the line count, 4, and its last at -1. Any real line
    // then lowers the one and raises the other without a special case.
    lines.IndentationFinished();
    EXPECT_EQ(lines.FirstLineForIndentation(), 4);
    EXPECT_EQ(lines.LastLineForIndentation(), -1);
    lines.LineNeedsIndentation(2);
    lines.LineNeedsIndentation(1);
    // Ignored; otherwise the last line would become 9 and not stay 2.
    lines.LineNeedsIndentation(9); // no such line
    EXPECT_EQ(lines.FirstLineForIndentation(), 1);
    EXPECT_EQ(lines.LastLineForIndentation(), 2);
    EXPECT_TRUE(lines.getLine(1)->NeedsIndentation);
    lines.LineIsIndented(2); // not the first: nothing
    EXPECT_EQ(lines.FirstLineForIndentation(), 1);
    lines.LineIsIndented(1);
    EXPECT_EQ(lines.FirstLineForIndentation(), 2);
    // Setting the indent clears the line's own flag, with no call to LineIsIndented for it.
    lines.getLine(2)->setIndent(3);
    EXPECT_FALSE(lines.getLine(2)->NeedsIndentation);
}

TEST(LineFolding, ReportsTheSymbolsOfRemovedLinesAtOnceForThreeLinesAndQueuedForMore)
{
    // The message queue is shared by the whole process, so anything left by an earlier test would
    // upset the checks below.
    MessageCenter::resetForTesting();
    auto field = TestField::make("#a\nb\n#c\n#d\ne");
    BraceDefinition definition;
    // Colouring comes first, since the report below depends on the symbols it leaves on the lines.
    for (LineIndex i = 0; i < field->lines.Count(); ++i)
        field->lines.getLine(i)->Highlight(&definition, field->buffer, nullptr, 0);
    Recorder recorder;
    recorder.listenTo(&field->lines);

    field->lines.RemoveLineSymbols(1, 1); // no symbols there: nothing
    EXPECT_TRUE(recorder.received.isEmpty());
    field->lines.RemoveLineSymbols(0, 2);
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received[0].kind, 4);
    const TextLineList reported = recorder.received[0].entry2.value<TextLineList>();
    EXPECT_EQ(reported, (TextLineList{field->lines.getLine(0), field->lines.getLine(2)}));

    recorder.received.clear();
    field->lines.RemoveLineSymbols(0, 3);
    EXPECT_TRUE(recorder.received.isEmpty());
    EXPECT_TRUE(MessageCenter::isMessageInQueue(&field->lines, 1, 4));
    EXPECT_TRUE(qbtest::spinUntil([&] { return !recorder.received.isEmpty(); }));
    EXPECT_EQ(recorder.received[0].entry2.value<TextLineList>().size(), 3);
}
