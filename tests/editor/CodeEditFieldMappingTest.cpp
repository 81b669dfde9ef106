// Offsets and points of the field, the selection routine's rules and the scroll routine's
// clamping and events. Coordinates come from the font's own metrics.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include <QScrollBar>
#include <cmath>

using namespace fieldtest;

namespace {

// The width of the text in the tests' font, truncated as the field truncates.
double widthOf(const QString &text)
{
    return std::trunc(fontMetrics().horizontalAdvance(text));
}

// Sixty blocks of three lines ("<a>", "x", "</a>"), each foldable, and a last line "end".
void setFoldableBlocks(CodeEditField &field)
{
    field.setSyntaxDefinition(hltest::loadXmlDefinition());
    field.setIndentVisually(true);
    field.setEnableLineFoldings(true);
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("<a>\rx\r</a>\r");
    field.setText(text + QStringLiteral("end"));
    field.ReindentText();
}

} // namespace

TEST_F(FieldTest, PointsOfALineMapToTheNearestOffset)
{
    field->setText(QStringLiteral("abcd\r\rlast"));
    const TextLinePtr first = field->lines().getLine(0);
    const double a = widthOf(QStringLiteral("a"));
    const double ab = widthOf(QStringLiteral("ab"));
    const double halfB = std::trunc(fontMetrics().horizontalAdvance(QStringLiteral("b"))) / 2;
    struct Case {
        const char *name;
        qint64 x;
        TextPos offset;
    };
    const Case cases[] = {
        {"left of the text", -20, 0},
        {"the first pixel", 0, 0},
        {"left half of b", qint64(std::ceil(ab - halfB)) - 1, 1},
        {"the right half of b, from its middle on", qint64(std::ceil(ab - halfB)), 2},
        {"right after a", qint64(a) + 1, 1},
        {"past the end: before the line's ending", 500, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field->offsetForXPos(first, c.x), c.offset);
    }
    EXPECT_EQ(field->offsetForXPos(field->lines().getLine(1), 40), 5) << "an empty line: its first offset";
    EXPECT_EQ(field->offsetForXPos(field->lines().getLine(2), 500), field->TextLength()) << "the last line";

    EXPECT_EQ(field->XposForOffset(first, 0), 0);
    EXPECT_FLOAT_EQ(field->XposForOffset(first, 2), float(fontMetrics().horizontalAdvance(QStringLiteral("ab"))));
    qint64 x = -1;
    qint64 y = -1;
    field->XYAtCharPos(2, x, y);
    EXPECT_EQ(x, qint64(fontMetrics().horizontalAdvance(QStringLiteral("ab"))));
    EXPECT_EQ(y, field->TextHeight()) << "the bottom of the first row";
    field->XYAtCharPos(7, x, y);
    EXPECT_EQ(y, 3 * field->TextHeight());
    EXPECT_EQ(field->CharPosAtXY(qint64(ab) + 1, field->TextHeight() + 2), 5) << "a point on the empty line";
}

TEST_F(FieldTest, VisualIndentationIsPartOfALinesX)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setIndentVisually(true);
    field->setText(crLines("<a>|xy|</a>"));
    field->ReindentText();
    const TextLinePtr line = field->lines().getLine(1);
    ASSERT_EQ(line->indent(), 16);
    EXPECT_EQ(field->XposForOffset(line, line->Offset()), 16);
    EXPECT_EQ(field->offsetForXPos(line, 10), line->Offset()) << "a point in the indentation: the first offset";
}

