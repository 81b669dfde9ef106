// The editor field's input: keys and clicks sent to the widget as Qt events (as the desktop sends
// them), caret motion and the character scans, paging, the Edit menu and the clipboard, drops of
// text, and autocomplete. Times come from the fixture's clock, which the tests step by hand.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include "editor/GapBuffer.h"
#include "editor/SuggestionWindow.h"
#include "platform/PasteboardDouble.h"
#include "toolkit/Application.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuItem.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <set>

using namespace fieldtest;

namespace {

// The number of undo steps: runs of records with one event id.
int undoDepth(CodeEditField &field)
{
    // The walk compares neighbouring records only, so two runs with one id count twice if another
    // id lies between them. Starting from -1 lets the first record open a step: ids 7, 7, 9 give a
    // depth of 2.
    int depth = 0;
    qint64 last = -1;
    for (const UndoableActionPtr &action : field.UndoMgr().undoStack()) {
        // A record with event id 0 belongs to no group and counts as a step by itself, even next
        // to another 0: ids 0, 0, 5, 5 give 3.
        if (action->EventID() == 0 || action->EventID() != last)
            ++depth;
        last = action->EventID();
    }
    return depth;
}

// The fixture of these tests. It puts a double in place of the system pasteboard and a stub in
// place of the drag loop, so that no test touches the desktop's clipboard or blocks in a real
// drag. Both are installed after the base fixture's set-up and removed before its tear-down.
class InputTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        m_pasteboard = platform::PasteboardDouble::installNew();
        // A drag that a test does not play itself ends at once, dropped nowhere.
        m_dragRunner = toolkit::DragItem::setDragRunner([](QMimeData *mime, QWidget *) {
            // The runner owns the mime data it is handed, so a runner that plays no drop has to
            // delete it. The 0 it returns is the drag's result.
            delete mime;
            return 0;
        });
    }
    void TearDown() override
    {
        // The runner is set through a static function and would outlast this test, so the one that
        // was there before is put back. The pasteboard goes next and the base fixture last, the
        // reverse of the order in SetUp.
        toolkit::DragItem::setDragRunner(m_dragRunner);
        m_pasteboard.reset();
        FieldTest::TearDown();
    }

    // Valid between SetUp and TearDown, while the guard is held.
    platform::PasteboardDouble &board() { return *m_pasteboard->pasteboard; }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(field.get(), k, modifiers); }
    void type(const QString &text) { QTest::keyClicks(field.get(), text); }

    // The point of an offset's caret, in the middle of its row.
    QPoint pointOf(TextPos offset)
    {
        // The y that comes back is the lower edge of the caret's row. Clicking there could hit the
        // next row, so half a row height is taken off.
        qint64 x = 0;
        qint64 y = 0;
        field->XYAtCharPos(offset, x, y);
        return {int(x), int(y - field->TextHeight() / 2)};
    }
    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(field.get(), Qt::LeftButton, modifiers, at);
    }
    // A press, moves with the button down to `to` and a release there.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(field.get(), Qt::LeftButton, {}, from);
        // The move event names no button as its cause but reports the left one as held, which is
        // how Qt describes a move during a drag. With no button held it would be a mere hover, as
        // in the fold strip test.
        QMouseEvent move(QEvent::MouseMove, to, field->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field.get(), &move);
        QTest::mouseRelease(field.get(), Qt::LeftButton, {}, to);
    }
    QString selected() { return field->SelText(); }

    // The guard keeps the double installed; resetting it in TearDown ends that.
    std::unique_ptr<platform::PasteboardDouble::Guard> m_pasteboard;
    // The runner that was in place before SetUp, kept for TearDown to restore.
    toolkit::DragItem::DragRunner m_dragRunner;
};

} // namespace

// -- the scans and caret motion ----------------------------------------------------------------------

