// The base of the clip objects: detached copies, find-or-create of children, the change mark
// that reaches the clip, the snippet form of a selection and the clip made from it.
#include "ClipObjectTestSupport.h"

#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "clips/QBThemeObject.h"

#include <QBuffer>
#include <QImage>

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;

namespace {

// Opens the protected finders for the tests.
class ProbeObject : public QBClipObject {
public:
    using QBClipObject::QBClipObject;
    using QBClipObject::getNodeWithName;
};

// Written without white space between the elements, so the first child of the root is the Field
// named First and not a text node; the dirty tests below reach it with firstChild().
const char *const kTwoFields =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"First\"><Comment>a</Comment></Field>"
    "<Field id=\"2\" dataType=\"Number\" fieldType=\"Normal\" name=\"Second\"><Comment></Comment></Field>"
    "</fmxmlsnippet>";

// Wraps each top-level Field in document order. The objects point at nodes of the given document
// and get no clip link, so a setDirty() on them has no clip to reach.
QBClipObjectList fieldsOf(const XmlDocument &document)
{
    QBClipObjectList objects;
    for (const XmlNode &node : document.xpath(QStringLiteral("/fmxmlsnippet/Field")))
        objects.append(std::make_shared<QBFieldDefinitionObject>(node));
    return objects;
}

} // namespace

TEST(ClipObjectCopy, IsDetachedFromTheClipsDocument)
{
    XmlDocument document(kTwoFields);
    // The query matches both fields; select() takes the first, which is why the later checks
    // expect the name First.
    ProbeObject object(select(document, QStringLiteral("//Field")));
    std::optional<XmlDocument> copy = object.xml();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->documentElement().name(), QStringLiteral("Field"));
    // "//" in the copy sees this element only.
    EXPECT_EQ(copy->xpath(QStringLiteral("//Field")).size(), 1);
    // The change goes into the copy and is then looked for through the object's own node. A copy
    // that shared its nodes with the source would show Changed there.
    copy->documentElement().setAttribute(QStringLiteral("name"), QStringLiteral("Changed"));
    EXPECT_EQ(object.node.attribute(QStringLiteral("name")), QStringLiteral("First"));
    // An object without a node gives no document at all, rather than an empty one.
    EXPECT_FALSE(ProbeObject(XmlNode()).xml().has_value());
}

TEST(ClipObjectCopy, KeepsWhitespaceTextNodesOfTheClip)
{
    // Keep makes sure the single space is in the source tree to begin with. The copy must then
    // show two children under PrimaryField: that text node and the Field.
    XmlDocument document(QStringLiteral("<ValueList><PrimaryField> <Field/></PrimaryField></ValueList>"),
                         toolkit::XmlWhitespace::Keep);
    ProbeObject object(document.documentElement());
    EXPECT_EQ(object.xml()->documentElement().firstChild().childCount(), 2);
}

TEST(ClipObjectChildren, FindOrCreateByNameWithoutRegardToCase)
{
    XmlDocument document("<Field><comment>one</comment><Comment>two</Comment></Field>");
    ProbeObject object(document.documentElement());

    // COMMENT matches both children when case is ignored, and the first in document order wins.
    // The count of 2 afterwards shows that a match creates nothing.
    EXPECT_EQ(object.getNodeWithName(QStringLiteral("COMMENT")).textContent(), QStringLiteral("one"));
    EXPECT_EQ(document.documentElement().childCount(), 2);

    // No child has this name, so an empty element is made with the spelling asked for and appended
    // last, raising the count from 2 to 3.
    const XmlNode made = object.getNodeWithName(QStringLiteral("ShowRelated"));
    EXPECT_EQ(made.name(), QStringLiteral("ShowRelated"));
    EXPECT_EQ(made.childCount(), 0);
    EXPECT_EQ(document.documentElement().lastChild(), made);

    // An empty name, a null parent and an object without a node each give a null node. The count
    // still being 3 shows that none of these calls added an element.
    EXPECT_TRUE(object.getNodeWithName(QString()).isNull());
    EXPECT_TRUE(object.getNodeWithName(XmlNode(), QStringLiteral("X")).isNull());
    EXPECT_TRUE(ProbeObject(XmlNode()).getNodeWithName(QStringLiteral("X")).isNull());
    EXPECT_EQ(document.documentElement().childCount(), 3);
}

