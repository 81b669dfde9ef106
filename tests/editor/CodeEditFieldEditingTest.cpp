// The field's edit paths: line endings converted on the way in, the events and their order,
// what the delete path refuses, read-only fields, the selection that an edit keeps, the whole
// text with its folding switch and its undo record, pieces of the text, pasting and saving.
#include "FieldTestSupport.h"

#include "editor/GapBuffer.h"
#include "editor/UndoableReplace.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardDouble.h"
#include "toolkit/FolderItem.h"
#include "toolkit/TextStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace fieldtest;

// Each case starts from "a\rb", whose ending is CR, and inserts between "a" and that ending. Both
// the text and its undo record must hold the converted form, because a redo that used the raw text
// would bring foreign endings back.
TEST_F(FieldTest, InsertedTextTakesTheLineEndingOfTheText)
{
    struct Case {
        const char *name;
        QString inserted;
        QString stored;
    };
    // CR LF counts as one ending, and so does a lone LF, a lone CR or the character 3. The pair is
    // recognised in that order alone: LF followed by CR gives two endings.
    const Case cases[] = {
        {"CR LF", QStringLiteral("1\r\n2"), QStringLiteral("1\r2")},
        {"LF", QStringLiteral("1\n2\n"), QStringLiteral("1\r2\r")},
        {"mixed", QStringLiteral("1\r\n2\n3\r4"), QStringLiteral("1\r2\r3\r4")},
        {"ETX", QStringLiteral("1") + QChar(3) + QStringLiteral("2"), QStringLiteral("1\r2")},
        {"LF then CR stays two endings", QStringLiteral("\n\r"), QStringLiteral("\r\r")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QStringLiteral("a\rb"));
        field->Insert(1, c.inserted);
        EXPECT_EQ(field->Text(), QStringLiteral("a") + c.stored + QStringLiteral("\rb"));
        // The cast gives null if the last record is of another kind, so the assertion has to come
        // before the record is read.
        const auto record = std::dynamic_pointer_cast<UndoableReplace>(field->UndoMgr().undoStack().last());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->text, c.stored) << "the undo record holds the converted text";
    }
    // The whole text keeps its endings, and its first ending becomes the text's.
    field->setText(QStringLiteral("x\r\ny\r\nz"));
    EXPECT_EQ(field->Text(), QStringLiteral("x\r\ny\r\nz"));
    // The first ending here is CR LF, so the single CR grows to two characters on its way in.
    field->Replace(1, 0, QStringLiteral("\r"), true);
    EXPECT_EQ(field->Text(), QStringLiteral("x\r\n\r\ny\r\nz"));
    // Four endings: two from the loaded text, one from Replace and one from this LF.
    field->setSelText(QStringLiteral("\n"));
    EXPECT_EQ(field->Text().count(QStringLiteral("\r\n")), 4);
}

TEST_F(FieldTest, BetweenEventsTheStoresGapFollowsTheCaretOfABigText)
{
    // A loaded text has its gap in the middle; a caret placed far from it brings the gap along
    // in slices between events, so that the key typed there next moves no text.
    QString text;
    // About 5 million characters in all. A gap in the middle is then some 2.5 million from either
    // end, well over the 1048576 that the assertion below asks for.
    for (int i = 0; i < 150000; ++i)
        text += QStringLiteral("<Step enable=\"True\" id=\"%1\"/>\r").arg(i);
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "the start" : "the end");
        // Loading again for each pass puts the gap back in the middle; without it the second pass
        // would start from the gap the first one moved.
        field->setText(text);
        const GapBuffer &store = field->TextStorage();
        ASSERT_GT(std::abs(store.gapStart() - (atStart ? 0 : field->TextLength())), TextPos(1) << 20);
        const TextPos caret = atStart ? 0 : field->TextLength();
        field->changeSelection(caret, 0, false);
        // The gap moves between events, so the test has to wait for it. The text is compared
        // afterwards because moving the gap must not change what the store holds.
        ASSERT_TRUE(qbtest::spinUntil([&] { return store.gapStart() == caret; }));
        EXPECT_EQ(field->Text(), text);
        EXPECT_EQ(store.gapStart(), caret);
        field->Insert(caret, QStringLiteral("x"));
        EXPECT_EQ(field->Text(), atStart ? QStringLiteral("x") + text : text + QStringLiteral("x"));
    }
}

