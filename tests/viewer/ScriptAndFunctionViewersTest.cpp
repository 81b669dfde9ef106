// The script clip view (its tree of scripts, groups and separators and the steps of the selected
// script) and the custom-function view with its editor, over analysed clips in a test pane.
#include "ObjectListsTestSupport.h"

#include "clips/QBCustomFunctionObject.h"
#include "clips/QBScriptDefinitionObject.h"
#include "toolkit/Listbox.h"
#include "ui/UICustomCellInterface.h"

#include <QLineEdit>
#include "viewer/QBCustomFunctionObjectListbox.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBScriptScriptStepsObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/ScriptScriptStepContainer.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMSCContainer.h"

#include <QTest>

using namespace objtest;

namespace {

QString steps(int count)
{
    QString xml;
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"Comment\"><Text>note %1</Text></Step>").arg(i);
    return xml;
}

QString script(const QString &name, int id, int stepCount, bool fullAccess = false, bool inMenu = true)
{
    return QStringLiteral("<Script includeInMenu=\"%1\" runFullAccess=\"%2\" id=\"%3\" name=\"%4\">")
               .arg(inMenu ? "True" : "False", fullAccess ? "True" : "False")
               .arg(id)
               .arg(name) +
           steps(stepCount) + QStringLiteral("</Script>");
}

QString group(const QString &name, const QString &idAttribute, const QString &members)
{
    return QStringLiteral("<Group includeInMenu=\"True\" groupCollapsed=\"False\" %1 name=\"%2\">").arg(idAttribute, name) +
           members + QStringLiteral("</Group>");
}

const QString kSeparator = QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"9\" name=\"-\"/>");

QString function(const QString &name, const QString &parameters, const QString &calculation, bool visible = true)
{
    return QStringLiteral("<CustomFunction id=\"1\" functionArity=\"2\" visible=\"%1\" parameters=\"%2\" name=\"%3\">"
                          "<Calculation>%4</Calculation></CustomFunction>")
        .arg(visible ? "True" : "False", parameters, name, calculation);
}

class ScriptAndFunctionViewers : public ObjectListFixture {
protected:
    // The row of the list whose title is the text; -1 when none.
    static int rowTitled(const UIListbox &list, const QString &title)
    {
        for (int row = 0; row < list.ListCount(); ++row) {
            const UIListBoxSourcePtr source = list.getListBoxSource(row);
            if (source && source->title == title)
                return row;
        }
        return -1;
    }
};

} // namespace

TEST_F(ScriptAndFunctionViewers, ExpandingAGroupAndSelectingItsScriptShowsTheScriptsSteps)
{
    auto clip = analysed(snippet(script("A", 1, 5) + script("B", 2, 2, true) +
                                 group("G", "id=\"10\"", script("C", 3, 3) + group("Inner", "id=\"11\"", script("D", 4, 1))) +
                                 kSeparator));
    show(clip);
    auto &v = viewer<XMSCContainer>();
    v.Render(pane, false);
    QBScriptObjectListbox &list = *v.ScriptList();
    EXPECT_EQ(rowsOf(list), (QStringList{"A:1", "B:2", "G:10", "-:9"}));
    EXPECT_EQ(list.Heading(0), QStringLiteral("Name"));
    EXPECT_EQ(v.selectedID, 1);
    ASSERT_TRUE(v.Detail()->Visible());
    EXPECT_FALSE(v.preview()->Visible());
    QBScriptScriptStepsObjectListbox &stepList = *v.Detail()->ScriptList();
    EXPECT_EQ(stepList.ListCount(), 5);
    EXPECT_EQ(stepList.Cell(4, 0), QStringLiteral("4"));
    EXPECT_TRUE(selectedRows(stepList).isEmpty());

    // Marks: the full-access key on B only, the menu box on every entry that has it.
    EXPECT_TRUE(list.CellCheck(0, 2));
    EXPECT_TRUE(list.cellAt(1, 1));
    EXPECT_FALSE(list.cellAt(0, 1));
    EXPECT_FALSE(list.cellAt(3, 0)); // a separator has no icon

    // The menu box only shows the setting: a click in it turns nothing over and writes nothing.
    const QString before = clip->clipBoardAsClipBoardString();
    for (const int row : {0, 1}) {
        const QRect cell = list.visualRect(list.listModel().index(row, 2));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(cell.x() + 4 + 7, cell.center().y()));
        EXPECT_TRUE(list.CellCheck(row, 2)) << row;
    }
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    list.setListIndex(0);

    // A group shows its name; expanding it lists its members one level deeper.
    const int g = rowTitled(list, "G");
    list.setListIndex(g);
    EXPECT_FALSE(v.Detail()->Visible());
    EXPECT_TRUE(v.preview()->Visible());
    EXPECT_EQ(v.preview()->label, QStringLiteral("G"));
    list.setExpanded(g, true);
    EXPECT_EQ(rowsOf(list), (QStringList{"A:1", "B:2", "G:10", "C:3", "Inner:11", "-:9"}));
    EXPECT_EQ(list.getListBoxSource(rowTitled(list, "C"))->level, 2);

    list.setListIndex(rowTitled(list, "C"));
    EXPECT_EQ(v.selectedID, 3);
    ASSERT_TRUE(v.Detail()->Visible());
    EXPECT_FALSE(v.preview()->Visible());
    EXPECT_EQ(stepList.ListCount(), 3);
    EXPECT_EQ(rowsOf(stepList), (QStringList{"Comment:0", "Comment:1", "Comment:2"}));

    // Copying two steps makes a step clip of them, in row order.
    stepList.setSelected(2, true);
    stepList.setSelected(0, true);
    const std::shared_ptr<QBClip> copied = stepList.GetSelectedClip();
    ASSERT_TRUE(copied);
    EXPECT_EQ(int(copied->clipType()), 1);
    const QString copiedXml = copied->clipBoardAsClipBoardString();
    EXPECT_LT(copiedXml.indexOf("note 0"), copiedXml.indexOf("note 2"));
    EXPECT_EQ(copiedXml.count("<Step "), 2);

    // Nested groups open the same way.
    list.setExpanded(rowTitled(list, "Inner"), true);
    EXPECT_EQ(list.getListBoxSource(rowTitled(list, "D"))->level, 3);

    // A separator, several rows, no row.
    list.setListIndex(rowTitled(list, "-"));
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));
    EXPECT_FALSE(v.Detail()->Visible());
    list.setSelected(0, true);
    EXPECT_EQ(v.preview()->label, QStringLiteral("Multiple Selection"));
    EXPECT_EQ(v.selectedID, -1);
    list.setListIndex(-1);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));

    // Rendering again selects the first row.
    v.Render(pane, false);
    EXPECT_EQ(v.selectedID, 1);
    EXPECT_EQ(selectedRows(list), QList<int>{0});
    EXPECT_FALSE(clip->isDirty());
}

