// Field definition objects: what they read of a `Field` element and what their setters write
// back into the clip's document.
#include "ClipObjectTestSupport.h"

#include "clips/QBFieldDefinitionObject.h"

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;
using Field = QBFieldDefinitionObject;

namespace {

// The object is built over the document's own `Field` node, not over a copy. The setter tests rely
// on this: they change the object and then look for the change in the clip's document.
std::shared_ptr<Field> fieldOf(const XmlDocument &document)
{
    return std::make_shared<Field>(select(document, QStringLiteral("//Field")));
}

} // namespace

TEST(FieldDefinitionObject, ReadsTheCorpusFieldsClip)
{
    QB_REQUIRE_CORPUS();
    const QStringList files = corpusFiles(QStringLiteral("XMFD"));
    // An assertion that stops the test, because `files.first()` below needs a list that isn't
    // empty.
    ASSERT_EQ(files.size(), 1);
    const auto clip = clipOf(QString::fromUtf8(qbtest::readFile(files.first())));
    const toolkit::XmlNodeList nodes = clip->clipBoard().xpath(QStringLiteral("/fmxmlsnippet/Field"));
    // Has to stop the test too: with no nodes the loop would pass without checking anything, and
    // `item(0)` and `item(1)` are read after it.
    ASSERT_EQ(nodes.size(), 11);

    for (const XmlNode &node : nodes) {
        Field field(node);
        SCOPED_TRACE(node.attribute(QStringLiteral("name")).toStdString());
        EXPECT_EQ(field.name(), node.attribute(QStringLiteral("name")));
        EXPECT_EQ(int(field.DataType()), int(Field::dataTypeFromWord(node.attribute(QStringLiteral("dataType")))));
        // The expected value above comes from `dataTypeFromWord`, so both sides could agree on
        // `Other` for a word that isn't recognised. This line rules that out.
        EXPECT_NE(field.DataType(), Field::DataTypes::Other);
        EXPECT_NE(field.FieldType(), Field::FieldTypes::Other);
        EXPECT_EQ(field.Comment(), node.xpathString(QStringLiteral("Comment")));
        // Checked after the getters have run: reading a field leaves its summary text empty.
        EXPECT_TRUE(field.clipInfo.isEmpty());
    }
    // In the loop both sides come from the same node. These literals pin down real values, among
    // them a comment that holds JSON and must come through as plain text.
    Field first(nodes.item(0));
    EXPECT_EQ(first.name(), QStringLiteral("id"));
    EXPECT_EQ(first.DataType(), Field::DataTypes::Text);
    EXPECT_EQ(first.FieldType(), Field::FieldTypes::Normal);
    EXPECT_EQ(first.Comment(), QStringLiteral("{\"comment\":\"Primary key\"}"));
    EXPECT_EQ(Field(nodes.item(1)).DataType(), Field::DataTypes::TimeStamp);
}