TEST_F(InputTest, ScansStopAtTheNextCharacterOfAClass)
{
    // The spaces between letters make the offsets easy to check: f is 0, the space 3, b is 4, and
    // the length is 7.
    field->setText(QStringLiteral("foo bar"));
    EXPECT_EQ(field->nextNonAlpha(0), 3);
    // A forward scan starts one past its offset. From 3 the space itself is not looked at, b, a
    // and r are letters, and the scan runs out at the length, 7.
    EXPECT_EQ(field->nextNonAlpha(3), 7);
    EXPECT_EQ(field->nextAlpha(3), 4);
    EXPECT_EQ(field->nextAlpha(6), 7) << "the last offset: the text length";
    // A backward scan passes over the character right before its offset and returns the offset
    // just after the one it stops at. From 7 it skips r, goes over a and b, stops at the space at
    // 3 and gives 4.
    EXPECT_EQ(field->previousNonAlpha(7), 4);
    // Here the character passed over is the space at 3 itself, so the scan goes on through foo to
    // the start of the text.
    EXPECT_EQ(field->previousNonAlpha(4), 0);
    EXPECT_EQ(field->previousAlpha(4), 3);
    EXPECT_EQ(field->previousAlpha(1), 0) << "offset 1 reads nothing";
    EXPECT_EQ(field->previousNonWhitespace(0), 0);
    // The second argument is the limit. From 3 the scan reads b at 4 and stops there; from 4 with
    // limit 5 it has nothing left to read and returns the limit.
    EXPECT_EQ(field->nextNonWhitespace(3, 5), 4);
    EXPECT_EQ(field->nextNonWhitespace(0, 2), 1);
    EXPECT_EQ(field->nextNonWhitespace(4, 5), 5) << "never past the limit";
    EXPECT_TRUE(CodeEditField::IsAlpha(QStringLiteral("_")));
    EXPECT_TRUE(CodeEditField::IsAlpha(QStringLiteral(".a")));
    // The empty string belongs to neither class, so a caller that reads past either end of the
    // text gets false from both tests.
    EXPECT_FALSE(CodeEditField::IsAlpha(QString()));
    EXPECT_FALSE(CodeEditField::IsWhitespace(QString()));
    EXPECT_TRUE(CodeEditField::IsWhitespace(QStringLiteral("\t")));

    field->setText(QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(field->previousLineDelimiter(6), 0) << "a CR LF ending is never one character";
    field->setText(QStringLiteral("ab\rcd\ref"));
    // With CR endings the delimiters stand at 2 and 5. The scan back from 8 meets the one at 5 and
    // returns the offset after it, which is the start of the last line.
    EXPECT_EQ(field->previousLineDelimiter(8), 6);
}

TEST_F(InputTest, TheWordAtTheCaretHoldsFullStops)
{
    // Offsets in this text: the two spaces are 1 and 2, Table starts at 3, the colons are 8 and 9,
    // Field is 10 to 14, and a.b.c is 16 to 20.
    field->setText(QStringLiteral("x  Table::Field a.b.c"));
    struct Case {
        const char *name;
        TextPos caret;
        TextPos offset, length;
    };
    // Colons end a word while full stops do not, so the caret after Table::Field yields Field
    // alone and a caret in a.b.c yields all five characters. Between two spaces the word is empty
    // and sits at the caret.
    const Case cases[] = {
        {"between two spaces", 2, 2, 0},
        {"right after Table::Field", 15, 10, 5},
        {"inside a.b.c", 18, 16, 5},
        {"at the start of a.b.c", 16, 16, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->changeSelection(c.caret, 0, false);
        const TextSegment word = field->CurrentWord();
        EXPECT_EQ(word.Offset(), c.offset);
        EXPECT_EQ(word.Length(), c.length);
    }
}

TEST_F(InputTest, ArrowKeysMoveAndGrowTheSelection)
{
    // The three lines start at 0, 21 and 27, with their endings at 20 and 26, and the whole text
    // is 47 characters long. The expected offsets below follow from these.
    field->setText(QStringLiteral("0123456789abcdefghij\rshort\r0123456789abcdefghij"));
    field->changeSelection(10, 0, false);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(field->SelStart(), 8);
    EXPECT_EQ(field->SelLength(), 2);
    EXPECT_EQ(field->CaretPos(), 10) << "the caret is the anchor";
    // The anchor stays at 10 and the moving end is the left one, so Shift+Right shrinks the
    // selection from 8..10 to 9..10 and does not extend it to the right.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(field->SelStart(), 9);
    EXPECT_EQ(field->SelLength(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(field->SelStart(), 9) << "Left collapses to the start and moves no further";
    EXPECT_EQ(field->SelLength(), 0);
    field->changeSelection(4, 3, false);
    key(Qt::Key_Right);
    EXPECT_EQ(field->CaretPos(), 7) << "Right collapses to the end";

    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(field->CaretPos(), 20) << "Command+Right: before the line's ending";
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(field->CaretPos(), 0);

    // Down through a short line comes back to the column it started from.
    field->changeSelection(15, 0, false);
    // Right takes the caret to column 16 of the first line. The short line has 5 characters, so
    // Down stops at 21 + 5 = 26, yet the next Down uses column 16 again and not 5.
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(field->CaretPos(), 26) << "the end of the short line";
    key(Qt::Key_Down);
    EXPECT_EQ(field->CaretPos(), 27 + 16);
    key(Qt::Key_Down);
    EXPECT_EQ(field->CaretPos(), field->TextLength()) << "Down on the last line: its end";
    // From 47, column 20 of the last line, the line above is again too short, so the moving end
    // lands on 26 and the selection covers 26 to 47.
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(field->CaretPos(), field->TextLength()) << "Shift+Up keeps the caret as anchor";
    EXPECT_EQ(field->SelStart(), 26);
    key(Qt::Key_Up);
    EXPECT_EQ(field->CaretPos(), 26) << "plain Up with a selection collapses it to its start";
    field->changeSelection(3, 0, false);
    key(Qt::Key_Up);
    EXPECT_EQ(field->CaretPos(), 0) << "Up on the first line: offset 0";
}

TEST_F(InputTest, OptionArrowsMoveByWords)
{
    // The words start at 0, 6 and 12, and the two spaces before gamma are 10 and 11.
    field->setText(QStringLiteral("alpha beta  gamma"));
    field->changeSelection(8, 0, false);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(field->CaretPos(), 6) << "from inside a word: its start";
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(field->CaretPos(), 0) << "from a word's start: the previous word's start";
    // To the right the move ends behind the word, at 5, and not at the start of the next word at
    // 6.
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(field->CaretPos(), 5);
    field->changeSelection(12, 0, false);
    // This agrees with the backward scan: from 12 the space at 11 is passed over, the one at 10
    // stops it, and the result is the offset after that, 11.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(field->CaretPos(), 11) << "two spaces: it stops between them";
}

// -- paging and line selection --------------------------------------------------------------------

TEST_F(InputTest, PagingScrollsAndLeavesTheCaret)
{
    QStringList rows;
    for (int i = 0; i < 100; ++i)
        rows << QStringLiteral("row %1").arg(i);
    field->setText(rows.join(QLatin1Char('\r')));
    // The height is set to exactly 20 rows, so the last scroll position is 100 - 20 = 80. The
    // assertion after it stops the test if the field counts its rows otherwise, since the numbers
    // below would then mean nothing.
    field->resize(400, int(20 * field->TextHeight()));
    ASSERT_EQ(field->MaxVisibleLines(), 20);
    field->changeSelection(5, 2, false);
    key(Qt::Key_End);
    EXPECT_EQ(field->ScrollPosition(), 80);
    // A page from 70 would pass the last position, so it is cut off at 80. From 10 upwards it is
    // cut off at 0 in the same way.
    field->setScrollPosition(70);
    key(Qt::Key_PageDown);
    EXPECT_EQ(field->ScrollPosition(), 80);
    // Away from both ends a page down and a page up cancel out, so the two keys move by the same
    // number of rows.
    field->setScrollPosition(30);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    EXPECT_EQ(field->ScrollPosition(), 30);
    field->setScrollPosition(10);
    key(Qt::Key_PageUp);
    EXPECT_EQ(field->ScrollPosition(), 0);
    key(Qt::Key_End);
    key(Qt::Key_Home);
    EXPECT_EQ(field->ScrollPosition(), 0);
    // Six paging keys later the selection is still the one made at the start: these keys change
    // the scroll position and not the caret.
    EXPECT_EQ(field->SelStart(), 5);
    EXPECT_EQ(field->SelLength(), 2);

    field->setText(QStringLiteral("short"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(field->ScrollPosition(), 0) << "a text shorter than the field";
}

TEST_F(InputTest, SelectLineTakesTheLineWithoutItsEnding)
{
    field->setText(QStringLiteral("one\r\ntwo\r\nlast"));
    field->SelectLine(1, false);
    EXPECT_EQ(selected(), QStringLiteral("two"));
    field->SelectLine(2, true);
    EXPECT_EQ(selected(), QStringLiteral("last"));
    // Lines are numbered from 0 and this text has three, so -1 and 3 both lie outside. Each gives
    // one beep and leaves the selection as it was.
    field->SelectLine(-1, true);
    field->SelectLine(3, true);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(selected(), QStringLiteral("last"));
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setIndentVisually(true);
    field->setEnableLineFoldings(true);
    field->setText(QStringLiteral("<a>\r<b>\rx\r</b>\r</a>"));
    // Folding works on the blocks of the lines, which have to be worked out first. Without this
    // step and the finished highlighting there would be no blocks for FoldAllLines to close.
    field->ReindentText();
    ASSERT_TRUE(highlightingDone());
    field->FoldAllLines();
    ASSERT_FALSE(field->lines().getLine(2)->visible);
    field->SelectLine(2, true);
    EXPECT_EQ(selected(), QStringLiteral("x")) << "a line inside folded blocks is shown first";
    EXPECT_TRUE(field->lines().getLine(2)->visible);

    field->setText(QStringLiteral("abc"));
    field->changeSelection(2, 0, false);
    // The selection covers 0 to 3 while CaretPos stays 2, so after Select All the caret is at
    // neither end of the selection. Code that takes the caret for one end of the selection must
    // not count on it here.
    field->SelectAll();
    EXPECT_EQ(field->SelLength(), 3);
    EXPECT_EQ(field->CaretPos(), 2) << "the caret stays where it was";
}

// -- a replayed session of keys -----------------------------------------------------------------------

TEST_F(InputTest, TypingWithAPauseGivesTwoUndoSteps)
{
    // The clock goes on from the undo groups that earlier tests opened (it never goes back).
    ticks = CodeEditField::newUndoEventID() + 1000;
    field->setText(QString());
    type(QStringLiteral("abc"));
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    // The three letters come at one tick of the clock, so they share one event id and make one
    // step.
    EXPECT_EQ(undoDepth(*field), 1);
    // Ticks are sixtieths of a second: 180 make 3 seconds, and 181 is the first value beyond that.
    ticks += 181; // a pause of just over 3 seconds
    type(QStringLiteral("de"));
    EXPECT_EQ(undoDepth(*field), 2);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    EXPECT_EQ(undoDepth(*field), 3) << "the deletions are one step of their own";
    // Return and the x after it form a single step, the fourth. The caret ends at 5: three
    // letters, the CR at 3 and the x at 4.
    key(Qt::Key_Return);
    type(QStringLiteral("x"));
    EXPECT_EQ(field->Text(), QStringLiteral("abc\rx"));
    EXPECT_EQ(field->CaretPos(), 5);
    EXPECT_EQ(undoDepth(*field), 4);

    // Each Undo takes back one whole step, in reverse order: the CR and x, then the two deletions
    // together, then de, then abc.
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abcde"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    field->Undo();
    EXPECT_EQ(field->Text(), QString());

    // A caret move ends the group; typing on without a pause opens a new one.
    type(QStringLiteral("ab"));
    // The clock does not move here, so it must be the arrow key that splits the typing. The c goes
    // in at offset 1, between a and b.
    key(Qt::Key_Left);
    type(QStringLiteral("c"));
    EXPECT_EQ(field->Text(), QStringLiteral("acb"));
    EXPECT_EQ(undoDepth(*field), 2);
}

TEST_F(InputTest, ControlKeysAndBracketsAndReadOnly)
{
    field->setText(QString());
    field->AutoCloseBrackets = true;
    type(QStringLiteral("f("));
    EXPECT_EQ(field->Text(), QStringLiteral("f()"));
    EXPECT_EQ(field->CaretPos(), 2) << "between the brackets";
    // The caret is at 2, before the closer that was added by itself. Typing a closer inserts
    // another one there and leaves the existing one in place.
    type(QStringLiteral(")"));
    EXPECT_EQ(field->Text(), QStringLiteral("f())")) << "no typing over a closer";
    // The f is selected, so the opener takes its place without a closer: f()) becomes [()), still
    // four characters.
    field->changeSelection(0, 1, false);
    type(QStringLiteral("["));
    EXPECT_EQ(field->Text(), QStringLiteral("[())")) << "a selection is replaced by the opener alone";

    const QString before = field->Text();
    key(Qt::Key_Tab);
    key(Qt::Key_Escape);
    // Key_Enter is the key of the numeric keypad and inserts nothing, unlike Key_Return, which
    // starts a new line in the tests above.
    key(Qt::Key_Enter);
    EXPECT_EQ(field->Text(), before) << "control keys type nothing";

    // Ctrl with a letter that no menu takes: X11 gives a control code as its text (Ctrl+H a
    // Backspace's, Ctrl+D an End's); the field neither edits nor moves.
    const TextPos caret = field->CaretPos();
    const std::pair<Qt::Key, const char *> ctrlLetters[] = {
        {Qt::Key_H, "\x08"}, {Qt::Key_D, "\x04"}, {Qt::Key_K, "\x0b"}, {Qt::Key_L, "\x0c"}, {Qt::Key_A, "\x01"}};
    for (const auto &[letter, code] : ctrlLetters) {
        // The events are built by hand so that their text is the control code on every platform. A
        // field that went by the text alone would take the first one for a Backspace.
        QKeyEvent press(QEvent::KeyPress, letter, Qt::ControlModifier, QString::fromLatin1(code));
        QApplication::sendEvent(field.get(), &press);
    }
    EXPECT_EQ(field->Text(), before);
    EXPECT_EQ(field->CaretPos(), caret);

    QString hostKey;
    // The handler sees the key before the field types it; true means that the host has taken it,
    // and the field then leaves it alone.
    field->events.KeyDown = [&hostKey](const QString &k) {
        hostKey = k;
        return k == QStringLiteral("z");
    };
    type(QStringLiteral("z"));
    EXPECT_EQ(field->Text(), before) << "a key the host takes is not typed";
    EXPECT_EQ(hostKey, QStringLiteral("z"));
    // The handler is removed so that the keys further down reach the field without passing through
    // it.
    field->events.KeyDown = nullptr;

    // A composed character arrives from the input method as committed text.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00E9"));
    QApplication::sendEvent(field.get(), &composed);
    EXPECT_TRUE(field->Text().contains(QStringLiteral("\u00E9")));

    const QString text = field->Text();
    const int depth = undoDepth(*field);
    field->setReadOnly(true);
    field->changeSelection(2, 0, false);
    key(Qt::Key_Backspace);
    type(QStringLiteral("q"));
    EXPECT_EQ(field->Text(), text);
    EXPECT_EQ(undoDepth(*field), depth);
    // One beep for the Backspace and one for the q. The count covers the whole test, so the
    // control keys and Ctrl letters above made no sound either.
    EXPECT_EQ(beeps, 2);
}

TEST_F(InputTest, ReturnIndentsTheNewLine)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(QStringLiteral("<a>"));
    field->ReindentText(); // the lines know their blocks, as after the first paint
    field->changeSelection(3, 0, false);
    key(Qt::Key_Return);
    EXPECT_EQ(field->Text(), QStringLiteral("<a>\r\t")) << "the new line is indented inside the block";
    // The ending takes offset 3 and the tab offset 4, so the caret after the tab is at 5.
    EXPECT_EQ(field->CaretPos(), 5);

    // With visual indentation the depth is shown by drawing and not stored as characters, so the
    // same key adds the CR alone.
    field->setIndentVisually(true);
    field->setText(QStringLiteral("<a>"));
    field->changeSelection(3, 0, false);
    key(Qt::Key_Return);
    EXPECT_EQ(field->Text(), QStringLiteral("<a>\r")) << "visual indentation leaves the text alone";
}

TEST_F(InputTest, BackspaceAndDeleteTakePlaceholdersAndWords)
{
    // The definition gets one placeholder pattern: a dollar sign and a word in braces. The word in
    // the group is the placeholder's label.
    field->setSyntaxDefinition(hltest::loadXmlDefinition(QStringLiteral("<placeholders>\\$\\{(\\w+)\\}</placeholders>")));
    field->setText(QStringLiteral("ab ${name} cd"));
    ASSERT_TRUE(highlightingDone());
    // The placeholder covers 3 to 9, so the caret at 10 is right behind it. One Backspace removes
    // seven characters and leaves the caret at 3.
    field->changeSelection(10, 0, false);
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->Text(), QStringLiteral("ab  cd")) << "the placeholder goes whole";
    EXPECT_EQ(field->CaretPos(), 3);
    field->Undo();
    // Undo puts the characters back, but the field has to find the placeholder in them again
    // before a key can take it as a whole.
    ASSERT_TRUE(highlightingDone());
    field->changeSelection(3, 0, false);
    ASSERT_EQ(field->CaretPos(), 3);
    key(Qt::Key_Delete);
    EXPECT_EQ(field->Text(), QStringLiteral("ab  cd")) << "forward Delete before one, too";

    struct Case {
        const char *name;
        const char *text;
        TextPos caret;
        Qt::Key key;
        const char *after;
        TextPos caretAfter;
    };
    // With Option the range reaches to where the word scans stop, and these pass over the
    // character next to the caret. That is why a space or a full stop beside the caret goes
    // together with the word beyond it, while the space after foo in the first and last cases
    // stays.
    const Case cases[] = {
        {"after foo bar", "foo bar", 7, Qt::Key_Backspace, "foo ", 4},
        {"after foo and a space", "foo x", 4, Qt::Key_Backspace, "x", 0},
        {"after foo.", "foo.", 4, Qt::Key_Backspace, "", 0},
        {"before a space and foo", "x foo", 1, Qt::Key_Delete, "x", 1},
        {"before foo bar", "foo bar", 0, Qt::Key_Delete, " bar", 0},
    };
    // Without a definition there are no placeholders, so the cases test the word rule by itself.
    field->setSyntaxDefinition(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QString::fromUtf8(c.text));
        field->changeSelection(c.caret, 0, false);
        key(c.key, Qt::AltModifier);
        EXPECT_EQ(field->Text(), QString::fromUtf8(c.after));
        EXPECT_EQ(field->CaretPos(), c.caretAfter);
    }

    field->setText(QStringLiteral("abc def"));
    // The selection is b, c and the space. Option would reach further if it were applied, so adef
    // shows that an existing selection goes before the word rule.
    field->changeSelection(1, 3, false);
    key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(field->Text(), QStringLiteral("adef")) << "a selection goes exactly, also with Option";
    field->changeSelection(0, 0, false);
    key(Qt::Key_Backspace);
    field->changeSelection(4, 0, false);
    key(Qt::Key_Delete);
    EXPECT_EQ(field->Text(), QStringLiteral("adef"));
    EXPECT_EQ(beeps, 0) << "at either end nothing happens, without a beep";
}

TEST_F(InputTest, AFieldThatKeepsItsTextIndentedGuardsTheLeadingBlanks)
{
    field->setKeepEntireTextIndented(true);
    field->setText(QStringLiteral("ab\r    cd"));
    // The four blanks are 3 to 6 and the caret stands behind them. Backspace removes them and the
    // CR at 2, five characters, because taking one blank would leave the line less indented than
    // the field allows.
    field->changeSelection(7, 0, false);
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->Text(), QStringLiteral("abcd")) << "the blank start goes with the previous ending";
    field->setText(QStringLiteral("ab\r    cd"));
    // Offset 4 is among the blanks. A forward Delete there would shorten the indentation, so it is
    // refused with a beep and the text stays.
    field->changeSelection(4, 0, false);
    key(Qt::Key_Delete);
    EXPECT_EQ(field->Text(), QStringLiteral("ab\r    cd"));
    EXPECT_EQ(beeps, 1);
}

// -- the mouse -------------------------------------------------------------------------------------------

TEST_F(InputTest, ClicksPlaceTheCaretAndMultipleClicksSelect)
{
    field->setText(QStringLiteral("alpha beta gamma\rsecond line"));
    // The three clicks come at one tick and one point, so they count as one series: a caret, then
    // the word, then the line.
    click(pointOf(8));
    EXPECT_EQ(field->CaretPos(), 8);
    click(pointOf(8));
    EXPECT_EQ(selected(), QStringLiteral("beta")) << "a double click selects the word";
    click(pointOf(8));
    EXPECT_EQ(selected(), QStringLiteral("alpha beta gamma")) << "a triple click the line";

    // The step in time ends the series, so the next click is a first click again.
    ticks += 100;
    click(pointOf(10));
    ASSERT_EQ(field->CaretPos(), 10);
    click(pointOf(10));
    EXPECT_EQ(selected(), QStringLiteral("beta")) << "the caret before a space: the word before it";

    ticks += 100;
    click(pointOf(20));
    ticks += 100; // too slow for a double click
    click(pointOf(20));
    EXPECT_EQ(field->SelLength(), 0);
    // The caret at 20 remains the anchor and the click sets the other end, giving 20 - 3 = 17
    // characters.
    click(pointOf(3), Qt::ShiftModifier);
    EXPECT_EQ(field->SelStart(), 3) << "Shift-click selects back to the caret";
    EXPECT_EQ(field->SelLength(), 17);
    EXPECT_EQ(field->CaretPos(), 20);

    ticks += 100;
    click(pointOf(0)); // out of the selection, so that the drag below selects
    // The press at 6 fixes the anchor and the move to 14 sets the other end: beta, a space and
    // gam, eight characters. CaretPos reports the anchor, not the point of release.
    drag(pointOf(6), pointOf(14));
    EXPECT_EQ(selected(), QStringLiteral("beta gam"));
    EXPECT_EQ(field->CaretPos(), 6);
}

TEST_F(InputTest, AClickElsewhereEndsASeriesOfClicks)
{
    field->setText(QStringLiteral("alpha beta gamma\rsecond line"));
    QPushButton button(QStringLiteral("OK"));
    button.resize(80, 30);
    int pushed = 0;
    QObject::connect(&button, &QPushButton::clicked, [&pushed] { ++pushed; });
    const std::unique_ptr<OpenField> other = makeField();
    other->setText(QStringLiteral("other"));
    // The presenter stands in for showing the menu; without it a right click would wait for a
    // user. The former one is kept to be put back at the end.
    const auto presenter = toolkit::MenuItem::setPopupPresenter([](toolkit::MenuItem &, const QPoint &) {
        return static_cast<toolkit::MenuItem *>(nullptr); // the menu closed without a choice
    });
    // The second pass sends its events to windowHandle(), and a widget has a native window only
    // once it has been shown.
    for (QWidget *w : {static_cast<QWidget *>(field.get()), static_cast<QWidget *>(other.get()),
                       static_cast<QWidget *>(&button)}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    // The steps of each case, all at one tick: 'f' a click in the field at the word "beta",
    // 'b' a click on a button, 'o' a click in another field (another window), 'r' a right click
    // in the field (its menu closed without a choice), 'd' a double click in the field (through
    // the window as the desktop sends it: press, release, press with Qt's double click, release).
    struct Case {
        const char *name;
        const char *steps;
        const char *selection; // what the last click leaves selected, "" for a caret
    };
    const Case cases[] = {
        {"two clicks at one point: the word", "ff", "beta"},
        {"three clicks: the line", "fff", "alpha beta gamma"},
        {"a button between: a caret", "fbf", ""},
        {"another field between: a caret", "fof", ""},
        {"a right click between: a caret", "frf", ""},
        {"a button after the double click: a caret, no line", "ffbf", ""},
        {"a series begins again after a click elsewhere", "fbff", "beta"},
        {"and a third click of the new series takes the line", "fbfff", "alpha beta gamma"},
        {"a double click: the word", "d", "beta"},
        {"a click after a double click: the line", "df", "alpha beta gamma"},
        {"a button after a double click: a caret", "dbf", ""},
        {"a button before a double click: the word", "bd", "beta"},
    };
    const QPoint at = pointOf(8);
    // Each case twice: the events sent to the widgets, and sent to their windows, which pass them
    // on to the widget under the point as the desktop's events go.
    for (const bool throughWindow : {false, true}) {
        const auto clickOn = [throughWindow](QWidget *w, Qt::MouseButton b, const QPoint &p) {
            if (throughWindow)
                QTest::mouseClick(w->windowHandle(), b, {}, p);
            else
                QTest::mouseClick(w, b, {}, p);
        };
        // To the widget a double click is played as two plain clicks, so the field must find it by
        // its own count. Through the window Qt's double click event arrives in place of the second
        // press, and both must lead to the same selection.
        const auto doubleClickOn = [throughWindow, &clickOn](QWidget *w, const QPoint &p) {
            if (throughWindow) {
                QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, p);
            } else {
                clickOn(w, Qt::LeftButton, p);
                clickOn(w, Qt::LeftButton, p);
            }
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughWindow ? " (through the window)" : " (to the widget)"));
            // The pause separates a case from the one before, whose last click was at the same
            // point. Within a case the clock stands still, so time cannot be what ends a series.
            ticks += 100;
            for (const char *step = c.steps; *step; ++step) {
                switch (*step) {
                case 'f': clickOn(field.get(), Qt::LeftButton, at); break;
                case 'b': clickOn(&button, Qt::LeftButton, QPoint(40, 15)); break;
                case 'o': clickOn(other.get(), Qt::LeftButton, QPoint(20, 5)); break;
                case 'r': clickOn(field.get(), Qt::RightButton, at); break;
                case 'd': doubleClickOn(field.get(), at); break;
                }
            }
            EXPECT_EQ(selected(), QString::fromUtf8(c.selection));
            // An empty selection alone would also fit a click that was lost, so the caret is
            // checked as well.
            if (!*c.selection) {
                EXPECT_EQ(field->CaretPos(), 8);
            }
        }
    }
    toolkit::MenuItem::setPopupPresenter(presenter);
    // Six of the cases have one button step each, and each case runs twice: 6 * 2 = 12. A field
    // that swallowed clicks meant for other widgets would make this number smaller.
    EXPECT_EQ(pushed, 12) << "the button took its clicks";
}