TEST(ClipObjectChildren, ANameTheXmlLayerRefusesGivesNothing)
{
    XmlDocument document("<Field/>");
    ProbeObject object(document.documentElement());
    // The blanks make this an invalid XML element name, so find-or-create can neither find nor
    // create it. The caller gets a null node and the parent stays empty.
    EXPECT_TRUE(object.getNodeWithName(QStringLiteral("not a name")).isNull());
    EXPECT_EQ(document.documentElement().childCount(), 0);
}

TEST(ClipObjectDirty, ReachesTheLinkedClipOnly)
{
    const auto clip = clipOf(QString::fromUtf8(kTwoFields));
    // The node belongs to the clip's document, yet that alone does not connect the object to the
    // clip: only the clip member does.
    ProbeObject unlinked(clip->clipBoard().documentElement().firstChild());
    unlinked.setDirty();
    EXPECT_FALSE(clip->isDirty());

    // Raised beforehand so that its clearing by setDirty() is visible; with the flag already down,
    // the last check would prove nothing.
    clip->setIsDirtyClipBoardSet(true);
    ProbeObject linked(clip->clipBoard().documentElement().firstChild());
    linked.clip = clip;
    linked.setDirty();
    EXPECT_TRUE(clip->isDirty());
    EXPECT_FALSE(clip->isDirtyClipBoardSet());
}

TEST(ClipObjectDirty, DoesNotKeepTheClipAlive)
{
    auto clip = clipOf(QString::fromUtf8(kTwoFields));
    auto object = std::make_shared<ProbeObject>(clip->clipBoard().documentElement().firstChild());
    // The link must not count as an owner: once the local pointer is reset, the weak pointer has
    // to report the clip as gone.
    object->clip = clip;
    std::weak_ptr<QBClip> watch = clip;
    clip.reset();
    EXPECT_TRUE(watch.expired());
    object->setDirty(); // the clip is gone: nothing to tell
    // The node stays readable after the clip has gone, so an object may outlive its clip.
    EXPECT_EQ(object->node.attribute(QStringLiteral("name")), QStringLiteral("First"));
}

TEST(ClipObjectSnippet, EmptyOrHeadlessSelectionsGiveNothing)
{
    XmlDocument document(kTwoFields);
    const QBClipObjectList fields = fieldsOf(document);

    EXPECT_FALSE(QBClipObject::getAsClipBoard({}).has_value());
    EXPECT_EQ(QBClipObject::getAsClip({}), nullptr);

    // The first entry decides: a null there refuses the whole selection, even with two usable
    // fields behind it.
    const QBClipObjectList headless{nullptr, fields.at(0), fields.at(1)};
    EXPECT_FALSE(QBClipObject::getAsClipBoard(headless).has_value());
    EXPECT_EQ(QBClipObject::getAsClip(headless), nullptr);

    // An object of no listed class at the head.
    const QBClipObjectList plain{std::make_shared<ProbeObject>(fields.at(0)->node)};
    // The node is the same one a field object wraps, so the refusal comes from the object's class
    // and not from its element.
    EXPECT_FALSE(QBClipObject::getAsClipBoard(plain).has_value());
}