TEST(FieldDefinitionObject, AttributeWordsReadWithoutRegardToCase)
{
    struct Case {
        const char *name;
        const char *attributes;
        Field::DataTypes data;
        Field::FieldTypes kind;
        Field::ShadowTypes shadow;
    };
    // An unknown word and a missing attribute end alike: data type and kind become `Other`, while
    // the shadow type has no such value and becomes `None`. Each attribute is judged by itself, so
    // the "supplemental" row still reads `Date` and `Supplemental` beside the unknown kind "x".
    const Case cases[] = {
        {"lower-case text", "dataType=\"text\" fieldType=\"normal\"", Field::DataTypes::Text, Field::FieldTypes::Normal, Field::ShadowTypes::None},
        {"container", "dataType=\"BINARY\" fieldType=\"Calculated\"", Field::DataTypes::Binary, Field::FieldTypes::Calculated, Field::ShadowTypes::None},
        {"summary shadow", "dataType=\"Number\" fieldType=\"Summary\" shadowType=\"shadow\"", Field::DataTypes::Number, Field::FieldTypes::Summary, Field::ShadowTypes::Shadow},
        {"supplemental", "dataType=\"Date\" fieldType=\"x\" shadowType=\"Supplemental\"", Field::DataTypes::Date, Field::FieldTypes::Other, Field::ShadowTypes::Supplemental},
        {"unknown words", "dataType=\"Blob\" fieldType=\"Weird\" shadowType=\"Ghost\"", Field::DataTypes::Other, Field::FieldTypes::Other, Field::ShadowTypes::None},
        {"no attributes", "", Field::DataTypes::Other, Field::FieldTypes::Other, Field::ShadowTypes::None},
        {"time stamp", "dataType=\"timestamp\"", Field::DataTypes::TimeStamp, Field::FieldTypes::Other, Field::ShadowTypes::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The empty `Comment` child matters. An element without children is not read at all, so
        // without it every row would give `Other`, `Other` and `None`.
        XmlDocument document(QStringLiteral("<Field name=\"f\" %1><Comment/></Field>").arg(QString::fromUtf8(c.attributes)));
        Field field(document.documentElement());
        EXPECT_EQ(field.DataType(), c.data);
        EXPECT_EQ(field.FieldType(), c.kind);
        EXPECT_EQ(field.ShadowType(), c.shadow);
    }
}

TEST(FieldDefinitionObject, LastCommentWins)
{
    // XML names are case-sensitive, so these are two different elements. The object takes both as
    // comments and lets the later one replace the earlier.
    XmlDocument document("<Field name=\"f\"><Comment>first</Comment><comment>second</comment></Field>");
    EXPECT_EQ(fieldOf(document)->Comment(), QStringLiteral("second"));
}

TEST(FieldDefinitionObject, ElementWithoutChildrenIsNeverReadOrWritten)
{
    // All the attributes are present, yet the getters below answer with their defaults, because
    // the element has no child node.
    XmlDocument document("<Field name=\"f\" dataType=\"Text\" fieldType=\"Normal\" shadowType=\"Shadow\"/>");
    auto field = fieldOf(document);
    EXPECT_EQ(field->name(), QString());
    EXPECT_EQ(field->DataType(), Field::DataTypes::Other);
    EXPECT_EQ(field->FieldType(), Field::FieldTypes::Other);
    EXPECT_EQ(field->ShadowType(), Field::ShadowTypes::None);
    // Read again later: a child arrived, so the lazy getters now find the values.
    document.documentElement().appendChild(document.createElement(QStringLiteral("Comment")));
    // Same object as before, so the fruitless reads above must not be remembered as done. A setup
    // that marks the element as read on the first try would keep returning `Other` here.
    EXPECT_EQ(field->DataType(), Field::DataTypes::Text);
    EXPECT_EQ(field->name(), QStringLiteral("f"));
}

TEST(FieldDefinitionObject, NameSetterWritesThroughAndMarksTheClip)
{
    const auto clip = clipOf(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Name\">"
        "<Comment>c</Comment></Field></fmxmlsnippet>"));
    auto field = fieldOf(clip->clipBoard());
    // The constructor gets only a node. Without this link the setters would have no clip to mark
    // as dirty.
    field->clip = clip;

    // An empty name is ignored, and so is one that differs only in case: "NAME" does not replace
    // "Name". Both calls must come before the first real change, since afterwards the dirty flag
    // could no longer show that they did nothing.
    field->setName(QString());
    field->setName(QStringLiteral("NAME"));
    EXPECT_FALSE(clip->isDirty());
    EXPECT_EQ(field->name(), QStringLiteral("Name"));

    field->setName(QStringLiteral("FullName"));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(field->name(), QStringLiteral("FullName"));
    // Attribute order and everything else stay as they were.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(),
              fmText(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
                                    "name=\"FullName\"><Comment>c</Comment></Field></fmxmlsnippet>")));
}