TEST_F(InputTest, DoubleClicksOnBracketsWhiteSpaceAndPlaceholders)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition(QStringLiteral("<placeholders>\\$\\{(\\w+)\\}</placeholders>")));
    field->setText(QStringLiteral("f(a, b) ${name}  x"));
    ASSERT_TRUE(highlightingDone());
    bool flag = false;
    field->events.PlaceholderSelected = [&flag](const QString &, LineIndex, const TextLinePtr &,
                                                const TextPlaceholderPtr &, bool f) { flag = f; };
    struct Case {
        const char *name;
        TextPos at;
        const char *selection;
    };
    // Offsets in the text: the brackets are 1 and 6, a is 2, the placeholder is 8 to 14, and the
    // two spaces are 15 and 16. A caret at 2 is behind the opening bracket and not before it, so
    // the word is taken and not the inside.
    const Case cases[] = {
        {"before an opening bracket: its inside", 1, "a, b"},
        {"before a closing bracket: its inside", 6, "a, b"},
        {"at a word's first letter: that word alone", 2, "a"},
        {"in a run of white space: the run", 16, "  "},
        {"in a placeholder: the placeholder", 11, "${name}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ticks += 100;
        click(pointOf(c.at));
        click(pointOf(c.at));
        EXPECT_EQ(selected(), QString::fromUtf8(c.selection));
    }
    // The placeholder case comes last, so the flag holds what that double click reported.
    EXPECT_TRUE(flag) << "the placeholder is reported with the flag of a double click";
}