TEST_F(FieldTest, RawReplacementConvertsOnlyALoneLineEnding)
{
    field->setText(QStringLiteral("a\nb"));
    // The lone character 3 becomes the text's LF. The "x\r" below holds another character too, so
    // its CR goes in as it is and the text ends up with mixed endings.
    field->internalReplace(1, 0, QString(QChar(3)));
    EXPECT_EQ(field->Text(), QStringLiteral("a\n\nb"));
    field->internalReplace(0, 0, QStringLiteral("x\r"));
    EXPECT_EQ(field->Text(), QStringLiteral("x\ra\n\nb")) << "only a whole text of one CR is converted";
    EXPECT_FALSE(field->CanUndo()) << "no undo record";
}

TEST_F(FieldTest, EditsRaiseTheirEventsInTheirOrder)
{
    field->setText(QStringLiteral("hello world"));
    recordEvents();
    field->setSelStart(6);
    field->setSelLength(5);
    // Drops the events raised by loading and selecting, so that the log holds those of the edit
    // alone.
    log.clear();
    // Replacing by an empty text still reports an insertion, of '' at 6, after the removal. By
    // contrast, the insertion below that removes nothing reports no removal.
    field->setSelText(QString()); // deleting a selection
    EXPECT_EQ(log, (QStringList{"SelChanged 1:6 (0)", "TextChanged", "TextRemoved 6 'world'", "TextInserted 6 ''"}));

    log.clear();
    field->Insert(0, QStringLiteral(">"));
    EXPECT_EQ(log, (QStringList{"SelChanged 1:1 (0)", "TextChanged", "TextInserted 0 '>'"}));

    log.clear();
    // Here TextRemoved comes before SelChanged and TextChanged, whereas setSelText raises it after
    // them. A handler that relies on the order has to allow for both.
    field->private_remove(0, 1, true); // the delete path: removal first, then the change
    EXPECT_EQ(log, (QStringList{"TextRemoved 0 '>'", "SelChanged 1:0 (0)", "TextChanged"}));
}

