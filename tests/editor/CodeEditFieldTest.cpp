// The editor field as a control: its defaults before and after opening, what its property
// setters do, the repaint-suppression count and the request marks, its measured metrics, the
// components made on first use, the line queries, and its life cycle and focus.
#include "FieldTestSupport.h"

#include "editor/GapBuffer.h"
#include "editor/ModifiedLineRangeManager.h"
#include "toolkit/Picture.h"
#include "toolkit/Thread.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>

using namespace fieldtest;

namespace {

// The mask drops the alpha byte that QColor::rgb() puts on top, because the field's colours are
// compared as plain 0xRRGGBB. A highlight of 0xFF3399FF becomes 0x3399FF; with the alpha left in,
// the comparisons below would fail.
QRgb systemHighlight()
{
    return QGuiApplication::palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
}

} // namespace

// Builds a bare field instead of using the fixture, since raiseOpen() changes several of these
// values and the state before it has to be seen.
TEST(CodeEditFieldDefaults, AFreshFieldHasTheDefaultsOfItsDataModel)
{
    CodeEditField field;
    EXPECT_EQ(field.TabWidth(), 4);
    EXPECT_EQ(field.IndentPixels, 16);
    EXPECT_EQ(field.RightScrollMargin, 150);
    EXPECT_EQ(field.LineNumbersTextFont(), QStringLiteral("System"));
    EXPECT_EQ(field.LineNumbersTextSize(), 9);
    EXPECT_EQ(field.DirtyLinesColor(), QRgb(0xFF9999));
    EXPECT_EQ(field.BracketHighlightColor, QRgb(0xFFFF00));
    EXPECT_TRUE(field.ThickInsertionPoint());
    EXPECT_TRUE(field.AutoIndentNewLines);
    EXPECT_TRUE(field.HighlightMatchingBrackets);
    EXPECT_TRUE(field.ClearHighlightedRangesOnTextChange);
    EXPECT_TRUE(field.AutocompleteAppliesStandardCase);
    EXPECT_FALSE(field.EnableAutocomplete);
    EXPECT_TRUE(field.IgnoreRepaint()) << "the constructor raises the suppression once";
    // An empty font name and a size of 0 mean that nothing was chosen yet; raiseOpen() replaces
    // them, as the next test shows.
    EXPECT_EQ(field.TextFont(), QString());
    EXPECT_EQ(field.TextSize(), 0);
    EXPECT_EQ(field.SyntaxDefinition(), nullptr);
    EXPECT_EQ(field.TextLength(), 0);
}

// Opens two fields, one left alone and one whose Open handler sets font, size and selection
// colour. The handler's values must outlive raiseOpen(), so the defaults may only fill what is
// still unset: size 0 becomes 12, while 10 stays 10.
TEST(CodeEditFieldDefaults, OpeningFillsInWhatTheHostLeftUnset)
{
    CodeEditField unset;
    unset.raiseOpen();
    EXPECT_EQ(unset.TextFont(), QStringLiteral("System"));
    EXPECT_EQ(unset.TextSize(), 12);
    EXPECT_EQ(unset.TextSelectionColor(), systemHighlight());
    EXPECT_FALSE(unset.IgnoreRepaint()) << "the opening ends the constructor's level of suppression";

    CodeEditField set;
    set.events.Open = [&set] {
        set.setTextFont(QStringLiteral("Monaco"));
        set.setTextSize(10);
        set.setTextSelectionColor(0x123456);
    };
    set.raiseOpen();
    EXPECT_EQ(set.TextFont(), QStringLiteral("Monaco"));
    EXPECT_EQ(set.TextSize(), 10);
    EXPECT_EQ(set.TextSelectionColor(), QRgb(0x123456));
}