TEST(ClipObjectSnippet, CopiesEveryElementInArrayOrder)
{
    XmlDocument document(
        "<fmxmlsnippet type=\"FMObjectList\">"
        "<Field name=\"F\"><Comment/></Field>"
        "<BaseTable name=\"T\"><Field name=\"G\"><Comment/></Field></BaseTable>"
        "<Theme name=\"Th\"/>"
        "</fmxmlsnippet>");
    const auto field = std::make_shared<QBFieldDefinitionObject>(select(document, QStringLiteral("/fmxmlsnippet/Field")));
    const auto table = std::make_shared<QBTableDefinitionObject>(select(document, QStringLiteral("//BaseTable")));
    const auto theme = std::make_shared<QBThemeObject>(select(document, QStringLiteral("//Theme")));
    const auto nodeless = std::make_shared<QBFieldDefinitionObject>(XmlNode());

    // With a field at the head the list is accepted, and the null and nodeless entries further on
    // are skipped. The theme comes before the table as in the list, not as in the document, and
    // the field listed twice is written twice.
    const std::optional<XmlDocument> snippet =
        QBClipObject::getAsClipBoard({field, nullptr, theme, nodeless, table, field});
    ASSERT_TRUE(snippet.has_value());
    EXPECT_EQ(text(*snippet),
              QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">"
                             "<Field name=\"F\"><Comment/></Field>"
                             "<Theme name=\"Th\"/>"
                             "<BaseTable name=\"T\"><Field name=\"G\"><Comment/></Field></BaseTable>"
                             "<Field name=\"F\"><Comment/></Field>"
                             "</fmxmlsnippet>\n"));
    // The copies are deep and detached: the clip's document is unchanged.
    EXPECT_EQ(document.documentElement().childCount(), 3);
}

TEST(ClipObjectSnippet, EveryClassGivesTheSameForm)
{
    XmlDocument document("<fmxmlsnippet type=\"FMObjectList\"><Theme name=\"A\"/><Theme name=\"B\"/></fmxmlsnippet>");
    QBClipObjectList themes;
    for (const XmlNode &node : document.xpath(QStringLiteral("//Theme")))
        themes.append(std::make_shared<QBThemeObject>(node));
    // The reference for the three calls below, which must match it whichever class they are made
    // through.
    const QString expected = text(*QBClipObject::snippetDocument(themes));
    EXPECT_EQ(text(*QBClipObject::getAsClipBoard(themes)), expected);
    EXPECT_EQ(text(*QBThemeObject::getAsClipBoard(themes)), expected);
    // Themes passed through the field class still come out, so the class named in the call does
    // not filter the selection.
    EXPECT_EQ(text(*QBFieldDefinitionObject::getAsClipBoard(themes)), expected);
    // A selection of only nil entries still gives the empty list document.
    EXPECT_EQ(text(*QBClipObject::snippetDocument({nullptr})),
              QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"/>\n"));
}

TEST(ClipObjectSnippet, GetAsClipMakesAChangedFieldClip)
{
    XmlDocument document(kTwoFields);
    // The Field elements make this an XMFD clip. It starts out changed, unlike one from clipOf(),
    // whose flags start clear.
    const std::shared_ptr<QBClip> clip = QBClipObject::getAsClip(fieldsOf(document));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMFD);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(clip->isDirtyClipBoard());
    EXPECT_EQ(clip->clipBoard().xpath(QStringLiteral("/fmxmlsnippet/Field")).size(), 2);
}

TEST(ClipObjectPicture, DecodesPngAndRefusesOtherText)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    // Decoding works from the text argument alone, so an object without a node will do.
    ProbeObject object{XmlNode()};
    // Line breaks inside the Base64 text (as FileMaker wraps it) are ignored.
    QString base64 = QString::fromLatin1(png.toBase64());
    base64.insert(20, QStringLiteral("\n"));
    const QImage decoded = object.MakePictureFromBase64String(base64);
    EXPECT_EQ(decoded.size(), QSize(7, 5));

    // Text that yields no picture, empty or not, gives a null image.
    EXPECT_TRUE(object.MakePictureFromBase64String(QString()).isNull());
    EXPECT_TRUE(object.MakePictureFromBase64String(QStringLiteral("bm90IGEgcGljdHVyZQ==")).isNull());
}
