// Theme objects: the strings and the preview picture read from a `Theme` element, setters that
// never touch the XML, and the snippet form of a selection of themes.
#include "ClipObjectTestSupport.h"

#include "clips/QBThemeObject.h"

#include <QImage>

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;

namespace {

// Checks theme objects, which take their strings and preview picture from a Theme element but do
// not write changes back to it. themeClip() builds one document with three themes: a full one, one
// without platform and preview, and one without child nodes; themeOf() picks one by its name
// attribute. Snippets are made from the elements, so a theme renamed in memory still goes out
// under its old name.
QString pngBase64(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return qbtest::imageBase64(image, format);
}

// A theme clip as FileMaker writes it, trimmed to what the object reads.
QString themeClip()
{
    // The three pictures differ in size, so the size of the preview tells which one was read.
    return QStringLiteral(
               "<fmxmlsnippet type=\"FMObjectList\">"
               "<Theme name=\"Enlightened\" internalName=\"com.filemaker.theme.enlightened\" platform=\"Desktop\" version=\"1\">"
               "<metadata><previewImage imageType=\".jpg\">%1</previewImage>"
               "<previewImage imageType=\".png\">%2</previewImage>"
               "<previewImage imageType=\".png\">%3</previewImage></metadata>"
               "<CSS>body { }</CSS>"
               "</Theme>"
               "<Theme name=\"Plain\" internalName=\"com.example.plain\"><CSS></CSS></Theme>"
               "<Theme name=\"Bare\" internalName=\"bare\" platform=\"Touch\"/>"
               "</fmxmlsnippet>")
        .arg(pngBase64(3, 3, "JPG"), pngBase64(40, 30), pngBase64(8, 8));
}

std::shared_ptr<QBThemeObject> themeOf(const XmlDocument &document, const QString &name)
{
    // The name is placed between single quotes in the XPath expression, so it must not contain an
    // apostrophe itself.
    return std::make_shared<QBThemeObject>(select(document, QStringLiteral("//Theme[@name='%1']").arg(name)));
}

} // namespace

TEST(ThemeObject, ReadsStringsAndTheFirstPngPreview)
{
    XmlDocument document(themeClip());
    auto theme = themeOf(document, QStringLiteral("Enlightened"));
    EXPECT_EQ(theme->name(), QStringLiteral("Enlightened"));
    EXPECT_EQ(theme->internalName(), QStringLiteral("com.filemaker.theme.enlightened"));
    EXPECT_EQ(theme->platform(), QStringLiteral("Desktop"));
    EXPECT_EQ(theme->clipInfo, QStringLiteral("Enlightened"));
    // The 3 by 3 picture comes first but is marked .jpg and is passed over; the 8 by 8 one is a
    // later .png and is not used.
    EXPECT_EQ(theme->preview().size(), QSize(40, 30));
}

TEST(ThemeObject, ThemeWithoutPreviewOrPlatform)
{
    XmlDocument document(themeClip());
    auto theme = themeOf(document, QStringLiteral("Plain"));
    EXPECT_EQ(theme->platform(), QString());
    EXPECT_TRUE(theme->preview().isNull());
    // Each read of the missing preview reads the theme again, which resets the summary.
    theme->clipInfo = QStringLiteral("stale");
    EXPECT_TRUE(theme->preview().isNull());
    EXPECT_EQ(theme->clipInfo, QStringLiteral("Plain"));
}

TEST(ThemeObject, ElementWithoutChildrenLeavesEverythingEmpty)
{
    XmlDocument document(themeClip());
    // The element does have name, internalName and platform attributes. Without a child node none
    // of them is read, whereas the empty CSS element in Plain is enough for its name to be read.
    auto theme = themeOf(document, QStringLiteral("Bare"));
    EXPECT_EQ(theme->name(), QString());
    EXPECT_EQ(theme->internalName(), QString());
    EXPECT_EQ(theme->platform(), QString());
    EXPECT_TRUE(theme->preview().isNull());
    EXPECT_TRUE(theme->clipInfo.isEmpty());
}

TEST(ThemeObject, SettersChangeTheObjectOnly)
{
    const auto clip = clipOf(themeClip());
    auto theme = themeOf(clip->clipBoard(), QStringLiteral("Enlightened"));
    // Without this link the check of the dirty flag below would prove nothing about the setters.
    theme->clip = clip;
    theme->setName(QStringLiteral("Renamed"));
    theme->setPlatform(QStringLiteral("Touch"));
    EXPECT_EQ(theme->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(theme->platform(), QStringLiteral("Touch"));
    // The summary keeps the name that was read from the element.
    EXPECT_EQ(theme->clipInfo, QStringLiteral("Enlightened"));
    EXPECT_FALSE(clip->isDirty());
    const std::optional<XmlDocument> snippet = QBClipObject::getAsClipBoard({theme});
    EXPECT_EQ(snippet->documentElement().firstChild().attribute(QStringLiteral("name")), QStringLiteral("Enlightened"));
}

TEST(ThemeObject, SnippetHoldsTheSelectedThemesInOrder)
{
    XmlDocument document(themeClip());
    auto a = themeOf(document, QStringLiteral("Plain"));
    auto b = themeOf(document, QStringLiteral("Enlightened"));
    // An empty selection gives no document, not an empty snippet.
    EXPECT_FALSE(QBThemeObject::getAsClipBoard({}).has_value());
    // The selection runs against the document order, so the result shows that the order of the
    // list counts. The null entry is skipped and leaves two children.
    const std::optional<XmlDocument> snippet = QBThemeObject::getAsClipBoard({a, nullptr, b});
    ASSERT_TRUE(snippet.has_value());
    const XmlNode root = snippet->documentElement();
    EXPECT_EQ(root.name(), QStringLiteral("fmxmlsnippet"));
    EXPECT_EQ(root.attributes(), (QList<QPair<QString, QString>>{{"type", "FMObjectList"}}));
    ASSERT_EQ(root.childCount(), 2);
    EXPECT_EQ(text(root.child(0)), text(a->node));
    EXPECT_EQ(text(root.child(1)), text(b->node)); // preview images included
    EXPECT_EQ(root.child(1).xpath(QStringLiteral(".//previewImage")).size(), 3);
}