TEST_F(InputTest, TheGutterSelectsLinesAndTheWheelScrolls)
{
    field->setDisplayLineNumbers(true);
    field->setText(QStringLiteral("zero\rone\rtwo\rthree"));
    QList<LineIndex> clicked;
    field->events.GutterClicked = [&clicked](LineIndex line, int, int) { clicked << line; };
    const int rowY = int(field->TextHeight());
    QTest::mouseClick(field.get(), Qt::LeftButton, {}, QPoint(2, rowY + rowY / 2));
    EXPECT_EQ(selected(), QStringLiteral("one"));
    EXPECT_EQ(clicked, QList<LineIndex>{1});
    ticks += 100;
    // Dragging down the gutter takes whole lines; into the text, characters from the caret.
    QTest::mousePress(field.get(), Qt::LeftButton, {}, QPoint(2, rowY / 2));
    QMouseEvent down(QEvent::MouseMove, QPoint(2, 2 * rowY + rowY / 2), field->mapToGlobal(QPoint(2, 2 * rowY + rowY / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field.get(), &down);
    EXPECT_EQ(selected(), QStringLiteral("zero\rone\rtwo"));
    QTest::mouseRelease(field.get(), Qt::LeftButton, {}, QPoint(2, 2 * rowY + rowY / 2));

    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("line %1").arg(i);
    field->setText(many.join(QLatin1Char('\r')));
    // Qt reports a wheel turn in eighths of a degree, and a usual notch is 15 degrees, thus 120. A
    // negative y turns towards the user and scrolls down.
    QWheelEvent wheel(QPointF(100, 100), field->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -3 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field.get(), &wheel);
    EXPECT_EQ(field->ScrollPosition(), 3) << "three notches down, three lines";
}

TEST_F(InputTest, DraggingPastTheEdgesScrolls)
{
    QStringList rows;
    // The first line is made of 300 letters so that the text is wider than the field; otherwise
    // there would be nothing to scroll sideways below.
    for (int i = 0; i < 200; ++i)
        rows << (i == 0 ? QString(300, QLatin1Char('w')) : QStringLiteral("line %1").arg(i));
    field->setText(rows.join(QLatin1Char('\r')));
    const int h = field->height();
    const int pitch = int(field->TextHeight());
    const auto dragTo = [this](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, field->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field.get(), &move);
    };
    QTest::mousePress(field.get(), Qt::LeftButton, {}, QPoint(10, 2 * pitch + 2));
    dragTo(QPoint(10, h + pitch / 2));
    EXPECT_EQ(field->ScrollPosition(), 0) << "within the first row below the edge: no scroll";
    ticks += 6;
    // Two full rows and a pixel below the edge give a scroll of 2. The distance sets the speed,
    // and the clock sets how often it happens.
    dragTo(QPoint(10, h + 2 * pitch + 1));
    EXPECT_EQ(field->ScrollPosition(), 2) << "a row per row of distance";
    dragTo(QPoint(10, h + 2 * pitch + 3));
    EXPECT_EQ(field->ScrollPosition(), 2) << "at most once in 6 ticks";
    ticks += 6;
    dragTo(QPoint(10, h + 2 * pitch + 3));
    EXPECT_EQ(field->ScrollPosition(), 4);
    EXPECT_EQ(field->LineNumAtCharPos(field->CaretPos()), 2) << "the press point stays the anchor";

    // The y of 10 is inside the field, so the vertical position is left alone. The clock is not
    // moved between these three drags, as sideways scrolling has no wait: 0 + 50, then 50 - 20 =
    // 30, then 30 - 100 cut off at 0.
    dragTo(QPoint(field->width() + 50, 10));
    EXPECT_EQ(field->ScrollPositionX(), 50) << "right of the field: at once by the overshoot";
    dragTo(QPoint(-20, 10));
    EXPECT_EQ(field->ScrollPositionX(), 30);
    dragTo(QPoint(-100, 10));
    EXPECT_EQ(field->ScrollPositionX(), 0) << "not below 0";
    QTest::mouseRelease(field.get(), Qt::LeftButton, {}, QPoint(10, 10));
}

TEST_F(InputTest, TheFoldStripOutlinesAndFoldsBlocks)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setDisplayLineNumbers(true);
    field->setEnableLineFoldings(true);
    field->HighlightBlocksOnMouseOverGutter = true;
    field->setIndentVisually(true);
    field->setText(QStringLiteral("<a>\rx\r</a>\rtail"));
    field->ReindentText();
    ASSERT_TRUE(highlightingDone());
    const qint64 row = field->TextHeight();
    // The fold strip is the right-hand edge of the gutter, so two pixels in from the gutter's
    // width hits it.
    const int strip = int(field->GutterWidth()) - 2;
    const auto moveTo = [this](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, field->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(field.get(), &move);
    };
    moveTo(QPoint(strip, int(row + row / 2)));
    ASSERT_TRUE(field->MouseOverBlock) << "the block of a line inside it";
    EXPECT_EQ(field->MouseOverBlock->value(QStringLiteral("startLine")).toLongLong(), 0);
    // The block covers rows 0 to 2. The outline stands out by 2 pixels above and below, so y is 0
    // - 2 and the height is three rows + 4.
    EXPECT_EQ(field->MouseOverBlock->value(QStringLiteral("y")).toLongLong(), -2);
    EXPECT_EQ(field->MouseOverBlock->value(QStringLiteral("h")).toLongLong(), 3 * row + 4);
    // The pointer is kept to compare identity: the moves that follow must leave the very same
    // object in place, not build an equal one.
    const std::shared_ptr<toolkit::Dictionary> shown = field->MouseOverBlock;
    moveTo(QPoint(strip, int(row / 2)));
    EXPECT_EQ(field->MouseOverBlock, shown) << "another line of the same block keeps the outline";
    moveTo(QPoint(strip, int(3 * row + row / 2)));
    EXPECT_EQ(field->MouseOverBlock, shown) << "a line in no block leaves it";
    moveTo(QPoint(int(field->GutterWidth()) + 20, int(row / 2)));
    EXPECT_FALSE(field->MouseOverBlock) << "the text takes it away";

    QTest::mouseClick(field.get(), Qt::LeftButton, {}, QPoint(strip, int(row / 2)));
    EXPECT_TRUE(field->lines().getLine(0)->folded) << "a press on the strip folds";
    EXPECT_FALSE(field->lines().getLine(1)->visible);
    EXPECT_TRUE(field->MouseOverBlock) << "and outlines the block at once";
    // The clock has not moved since the first press, yet the second one at the same point still
    // toggles the fold and is not treated as a double click.
    QTest::mouseClick(field.get(), Qt::LeftButton, {}, QPoint(strip, int(row / 2)));
    EXPECT_FALSE(field->lines().getLine(0)->folded) << "a second press unfolds";
    QWheelEvent wheel(QPointF(100, 10), field->mapToGlobal(QPointF(100, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field.get(), &wheel);
    EXPECT_FALSE(field->MouseOverBlock) << "the wheel takes it away";
}

// -- the Edit menu, the clipboard, drops -----------------------------------------------------------

namespace {

// An application object with an Edit menu of the five items.
struct EditMenuApp {
    EditMenuApp()
    {
        app.registerApplication();
        auto *edit = new toolkit::MenuItem(QStringLiteral("EditMenu"), QStringLiteral("Edit"));
        const char *names[][2] = {{"EditCut", "Cut"}, {"EditCopy", "Copy"}, {"EditPaste", "Paste"},
                                  {"EditClear", "Clear"}, {"EditSelectAll", "Select All"}};
        for (const auto &n : names)
            edit->append(new toolkit::MenuItem(QLatin1String(n[0]), QLatin1String(n[1])));
        bar.append(edit);
        app.setMenuBar(&bar);
    }
    // The name must be that of an item in the bar, since the result of the search is used without
    // a test.
    bool enabled(const char *name) const { return bar.find(QLatin1String(name))->enabled(); }

    // Declared before the application, so it is destroyed after it: the application holds a
    // pointer to this bar.
    toolkit::MenuItem bar;
    toolkit::Application app;
};

} // namespace

TEST_F(InputTest, TheEditMenuFollowsTheSelectionAndTheClipboard)
{
    EditMenuApp menus;
    field->setText(QString());
    menus.app.refreshMenuItems(field.get());
    EXPECT_FALSE(menus.enabled("EditCopy"));
    EXPECT_FALSE(menus.enabled("EditCut"));
    EXPECT_FALSE(menus.enabled("EditClear"));
    EXPECT_FALSE(menus.enabled("EditPaste")) << "no text on the clipboard";

    // U+0001 stands in the field's text for a NUL character, which is why the selection below is
    // laid across it.
    field->setText(QStringLiteral("abc") + QChar(1) + QStringLiteral("def"));
    menus.app.refreshMenuItems(field.get());
    EXPECT_TRUE(menus.enabled("EditSelectAll"));
    EXPECT_FALSE(menus.enabled("EditCopy"));
    platform::PasteboardContents before;
    before.setText(QStringLiteral("before"));
    board().provide(before);
    // The item is disabled, but the command is sent all the same. The field itself must then leave
    // the clipboard alone, whatever the menu shows.
    menus.app.dispatchMenuChoice(QStringLiteral("EditCopy"), field.get());
    EXPECT_EQ(board().text(), QStringLiteral("before")) << "Copy without a selection leaves the clipboard";

    // Offsets 2 to 4 are c, U+0001 and d. Cutting them leaves abef with the caret at 2, and the
    // paste there restores the seven characters.
    field->changeSelection(2, 3, false);
    menus.app.refreshMenuItems(field.get());
    EXPECT_TRUE(menus.enabled("EditCopy"));
    EXPECT_TRUE(menus.enabled("EditCut"));
    EXPECT_TRUE(menus.enabled("EditPaste"));
    EXPECT_TRUE(menus.app.dispatchMenuChoice(QStringLiteral("EditCopy"), field.get()));
    EXPECT_EQ(board().text(), QStringLiteral("c") + QChar(0) + QStringLiteral("d")) << "U+0001 leaves as NUL";
    EXPECT_TRUE(menus.app.dispatchMenuChoice(QStringLiteral("EditCut"), field.get()));
    EXPECT_EQ(field->Text(), QStringLiteral("abef"));
    EXPECT_TRUE(menus.app.dispatchMenuChoice(QStringLiteral("EditPaste"), field.get()));
    EXPECT_EQ(field->Text(), QStringLiteral("abc") + QChar(1) + QStringLiteral("def")) << "NUL comes back as U+0001";
    EXPECT_TRUE(menus.app.dispatchMenuChoice(QStringLiteral("EditSelectAll"), field.get()));
    EXPECT_EQ(field->SelLength(), 7);
    EXPECT_TRUE(menus.app.dispatchMenuChoice(QStringLiteral("EditClear"), field.get()));
    EXPECT_EQ(field->Text(), QString());
    field->Undo();
    EXPECT_EQ(field->Text().size(), 7) << "Clear is one undo step";
}

TEST_F(InputTest, TheContextualMenuCopiesTheEditItems)
{
    EditMenuApp menus;
    field->setText(QStringLiteral("hello world"));
    field->changeSelection(0, 5, false);
    QStringList shown;
    // The presenter notes the items with their state and returns the copied Copy item as the
    // user's choice, so that this one call checks both the content of the menu and what a choice
    // does.
    const auto presenter = toolkit::MenuItem::setPopupPresenter([&shown](toolkit::MenuItem &menu, const QPoint &) {
        toolkit::MenuItem *copy = nullptr;
        for (toolkit::MenuItem *item : menu.children()) {
            shown << (item->isSeparator() ? QStringLiteral("-")
                                           : item->name() + (item->enabled() ? QString() : QStringLiteral("(off)")));
            if (item->name() == QLatin1String("EditCopy"))
                copy = item;
        }
        return copy;
    });
    QTest::mouseClick(field.get(), Qt::RightButton, {}, pointOf(2));
    toolkit::MenuItem::setPopupPresenter(presenter);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("EditCut"), QStringLiteral("EditCopy"), QStringLiteral("EditPaste(off)"),
                                  QStringLiteral("EditClear"), QStringLiteral("-"), QStringLiteral("EditSelectAll")}));
    EXPECT_EQ(board().text(), QStringLiteral("hello")) << "the chosen copy ran the field's Copy";


    // A host that adds its own entry and lets the field go on: a separator before the Edit items.
    shown.clear();
    // The handler's result decides who finishes the menu: false lets the field add its Edit items
    // after the host's entry, true means that the menu is complete.
    field->events.ConstructContextualMenu = [](toolkit::MenuItem &base, int, int) {
        base.append(new toolkit::MenuItem(QStringLiteral("HostItem"), QStringLiteral("Host")));
        return false;
    };
    // This variable keeps the presenter that was replaced, not the recording one. It stays unused
    // until the end because the last right click still needs the recorder.
    const auto record = toolkit::MenuItem::setPopupPresenter([&shown](toolkit::MenuItem &menu, const QPoint &) {
        for (toolkit::MenuItem *item : menu.children())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->name());
        return nullptr;
    });
    QTest::mouseClick(field.get(), Qt::RightButton, {}, pointOf(2));
    EXPECT_EQ(shown.mid(0, 3), (QStringList{QStringLiteral("HostItem"), QStringLiteral("-"), QStringLiteral("EditCut")}));
    // A host that builds the whole menu gets no Edit items.
    shown.clear();
    field->events.ConstructContextualMenu = [](toolkit::MenuItem &base, int, int) {
        base.append(new toolkit::MenuItem(QStringLiteral("HostItem"), QStringLiteral("Host")));
        return true;
    };
    QTest::mouseClick(field.get(), Qt::RightButton, {}, pointOf(2));
    toolkit::MenuItem::setPopupPresenter(record);
    EXPECT_EQ(shown, QStringList{QStringLiteral("HostItem")});
}