TEST_F(FieldTest, PropertySettersRepaintAsTheirTableSays)
{
    // Both marks are cleared by hand first, so that what is found afterwards can only come from
    // the setter under test.
    field->invalidLines().clear();
    field->fullRefresh = false;
    field->setBackColor(field->BackColor()); // an unchanged value still repaints all
    EXPECT_TRUE(field->fullRefresh);
    // A request for everything also leaves a negative key in the line marks; here it is -1.
    EXPECT_TRUE(field->invalidLines().contains(-1));

    field->setTextSelectionColor(0);
    // Setting 0 selects the system highlight, so black cannot be had as a selection colour through
    // this setter.
    EXPECT_EQ(field->TextSelectionColor(), systemHighlight()) << "0 never reads back";

    field->setText(QStringLiteral("a\rb\rc"));
    field->setReadOnly(false);
    field->setSelStart(1); // an empty selection in an editable field: the caret blinks
    field->setReadOnly(true);
    // The caret is moved again after the switch to read-only, because placing an empty selection
    // is what would otherwise start the blinking.
    field->setSelStart(2);
    EXPECT_FALSE(field->blinking()) << "a read-only field never blinks";
}

TEST_F(FieldTest, SettingIndentVisuallyToItsValueDoesNotReindent)
{
    field->setSyntaxDefinition(std::make_shared<HighlightDefinition>());
    field->setText(QStringLiteral("a\r b"));
    // Read after setText(), so the id can differ below only if setIndentVisually() itself started
    // an edit.
    const qint64 id = field->CurrentEventID;
    field->setIndentVisually(false); // unchanged: nothing
    EXPECT_EQ(field->CurrentEventID, id);
    field->setIndentVisually(true); // changed: the whole text, one undo group
    EXPECT_GT(field->CurrentEventID, 0);
    EXPECT_EQ(field->Text(), QStringLiteral("a\rb")) << "visual indentation drops the leading blanks";
}

// -- repaint requests ------------------------------------------------------------------------------