TEST_F(FieldTest, TheSelectionStaysInsideTheTextAndOutOfLineEndings)
{
    field->setText(QString(100, QLatin1Char('x')));
    struct Case {
        const char *name;
        TextPos start, length;
        TextPos selStart, selLength;
    };
    const Case cases[] = {
        {"backwards", 10, -3, 7, 3},
        {"before the text", -5, 0, 0, 0},
        {"past the text", 500, 0, 100, 0},
        {"running past the end", 5, 1000, 5, 95},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->changeSelection(c.start, c.length, false);
        EXPECT_EQ(field->SelStart(), c.selStart);
        EXPECT_EQ(field->SelLength(), c.selLength);
        EXPECT_NO_THROW(field->checkInvariants());
    }
    recordEvents();
    field->changeSelection(10, 0, false);
    log.clear();
    field->changeSelection(10, 0, false);
    EXPECT_TRUE(log.isEmpty()) << "the selection in force: nothing";
    field->changeSelection(0, 0, false);
    log.clear();
    field->changeSelection(-5, 0, false);
    EXPECT_EQ(log, QStringList{"SelChanged 1:0 (0)"}) << "clamped to the selection in force, still reported";

    field->setText(QStringLiteral("ab\r\ncd"));
    field->changeSelection(1, 0, false);
    field->changeSelection(3, 0, false); // forward between CR and LF
    EXPECT_EQ(field->SelStart(), 4);
    EXPECT_EQ(field->CaretLine(), 1);
    field->changeSelection(3, 0, false); // back onto it
    EXPECT_EQ(field->SelStart(), 2);
    EXPECT_EQ(field->CaretLine(), 0);
}

TEST_F(FieldTest, AnEditThatEndsAtTheCaretMovesTheCaretLineWithTheLines)
{
    // The caret stays at offset 3 while the line break before it becomes two.
    field->setText(crLines("ab|cd"));
    field->changeSelection(3, 0, false);
    ASSERT_EQ(field->CaretLine(), 1);
    field->Replace(1, 2, crLines("||"), false);
    ASSERT_EQ(field->Text(), crLines("a||cd"));
    ASSERT_EQ(field->SelStart(), 3);
    EXPECT_EQ(field->CaretLine(), 2);
    EXPECT_NO_THROW(field->checkInvariants());
}

// An edit beside the caret can make a CR and an LF on either side of it one line end: the caret
// leaves it, past it when the caret stayed after the text before it, before it when the caret
// moved back. After
// each edit, and after its undo and redo, the field's invariants hold (the caret line holding
// the caret, no caret between a CR and its LF).
TEST_F(FieldTest, AnEditThatJoinsACrAndAnLfAroundTheCaretLeavesTheCaretOutsideThem)
{
    enum class Edit { ForwardDelete, BackwardDelete, ReplaceKeepingSelection, Replace };
    struct Case {
        const char *name;
        const char *text; // "\r" and "\n" as they stand
        TextPos caret;
        Edit edit;
        TextPos offset, length; // the range replaced (the replacements insert nothing)
        const char *after;
        TextPos caretAfter;
    };
    const Case cases[] = {
        {"forward delete of the CR of a CR LF after a CR", "\r\r\n\n", 1, Edit::ForwardDelete, 0, 0, "\r\n\n", 2},
        {"forward delete of what stood between a CR and an LF", "\rx\n", 1, Edit::ForwardDelete, 0, 0, "\r\n", 2},
        {"backward delete of what stood between a CR and an LF", "\rx\n", 2, Edit::BackwardDelete, 0, 0, "\r\n", 0},
        {"backward delete of the LF of an LF CR LF", "\n\r\n", 3, Edit::BackwardDelete, 0, 0, "\n\r", 2},
        {"a replacement that keeps the selection before it", "\rxy\n", 1, Edit::ReplaceKeepingSelection, 1, 2, "\r\n", 2},
        {"a replacement that ends at the caret", "\rxy\n", 1, Edit::Replace, 1, 2, "\r\n", 2},
        {"a replacement before the caret, which goes back to its end", "\rxy\nabc", 5, Edit::Replace, 1, 2, "\r\nabc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QString::fromLatin1(c.text));
        field->ResetUndo();
        field->changeSelection(c.caret, 0, false);
        ASSERT_EQ(field->SelStart(), c.caret);
        switch (c.edit) {
        case Edit::ForwardDelete: field->DeleteChars(true); break;
        case Edit::BackwardDelete: field->DeleteChars(false); break;
        case Edit::ReplaceKeepingSelection: field->private_replace(c.offset, c.length, QString(), false, -1, true, true); break;
        case Edit::Replace: field->Replace(c.offset, c.length, QString(), false); break;
        }
        EXPECT_EQ(field->Text(), QString::fromLatin1(c.after));
        EXPECT_EQ(field->SelStart(), c.caretAfter);
        EXPECT_EQ(field->SelLength(), 0);
        EXPECT_NO_THROW(field->checkInvariants());
        field->Undo();
        EXPECT_EQ(field->Text(), QString::fromLatin1(c.text)) << "undone";
        EXPECT_NO_THROW(field->checkInvariants()) << "undone";
        field->Redo();
        EXPECT_EQ(field->Text(), QString::fromLatin1(c.after)) << "redone";
        EXPECT_NO_THROW(field->checkInvariants()) << "redone";
    }
}

TEST_F(FieldTest, ACaretMovedIntoAPlaceholderSelectsItWhole)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition(QStringLiteral("<placeholders>\\$\\{(\\w+)\\}</placeholders>")));
    field->setText(QStringLiteral("ab ${name} cd"));
    ASSERT_TRUE(highlightingDone());
    QString label;
    field->events.PlaceholderSelected = [&label](const QString &text, LineIndex, const TextLinePtr &,
                                                 const TextPlaceholderPtr &, bool) { label = text; };
    field->changeSelection(5, 0, false);
    EXPECT_EQ(field->SelStart(), 3);
    EXPECT_EQ(field->SelLength(), 7);
    EXPECT_EQ(label, QStringLiteral("name"));
    EXPECT_FALSE(field->blinking()) << "a selection does not blink";
}

