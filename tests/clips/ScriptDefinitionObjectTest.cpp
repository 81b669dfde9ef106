// Script definition objects: scripts, groups and separators, their flags and steps, and the
// setters that write into the clip's document.
#include "ClipObjectTestSupport.h"

#include "clips/QBScriptDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;
using Entry = QBScriptDefinitionObject;

namespace {

// The flag values are mixed on purpose for the tests below: "True", "true" and "TRUE" all count as
// set, "yes" does not. The group and the separator also carry flags that do not apply to their
// kind, which the object has to disregard. Only the member script has steps, three of them.
const char *const kWorkspace =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<Group id=\"10\" name=\"Tools\" includeInMenu=\"True\" groupCollapsed=\"true\" runFullAccess=\"True\">"
    "<Script id=\"12\" name=\"Member\" includeInMenu=\"False\" runFullAccess=\"TRUE\">"
    "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"></Step>"
    "<Step enable=\"True\" id=\"68\" name=\"If\"></Step>"
    "<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>"
    "</Script>"
    "</Group>"
    "<Script id=\"13\" name=\"-\" includeInMenu=\"true\" groupCollapsed=\"True\" runFullAccess=\"True\"></Script>"
    "<Script name=\"No id\" includeInMenu=\"yes\"></Script>"
    "</fmxmlsnippet>";

} // namespace

TEST(ScriptDefinitionObject, ReadsTheCorpusScripts)
{
    QB_REQUIRE_CORPUS();
    const QStringList files = corpusFiles(QStringLiteral("XMSC"));
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto clip = clipOf(QString::fromUtf8(qbtest::readFile(file)));
        const XmlNode element = select(clip->clipBoard(), QStringLiteral("/fmxmlsnippet/Script"));
        Entry script(element);
        EXPECT_EQ(script.name(), element.attribute(QStringLiteral("name")));
        EXPECT_EQ(script.scriptID(), element.attribute(QStringLiteral("id")).toLongLong());
        EXPECT_EQ(script.type(), Entry::ScriptType::Script);
        EXPECT_FALSE(script.includeInMenu());
        EXPECT_FALSE(script.runFullAccess());
        // No parent id was passed to the constructor, and 0 stands for a script outside any group.
        EXPECT_EQ(script.parentScriptID, 0);
        // Must hold before the loop, which uses the children's index to reach into `scriptsteps`.
        ASSERT_EQ(script.scriptsteps.size(), element.childCount());
        for (int i = 0; i < element.childCount(); ++i) {
            // The list holds base class pointers, so the cast also proves that each entry really
            // is a step object. The assertion after it prevents a null dereference.
            auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(script.scriptsteps.at(i));
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->node, element.child(i)); // over the clip's own step nodes
        }
    }
}

TEST(ScriptDefinitionObject, KindsAndFlags)
{
    XmlDocument document(kWorkspace);
    Entry group(select(document, QStringLiteral("/fmxmlsnippet/Group")));
    // The caller supplies the id of the enclosing group, here 10 as in the `Group` element;
    // `parentScriptID` takes it from this argument.
    Entry member(select(document, QStringLiteral("//Group/Script")), 10);
    Entry separator(select(document, QStringLiteral("/fmxmlsnippet/Script[@name='-']")));
    Entry noId(select(document, QStringLiteral("/fmxmlsnippet/Script[@name='No id']")));

    EXPECT_EQ(group.type(), Entry::ScriptType::Group);
    EXPECT_TRUE(group.groupCollapsed());
    // The element says `runFullAccess="True"`, but the flag is reported for scripts only, so a
    // group answers false.
    EXPECT_FALSE(group.runFullAccess());
    EXPECT_TRUE(group.includeInMenu());
    EXPECT_TRUE(group.scriptsteps.isEmpty()); // the member is an entry of its own
    EXPECT_EQ(group.scriptID(), 10);

    EXPECT_EQ(member.type(), Entry::ScriptType::Script);
    EXPECT_EQ(member.parentScriptID, 10);
    EXPECT_TRUE(member.runFullAccess());
    EXPECT_FALSE(member.groupCollapsed());
    EXPECT_EQ(member.scriptsteps.size(), 3);

    // What makes a separator is the name "-"; its element is an ordinary `Script`. It has no
    // children and its menu flag is still read, which differs from how a childless `Field` is
    // treated.
    EXPECT_EQ(separator.type(), Entry::ScriptType::Separator);
    EXPECT_TRUE(separator.includeInMenu());
    // Both attributes are "True" in the document and are disregarded for a separator.
    EXPECT_FALSE(separator.groupCollapsed());
    EXPECT_FALSE(separator.runFullAccess());
    EXPECT_TRUE(separator.scriptsteps.isEmpty());

    EXPECT_EQ(noId.scriptID(), 0);
    EXPECT_FALSE(noId.includeInMenu());
}