TEST_F(FieldTest, TheDeletePathRefusesWhatTheStorageRefuses)
{
    struct Case {
        const char *name;
        QString text;
        TextPos offset;
        TextPos length;
    };
    // Offset 4 lies one past the end position 3 of "abc". A refused call must leave no trace: no
    // event, no undo record and no change to the text.
    const Case cases[] = {
        {"length 0", QStringLiteral("abc"), 1, 0},
        {"offset below 0", QStringLiteral("abc"), -1, 1},
        {"offset past the end", QStringLiteral("abc"), 4, 1},
        {"empty text", QString(), 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        recordEvents();
        // Cleared after loading, so that an empty log speaks for the delete path alone.
        log.clear();
        field->private_remove(c.offset, c.length, true);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_FALSE(field->CanUndo());
        EXPECT_EQ(field->Text(), c.text);
    }
}

TEST_F(FieldTest, AReadOnlyFieldBeepsAtEditsButTakesAWholeText)
{
    field->setText(QStringLiteral("keep"));
    // Insert, setSelText and the delete path are each refused with one beep, which makes three.
    // setText is not an edit in this sense and replaces the text without a beep.
    field->setReadOnly(true);
    field->Insert(0, QStringLiteral("x"));
    field->setSelText(QStringLiteral("y"));
    field->private_remove(0, 1, true);
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(field->Text(), QStringLiteral("keep"));
    EXPECT_FALSE(field->CanUndo());
    field->setText(QStringLiteral("new"));
    EXPECT_EQ(field->Text(), QStringLiteral("new"));
}

TEST_F(FieldTest, AKeptSelectionStaysOnItsText)
{
    // Replacing 4 characters at offset 10 by 1.
    struct Case {
        const char *name;
        TextPos start, length;
        TextPos newStart, newLength;
    };
    // The change shortens the text by 3, so a start at 20 moves to 17. The removed part covers
    // offsets 10 to 13, so a selection from 11 to 13 has nothing left to hold. In the last case
    // the selection ends at 11, which is 10 plus the shorter length 1, and it is cut back to end
    // at 10.
    const Case cases[] = {
        {"behind the change moves with it", 20, 5, 17, 5},
        {"inside the removed part becomes a caret at the offset", 11, 2, 10, 0},
        {"before the change stays", 2, 3, 2, 3},
        {"ending at offset + the shorter length", 5, 6, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz"));
        field->setSelStart(c.start);
        field->setSelLength(c.length);
        // Replaces "abcd" by "_".
        field->private_replace(10, 4, QStringLiteral("_"), false, -1, true, true);
        EXPECT_EQ(field->SelStart(), c.newStart);
        EXPECT_EQ(field->SelLength(), c.newLength);
    }
}

TEST_F(FieldTest, LongTextsAreShownWithoutFolding)
{
    // The last line has no ending, so n lines hold n - 1 CRs; a closing CR would add an empty line
    // and shift the limit under test.
    const auto lines = [](int n) { return QString(QStringLiteral("x\r")).repeated(n - 1) + QStringLiteral("x"); };
    struct Case {
        const char *name;
        int lines;
        bool folding;
    };
    // The cases run on one field and build on each other: the third shows that folding returns
    // after the second switched it off.
    const Case cases[] = {
        {"15000 lines keep folding", 15000, true},
        {"15001 lines switch it off", 15001, false},
        {"back to 15000: on again", 15000, true},
        {"a short text after that: on", 3, true},
    };
    field->setEnableLineFoldings(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(lines(c.lines));
        EXPECT_EQ(field->EnableLineFoldings(), c.folding);
    }
    // The host's choice is kept apart from the state in force. That is how a shorter text can
    // bring folding back, and why the field below, which never asked for it, stays without.
    EXPECT_TRUE(field->enableLineFoldingSetting);

    auto plain = makeField(); // folding was never on: a short text does not switch it on
    plain->setText(lines(15001));
    plain->setText(lines(2));
    EXPECT_FALSE(plain->EnableLineFoldings());
}

TEST_F(FieldTest, AWholeTextEitherResetsTheHistoryOrIsOneUndoStep)
{
    field->setText(QStringLiteral("one"));
    field->Insert(3, QStringLiteral("!"));
    field->setText(QStringLiteral("two"));
    EXPECT_FALSE(field->CanUndo());
    EXPECT_FALSE(field->IsDirty());

    // The switch lasts for one setText, which turns it off again. That call is recorded as a step
    // instead of emptying the history, so one Undo restores the whole text "two".
    field->disableReset = true;
    field->setText(QStringLiteral("three"));
    EXPECT_FALSE(field->disableReset);
    EXPECT_TRUE(field->CanUndo());
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("two"));
    EXPECT_EQ(field->SelStart(), 0);
}

TEST_F(FieldTest, PiecesOfTheText)
{
    field->setText(QStringLiteral("ab\rcd"));
    // A line index outside the text gives an empty string rather than an error. A line includes
    // its ending, which the last one lacks.
    EXPECT_EQ(field->GetLine(-1), QString());
    EXPECT_EQ(field->GetLine(2), QString());
    EXPECT_EQ(field->GetLine(0), QStringLiteral("ab\r"));
    EXPECT_EQ(field->GetLine(1), QStringLiteral("cd"));
    EXPECT_EQ(field->Text(1, 0), QString());
    EXPECT_EQ(field->Text(-1, 2), QString());
    EXPECT_EQ(field->Text(1, 3), QStringLiteral("b\rc"));
    EXPECT_EQ(CodeEditField::Reverse(QString()), QString());
    EXPECT_EQ(CodeEditField::Reverse(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(CodeEditField::Reverse(QStringLiteral("a😀b")), QStringLiteral("b😀a")) << "a character outside the BMP stays whole";
    // The lines are joined by LF whatever ended them before, so CR LF and CR both come out as LF.
    EXPECT_EQ(CodeEditField::LTrimLines(QStringLiteral("  a\r\n\t b\r c")), QStringLiteral("a\nb\nc"));
}

TEST_F(FieldTest, PastingReplacesTheSelectionAsOneStep)
{
    auto board = std::make_shared<platform::PasteboardDouble>();
    // The pasteboard is shared by the whole process. The previous one is kept and put back at the
    // end so that later tests don't meet this double.
    const auto previous = platform::Pasteboard::install(board);
    field->setText(QStringLiteral("start end"));
    field->setSelStart(6);
    field->setSelLength(3);
    field->Paste(); // nothing on the pasteboard: nothing happens
    EXPECT_EQ(field->Text(), QStringLiteral("start end"));

    platform::PasteboardContents contents;
    // The paste changes three things: with visual indentation on, the leading blanks go; the LF
    // becomes the text's CR; and the character 0 becomes the character 1.
    contents.setText(QStringLiteral("  one\n  two") + QChar(0));
    board->publish(contents);
    field->setIndentVisually(true);
    field->setSelStart(6);
    field->setSelLength(3);
    field->Paste();
    EXPECT_EQ(field->Text(), QStringLiteral("start one\rtwo") + QChar(1));
    // A single undo brings "end" back, so removing the selection and inserting the text belong to
    // one step.
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("start end"));
    platform::Pasteboard::install(previous);
}

TEST_F(FieldTest, SavingWritesTheFileWholeAndMarksTheTextClean)
{
    QTemporaryDir dir;
    const toolkit::FolderItem file(dir.filePath(QStringLiteral("clip.xml")));
    field->setText(QStringLiteral("<a>\r</a>"));
    // The edit makes the text dirty, and its non-ASCII letter shows that the file is written and
    // read back in matching encodings.
    field->Insert(3, QStringLiteral("é"));
    ASSERT_TRUE(field->IsDirty());
    EXPECT_FALSE(field->Save(toolkit::FolderItem(), std::nullopt));
    EXPECT_TRUE(field->IsDirty()) << "a null file changes nothing";

    EXPECT_TRUE(field->Save(file, std::nullopt));
    EXPECT_FALSE(field->IsDirty());
    EXPECT_TRUE(field->CanUndo());
    EXPECT_EQ(toolkit::TextStream::readFile(file), QStringLiteral("<a>é\r</a>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"clip.xml"}) << "no temporary file is left";
    // The changed-line marks are kept per line, apart from the field's own flag, and saving has to
    // clear both.
    for (LineIndex i = 0; i < field->LineCount(); ++i)
        EXPECT_FALSE(field->lines().getLine(i)->isDirty);

    // A file that cannot be written raises, and the text stays dirty.
    field->Insert(0, QStringLiteral("x"));
    // The folder "missing" is never created, so the write must fail. The flag may be cleared only
    // after a successful write, or unsaved changes would pass for saved.
    const toolkit::FolderItem nowhere(dir.filePath(QStringLiteral("missing/clip.xml")));
    EXPECT_THROW(field->Save(nowhere, std::nullopt), toolkit::IOException);
    EXPECT_TRUE(field->IsDirty());
}

TEST_F(FieldTest, TypingAClosingBracketShowsItsPartnerOrBeeps)
{
    field->HighlightMatchingBracketsMode = 1;
    QStringList matched;
    field->events.BlockCharsMatched = [&matched](const QString &o, TextPos oo, const QString &c, TextPos co) {
        matched << QStringLiteral("%1%2 %3%4").arg(o).arg(oo).arg(c).arg(co);
    };
    field->setText(QStringLiteral("f(a, b"));
    // The opener stands at offset 1 and the new closer at 6, and the event reports both with their
    // characters.
    field->Insert(6, QStringLiteral(")"));
    EXPECT_EQ(matched, QStringList{"(1 )6"});
    // Beeps add up over the test, so the unchanged 1 in the next check means that the opener added
    // none.
    field->Insert(0, QStringLiteral("]"));
    EXPECT_EQ(beeps, 1) << "a closer without an opener";
    field->Insert(0, QStringLiteral("{"));
    EXPECT_EQ(beeps, 1) << "an opener without a closer is silent";
    field->Insert(0, QStringLiteral("()"));
    EXPECT_EQ(matched.size(), 1) << "two characters are not matched";
}