TEST_F(FieldTest, TheCaretIsScrolledIntoView)
{
    field->setText(QString(QStringLiteral("line\r")).repeated(199) + QStringLiteral("last"));
    const qint64 pitch = field->TextHeight();
    field->resize(400, int(20 * pitch + pitch / 2)); // a row cut off at the bottom
    const qint64 fit = field->MaxVisibleLines();
    ASSERT_EQ(fit, 20);
    field->changeSelection(field->LineOffset(100), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 100 - fit + 1) << "before a paint: the last row wholly shown";
    field->grab();
    ASSERT_GT(field->VisibleLineRange().Length(), fit) << "the cut-off row is painted too";
    field->changeSelection(field->LineOffset(50), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 50) << "a line above the view becomes the first";
    field->changeSelection(field->LineOffset(52), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 50) << "a line in view: no scroll";
    field->changeSelection(field->LineOffset(50 + fit - 1), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 50) << "the last row wholly shown: no scroll";
    field->changeSelection(field->LineOffset(50 + fit), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 51) << "the cut-off row: up by one, wholly shown";
    field->changeSelection(field->LineOffset(50 + fit + 20), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 50 + 20 + 1) << "below the view: the last row wholly shown";

    // The view got lower since its last paint (the find bar opened above it): the line is still
    // placed in a row that the view shows now, not by the rows the last paint walked.
    field->grab();
    field->resize(400, int(10 * pitch + pitch / 2));
    const qint64 lower = field->MaxVisibleLines();
    const qint64 top = field->ScrollPosition();
    field->changeSelection(field->LineOffset(top + lower + 3), 0, false);
    EXPECT_EQ(field->ScrollPosition(), top + 3 + 1);
    EXPECT_LE((field->CaretLine() - field->ScrollPosition() + 1) * pitch, field->height()) << "wholly in view";

    field->changeSelection(field->TextLength(), 0, false);
    EXPECT_EQ(field->ScrollPosition(), 200 - lower) << "never past the last screen";
}