TEST(FieldDefinitionObject, CommentTypeAndKindSettersWriteWhatTheyChange)
{
    // The clip starts without a `Comment`, so that the setter has to create one. `Storage` gives
    // the element the child it needs to be read.
    const auto clip = clipOf(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"N\">"
        "<Storage global=\"False\"></Storage></Field></fmxmlsnippet>"));
    auto field = fieldOf(clip->clipBoard());
    field->clip = clip;
    // A second handle on the same node, taken before any setter runs. The checks below see the
    // writes through it without going through the object's getters.
    const XmlNode element = field->node;

    field->setDataType(Field::DataTypes::Other); // no word to write: ignored
    field->setFieldType(Field::FieldTypes::Normal);
    // Setting an empty comment where there is none must not create an empty `Comment` element.
    field->setComment(QString());
    EXPECT_FALSE(clip->isDirty());

    // The ampersand is passed as plain text and read back as plain text; callers do not escape it
    // themselves.
    field->setComment(QStringLiteral("Who & why"));
    EXPECT_TRUE(clip->isDirty());
    // A new Comment goes first, where FileMaker writes it.
    EXPECT_EQ(element.firstChild().name(), QStringLiteral("Comment"));
    EXPECT_EQ(element.firstChild().textContent(), QStringLiteral("Who & why"));
    // The second call must reuse the element made by the first: the two children are `Comment` and
    // `Storage`, where a second insertion would give three.
    field->setComment(QStringLiteral("Changed"));
    EXPECT_EQ(element.childCount(), 2);
    EXPECT_EQ(element.firstChild().textContent(), QStringLiteral("Changed"));

    field->setDataType(Field::DataTypes::TimeStamp);
    field->setFieldType(Field::FieldTypes::Calculated);
    EXPECT_EQ(element.attribute(QStringLiteral("dataType")), QStringLiteral("TimeStamp"));
    EXPECT_EQ(element.attribute(QStringLiteral("fieldType")), QStringLiteral("Calculated"));

    // What was written is what a new reading finds.
    Field reread(element);
    EXPECT_EQ(reread.Comment(), QStringLiteral("Changed"));
    EXPECT_EQ(reread.DataType(), Field::DataTypes::TimeStamp);
    EXPECT_EQ(reread.FieldType(), Field::FieldTypes::Calculated);
    EXPECT_EQ(clip->clipBoardAsClipBoardString(),
              fmText(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"TimeStamp\" "
                                    "fieldType=\"Calculated\" name=\"N\"><Comment>Changed</Comment>"
                                    "<Storage global=\"False\"></Storage></Field></fmxmlsnippet>")));
}

TEST(FieldDefinitionObject, ShadowTypeIsKeptInTheObjectOnly)
{
    const auto clip = clipOf(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Field name=\"N\"><Comment/></Field></fmxmlsnippet>"));
    auto field = fieldOf(clip->clipBoard());
    field->clip = clip;
    // Unlike the other setters, this one neither writes an attribute nor marks the clip. The value
    // is therefore lost with the object: a new one over the same node would read `None` again.
    field->setShadowType(Field::ShadowTypes::Shadow);
    EXPECT_EQ(field->ShadowType(), Field::ShadowTypes::Shadow);
    EXPECT_FALSE(field->node.hasAttribute(QStringLiteral("shadowType")));
    EXPECT_FALSE(clip->isDirty());
}

TEST(FieldDefinitionObject, SnippetOfTheCorpusFieldsKeepsEachElement)
{
    QB_REQUIRE_CORPUS();
    const auto clip = clipOf(QString::fromUtf8(qbtest::readFile(corpusFiles(QStringLiteral("XMFD")).first())));
    QBClipObjectList fields;
    for (const XmlNode &node : clip->clipBoard().xpath(QStringLiteral("/fmxmlsnippet/Field")))
        fields.append(std::make_shared<Field>(node));
    // Reversed so that list order and document order differ. The snippet must follow the list.
    std::reverse(fields.begin(), fields.end());
    const std::optional<XmlDocument> snippet = QBFieldDefinitionObject::getAsClipBoard(fields);
    ASSERT_TRUE(snippet.has_value());
    const XmlNode root = snippet->documentElement();
    // Stops the test on a wrong count, because the loop indexes eleven children.
    ASSERT_EQ(root.childCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(text(root.child(i)), text(fields.at(i)->node));
}
