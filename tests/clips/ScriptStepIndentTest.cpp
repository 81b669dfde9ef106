// The script-step object's block roles and the indentation levels of a script-step analysis.
#include "ClipCoreTestSupport.h"
#include "clips/QBScriptStepsObject.h"

#include <gtest/gtest.h>

#include <memory>

using cliptest::analyse;
using cliptest::snippet;
using cliptest::step;
using cliptest::str;

namespace {

// Unscoped, so that the names convert to the plain `int` ids that `S` and `step` take. The values
// are those of the `id` attribute, which decides a step's role.
enum StepId { If = 68, Else = 69, EndIf = 70, Loop = 71, ExitLoopIf = 72, EndLoop = 73, Comment = 89, ElseIf = 125, SetField = 76 };

struct S {
    int id;
    bool enabled;
};

// Analyses a script-step clip of these steps and answers the levels of its objects.
QList<qint64> levelsOf(const QList<S> &steps)
{
    QString children;
    for (const S &s : steps)
        children += step(s.id, s.enabled);
    const auto clip = std::make_shared<QBClip>();
    // `EXPECT_TRUE` and not `ASSERT_TRUE`, because the asserting macros return without a value and
    // so cannot be used in a function that returns a list.
    EXPECT_TRUE(clip->setClipboard(snippet(children), false));
    EXPECT_TRUE(analyse(*clip));
    QList<qint64> levels;
    // The levels come out in the order of the clip's objects. The cast is to a reference, so an
    // object of another class throws instead of yielding a wrong level.
    for (const QBClipObjectPtr &object : clip->clipObjects)
        levels.append(dynamic_cast<QBScriptStepsObject &>(*object).level);
    return levels;
}

// The document is a temporary that is gone once this returns. Callers go on reading the node, so a
// node has to keep its content usable without the document object.
toolkit::XmlNode stepNode(const QString &xml)
{
    return toolkit::XmlDocument(xml).documentElement();
}

} // namespace

TEST(ScriptStepIndentTest, WorkedExample)
{
    // If stands at 0 and opens level 1 for the comment. Else If steps back to 0 and its body is at
    // 1 again, where Loop stands; Exit Loop If is at 2 and End Loop returns to 1. Else is at 0.
    // The disabled If and End If are plain steps at 1. The first enabled End If closes at 0, and
    // the surplus one stays there, since the level never drops below zero.
    const QList<S> steps = {{If, true},     {Comment, true}, {ElseIf, true}, {Loop, true},   {ExitLoopIf, true}, {EndLoop, true},
                            {Else, true},   {If, false},     {EndIf, false}, {EndIf, true},  {EndIf, true}};
    EXPECT_EQ(levelsOf(steps), (QList<qint64>{0, 1, 0, 1, 2, 1, 0, 1, 1, 0, 0}));
}