TEST_F(FieldTest, WithBlocksFoldedAboveTheCaretLandsInAWhollyShownRow)
{
    setFoldableBlocks(*field);
    for (LineIndex block = 0; block < 30; block += 6)
        field->ToggleLineFold(block); // five blocks on the first screen folded: ten lines hidden
    ASSERT_EQ(field->lines().invisibleLines(), 10);
    field->grab();
    const qint64 fit = field->MaxVisibleLines();
    const LineIndex line = 100;
    field->changeSelection(field->LineOffset(line), 0, false);
    const qint64 row = field->lines().getNumberOfVisibleLinesUpToLine(line);
    EXPECT_EQ(row - field->ScrollPosition(), fit - 1) << "the last row wholly shown";
}

// Find, Go to Line and the symbol pop-up show what they select wholly, with a margin where it
// fits: the view scrolls sideways to a match cut off at the right edge or left of the view.
TEST_F(FieldTest, AFoundRangeIsScrolledWhollyIntoView)
{
    // Line 0 a short one; line 1 a long one of ten-letter words; 59 short lines after.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1xxxx ").arg(i, 2, 10, QLatin1Char('0'));
    field->setText(QStringLiteral("short\r") + words + QStringLiteral("\r") + QString(QStringLiteral("x\r")).repeated(58) +
                   QStringLiteral("end"));
    field->grab();
    const qint64 left = field->GutterWidth();
    const qint64 right = field->width();
    const TextPos line1 = field->LineOffset(1);
    const auto wordAt = [&](int i) { return line1 + TextPos(11 * i); };
    // Where the range stands in the view after the scroll.
    const auto placed = [&](TextPos start, TextPos end) {
        qint64 xs = 0, xe = 0, y = 0;
        field->XYAtCharPos(start, xs, y);
        field->XYAtCharPos(end, xe, y);
        return std::pair(xs, xe);
    };
    struct Case {
        const char *name;
        qint64 scrollX; // where the view stands before
        TextPos start;
        TextPos length;
        bool scrolls;
    };
    const qint64 partWay = qint64(widthOf(words.left(11 * 30)));
    const Case cases[] = {
        {"in view: no scroll", 0, wordAt(1), 10, false},
        {"cut off at the right edge", 0, wordAt(0) + TextPos(field->offsetForXPos(field->lines().getLine(1), right - left - 20)) - line1, 10, true},
        {"far right", 0, wordAt(50), 10, true},
        {"left of the view", partWay, wordAt(3), 10, true},
        {"wider than the view, its start in view: no scroll", 0, wordAt(0), 11 * 45, false},
        {"wider than the view, its start out of view", 0, wordAt(20), 11 * 30, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->changeScrollValues(c.scrollX, 0);
        ASSERT_EQ(field->ScrollPositionX(), c.scrollX);
        field->changeSelection(c.start, c.length, false);
        field->ViewToCharRange(field->SelStart(), field->SelStart() + field->SelLength());
        EXPECT_EQ(field->ScrollPositionX() != c.scrollX, c.scrolls) << field->ScrollPositionX();
        const auto [xs, xe] = placed(c.start, c.start + c.length);
        EXPECT_GE(xs, left) << "its start in view";
        if (xe - xs <= right - left) {
            EXPECT_LE(xe, right) << "its end in view";
            if (c.scrolls && xe - xs <= (right - left) / 2) {
                EXPECT_GE(right - xe, 40) << "with a margin";
            }
        }
    }

    // Lines: a range below the view is shown wholly, its last line in the last row wholly shown;
    // one taller than the view shows its first line, at the top when it was out of view.
    field->changeScrollValues(0, 0);
    const qint64 fit = field->MaxVisibleLines();
    field->changeSelection(field->LineOffset(40), field->LineOffset(43) - field->LineOffset(40) + 1, false);
    field->ViewToCharRange(field->SelStart(), field->SelStart() + field->SelLength());
    EXPECT_EQ(field->ScrollPosition(), 43 - fit + 1);
    for (const qint64 before : {qint64(0), qint64(30)}) {
        field->changeScrollValues(0, before);
        field->changeSelection(field->LineOffset(10), field->LineOffset(10 + fit + 5) - field->LineOffset(10), false);
        field->ViewToCharRange(field->SelStart(), field->SelStart() + field->SelLength());
        EXPECT_EQ(field->ScrollPosition(), before == 0 ? 0 : 10) << "from row " << before;
    }
    // A range ending at a line's start (it takes the line break before) ends on the line before.
    field->changeScrollValues(0, 0);
    field->changeSelection(field->LineOffset(40), field->LineOffset(41) - field->LineOffset(40), false);
    field->ViewToCharRange(field->SelStart(), field->SelStart() + field->SelLength());
    EXPECT_EQ(field->ScrollPosition(), 40 - fit + 1);
}

TEST_F(FieldTest, ScrollingClampsAndReportsWhatWasAsked)
{
    field->setText(QString(QStringLiteral("short\r")).repeated(99) + QStringLiteral("end"));
    QStringList scrolls;
    field->events.HorizontalScrollValueChanged = [&scrolls] { scrolls << QStringLiteral("H"); };
    field->events.VerticalScrollValueChanged = [&scrolls] { scrolls << QStringLiteral("V"); };
    field->events.ScrollValuesChanged = [&scrolls] { scrolls << QStringLiteral("both"); };
    field->grab();
    field->changeScrollValues(0, 0);
    EXPECT_TRUE(scrolls.isEmpty()) << "the positions in force: nothing";
    EXPECT_FALSE(field->RedrawRequested());
    field->changeScrollValues(300, 0); // the longest line fits: clamped to 0, still reported
    EXPECT_EQ(field->ScrollPositionX(), 0);
    EXPECT_EQ(scrolls, (QStringList{"H", "both"}));
    scrolls.clear();
    field->changeScrollValues(0, 1000);
    EXPECT_EQ(field->ScrollPosition(), 100 - field->MaxVisibleLines());
    EXPECT_EQ(scrolls, (QStringList{"V", "both"}));
    EXPECT_TRUE(field->RedrawRequested()) << "without scroll bars the field repaints itself";

    QScrollBar horizontal(Qt::Horizontal);
    QScrollBar vertical(Qt::Vertical);
    field->SetScrollbars(&horizontal, &vertical);
    field->CalculateMaxHorizontalSB();
    field->CalculateMaxVerticalSB();
    EXPECT_EQ(horizontal.maximum(), 0);
    EXPECT_EQ(horizontal.pageStep(), 0);
    EXPECT_FALSE(horizontal.isEnabled());
    EXPECT_EQ(vertical.maximum(), 100 - field->MaxVisibleLines());
    EXPECT_EQ(vertical.pageStep(), field->MaxVisibleLines() - 1);
    field->setScrollPosition(10);
    EXPECT_EQ(vertical.value(), 10);
}

TEST_F(FieldTest, WithBlocksFoldedAVerticalRequestOutsideTheRowsIsDropped)
{
    setFoldableBlocks(*field);
    field->ToggleLineFold(0);
    ASSERT_EQ(field->lines().invisibleLines(), 2);
    QStringList scrolls;
    field->events.ScrollValuesChanged = [&scrolls] { scrolls << QStringLiteral("both"); };
    field->changeScrollValues(0, 1000);
    EXPECT_EQ(field->ScrollPosition(), 0);
    EXPECT_TRUE(scrolls.isEmpty());
    field->changeScrollValues(0, 3);
    EXPECT_EQ(field->ScrollPosition(), 3);
    EXPECT_EQ(field->CharPosAtXY(0, 1), field->LineOffset(3 + 2)) << "rows skip the folded lines";
}
