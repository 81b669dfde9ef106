// The script tree of a script clip: one flat list in pre-order with parent ids.
#include "ClipCoreTestSupport.h"
#include "clips/QBScriptDefinitionObject.h"

#include <gtest/gtest.h>

#include <memory>

using cliptest::analyse;
using cliptest::snippet;
using cliptest::str;
using Kind = QBScriptDefinitionObject::ScriptType;

namespace {

// Checks how the analysis of a script clip flattens nested groups into the clip's object list.
// script() and group() build the XML text, analysed() loads it into a clip and runs the analysis,
// and entriesOf() copies the result into Entry values. A test can then compare a whole tree,
// including its order, with one expected list, and a mismatch is printed through PrintTo.
struct Entry {
    QString name;
    Kind type;
    qint64 scriptID;
    qint64 parentScriptID;
    bool operator==(const Entry &o) const
    {
        return name == o.name && type == o.type && scriptID == o.scriptID && parentScriptID == o.parentScriptID;
    }
};

void PrintTo(const Entry &e, std::ostream *os)
{
    *os << "{" << str(e.name) << ", " << int(e.type) << ", " << e.scriptID << ", " << e.parentScriptID << "}";
}

QList<Entry> entriesOf(const std::shared_ptr<QBClip> &clip)
{
    QList<Entry> entries;
    for (const QBClipObjectPtr &object : clip->clipObjects) {
        // The cast to a reference throws std::bad_cast for another kind of object, so a wrong type
        // fails the test here.
        auto &entry = dynamic_cast<QBScriptDefinitionObject &>(*object);
        entries.append({entry.name(), entry.type(), entry.scriptID(), entry.parentScriptID});
    }
    return entries;
}

std::shared_ptr<QBClip> analysed(const QString &children)
{
    auto clip = std::make_shared<QBClip>();
    // EXPECT_ is used because the function returns a value; the fatal ASSERT_ forms need a
    // function returning void.
    EXPECT_TRUE(clip->setClipboard(snippet(children), false));
    EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMSC);
    // A marker the analysis has to clear. Without it, the tests for an empty summary would also
    // pass if the analysis never touched clipInfo.
    clip->clipInfo = QStringLiteral("old summary");
    EXPECT_TRUE(analyse(*clip));
    return clip;
}

// The default step gives the script a child element that must not turn up as an entry of its own.
QString script(int id, const QString &name, const QString &steps = QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"Comment\"></Step>"))
{
    return QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"%1\" name=\"%2\">%3</Script>").arg(id).arg(name, steps);
}

QString group(int id, const QString &name, const QString &members)
{
    // The two-string arg() fills %2 and %3 in one pass, so a percent sequence inside name or
    // members is not taken for a placeholder.
    return QStringLiteral("<Group id=\"%1\" name=\"%2\" groupCollapsed=\"False\">%3</Group>").arg(id).arg(name, members);
}

} // namespace

TEST(ScriptTreeTest, WorkedExample)
{
    const auto clip = analysed(script(3, "Open") +
                               group(10, "Admin", script(11, "Reset") + group(12, "Tools", script(13, "Clean"))) +
                               QStringLiteral("<Script id=\"14\" name=\"-\"></Script>"));
    // Reset and Tools carry 10, the id of Admin, while Clean carries 12, its nearest group. The
    // last script is back at 0, and its name "-" makes it a separator.
    const QList<Entry> expected = {
        {"Open", Kind::Script, 3, 0},   {"Admin", Kind::Group, 10, 0}, {"Reset", Kind::Script, 11, 10},
        {"Tools", Kind::Group, 12, 10}, {"Clean", Kind::Script, 13, 12}, {"-", Kind::Separator, 14, 0},
    };
    EXPECT_EQ(entriesOf(clip), expected);
    EXPECT_EQ(clip->clipInfo, QString()) << "a script clip has no summary";
    for (const QBClipObjectPtr &object : clip->clipObjects)
        EXPECT_EQ(object->clip.lock(), clip);
}

TEST(ScriptTreeTest, SmallTrees)
{
    EXPECT_EQ(entriesOf(analysed(script(7, "Only"))), (QList<Entry>{{"Only", Kind::Script, 7, 0}}));
    // A group without members still gets its entry, and the script after it has parent 0, not 5.
    EXPECT_EQ(entriesOf(analysed(group(5, "Empty", QString()) + script(6, "After"))),
              (QList<Entry>{{"Empty", Kind::Group, 5, 0}, {"After", Kind::Script, 6, 0}}));
    // A group without an id gives its members parent id 0, like entries under the root.
    EXPECT_EQ(entriesOf(analysed(QStringLiteral("<Group name=\"NoId\">") + script(2, "Inside") + QStringLiteral("</Group>"))),
              (QList<Entry>{{"NoId", Kind::Group, 0, 0}, {"Inside", Kind::Script, 2, 0}}));
    // Comments between the elements are no entries.
    EXPECT_EQ(entriesOf(analysed(script(1, "A") + QStringLiteral("<!-- a note -->") + script(2, "B"))),
              (QList<Entry>{{"A", Kind::Script, 1, 0}, {"B", Kind::Script, 2, 0}}));
}

TEST(ScriptTreeTest, DeepNestingFollowsTheChainOfGroups)
{
    // As deep as the XML reader takes documents; every level a group holding the next one.
    const int depth = 200;
    QString xml = script(100000, "Leaf");
    // The text grows from the inside out: level 200 wraps the leaf first and level 1 comes last,
    // so G1 is the outermost group.
    for (int level = depth; level >= 1; --level)
        xml = group(level, QStringLiteral("G%1").arg(level), xml);
    const auto clip = analysed(xml);
    const QList<Entry> entries = entriesOf(clip);
    ASSERT_EQ(entries.size(), depth + 1);
    // Group ids equal their depth, so the parent of G1 is 0 and that of G200 is 199.
    for (int level = 1; level <= depth; ++level)
        EXPECT_EQ(entries.at(level - 1), (Entry{QStringLiteral("G%1").arg(level), Kind::Group, level, level - 1}));
    EXPECT_EQ(entries.last(), (Entry{"Leaf", Kind::Script, 100000, depth}));
}

TEST(ScriptTreeTest, RootWithoutChildren)
{
    const auto clip = analysed(script(1, "A"));
    ASSERT_EQ(clip->clipObjects.size(), 1);
    // The clip stays a script clip whatever document it is given later.
    ASSERT_TRUE(clip->setClipboard(snippet(QString()), false));
    ASSERT_EQ(clip->clipType(), QBClip::clipTypes::XMSC);
    // The marker is set again because analysed() has already run one analysis on this clip.
    clip->clipInfo = QStringLiteral("old summary");
    ASSERT_TRUE(analyse(*clip));
    EXPECT_TRUE(clip->clipObjects.isEmpty());
    EXPECT_EQ(clip->clipInfo, QString());
}
