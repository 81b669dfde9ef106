// Indentation from the definition's blocks: tabs in the text, or a pixel shift per line; lines
// that continue others; one undo step per pass; and the re-indentation of a large load, the lines
// on screen at the paint and the rest in slices.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

using namespace fieldtest;

namespace {

// The tests' XML definition, with lines ending in a backslash continued by 2 levels.
HighlightDefinitionPtr blocksAndContinuation()
{
    return hltest::loadXmlDefinition(QStringLiteral(R"(<lineContinuationMarker indent="2">\\\s*$</lineContinuationMarker>)"));
}

QList<qint64> indents(CodeEditField &field)
{
    QList<qint64> out;
    for (LineIndex i = 0; i < field.LineCount(); ++i)
        out.append(field.lines().getLine(i)->indent());
    return out;
}

} // namespace

TEST_F(FieldTest, CharacterIndentationWritesTabsAsOneUndoStep)
{
    field->setSyntaxDefinition(blocksAndContinuation());
    struct Case {
        const char *name;
        QString text;
        QString indented;
    };
    const Case cases[] = {
        {"nested blocks", crLines("<a>|  <b>|x|</b>|    </a>"), crLines("<a>|\t<b>|\t\tx|\t</b>|</a>")},
        {"an empty line gets its tabs too", crLines("<a>||</a>"), crLines("<a>|\t|</a>")},
        {"a first line that closes keeps its level (0 when new)", crLines("\t</a>|x"), crLines("</a>|x")},
        {"a chain of continued lines", crLines("start \\|more \\|last|after"), crLines("start \\|\t\tmore \\|\t\tlast|after")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        field->CurrentEventID = 0;
        field->ReindentText();
        EXPECT_EQ(field->Text(), c.indented);
        const qsizetype steps = field->UndoMgr().undoStack().size();
        field->ReindentText(); // a second pass changes nothing and records nothing
        EXPECT_EQ(field->Text(), c.indented);
        EXPECT_EQ(field->UndoMgr().undoStack().size(), steps);
        if (c.text != c.indented) {
            field->Undo(); // the whole pass is one step
            EXPECT_EQ(field->Text(), c.text);
        }
    }
}

TEST_F(FieldTest, ReindentingKeepsTheChangedLineMarks)
{
    field->setSyntaxDefinition(blocksAndContinuation());
    field->setText(crLines("<a>|x|</a>"));
    field->Insert(field->LineOffset(1), QStringLiteral("y"));
    const auto marks = [this] {
        QList<bool> out;
        for (LineIndex i = 0; i < field->LineCount(); ++i)
            out.append(field->lines().getLine(i)->isDirty);
        return out;
    };
    const QList<bool> before = marks();
    field->ReindentText();
    EXPECT_EQ(field->Text(), crLines("<a>|\tyx|</a>"));
    EXPECT_EQ(marks(), before);
}

TEST_F(FieldTest, OneLineIndentedWithOrWithoutItsWhitespace)
{
    field->setSyntaxDefinition(blocksAndContinuation());
    field->setText(crLines("<a>|  x|</a>"));
    std::optional<QString> state;
    EXPECT_TRUE(field->private_indentline(0, false, state));
    EXPECT_TRUE(field->private_indentline(1, false, state));
    EXPECT_EQ(field->GetLine(1), QStringLiteral("\t  x\r")) << "the tabs go before the blanks kept";
    EXPECT_TRUE(field->private_indentline(99, true, state)) << "no line: true, nothing done";

    field->setSyntaxDefinition(nullptr);
    std::optional<QString> none;
    EXPECT_FALSE(field->private_indentline(1, true, none));
    EXPECT_EQ(field->lines().getLine(1)->indent(), 0) << "without a definition every level is 0";
    EXPECT_EQ(field->GetLine(1), QStringLiteral("\t  x\r"));

    EXPECT_EQ(field->indentStr(0), QString());
    EXPECT_EQ(field->indentStr(3), QStringLiteral("\t\t\t"));
    EXPECT_EQ(field->indentStr(300).size(), 256);
}

TEST_F(FieldTest, VisualIndentationShiftsLinesAndDropsTheirBlanks)
{
    field->setSyntaxDefinition(blocksAndContinuation());
    field->setText(crLines("<a>|    <b>|x|</b>|</a>"));
    field->setIndentVisually(true);
    EXPECT_EQ(field->Text(), crLines("<a>|<b>|x|</b>|</a>"));
    EXPECT_EQ(indents(*field), (QList<qint64>{0, 16, 32, 16, 0}));
    field->IndentPixels = 10;
    field->ReindentText();
    EXPECT_EQ(indents(*field), (QList<qint64>{0, 10, 20, 10, 0}));
}

TEST_F(FieldTest, AFirstPaintIndentsTheLinesOnScreenAndTheRestFollowsInSlices)
{
    // 4000 lines of nested blocks, as a script clip is.
    QString text;
    for (int i = 0; i < 800; ++i)
        text += QStringLiteral("<s>\r<t>\rx\r</t>\r</s>\r");
    text += QStringLiteral("end");
    field->setSyntaxDefinition(blocksAndContinuation());
    field->setIndentVisually(true);
    field->setKeepEntireTextIndented(true);
    field->setText(text);
    LineManager &table = field->lines();

    field->grab(); // the first paint
    const LineIndex shown = field->VisibleLineRange().Length();
    ASSERT_GT(shown, 5);
    for (LineIndex i = 0; i < shown; ++i)
        EXPECT_EQ(table.getLine(i)->indent(), QList<qint64>({0, 16, 32, 16, 0}).at(i % 5)) << "line " << i;
    EXPECT_FALSE(table.isLineMade(3000)) << "lines far below are not even made yet";

    // An edit while the slices are pending: its own walk ends at once, the backlog goes on.
    field->Insert(field->LineOffset(2), QStringLiteral("y"));
    const LineIndex last = table.Count() - 4; // the last "x"
    ASSERT_TRUE(qbtest::spinUntil([&table, last] { return table.isLineMade(last) && table.getLine(last)->indent() == 32; }));
    auto reference = makeField();
    reference->setSyntaxDefinition(blocksAndContinuation());
    reference->setText(field->Text());
    reference->setIndentVisually(true);
    EXPECT_EQ(indents(*field), indents(*reference));
}