TEST_F(FieldTest, IgnoreRepaintIsANestingCount)
{
    // Each true adds a level and each false takes one away, but not below 0. Redraw lets a request
    // through at level 0, or when forced, which also takes one level away.
    struct Case {
        const char *name;
        QList<bool> sets; // assignments after the count was brought to 0
        bool force;
        bool requested;   // Redraw let the request through
        bool ignoringAfter;
    };
    // In the third case the count goes 0, 0, 1, so the request is held; a count that sank to -1
    // would end at 0 and let it through. In the fourth case it goes 0, 1, 2, and the forced Redraw
    // passes while lowering it to 1, so the field is still ignoring afterwards.
    const Case cases[] = {
        {"true twice, false once", {true, true, false}, false, false, true},
        {"true twice, false twice", {true, true, false, false}, false, true, false},
        {"false at 0 stays 0, then true", {false, true}, false, false, true},
        {"forced at depth 2 lowers by one", {true, true}, true, true, true},
        {"nothing held", {}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one field and some leave levels behind (the first ends at 1), so the
        // count has to return to 0 before each.
        field->ForceHonorRepaint();
        for (bool on : c.sets)
            field->setIgnoreRepaint(on);
        // Must come before the Redraw under test, or a mark left by an earlier case would pass for
        // a new request.
        field->grab(); // a paint pass clears the request marks
        EXPECT_FALSE(field->RedrawRequested());
        field->Redraw(c.force);
        EXPECT_EQ(field->RedrawRequested(), c.requested);
        EXPECT_EQ(field->IgnoreRepaint(), c.ignoringAfter);
    }
}

TEST(CodeEditFieldRepaint, NothingIsRequestedBeforeTheFieldOpensAndEverythingAfter)
{
    // No host lowers the suppression here: the field's own opening must.
    CodeEditField field;
    // The constructor's level is still in force, so this request is refused and leaves no mark.
    field.Redraw(false);
    EXPECT_FALSE(field.RedrawRequested());
    field.raiseOpen();
    field.grab(); // a paint pass clears the request marks
    field.Redraw(false);
    EXPECT_TRUE(field.RedrawRequested());

    // A host that also lowers it by hand, as hosts once had to, leaves batches working.
    field.setIgnoreRepaint(false);
    // The extra false just before found the count at 0 and left it there, so this true makes it 1
    // and the batch holds. Had the count gone negative, the batch would hold nothing back.
    field.setIgnoreRepaint(true);
    field.grab();
    field.Redraw(false);
    EXPECT_FALSE(field.RedrawRequested()) << "a batch still holds requests back";
    field.setIgnoreRepaint(false);
    field.Redraw(false);
    EXPECT_TRUE(field.RedrawRequested());
}

TEST_F(FieldTest, InvalidatingANegativeLineAsksForEverything)
{
    field->invalidLines().clear();
    field->fullRefresh = false;
    field->InvalidateLine(-5);
    EXPECT_TRUE(field->fullRefresh);
    // value() answers false for a missing key, so this proves both that the mark exists and that
    // it is set. The key is the number as given, not a common -1.
    EXPECT_TRUE(field->invalidLines().value(-5));
    field->InvalidateLine(3);
    EXPECT_TRUE(field->invalidLines().value(3));
}

TEST_F(FieldTest, MarksPastAFewScreenfulsAskForEverythingInsteadOfGrowingWithTheText)
{
    field->invalidLines().clear();
    field->fullRefresh = false;
    for (LineIndex line = 0; line < 4096; ++line)
        field->InvalidateLine(line);
    EXPECT_FALSE(field->fullRefresh) << "a few screenfuls are still repainted row by row";
    EXPECT_EQ(field->invalidLines().size(), 4096);
    // Unbounded, this loop would leave 300000 marks. Older ones may be dropped once fullRefresh is
    // set, because the full repaint covers their lines.
    for (LineIndex line = 4096; line < 300000; ++line)
        field->InvalidateLine(line);
    EXPECT_TRUE(field->fullRefresh);
    EXPECT_LE(field->invalidLines().size(), 4096);
    EXPECT_TRUE(field->invalidLines().value(299999)) << "the last mark is kept";
}

TEST_F(FieldTest, RequestsFromTheHighlighterThreadShareOneTimer)
{
    field->show();
    int paints = 0;
    field->events.PaintOver = [&paints](toolkit::Graphics &, int) { ++paints; };
    // Showing the field paints it by itself; that paint must be over before the counter is reset,
    // or it would be counted with the thread's requests.
    ASSERT_TRUE(qbtest::spinUntil([&paints] { return paints > 0; })); // the first paint after showing
    paints = 0;
    toolkit::Thread thread;
    thread.setBody([this] {
        for (int i = 0; i < 5; ++i)
            field->Redraw(false);
    });
    thread.Run();
    // Waits for both the end of the thread and a paint, so all five requests have been made before
    // the count is judged.
    ASSERT_TRUE(qbtest::spinUntil([&] { return !thread.isRunning() && paints > 0; }));
    qbtest::spinUntil([] { return false; }, 20); // a second paint would come now
    EXPECT_EQ(paints, 1) << "five requests before the timer fired, one paint";
    // The caret blinker is a toolkit::Timer child too, so the period of 0 picks out the repaint
    // timer. More than one would mean that requests had each made their own.
    const auto timers = field->findChildren<toolkit::Timer *>();
    EXPECT_EQ(std::count_if(timers.begin(), timers.end(), [](toolkit::Timer *t) { return t->period() == 0; }), 1);
}

// -- metrics ---------------------------------------------------------------------------------------------

TEST_F(FieldTest, TextHeightIsTheFontsLineHeightPlusOne)
{
    EXPECT_EQ(field->TextHeight(), qint64(fontMetrics().height()) + 1);
    field->setTextHeight(0);
    EXPECT_EQ(field->TextHeight(), qint64(fontMetrics().height()) + 1) << "0 measures again";
}

TEST_F(FieldTest, MaxVisibleLinesIsWhatFitsButNotMoreThanTheLines)
{
    // The field is made six and a half rows high, and the half row must not count. With a pitch of
    // 16 that is 96 + 8 = 104 pixels, which gives 6. Three lines give 3, and the 50 lines of the
    // second text give 6.
    const qint64 pitch = field->TextHeight();
    field->resize(200, int(pitch * 6 + pitch / 2));
    field->setText(QStringLiteral("1\r2\r3"));
    EXPECT_EQ(field->MaxVisibleLines(), 3);
    field->setText(QString(QStringLiteral("x\r")).repeated(49) + QStringLiteral("x"));
    EXPECT_EQ(field->MaxVisibleLines(), 6);
}

TEST_F(FieldTest, TheGutterIsMeasuredFromTheLineCount)
{
    EXPECT_EQ(field->GutterWidth(), 0) << "no line numbers, no gutter";
    field->setDisplayLineNumbers(true);
    // Eight repeats and the last x make 9 lines; nine repeats below make 10, the first count that
    // needs two digits.
    field->setText(QString(QStringLiteral("x\r")).repeated(8) + QStringLiteral("x"));
    const qint64 nine = field->GutterWidth();
    field->setText(QString(QStringLiteral("x\r")).repeated(9) + QStringLiteral("x"));
    const qint64 ten = field->GutterWidth();
    EXPECT_GT(ten, nine) << "a second digit widens the gutter once the line count changed";
    field->setEnableLineFoldings(true);
    EXPECT_EQ(field->GutterWidth(), ten + CodeEditField::BlockStartImage()->Width() + 2);
    EXPECT_EQ(field->FoldingOffset(), CodeEditField::BlockStartImage()->Width() + 2);
    field->setDisplayLineNumbers(false);
    // Foldings are still enabled here, yet the gutter is 0: the folding column takes room only
    // beside line numbers.
    EXPECT_EQ(field->GutterWidth(), 0);
}

TEST_F(FieldTest, FontAndTabChangesMeasureTheLongestLineAgain)
{
    // The longest line begins with a tab, so that the tab width as well as the font size changes
    // its measured length.
    field->setText(QStringLiteral("short\r\tthe longest line of them all\rmid"));
    QList<float> reported;
    // Connected after setText(), so the list holds only the reports caused by the setters below,
    // one for each real change.
    field->events.MaxLineLengthChanged = [&reported](float pixels) { reported.append(pixels); };
    const float before = field->lastLongestLinePixels;
    EXPECT_GT(before, 0);
    field->setTabWidth(12);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_GT(reported.last(), before) << "a wider tab widens the line";
    field->setTextSize(24);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_GT(reported.last(), reported.first());
    field->setTextSize(24); // unchanged: nothing
    EXPECT_EQ(reported.size(), 2);
    field->setTabWidth(0);
    EXPECT_EQ(field->TabWidth(), 1) << "a tab is at least one column";
}

TEST_F(FieldTest, SameFontInOtherLettersChangesNothing)
{
    const qint64 height = field->TextHeight();
    // Font names are compared without regard to case, and the spelling already stored is kept.
    field->setTextFont(FontName.toUpper());
    EXPECT_EQ(field->TextFont(), FontName);
    EXPECT_EQ(field->TextHeight(), height);
}

// -- components and line queries -----------------------------------------------------------------------

TEST(CodeEditFieldComponents, ReadingTheLinesMakesStorageAndBlinker)
{
    CodeEditField field;
    // Must be checked before lines() is called, because that first read creates the storage and
    // with it the blinker.
    EXPECT_TRUE(field.findChildren<toolkit::Timer *>().isEmpty());
    EXPECT_EQ(field.lines().Count(), 0);
    EXPECT_EQ(field.findChildren<toolkit::Timer *>().size(), 1) << "the caret blinker comes with the storage";
    EXPECT_EQ(field.VisibleLineRange().Offset(), 0);
    EXPECT_EQ(field.VisibleLineRange().Length(), 0);
    EXPECT_TRUE(field.BookmarkTable().isEmpty());
    EXPECT_TRUE(field.UndoMgr().Enabled());
    EXPECT_EQ(field.modifiedLines().RangeCount(), 0);
}

TEST_F(FieldTest, LineQueriesAnswerEmptyValuesOutsideTheLines)
{
    EXPECT_EQ(field->LineNumAtCharPos(0), 0) << "even for an empty field";
    field->setText(QStringLiteral("ab\rcd\r"));
    // The closing CR opens an empty third line, so valid line numbers are 0 to 2 and 3 is the
    // first one outside.
    EXPECT_EQ(field->LineCount(), 3);
    EXPECT_EQ(field->LineDelimiter(), QStringLiteral("\r"));
    EXPECT_EQ(field->LineOffset(1), 3);
    EXPECT_EQ(field->LineOffset(-1), 0);
    EXPECT_EQ(field->LineOffset(3), 0);
    EXPECT_EQ(field->CharPosAtLineNum(-1), -1);
    EXPECT_EQ(field->CharPosAtLineNum(3), -1);
    EXPECT_EQ(field->LineNumAtCharPos(4), 1);
    EXPECT_FALSE(field->LineHasBookmark(-7));
    EXPECT_EQ(field->LineIcon(-1), nullptr);
    EXPECT_EQ(field->LineIcon(3), nullptr);

    auto icon = std::make_shared<toolkit::Picture>(4, 4, 32);
    field->setLineIcon(3, icon); // out of range: nothing
    field->setLineIcon(1, icon);
    EXPECT_EQ(field->LineIcon(1), icon);
    field->setLineIcon(1, nullptr);
    EXPECT_EQ(field->LineIcon(1), nullptr);
}

TEST_F(FieldTest, SelectionPropertiesCollapseOrExtend)
{
    field->setText(QStringLiteral("0123456789"));
    // The start has to be set before the length, since setting the start collapses the selection.
    field->setSelStart(2);
    field->setSelLength(5);
    EXPECT_EQ(field->SelStart(), 2);
    EXPECT_EQ(field->SelLength(), 5);
    field->setSelStart(3); // after the length: the length is lost
    EXPECT_EQ(field->SelLength(), 0);

    recordEvents();
    field->setCaretPos(3); // its current value: no event
    EXPECT_TRUE(log.isEmpty());
    field->setCaretPos(4);
    EXPECT_EQ(log, QStringList{"SelChanged 1:4 (0)"});
}

// -- life cycle and focus ----------------------------------------------------------------------------------

TEST_F(FieldTest, ClosingForgetsTheFocusedFieldOnlyForItself)
{
    // The focused field is one value shared by all fields, so a second field is needed to show
    // that closing clears it only when it names the closing field.
    auto other = makeField();
    field->setText(QStringLiteral("a"));
    field->Event_GotFocus();
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), field.get());
    other->raiseClose();
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), field.get()) << "another field's closing leaves it";
    bool closed = false;
    field->events.Close = [&closed] { closed = true; };
    field->raiseClose();
    EXPECT_TRUE(closed);
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
    EXPECT_FALSE(field->HighLighterTaskBusy());
}

TEST_F(FieldTest, GainingTheFocusWithASelectionDoesNotBlink)
{
    field->setText(QStringLiteral("abcdef"));
    field->setSelStart(1);
    field->setSelLength(3);
    field->Event_GotFocus();
    EXPECT_FALSE(field->blinking());
    // The focus is already held, so the change to an empty selection alone must start the caret;
    // no second focus event follows.
    field->setSelLength(0); // collapsing the selection starts it
    EXPECT_TRUE(field->blinking());
    field->loseFocus();
    EXPECT_FALSE(field->blinking());
}

TEST_F(FieldTest, LosingTheFocusEndsTheUndoGroup)
{
    field->setText(QStringLiteral("abc"));
    // An arbitrary nonzero id stands for an open undo group. Losing the focus sets it to 0, so
    // later edits do not join that group.
    field->CurrentEventID = 77;
    bool lost = false;
    field->events.LostFocus = [&lost] { lost = true; };
    field->loseFocus();
    EXPECT_TRUE(lost);
    EXPECT_EQ(field->CurrentEventID, 0);
    EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus) << "opening let the field take the focus";
}
