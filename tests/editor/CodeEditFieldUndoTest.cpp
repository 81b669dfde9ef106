// Undo and redo in the field: steps grouped by event id, what an undo gives back (text, gutter
// icons, caret), the events after a step, and the dirty count's rules, including the clean point
// that a new edit after undoing past it loses.
#include "FieldTestSupport.h"

#include "toolkit/Picture.h"

using namespace fieldtest;

// Drives a fixture's field through edits, undos and redos and checks what is left: the text, the
// dirty and undo flags, line marks and the logged events. The tests begin with setText, which
// starts the history afresh, and then set CurrentEventID where grouping matters: edits sharing a
// nonzero id form one step, while 0 makes each edit its own. Where events are checked,
// recordEvents comes after the preparing edits, so the log holds just the step under test.
TEST_F(FieldTest, TheDirtyCountFollowsTheCleanPoint)
{
    // Steps: "e" an edit of its own (a new group), "u" undo, "r" redo, "s" save point (the count's
    // reset, as Save and ResetUndoDirtyFlag make it), "R" ResetUndo.
    struct Case {
        const char *name;
        const char *steps;
        bool dirty;
        bool canUndo;
    };
    // In "esueu" the save point is at "text+". The undo steps behind it and the new edit discards
    // the redo step that led there, so the last undo, back at "text" with nothing left to undo,
    // still leaves the field dirty.
    const Case cases[] = {
        {"nothing done", "", false, false},
        {"one edit", "e", true, true},
        {"edit and undo", "eu", false, false},
        {"saved after an edit", "es", false, true},
        {"saved, undone", "esu", true, false},
        {"saved, undone, redone", "esur", false, true},
        {"saved, edited, undone", "eseu", false, true},
        {"saved, undone, edited anew", "esue", true, true},
        {"saved, undone twice, edited anew", "eesuue", true, true},
        {"saved, undone, edited, undone", "esueu", true, false},
        {"after ResetUndo", "eeR", false, false},
        {"clean again after ResetUndo", "esueR", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left behind; otherwise its undo steps and dirty state would
        // leak into this one.
        field->setText(QStringLiteral("text"));
        for (const char *step = c.steps; *step; ++step) {
            switch (*step) {
            case 'e':
                field->CurrentEventID = 0; // each edit a step of its own
                field->Insert(field->TextLength(), QStringLiteral("+"));
                break;
            case 'u':
                field->Undo();
                break;
            case 'r':
                field->Redo();
                break;
            case 's':
                field->ResetUndoDirtyFlag();
                break;
            case 'R':
                field->ResetUndo();
                break;
            }
        }
        EXPECT_EQ(field->IsDirty(), c.dirty);
        EXPECT_EQ(field->CanUndo(), c.canUndo);
    }
}

TEST_F(FieldTest, EditsOfOneGroupAreUndoneAndRedoneTogether)
{
    field->setText(QStringLiteral("ab"));
    field->CurrentEventID = 500; // a word typed as one group
    field->Insert(2, QStringLiteral("c"));
    field->Insert(3, QStringLiteral("d"));
    // Takes the "d" out again, so the group mixes inserts with a deletion: "abcd", "abc", then
    // "abce". One undo must reverse all four edits, last one first.
    field->private_remove(3, 1, true);
    field->Insert(3, QStringLiteral("e"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("ab"));
    EXPECT_FALSE(field->CanUndo());
    field->Redo();
    EXPECT_EQ(field->Text(), QStringLiteral("abce"));

    field->CurrentEventID = 0; // without a group every edit is a step
    field->Insert(0, QStringLiteral("1"));
    field->Insert(0, QStringLiteral("2"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("1abce"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abce"));
}

TEST_F(FieldTest, TwoGroupsOpenedWithinOneTickStayTwoSteps)
{
    field->setText(QStringLiteral("x"));
    // If the group id were the bare tick, both replacements would share it and one undo would give
    // "x" instead of "ax".
    field->setSelText(QStringLiteral("a")); // both in tick 1000
    field->setSelText(QStringLiteral("b"));
    EXPECT_EQ(field->Text(), QStringLiteral("abx"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("ax"));
}

TEST_F(FieldTest, UndoGivesBackTheTextTheIconsAndTheCaret)
{
    field->setText(QStringLiteral("one\rtwo\rthree"));
    auto icon = std::make_shared<toolkit::Picture>(4, 4, 32);
    field->setLineIcon(1, icon);
    field->setSelStart(5);
    field->setSelLength(5); // "wo\rth"
    field->setSelText(QStringLiteral("X"));
    EXPECT_EQ(field->Text(), QStringLiteral("one\rtXree"));
    recordEvents();
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("one\rtwo\rthree"));
    EXPECT_EQ(field->LineIcon(1), icon);
    EXPECT_EQ(field->CaretPos(), 5);
    // The caret's line is logged from 1 and its column from 0: offset 5 is one past the line start
    // at 4, hence 2:1.
    EXPECT_EQ(log, (QStringList{"SelChanged 2:1 (0)", "TextChanged"})) << "the events come once, after the step";
}

TEST_F(FieldTest, UndoWithNothingToUndoStillReports)
{
    field->setText(QStringLiteral("abc"));
    recordEvents();
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    EXPECT_EQ(log, (QStringList{"SelChanged 1:0 (0)", "TextChanged"}));
    EXPECT_TRUE(field->RedrawRequested());
}

TEST_F(FieldTest, RedoOfADeletionReportsTheRemovalWhileItRuns)
{
    field->setText(QStringLiteral("abc"));
    field->setSelStart(3);
    field->private_remove(2, 1, true);
    field->Undo();
    recordEvents();
    field->Redo();
    // The first two events come from the removal itself, the last two are the pair that closes a
    // step, as after an undo.
    EXPECT_EQ(log, (QStringList{"TextRemoved 2 'c'", "TextChanged", "SelChanged 1:2 (0)", "TextChanged"}));
}

TEST_F(FieldTest, AnUndoBackToTheCleanPointClearsTheChangedLineMarks)
{
    field->setText(QStringLiteral("a\rb"));
    // Makes the present text the clean point the undo below returns to.
    field->ResetUndo();
    field->Insert(0, QStringLiteral("x"));
    EXPECT_TRUE(field->lines().getLine(0)->isDirty);
    field->Undo();
    EXPECT_FALSE(field->lines().getLine(0)->isDirty);
}

TEST_F(FieldTest, AReadOnlyFieldKeepsItsHistoryInStepWithItsText)
{
    field->setText(QStringLiteral("abc"));
    field->Insert(0, QStringLiteral("x"));
    field->setReadOnly(true);
    // The refused undo must leave its step on the stack, or the second one would find nothing and
    // the text would stay "xabc".
    field->Undo();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->Text(), QStringLiteral("xabc"));
    field->setReadOnly(false);
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
}

TEST_F(FieldTest, DisabledUndoRecordsNothing)
{
    field->setText(QStringLiteral("abc"));
    field->DisableUndoHandling();
    field->Insert(0, QStringLiteral("x"));
    // The history is empty after setText, so only a recorded insert could make this true.
    EXPECT_FALSE(field->CanUndo());
    EXPECT_FALSE(field->CanRedo());
}
