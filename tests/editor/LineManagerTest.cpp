// The line table: splitting at the three line endings, loading, the edit update with its fast
// paths and re-splits (CR LF cases included), the offset search, the longest line, tab width,
// dirty marks, the lazy line objects, and the messages it posts.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using edtest::Recorder;
using edtest::SplitLine;
using edtest::TestField;
using edtest::tableMatchesText;

namespace {

std::vector<SplitLine> linesOf(const LineManager &lines)
{
    return edtest::tableLines(lines);
}

} // namespace

TEST(LineManager, LoadingSplitsAtEveryLineEnding)
{
    struct Case {
        const char *name;
        QString text;
        std::vector<SplitLine> lines;
        QString lineEnding;
    };
    // Each expected pair is a line's length with its ending included, then the length of that
    // ending. "a\r\nb" gives {3, 2} for the "a" and its two ending characters, then {1, 0} for
    // "b". What follows the last ending is a line as well, so a text that closes with an ending
    // has a final {0, 0}.
    const QList<Case> cases = {
        {"empty text is one empty line", "", {{0, 0}}, "\r"},
        {"one letter", "a", {{1, 0}}, "\r"},
        {"letter and LF", "a\n", {{2, 1}, {0, 0}}, "\n"},
        {"three letters and LF", "abc\n", {{4, 1}, {0, 0}}, "\n"},
        {"CR LF is one ending", "a\r\nb", {{3, 2}, {1, 0}}, "\r\n"},
        {"CR, then CR LF", "a\r\r\n", {{2, 1}, {2, 2}, {0, 0}}, "\r"},
        {"mixed: the first ending wins", "x\ny\r\nz\r", {{2, 1}, {3, 2}, {2, 1}, {0, 0}}, "\n"},
        {"astral characters count one", QString::fromUcs4(U"\U0001F600\U0001F600\r\n"), {{4, 2}, {0, 0}}, "\r\n"},
        {"LF CR is two endings", "\n\r", {{1, 1}, {1, 1}, {0, 0}}, "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new field, because the ending a table reports can come from what it
        // held before. With a shared field the "\r" expected for a text without endings would
        // depend on the order of the cases.
        auto field = TestField::make(c.text);
        EXPECT_EQ(linesOf(field->lines), c.lines);
        EXPECT_EQ(field->lines.lineEnding(), c.lineEnding);
        EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
    }
    // A text without endings keeps the ending from before (CR after a clear).
    auto field = TestField::make("a\nb");
    // The expected ending is CR, not the LF that "a\nb" brought: loading a new text starts from
    // the cleared state.
    field->setText("plain");
    EXPECT_EQ(field->lines.lineEnding(), "\r");
}

TEST(LineManager, EditsKeepTheTableEqualToASplitOfTheText)
{
    struct Case {
        const char *name;
        QString start;
        TextPos offset;
        TextPos length;
        QString text;
        QString expected;
        LineIndex count;
    };
    const QList<Case> cases = {
        {"typing in the middle of a line", "l0\nl1\nl2\nline3\nl4", 12, 0, "x", "l0\nl1\nl2\nlinxe3\nl4", 5},
        {"typing at the end of the text", "ab\ncd", 5, 0, "e", "ab\ncde", 2},
        {"typing before a CR LF", "ab\r\ncd", 2, 0, "x", "abx\r\ncd", 2},
        {"a Return at the end of a line", "ab\ncd", 2, 0, "\n", "ab\n\ncd", 3},
        {"removing a range ending after a line ending joins the lines", "ab\ncd\nef", 1, 2, "", "acd\nef", 2},
        {"removing a whole line", "ab\ncd\nef", 3, 3, "", "ab\nef", 2},
        {"removing everything", "ab\ncd", 0, 5, "", "", 1},
        {"pasting several lines", "ab", 1, 0, "1\n2\r\n3\r", "a1\n2\r\n3\rb", 4},
        {"a character between CR and LF", "ab\r\ncd", 3, 0, "x", "ab\rx\ncd", 3},
        {"an LF typed after a lone CR ending", "ab\rcd", 3, 0, "\n", "ab\r\ncd", 2},
        {"removing the LF of a CR LF", "ab\r\ncd", 3, 1, "", "ab\rcd", 2},
        {"removing the CR of a CR LF", "ab\r\ncd", 2, 1, "", "ab\ncd", 2},
        {"removing what stood between a CR and an LF", "ab\rX\ncd", 3, 1, "", "ab\r\ncd", 2},
        {"a text ending in CR before a line starting with LF", "ab\n\ncd", 3, 0, "x\r", "ab\nx\r\ncd", 3},
        {"replacing across three endings", "a\nb\r\nc\rd", 1, 6, "Z", "aZd", 1},
        {"an LF replacing a character after a lone CR", "ab\rXcd", 3, 1, "\n", "ab\r\ncd", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto field = TestField::make(c.start);
        field->replace(c.offset, c.length, c.text);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->lines.Count(), c.count);
        EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
    }
}

TEST(LineManager, TypingMovesTheLaterLinesWithoutRebuildingThem)
{
    auto field = TestField::make("l0\nl1\nl2\nline3\nl4\nl5");
    Recorder recorder;
    recorder.listenTo(&field->lines);
    // The object is fetched before the edit, so the checks below show that one already handed out
    // follows the table.
    TextLinePtr line5 = field->lines.getLine(5);
    const TextPos before = line5->Offset();
    field->replace(field->lines.lineOffset(3) + 2, 0, "x");
    EXPECT_EQ(field->lines.lineLength(3), 7);
    EXPECT_EQ(line5->Offset(), before + 1);
    EXPECT_EQ(field->lines.getLine(5), line5); // the same object
    EXPECT_FALSE(recorder.kinds().contains(1)); // no line-count message
    EXPECT_TRUE(field->lines.getLine(3)->isDirty);

    // The record is emptied so that a line-count message found below can only come from the
    // Return.
    recorder.received.clear();
    field->replace(field->lines.lineOffset(3) + 6, 0, "\n"); // a Return at the end of line 3
    EXPECT_EQ(field->lines.Count(), 7);
    EXPECT_TRUE(recorder.kinds().contains(1));
    EXPECT_EQ(line5->Offset(), field->lines.lineOffset(6)); // found again after moving down
    EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
}

TEST(LineManager, FindsTheLineOfAnOffset)
{
    auto field = TestField::make("ab\ncd\r\nef");
    LineManager &lines = field->lines;
    struct Case {
        const char *name;
        TextPos offset;
        TextPos length;
        LineIndex line;
    };
    // The two sides are not treated alike: an offset past the end gives the last line, a negative
    // one gives -1. Callers have to check for -1 before they use the result as an index.
    const QList<Case> cases = {
        {"a line's first character", 3, 0, 1},
        {"a line's LF", 2, 0, 0},
        {"between CR and LF", 6, 0, 1},
        {"the end of the text", 9, 0, 2},
        {"beyond the text", 50, 0, 2},
        {"offset 0", 0, 0, 0},
        {"negative", -1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines.getLineNumberForOffset(c.offset, c.length), c.line);
    }
    GapBuffer buffer;
    LineManager noLines(buffer, 4);
    EXPECT_EQ(noLines.getLineNumberForOffset(0, 0), 0);
    EXPECT_EQ(noLines.getLineNumberForOffset(5, 0), -1);
    EXPECT_EQ(noLines.Count(), 0);
    EXPECT_EQ(noLines.getLine(0), nullptr);
}

TEST(LineManager, TracksTheLongestLine)
{
    auto field = TestField::make("abcd\nab\nabcd\nx");
    LineManager &lines = field->lines;
    EXPECT_EQ(lines.LongestLineIdx(), 0); // the first of equal lengths
    Recorder recorder;
    recorder.listenTo(&lines);

    field->remove(1, 1); // shortening the longest line rescans
    EXPECT_EQ(lines.LongestLineIdx(), 2);
    field->replace(lines.lineOffset(1), 0, "xyzw"); // lengthening another line beyond it
    EXPECT_EQ(lines.LongestLineIdx(), 1);
    // Kind 3 tells of the longest line and carries its index in entry2. The record also holds what
    // the removal and the insertion posted besides, so the message is searched for, not expected
    // at a fixed place.
    EXPECT_TRUE(std::any_of(recorder.received.cbegin(), recorder.received.cend(), [](const Recorder::Received &r) {
        return r.kind == 3 && r.entry2.toLongLong() == 1;
    }));
    // Two empty lines come in above, so the longest line's index goes from 1 to 3 without a change
    // to the line itself. Its length stays 7: "xyzw", "ab" and the LF.
    field->replace(0, 0, "\n\n"); // lines above keep it naming the same line
    EXPECT_EQ(lines.LongestLineIdx(), 3);
    EXPECT_EQ(lines.getLongestLine()->Length(), 7);
    EXPECT_TRUE(tableMatchesText(lines, field->buffer));
}

TEST(LineManager, TabWidthReachesEveryLineAndLinesMadeLater)
{
    auto field = TestField::make("a\tb\nc");
    TextLinePtr first = field->lines.getLine(0);
    first->ParseLine(field->buffer, 0);
    field->lines.setTabWidth(8);
    EXPECT_EQ(first->tabText(), QString(8, QLatin1Char(' ')));
    // A width of -1 means not measured. The widths depend on how wide a tab is, so a new tab width
    // has to drop them and leave the measuring to the next paint.
    for (const TextSegment &word : first->Words())
        EXPECT_EQ(word.Width, -1);
    field->replace(field->buffer.Length(), 0, "\nnew");
    EXPECT_EQ(field->lines.getLine(2)->tabText(), QString(8, QLatin1Char(' ')));
}

TEST(LineManager, EveryEditMarksEveryLineItChangesAndNoOther)
{
    struct Case {
        const char *name;
        TextPos offset;
        TextPos length;
        QString text;
        QList<bool> dirty; // per line after the edit
    };
    // "ab\ncd\nef": three lines.
    const Case cases[] = {
        {"a typed character", 1, 0, QStringLiteral("x"), {true, false, false}},
        {"a deleted character", 1, 1, QString(), {true, false, false}},
        {"a replaced character", 4, 1, QStringLiteral("Z"), {false, true, false}},
        {"a paste of several characters", 1, 0, QStringLiteral("xyz"), {true, false, false}},
        {"a cut of several characters", 3, 2, QString(), {false, true, false}},
        {"a paste of lines", 1, 0, QStringLiteral("1\n2\n3"), {true, true, true, false, false}},
        {"a cut across a line end", 1, 3, QString(), {true, false}},
        {"a paste at the end", 8, 0, QStringLiteral("gh"), {false, false, true}},
    };
    // The list of marks also gives the number of lines expected. Pasting "1\n2\n3" at 1 gives
    // "a1", "2", "3b", "cd", "ef": three changed lines, then two untouched ones. Cutting 3
    // characters at 1 takes "b\nc" and leaves "ad", "ef", where only the joined line is marked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto field = TestField::make("ab\ncd\nef");
        // Marks left from loading are dropped first, so those found afterwards come from the edit
        // alone.
        field->lines.clearDirtyLines();
        field->replace(c.offset, c.length, c.text);
        // A wrong count has to end the test here, since the loop uses the table's line numbers to
        // index the expected marks.
        ASSERT_EQ(field->lines.Count(), c.dirty.size());
        for (LineIndex i = 0; i < field->lines.Count(); ++i)
            EXPECT_EQ(field->lines.getLine(i)->isDirty, c.dirty[i]) << "line " << i;
    }

    auto field = TestField::make("ab\ncd");
    field->replace(1, 0, "1\n2\n3");
    field->lines.clearDirtyLines();
    EXPECT_FALSE(field->lines.getLine(0)->isDirty);
    // The edited line waits for re-indentation.
    EXPECT_EQ(field->lines.FirstLineForIndentation(), 0);
}