TEST(ScriptStepIndentTest, LevelTable)
{
    struct Case {
        const char *name;
        QList<S> steps;
        QList<qint64> levels;
    };
    // Unbalanced scripts are valid input. An Else outside any block stays at 0 and does not indent
    // what follows, and blocks left open simply keep their depth to the end: an If at 0 and a Loop
    // at 1 put the last step at 2.
    const Case cases[] = {
        {"no blocks", {{SetField, true}, {Comment, true}, {SetField, true}}, {0, 0, 0}},
        {"if else", {{If, true}, {SetField, true}, {Else, true}, {SetField, true}, {EndIf, true}}, {0, 1, 0, 1, 0}},
        {"lone end if and end loop at depth 0", {{EndIf, true}, {SetField, true}, {EndLoop, true}, {SetField, true}}, {0, 0, 0, 0}},
        {"else and else if outside any block", {{Else, true}, {ElseIf, true}, {SetField, true}}, {0, 0, 0}},
        {"if never closed", {{SetField, true}, {If, true}, {SetField, true}, {Loop, true}, {SetField, true}}, {0, 0, 1, 1, 2}},
        {"disabled block steps are plain steps",
         {{If, true}, {Loop, false}, {Else, false}, {ElseIf, false}, {EndLoop, false}, {EndIf, false}, {SetField, true}},
         {0, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levelsOf(c.steps), c.levels);
    }
}

TEST(ScriptStepIndentTest, OnlyStepsDirectlyUnderTheRoot)
{
    const auto clip = std::make_shared<QBClip>();
    // The step inside `Script` is not a direct child of the root, so only If and End If become
    // objects.
    ASSERT_TRUE(clip->setClipboard(snippet(step(If) + QStringLiteral("<Script>") + step(SetField) + QStringLiteral("</Script>") + step(EndIf)), false));
    ASSERT_TRUE(analyse(*clip));
    EXPECT_EQ(clip->clipObjects.size(), 2);
}

TEST(ScriptStepIndentTest, SummaryJoinsTheStepTextsOneALine)
{
    const auto one = std::make_shared<QBClip>();
    ASSERT_TRUE(one->setClipboard(snippet(step(Comment)), false));
    // The old text has to be replaced by the analysis, not extended.
    one->clipInfo = QStringLiteral("old");
    ASSERT_TRUE(analyse(*one));
    ASSERT_EQ(one->clipObjects.size(), 1);
    EXPECT_EQ(one->clipInfo, one->clipObjects.first()->clipInfo);

    const auto several = std::make_shared<QBClip>();
    ASSERT_TRUE(several->setClipboard(snippet(step(If) + step(SetField) + step(EndIf)), false));
    ASSERT_TRUE(analyse(*several));
    QStringList lines;
    for (const QBClipObjectPtr &object : several->clipObjects)
        lines.append(object->clipInfo);
    // The expected text is put together from the objects' own summaries, so the test doesn't
    // depend on how a step is worded. Three steps need two line endings; there is none after the
    // last.
    EXPECT_EQ(several->clipInfo, lines.join(QBClip::kLineEnding));
    EXPECT_EQ(several->clipInfo.count(QBClip::kLineEnding), 2);
}

TEST(ScriptStepIndentTest, LevelActionByIdAndState)
{
    struct Case {
        const char *name;
        const char *xml;
        int action;
    };
    // 1 opens a block, -1 closes one, -2 marks a step that sits one level out while its body stays
    // indented, and 0 leaves the level alone. The id decides and not the name: a step named "If"
    // with an id of letters gives 0, while "68.9" is cut to 68 and counts as If. A missing
    // `enable` counts as disabled.
    const Case cases[] = {
        {"If", "<Step enable=\"True\" id=\"68\" name=\"If\"/>", 1},
        {"Loop", "<Step enable=\"True\" id=\"71\" name=\"Loop\"/>", 1},
        {"End If", "<Step enable=\"True\" id=\"70\" name=\"End If\"/>", -1},
        {"End Loop", "<Step enable=\"True\" id=\"73\" name=\"End Loop\"/>", -1},
        {"Else", "<Step enable=\"True\" id=\"69\" name=\"Else\"/>", -2},
        {"Else If", "<Step enable=\"True\" id=\"125\" name=\"Else If\"/>", -2},
        {"other step", "<Step enable=\"True\" id=\"72\" name=\"Exit Loop If\"/>", 0},
        {"disabled If", "<Step enable=\"False\" id=\"68\" name=\"If\"/>", 0},
        {"enable in capitals", "<Step enable=\"TRUE\" id=\"68\" name=\"If\"/>", 1},
        {"no enable attribute", "<Step id=\"68\" name=\"If\"/>", 0},
        {"fractional id", "<Step enable=\"True\" id=\"68.9\" name=\"If\"/>", 1},
        {"id of letters", "<Step enable=\"True\" id=\"If\" name=\"If\"/>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBScriptStepsObject object(stepNode(QString::fromUtf8(c.xml)));
        EXPECT_EQ(object.levelAction(), c.action);
    }
    // Braces are needed here: with parentheses the line would declare a function. A step without a
    // node must answer 0.
    QBScriptStepsObject empty{toolkit::XmlNode()};
    EXPECT_EQ(empty.levelAction(), 0);
}

TEST(ScriptStepIndentTest, ConstructionReadsNothing)
{
    QBScriptStepsObject object(stepNode(QStringLiteral("<Step enable=\"False\" id=\"42.9\" name=\"Print Setup\"/>")));
    // The order of these checks matters. `Enabled` returns its default and does not trigger the
    // reading, so the "False" of the element only shows after `scriptstepid` has been called.
    EXPECT_TRUE(object.Enabled()) << "not read yet";
    EXPECT_EQ(object.level, 0);
    EXPECT_EQ(object.clipInfo, QString());
    EXPECT_EQ(object.scriptstepid(), 42) << "reading the id reads the step";
    EXPECT_FALSE(object.Enabled());
    EXPECT_EQ(str(object.name()), "Print Setup");

    QBScriptStepsObject letters(stepNode(QStringLiteral("<Step enable=\"True\" id=\"abc\"/>")));
    EXPECT_EQ(letters.scriptstepid(), 0);
    // A negative id is kept as it is, whereas letters give 0.
    QBScriptStepsObject minusOne(stepNode(QStringLiteral("<Step enable=\"True\" id=\"-1\"/>")));
    EXPECT_EQ(minusOne.scriptstepid(), -1);
}

TEST(ScriptStepIndentTest, RenamingWithOtherCaseChangesNothing)
{
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(snippet(QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"Comment\"></Step>")), false));
    ASSERT_TRUE(analyse(*clip));
    auto &object = dynamic_cast<QBScriptStepsObject &>(*clip->clipObjects.first());
    // Differs from the present name only in case, so the setter must neither write nor mark the
    // clip.
    object.setName(QStringLiteral("COMMENT"));
    EXPECT_FALSE(clip->isDirty());
    EXPECT_EQ(str(object.name()), "Comment");
}