// Drawn again keeping the selection (the same clip after its analysis or a save), the script
// list opens the groups that were open and selects the script chosen inside them, whose steps
// show beside; the list kept only a script of the top level, and closed the groups.
TEST_F(ScriptAndFunctionViewers, DrawnAgainKeepingTheSelectionTheGroupsStayOpenAndTheirScriptChosen)
{
    auto clip = analysed(snippet(script("A", 1, 5) +
                                 group("G", "id=\"10\"", script("C", 3, 3) + group("Inner", "id=\"11\"", script("D", 4, 2)))));
    show(clip);
    auto &v = viewer<XMSCContainer>();
    v.Render(pane, false);
    QBScriptObjectListbox &list = *v.ScriptList();
    list.setExpanded(rowTitled(list, "G"), true);
    list.setExpanded(rowTitled(list, "Inner"), true);
    list.setListIndex(rowTitled(list, "D"));
    ASSERT_EQ(v.selectedID, 4);

    v.Render(pane, true);
    EXPECT_EQ(rowsOf(list), (QStringList{"A:1", "G:10", "C:3", "Inner:11", "D:4"}));
    EXPECT_EQ(selectedRows(list), QList<int>{rowTitled(list, "D")});
    EXPECT_EQ(list.currentIndex().row(), rowTitled(list, "D"));
    EXPECT_EQ(v.selectedID, 4);
    EXPECT_TRUE(v.Detail()->Visible());
    EXPECT_EQ(v.Detail()->ScriptList()->ListCount(), 2);
}

TEST_F(ScriptAndFunctionViewers, GroupsWithoutAnIdOrInsideThemselvesOpenToAFiniteTree)
{
    // A group without an id (its members read as top-level entries), and a group listed inside
    // itself (two entries sharing id 10).
    auto clip = analysed(snippet(group("NoId", "", script("Loose", 5, 1)) +
                                 group("Outer", "id=\"10\"", group("Same", "id=\"10\"", script("Deep", 6, 2)))));
    show(clip);
    auto &v = viewer<XMSCContainer>();
    // Every group is remembered as open, so each row that is added opens at once.
    auto remembered = std::make_shared<toolkit::Dictionary>();
    for (const char *title : {"NoId", "Outer", "Same", "Loose", "Deep"})
        remembered->setValue(QString::fromLatin1(title), true);
    v.ScriptList()->LoadInitialState(remembered);
    v.Render(pane, false);
    QBScriptObjectListbox &list = *v.ScriptList();
    const QStringList rows = rowsOf(list);
    EXPECT_TRUE(rows.contains("NoId:0"));
    EXPECT_TRUE(rows.contains("Outer:10"));
    EXPECT_LE(list.ListCount(), 6);
    // Expanding by hand ends too, and a script under the group shows its steps.
    for (int row = 0; row < list.ListCount(); ++row)
        list.setExpanded(row, true);
    EXPECT_LE(list.ListCount(), 6);
    const int deep = rowTitled(list, "Deep");
    if (deep >= 0) {
        list.setListIndex(deep);
        EXPECT_EQ(v.Detail()->ScriptList()->ListCount(), 2);
    }
}