TEST(LineManager, MakesLineObjectsOnlyWhenAsked)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    auto field = TestField::make(text);
    LineManager &lines = field->lines;
    EXPECT_EQ(lines.Count(), 1001);
    EXPECT_FALSE(lines.isLineMade(500));
    EXPECT_EQ(lines.lineOffset(500), text.indexOf(QLatin1String("line 500")));
    TextLinePtr line = lines.getLine(500);
    EXPECT_TRUE(lines.isLineMade(500));
    EXPECT_EQ(line->Offset(), lines.lineOffset(500));
    EXPECT_EQ(line->delimiterLength(), 1);
    EXPECT_TRUE(line->visible);
    EXPECT_FALSE(lines.isLineMade(499));
    // A line removed from the table keeps the position it had.
    const TextPos offset = line->Offset();
    field->remove(lines.lineOffset(499), lines.lineLength(499) + lines.lineLength(500));
    EXPECT_EQ(line->table(), nullptr);
    EXPECT_EQ(line->Offset(), offset);
    EXPECT_TRUE(tableMatchesText(lines, field->buffer));
}

TEST(LineManager, PostsItsMessagesToItsReceiverOnly)
{
    auto field = TestField::make("a\nb\nc");
    auto other = TestField::make("x");
    Recorder recorder;
    recorder.listenTo(&field->lines);

    field->lines.MarkAllLinesAsChanged();
    // The checks below index the first message, so the test must stop if there is none. Kind 2
    // carries the first changed line in entry2 and the number of lines in entry3, here 0 and 3.
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received[0].kind, 2);
    EXPECT_EQ(recorder.received[0].entry2.toLongLong(), 0);
    EXPECT_EQ(recorder.received[0].entry3.toLongLong(), 3);
    EXPECT_EQ(recorder.received[0].sender, &field->lines);

    recorder.received.clear();
    field->lines.NotifyLineChangedRange(1, 0); // a count of 0 posts nothing
    other->lines.MarkAllLinesAsChanged();      // another table's messages go elsewhere
    EXPECT_TRUE(recorder.received.isEmpty());

    field->setText("one\ntwo"); // loading: the first longest line, the lines made, the count, the longest
    EXPECT_EQ(recorder.kinds(), (QList<int>{3, 2, 1, 3}));
    // The third message is the one of kind 1, and its entry2 is the new line count: "one" and
    // "two" make 2.
    EXPECT_EQ(recorder.received[2].entry2.toLongLong(), 2);
}