namespace {

// Plays a drag on the desktop's events: enters the target at a point, moves there and drops.
int dropOnto(QWidget *target, QMimeData *mime, const QPoint &at, Qt::DropAction action = Qt::MoveAction)
{
    // Qt widgets expect an enter before moves and a drop, so all three are sent in that order.
    // Copy and move are both offered, and the drop then carries the one the caller picked.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(action);
    QApplication::sendEvent(target, &drop);
    // The result is the action that was asked for, whatever the target did with the drop. A drag
    // runner returns it to the source as the outcome of the drag.
    return toolkit::DragItem::actionOf(action);
}

} // namespace

TEST_F(InputTest, DraggedTextMovesWithinAFieldAndCopiesToAnother)
{
    const QString text = QStringLiteral("0123456789ABCdefghijklmnopqrstuvwxyz");
    struct Case {
        const char *name;
        TextPos dropAt;
        const char *after;
    };
    // ABC is 10 to 12. A drop at 20 refers to the text before the move; once the three characters
    // are gone the same place is 17, which is what the expected text shows. Drops from within the
    // selection up to its end, 13, must change nothing.
    const Case cases[] = {
        {"further on: inserted at 20 - 3", 20, "0123456789defghijABCklmnopqrstuvwxyz"},
        {"before it: inserted there", 2, "01ABC23456789defghijklmnopqrstuvwxyz"},
        {"onto itself: nothing", 11, "0123456789ABCdefghijklmnopqrstuvwxyz"},
        {"at its end: nothing", 13, "0123456789ABCdefghijklmnopqrstuvwxyz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(text);
        field->changeSelection(10, 3, false);
        ticks += 100;
        // The point is worked out before the drag starts, while the text is still in its first
        // layout.
        const QPoint target = pointOf(c.dropAt);
        const auto runner = toolkit::DragItem::setDragRunner([&](QMimeData *mime, QWidget *) {
            // The runner owns the data, and this frees it once the drop has been handled.
            const std::unique_ptr<QMimeData> owned(mime);
            return dropOnto(field.get(), mime, target);
        });
        // The press is inside the selection, so it does not place the caret but may start a drag
        // of the text. The move by 6 pixels sets that off, and the runner above plays the drop.
        drag(pointOf(11), pointOf(11) + QPoint(0, 6));
        toolkit::DragItem::setDragRunner(runner);
        EXPECT_EQ(field->Text(), QString::fromUtf8(c.after));
        if (field->Text() != text) {
            EXPECT_EQ(selected(), QStringLiteral("ABC")) << "the dropped text is selected";
            field->Undo();
            EXPECT_EQ(field->Text(), text) << "one Undo takes the move back";
        } else {
            EXPECT_FALSE(field->CanUndo()) << "no undo step";
        }
    }

    // Into another field: a copy, selected there; below the last line it lands at the end.
    auto other = makeField();
    other->setText(QStringLiteral("one\rtwo"));
    field->setText(text);
    field->changeSelection(10, 3, false);
    ticks += 100;
    const auto runner = toolkit::DragItem::setDragRunner([&](QMimeData *mime, QWidget *) {
        const std::unique_ptr<QMimeData> owned(mime);
        // Five rows down is below both lines of the other field, so the drop has no row of its own
        // to land on. The copy action leaves the source as it is.
        return dropOnto(other.get(), mime, QPoint(3, int(other->TextHeight() * 5)), Qt::CopyAction);
    });
    drag(pointOf(11), pointOf(11) + QPoint(0, 6));
    toolkit::DragItem::setDragRunner(runner);
    EXPECT_EQ(field->Text(), text) << "the source keeps its text";
    EXPECT_EQ(other->Text(), QStringLiteral("one\rtwoABC"));
    EXPECT_EQ(other->SelText(), QStringLiteral("ABC"));

    // Text from another program with CR LF endings, into a text with LF endings: stored with
    // LF, and exactly what was stored is selected.
    auto lf = makeField();
    lf->setText(QStringLiteral("one\ntwo"));
    QMimeData mime;
    mime.setText(QStringLiteral("X\r\nY\r\n"));
    // Six characters come in and four are stored. A selection measured by the incoming length
    // would be two too long.
    dropOnto(lf.get(), &mime, QPoint(3, int(lf->TextHeight() * 5)), Qt::CopyAction);
    EXPECT_EQ(lf->Text(), QStringLiteral("one\ntwoX\nY\n"));
    EXPECT_EQ(lf->SelText(), QStringLiteral("X\nY\n"));
}

// -- autocomplete ----------------------------------------------------------------------------------------

namespace {

// Plays the host's word list: it returns the words that begin with the last part of the prefix,
// without regard to case, and the longest beginning they share, or null when none fits.
// Customer.ab gives abcd and abce with abc in common.
AutocompleteOptionsPtr optionsFor(const QString &prefix)
{
    static const QStringList words = {QStringLiteral("foobar"), QStringLiteral("abcd"), QStringLiteral("abce"),
                                      QStringLiteral("xyz1"), QStringLiteral("xyz2"), QStringLiteral("END")};
    auto options = std::make_shared<AutocompleteOptions>();
    // Without a full stop lastIndexOf gives -1, so the part starts at 0 and is the whole prefix.
    const QString component = prefix.mid(prefix.lastIndexOf(QLatin1Char('.')) + 1);
    for (const QString &w : words) {
        if (w.startsWith(component, Qt::CaseInsensitive))
            options->Options << w;
    }
    if (options->Options.isEmpty())
        return nullptr;
    // The first word is shortened from its end until each word starts with it. The loop comes to
    // an end at the latest with the empty string, with which every string starts.
    QString common = options->Options.first();
    for (const QString &w : options->Options) {
        while (!w.startsWith(common, Qt::CaseInsensitive))
            common.chop(1);
    }
    options->LongestCommonPrefix = common;
    return options;
}

} // namespace

TEST_F(InputTest, TheLookupTakesTheWordAroundTheCaret)
{
    QStringList asked;
    field->events.AutocompleteOptionsForPrefix = [&asked](const QString &prefix) {
        asked << prefix;
        return optionsFor(prefix);
    };
    field->setText(QStringLiteral("Customer.ab x . "));
    // Customer.ab covers 0 to 10, so 11 is right behind it. The prefix takes in the part before
    // the full stop, while the path component is what follows it.
    field->changeSelection(11, 0, false);
    ASSERT_TRUE(field->fetchAutocompleteOptions());
    EXPECT_EQ(field->CurrentAutocompleteOptions()->Prefix, QStringLiteral("Customer.ab"));
    EXPECT_EQ(field->CurrentAutocompleteOptions()->CurrentPathComponent, QStringLiteral("ab"));
    field->changeSelection(3, 0, false);
    EXPECT_TRUE(field->fetchAutocompleteOptions());
    EXPECT_EQ(asked.last(), QStringLiteral("Customer.ab")) << "the part after the caret counts too";
    const qsizetype before = asked.size();
    // Offset 12 is just before the x. The word ahead of the caret does not count as begun, so
    // there is nothing to complete.
    field->changeSelection(12, 0, false);
    EXPECT_FALSE(field->fetchAutocompleteOptions()) << "a caret at the word's start";
    field->changeSelection(15, 0, false);
    EXPECT_FALSE(field->fetchAutocompleteOptions()) << "a lone full stop";
    EXPECT_EQ(asked.size(), before) << "neither asks the host";
    field->changeSelection(0, 0, false);
    field->setText(QStringLiteral("qq"));
    field->changeSelection(2, 0, false);
    EXPECT_FALSE(field->fetchAutocompleteOptions()) << "no candidates";
    // A failed lookup also drops the options of the one before, so the field cannot go on offering
    // words for text that is gone.
    EXPECT_EQ(field->CurrentAutocompleteOptions(), nullptr);
}

TEST_F(InputTest, TheGreyCompletionAndTheTriggerKey)
{
    field->EnableAutocomplete = true;
    field->events.AutocompleteOptionsForPrefix = [](const QString &prefix) { return optionsFor(prefix); };
    field->events.ShouldTriggerAutocomplete = [](const QString &key, bool found) {
        return key == QStringLiteral("\t") && found;
    };
    int moved = 0;
    // The handler gets the position by reference and may change it. It is counted here to show
    // that it runs once for the pop-up, and its false does not keep the window from opening.
    field->events.ShouldDisplaySuggestionWindowAtPos = [&moved](int &, int &) {
        ++moved;
        return false;
    };
    field->setText(QString());
    type(QStringLiteral("foo"));
    EXPECT_EQ(field->TrailingSuggestion(), QStringLiteral("bar"));
    field->AutocompleteAppliesStandardCase = false;
    key(Qt::Key_Tab);
    EXPECT_EQ(field->Text(), QStringLiteral("foobar"));
    EXPECT_EQ(field->CurrentSuggestionWindow(), nullptr) << "no pop-up for one candidate";

    // Two words fit, with abc in common. The grey text is the c beyond the two typed letters, and
    // the ellipsis (U+2026) says that the choice is still open.
    type(QStringLiteral(" AB"));
    EXPECT_EQ(field->TrailingSuggestion(), QStringLiteral("c") + QChar(0x2026));
    field->AutocompleteAppliesStandardCase = true;
    key(Qt::Key_Tab);
    EXPECT_EQ(field->Text(), QStringLiteral("foobar abc")) << "the typed part takes the option's spelling";

    type(QStringLiteral(" xy"));
    EXPECT_EQ(field->TrailingSuggestion(), QStringLiteral("z") + QChar(0x2026));
    type(QStringLiteral("z"));
    EXPECT_EQ(field->TrailingSuggestion(), QString(QChar(0x2026))) << "nothing in common beyond what is typed";
    // The common part xyz is already typed, so the key has nothing to insert and opens the list
    // instead.
    key(Qt::Key_Tab);
    ASSERT_NE(field->CurrentSuggestionWindow(), nullptr) << "the pop-up opens";
    EXPECT_EQ(moved, 1);
    // A guarded pointer, because the window is deleted later than the field lets go of it; the
    // test waits for that at its end.
    QPointer<SuggestionWindow> popup = field->CurrentSuggestionWindow();
    popup->optionList_KeyDown(QStringLiteral("2"));
    EXPECT_TRUE(field->Text().endsWith(QStringLiteral("xyz2"))) << "a key in the list is typed in the field";
    // The 2 has already been typed by way of the list. The chosen word replaces what stands there,
    // so the text ends in xyz2 and not in a doubled part.
    popup->submit(QStringLiteral("xyz2"));
    EXPECT_EQ(field->CurrentSuggestionWindow(), nullptr);
    EXPECT_TRUE(field->Text().endsWith(QStringLiteral(" xyz2")));

    // Inside a line: no grey text; the trigger key opens the pop-up even for one candidate.
    field->setText(QStringLiteral("foo rest"));
    field->changeSelection(3, 0, false);
    EXPECT_EQ(field->TrailingSuggestion(), QString());
    key(Qt::Key_Tab);
    ASSERT_NE(field->CurrentSuggestionWindow(), nullptr);
    field->CurrentSuggestionWindow()->cancel(true);
    EXPECT_EQ(field->CurrentSuggestionWindow(), nullptr);
    EXPECT_EQ(field->Text(), QStringLiteral("foo rest")) << "Escape changes nothing";
    // The deletion of the first pop-up needs the event loop, which this check keeps running until
    // the pointer is null.
    QTRY_VERIFY(popup.isNull());
}

TEST_F(InputTest, TheNextPlaceholderWrapsAround)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition(QStringLiteral("<placeholders>\\$\\{(\\w+)\\}</placeholders>")));
    field->setText(QStringLiteral("${a} x\ry ${b}\rz"));
    ASSERT_TRUE(highlightingDone());
    QStringList labels;
    field->events.PlaceholderSelected = [&labels](const QString &label, LineIndex, const TextLinePtr &,
                                                  const TextPlaceholderPtr &, bool) { labels << label; };
    // The first placeholder starts at 0, exactly at the caret. The search goes on past it and over
    // the line ending to the one at 9, so that repeated calls move forward and do not stick at one
    // place.
    field->changeSelection(0, 0, false);
    field->SelectNextPlaceholder();
    EXPECT_EQ(selected(), QStringLiteral("${b}")) << "one that begins at the caret is passed over";
    field->changeSelection(field->TextLength(), 0, false);
    field->SelectNextPlaceholder();
    EXPECT_EQ(selected(), QStringLiteral("${a}")) << "wrapped to the start";
    // The handler gets the word inside the braces as the label, while the selection covers the
    // whole placeholder.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}