TEST(ScriptDefinitionObject, IdsAreReadAsDecimalNumbers)
{
    struct Case { const char *name; const char *id; qint64 expected; };
    // Fractions are cut towards zero, so "-3.7" gives -3 and not -4. Reading stops at the first
    // character that doesn't fit, so "42x" gives 42, where `QString::toLongLong` would reject the
    // whole text and give 0. Text without a leading number gives 0, the same as a missing id.
    const Case cases[] = {
        {"plain", "12", 12}, {"fraction cut", "12.9", 12}, {"negative fraction", "-3.7", -3},
        {"leading blanks", "  7", 7}, {"text", "abc", 0}, {"number then text", "42x", 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document(QStringLiteral("<Script id=\"%1\" name=\"s\"/>").arg(QString::fromUtf8(c.id)));
        EXPECT_EQ(Entry(document.documentElement()).scriptID(), c.expected);
    }
}

TEST(ScriptDefinitionObject, SettersWriteThroughOnTheirKindOnly)
{
    const auto clip = clipOf(QString::fromUtf8(kWorkspace));
    const XmlDocument &document = clip->clipBoard();
    auto group = std::make_shared<Entry>(select(document, QStringLiteral("/fmxmlsnippet/Group")));
    auto member = std::make_shared<Entry>(select(document, QStringLiteral("//Group/Script")), 10);
    link({group, member}, clip);

    // None of these five calls may change anything: a group has no full access flag to set, a
    // script has no collapsed state, the group is already collapsed, "MEMBER" differs from
    // "Member" only in case, and an empty name is refused.
    group->setRunFullAccess(false);
    member->setGroupCollapsed(true);
    group->setGroupCollapsed(true);
    member->setName(QStringLiteral("MEMBER"));
    member->setName(QString());
    EXPECT_FALSE(clip->isDirty());

    group->setGroupCollapsed(false);
    EXPECT_TRUE(clip->isDirty());
    // Flags are written with a capital, whatever case stood there before: "true" becomes "False".
    EXPECT_EQ(group->node.attribute(QStringLiteral("groupCollapsed")), QStringLiteral("False"));
    // A group's runFullAccess is not its to write.
    EXPECT_EQ(group->node.attribute(QStringLiteral("runFullAccess")), QStringLiteral("True"));

    member->setRunFullAccess(false);
    member->setIncludeInMenu(true);
    member->setName(QStringLiteral("Renamed"));
    const XmlNode element = member->node;
    EXPECT_EQ(element.attribute(QStringLiteral("runFullAccess")), QStringLiteral("False"));
    EXPECT_EQ(element.attribute(QStringLiteral("includeInMenu")), QStringLiteral("True"));
    EXPECT_EQ(element.attribute(QStringLiteral("name")), QStringLiteral("Renamed"));
    // The earlier `setGroupCollapsed(true)` on this script must not have left an attribute behind.
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("groupCollapsed")));

    // A fresh object has no values of its own yet, so these checks prove that the changes are in
    // the document.
    Entry reread(element);
    EXPECT_FALSE(reread.runFullAccess());
    EXPECT_TRUE(reread.includeInMenu());
    EXPECT_EQ(reread.name(), QStringLiteral("Renamed"));
}

TEST(ScriptDefinitionObject, RenamingAnEmptyScriptReachesItsElement)
{
    const auto clip = clipOf(QString::fromUtf8(kWorkspace));
    // This script has neither steps nor an id, and renaming must work all the same.
    auto script = std::make_shared<Entry>(select(clip->clipBoard(), QStringLiteral("//Script[@name='No id']")));
    script->clip = clip;
    script->setName(QStringLiteral("Has a name"));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(script->node.attribute(QStringLiteral("name")), QStringLiteral("Has a name"));
    // The attribute was "yes", which reads as false. Renaming therefore writes more than the name:
    // the menu flag is put back in its normal form as well.
    EXPECT_EQ(script->node.attribute(QStringLiteral("includeInMenu")), QStringLiteral("False"));
}

TEST(ScriptDefinitionObject, GroupAndMemberBothGoIntoTheSnippet)
{
    XmlDocument document(kWorkspace);
    auto group = std::make_shared<Entry>(select(document, QStringLiteral("/fmxmlsnippet/Group")));
    auto member = std::make_shared<Entry>(select(document, QStringLiteral("//Group/Script")), 10);
    // The group's element already contains the member, and the member is also listed by itself.
    // Nothing is merged, so the snippet has two top-level entries, the script "Member" twice, and
    // 3 + 3 = 6 steps.
    const std::optional<XmlDocument> snippet = QBClipObject::getAsClipBoard({group, member});
    ASSERT_TRUE(snippet.has_value());
    EXPECT_EQ(snippet->xpath(QStringLiteral("//Script[@name='Member']")).size(), 2);
    EXPECT_EQ(snippet->xpath(QStringLiteral("/fmxmlsnippet/*")).size(), 2);
    EXPECT_EQ(snippet->xpath(QStringLiteral("//Step")).size(), 6);
}