TEST_F(ScriptAndFunctionViewers, RenamingAFunctionWritesItsXmlAndMarksTheClipChanged)
{
    auto clip = analysed(snippet(function("Max2", "a;b", "Max ( a ; b )") + function("Hidden", "", "1", false) +
                                 function("Third", "x;y;z", "x + y + z")));
    show(clip);
    auto &v = viewer<XMFNContainer>();
    v.Render(pane, false);
    QBCustomFunctionObjectListbox &list = *v.CFlist();
    EXPECT_EQ(rowsOf(list), (QStringList{"Max2:0", "Hidden:1", "Third:2"}));
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("a;b"));
    EXPECT_EQ(list.Cell(1, 1), QString());
    EXPECT_EQ(v.selectedID, 0);
    EXPECT_FALSE(v.preview()->Visible());
    EXPECT_EQ(v.functionName()->Text(), QStringLiteral("Max2"));
    EXPECT_EQ(v.Detail()->Text(), QStringLiteral("Max ( a ; b )"));
    EXPECT_EQ(v.parameterList()->ListCount(), 2);
    EXPECT_FALSE(v.CheckBoxVisibility()->Value());
    EXPECT_FALSE(clip->isDirty());

    pane->sourceViewHasRendered = true;
    v.functionName()->SetFocus();
    v.functionName()->selectAll();
    QTest::keyClicks(v.functionName(), QStringLiteral("Larger"));
    EXPECT_EQ(namesInXml(*clip, QStringLiteral("CustomFunction")), (QStringList{"Larger", "Hidden", "Third"}));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_FALSE(pane->sourceViewHasRendered);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("Max2")); // the row waits for the next Render
    EXPECT_EQ(pane->focusedViewer, &v);
    EXPECT_EQ(pane->focusedObjectInViewer, v.functionName());

    // A change of letter case only, or an empty name, is not stored.
    v.functionName()->setText(QStringLiteral("LARGER"));
    v.functionName()->setText(QString());
    EXPECT_EQ(namesInXml(*clip, QStringLiteral("CustomFunction")).first(), QStringLiteral("Larger"));

    // A hidden function checks the box without marking anything.
    clip->setIsDirty(false);
    list.setListIndex(1);
    EXPECT_TRUE(v.CheckBoxVisibility()->Value());
    EXPECT_FALSE(clip->isDirty());
    v.CheckBoxVisibility()->click();
    EXPECT_TRUE(std::dynamic_pointer_cast<QBCustomFunctionObject>(clip->clipObjects.at(1))->visible());
    EXPECT_TRUE(clip->isDirty());

    list.setSelected(0, true);
    EXPECT_TRUE(v.preview()->Visible());
    EXPECT_EQ(v.preview()->label, QStringLiteral("Multiple Selection"));
    EXPECT_EQ(v.selectedID, -1);
    list.setListIndex(-1);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));
}

TEST_F(ScriptAndFunctionViewers, AReorderedOrRenamedParameterSurvivesTheNextSelection)
{
    auto clip = analysed(snippet(function("Third", "x;y;z", "x + y + z") + function("Other", "q", "q")));
    show(clip);
    auto &v = viewer<XMFNContainer>();
    v.Render(pane, false);
    auto third = std::dynamic_pointer_cast<QBCustomFunctionObject>(clip->clipObjects.at(0));
    toolkit::Listbox &parameters = *v.parameterList();
    ASSERT_EQ(parameters.ListCount(), 3);

    // Drag z to the top: the list reorders its rows and hands the order on at once.
    parameters.setListIndex(2);
    ASSERT_TRUE(qbtest::dragRowsWithin(parameters, inCell(parameters, 2, 1),
                                       inCell(parameters, 0, 1, -parameters.RowHeight() / 2 + 2)));
    EXPECT_EQ(third->parameters, (QStringList{"z", "x", "y"}));
    v.CFlist()->setListIndex(1);
    v.CFlist()->setListIndex(0);
    EXPECT_EQ(third->parameters, (QStringList{"z", "x", "y"}));
    EXPECT_EQ(parameters.Cell(0, 1), QStringLiteral("z"));
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("parameters=\"z;x;y\"")));

    // Renaming y to w in place.
    parameters.setListIndex(2);
    const QPoint at = inCell(parameters, 2, 1);
    QTest::mouseDClick(parameters.viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(parameters.ActiveCell());
    EXPECT_EQ(parameters.ActiveCell()->selectedText(), QStringLiteral("y"));
    QTest::keyClicks(parameters.ActiveCell(), QStringLiteral("w"));
    QTest::keyClick(parameters.ActiveCell(), Qt::Key_Return);
    // The list ends the edit in a queued call.
    EXPECT_TRUE(qbtest::spinUntil([&] { return !parameters.ActiveCell(); }));
    EXPECT_EQ(third->parameters, (QStringList{"z", "x", "w"}));
    EXPECT_NE(parameters.CellType(2, 1), toolkit::Listbox::TypeEditable);
}
