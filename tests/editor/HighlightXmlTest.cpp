// The highlight-definition XML: what the writer emits, what the reader accepts and refuses, and
// that a written definition reads back into an equal one.
#include "HighlightTestSupport.h"

#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/TextStream.h"
#include "toolkit/Xml.h"

#include <QTemporaryDir>

using namespace hltest;

namespace {

// The writer's example: a comment definition with one pair of block markers.
std::shared_ptr<HighlightDefinition> exampleDefinition()
{
    auto d = std::make_shared<HighlightDefinition>();
    // The input has no XML declaration, no symbols element and no whitespace between elements, so
    // whatever ExampleXml has of these comes from the writer.
    EXPECT_TRUE(d->LoadFromXml(QStringLiteral(
        "<highlightDefinition version=\"1.4\"><name>XML</name>"
        "<blockStartMarker indent=\"1\">&lt;!--</blockStartMarker><blockEndMarker>--&gt;</blockEndMarker>"
        "<contexts defaultColor=\"#000000\" caseSensitive=\"no\">"
        "<highlightContext name=\"comment\" highlightColor=\"#000000\"><startRegEx>&lt;!--</startRegEx>"
        "<endRegEx>--&gt;</endRegEx></highlightContext></contexts></highlightDefinition>")));
    return d;
}

// One tab for each level of depth, an empty symbols element still written as a pair of tags, and
// no line break after the last tag.
const QString ExampleXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<highlightDefinition version=\"1.4\">\n"
    "\t<name>XML</name>\n"
    "\t<blockStartMarker indent=\"1\">&lt;!--</blockStartMarker>\n"
    "\t<blockEndMarker>--&gt;</blockEndMarker>\n"
    "\t<symbols>\n"
    "\t</symbols>\n"
    "\t<contexts defaultColor=\"#000000\" caseSensitive=\"no\">\n"
    "\t\t<highlightContext name=\"comment\" highlightColor=\"#000000\">\n"
    "\t\t\t<startRegEx>&lt;!--</startRegEx>\n"
    "\t\t\t<endRegEx>--&gt;</endRegEx>\n"
    "\t\t</highlightContext>\n"
    "\t</contexts>\n"
    "</highlightDefinition>");

// Everything the format holds, nested three deep.
const QString RichXml = QStringLiteral(R"(<highlightDefinition version="1.4">
<name>Rich</name>
<blockStartMarker condition="A" indent="2" newstate="">begin</blockStartMarker>
<blockEndMarker condition="B" newstate="A">end</blockEndMarker>
<blockStartMarker indent="1" newstate="S">\{</blockStartMarker>
<blockEndMarker>\}</blockEndMarker>
<lineContinuationMarker indent="3">\\$</lineContinuationMarker>
<symbols><symbol type="Fields" hide="True"><entryRegEx>&lt;Field [^&gt;]*&gt;</entryRegEx></symbol><symbol type="" hide="False"/></symbols>
<placeholders highlightColor="#0F7400" backgroundColor="#FFEEDD" bold="true" italic="true" underline="true" enabled="false">\$\{(\w+)\}</placeholders>
<contexts defaultColor="#123456" caseSensitive="yes">
<highlightContext name="top" highlightColor="#ABCDEF" backgroundColor="#010203" bold="true" enabled="false">
<entryRegEx>&lt;[^&gt;]*&gt;</entryRegEx>
<highlightContext name="mid" highlightColor="#000001">
<highlightContext name="deep" highlightColor="#000002" underline="true"><keywords><string>if</string><string> </string></keywords><regExes><string>a+</string></regExes></highlightContext>
</highlightContext>
</highlightContext>
<highlightContext name="comment" highlightColor="#777777" italic="true"><startRegEx>/\*</startRegEx><endRegEx>\*/</endRegEx></highlightContext>
</contexts>
</highlightDefinition>)");

} // namespace

TEST(HighlightXmlWriting, TheExampleByteForByte)
{
    auto d = exampleDefinition();
    EXPECT_EQ(d->ToXML(), ExampleXml);
    HighlightDefinition again;
    // Reading the output and writing it once more shows that the reader takes the writer's line
    // breaks and tabs without turning them into content.
    ASSERT_TRUE(again.LoadFromXml(d->ToXML()));
    EXPECT_EQ(again.ToXML(), ExampleXml);
    EXPECT_EQ(again.Name(), QStringLiteral("XML"));
    ASSERT_EQ(again.blockEndDef.size(), 1u);
    // Markers are grouped by condition, and second holds the markers of one group. An end marker
    // keeps the expression of the start marker it pairs with, here the unescaped <!-- in closes.
    EXPECT_EQ(again.blockEndDef[0].second[0].closes, again.blockStartDef[0].second[0].regex);
}

// Pins the defaults: black, not case-sensitive, and no marker elements at all, while name, symbols
// and contexts are written even when empty. The result is not loaded again, because the reader
// throws on an empty name.
TEST(HighlightXmlWriting, ANewDefinition)
{
    HighlightDefinition d;
    EXPECT_EQ(d.ToXML(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<highlightDefinition version=\"1.4\">\n"
                                        "\t<name></name>\n"
                                        "\t<symbols>\n"
                                        "\t</symbols>\n"
                                        "\t<contexts defaultColor=\"#000000\" caseSensitive=\"no\">\n"
                                        "\t</contexts>\n"
                                        "</highlightDefinition>"));
}

TEST(HighlightXmlWriting, EverythingReadsBackTheSame)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichXml));
    // The round trip compares two written texts, not RichXml, whose layout differs from the
    // writer's. A value lost in the first read would be missing from both texts and go unnoticed,
    // so the checks below look at single values and at literal pieces of the output.
    const QString written = d.ToXML();
    HighlightDefinition again;
    ASSERT_TRUE(again.LoadFromXml(written));
    EXPECT_EQ(again.ToXML(), written);
    EXPECT_TRUE(again.CaseSensitive());
    EXPECT_EQ(again.DefaultColor(), 0x123456u);
    EXPECT_EQ(again.Symbols.size(), 2);
    EXPECT_TRUE(again.Symbols[0]->hide);
    ASSERT_TRUE(again.PlaceholderContextDef);
    // enabled="false" switches the placeholder context off but does not drop it: it is still there
    // after the round trip.
    EXPECT_FALSE(again.PlaceholderContextDef->Enabled());
    EXPECT_EQ(again.PlaceholderContextDef->BackgroundColor(), 0xFFEEDDu);

    // The places and forms the writer promises.
    EXPECT_TRUE(written.contains(QLatin1String("\t<blockStartMarker condition=\"A\" indent=\"2\" newstate=\"\">begin</blockStartMarker>\n"
                                               "\t<blockEndMarker condition=\"B\" newstate=\"A\">end</blockEndMarker>")));
    EXPECT_TRUE(written.contains(QLatin1String("<blockEndMarker>\\}</blockEndMarker>"))) << "no indent on end markers";
    // A symbol with an empty type and no expression keeps its place and is written as an open and
    // a close tag, although it was read from a self-closing one.
    EXPECT_TRUE(written.contains(QLatin1String("\t\t<symbol type=\"\" hide=\"False\">\n\t\t</symbol>")));
    // Four tabs prove the nesting: contexts has one, top two, mid three and deep four.
    EXPECT_TRUE(written.contains(QLatin1String("\n\t\t\t\t<highlightContext name=\"deep\"")));
    // The keywords element has five tabs and its strings six. A keyword of a single space must
    // survive, so the reader may not trim it or take it for layout.
    EXPECT_TRUE(written.contains(QLatin1String("\n\t\t\t\t\t\t<string> </string>")));
    // Attributes have a fixed order and those at their default are left out: nothing about italic
    // or underline stands between bold and enabled.
    EXPECT_TRUE(written.contains(QLatin1String("name=\"top\" highlightColor=\"#ABCDEF\" backgroundColor=\"#010203\" bold=\"true\" enabled=\"false\"")));
    EXPECT_FALSE(written.contains(QLatin1String("fieldwhitespace")));
    // Placeholders is the name the reader gives the context made from a placeholders element. The
    // search is case-sensitive, so the element's own lower-case tag does not match, but a copy
    // written as an ordinary context would.
    EXPECT_FALSE(written.contains(QLatin1String("Placeholders")));
    // The context is held both in subContexts and in PlaceholderContextDef, so a writer that
    // followed both would emit its expression twice.
    EXPECT_EQ(written.count(QLatin1String("\\$\\{(\\w+)\\}")), 1) << "the placeholder context is written once";
}

TEST(HighlightXmlWriting, ColoursAndFiles)
{
    // Six upper-case digits, padded with zeros and without the number sign. The alpha byte is
    // dropped: 0xFF0F7400 gives 0F7400.
    EXPECT_EQ(HighlightDefinition::ColorToText(0), QStringLiteral("000000"));
    EXPECT_EQ(HighlightDefinition::ColorToText(0xFF0F7400), QStringLiteral("0F7400"));
    HighlightDefinition d;
    // An item that names no file makes saving, and loading further down, answer false and not
    // throw.
    EXPECT_FALSE(d.SaveAsXml(toolkit::FolderItem()));
    d.setName(QStringLiteral("n")); // an empty name element does not read back
    // The folder and its contents are removed when dir goes out of scope, so it must outlive the
    // file checks below.
    QTemporaryDir dir;
    const toolkit::FolderItem file(dir.path() + QStringLiteral("/def.xml"));
    ASSERT_TRUE(d.SaveAsXml(file));
    EXPECT_EQ(toolkit::TextStream::readFile(file), d.ToXML());
    // Saving does not create absent parent folders; it fails with false.
    EXPECT_FALSE(d.SaveAsXml(toolkit::FolderItem(dir.path() + QStringLiteral("/missing/folder/def.xml"))));
    HighlightDefinition read;
    EXPECT_TRUE(read.LoadFromXml(file));
    EXPECT_FALSE(read.LoadFromXml(toolkit::FolderItem()));
}

TEST(HighlightXmlReading, RefusalsAndErrors)
{
    // accepted is the return value of LoadFromXml, so no case here may throw. Versions compare as
    // numbers: 1.40 equals 1.4 and passes while 1.41 is too high, whereas comparing the parts as
    // integers would refuse 40 against 4. A start marker must be followed by its end marker before
    // the next start, but other elements may stand between them and the last start may stay open.
    const struct {
        const char *name;
        const char *xml;
        bool accepted;
    } cases[] = {
        {"root in another case", "<HighlightDefinition/>", true},
        {"comment before the root", "<!-- x --><highlightDefinition/>", false},
        {"another root", "<definition/>", false},
        {"version 1.4", "<highlightDefinition version=\"1.4\"/>", true},
        {"version 1.40", "<highlightDefinition version=\"1.40\"/>", true},
        {"version 1.41", "<highlightDefinition version=\"1.41\"/>", false},
        {"version 2", "<highlightDefinition version=\"2\"/>", false},
        {"version not a number", "<highlightDefinition version=\"new\"/>", true},
        {"start end start end", "<highlightDefinition><blockStartMarker>a</blockStartMarker><blockEndMarker>b</blockEndMarker>"
                                "<blockStartMarker>c</blockStartMarker><blockEndMarker>d</blockEndMarker></highlightDefinition>", true},
        {"start start", "<highlightDefinition><blockStartMarker>a</blockStartMarker><blockStartMarker>c</blockStartMarker></highlightDefinition>", false},
        {"end first", "<highlightDefinition><blockEndMarker>b</blockEndMarker></highlightDefinition>", false},
        {"start name end", "<highlightDefinition><blockStartMarker>a</blockStartMarker><name>n</name><blockEndMarker>b</blockEndMarker></highlightDefinition>", true},
        {"lone start at the end", "<highlightDefinition><blockStartMarker>a</blockStartMarker></highlightDefinition>", true},
        {"unknown element", "<highlightDefinition><colour>x</colour></highlightDefinition>", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh definition for each case, so markers from one document cannot pair with those of
        // the next.
        HighlightDefinition d;
        EXPECT_EQ(d.LoadFromXml(QString::fromUtf8(c.xml)), c.accepted);
    }
    HighlightDefinition startStart;
    // The result is ignored because the table already covers the refusal. What counts here is the
    // state left behind: a refused load is not rolled back, and what was read before the offending
    // marker remains.
    startStart.LoadFromXml(QStringLiteral("<highlightDefinition><blockStartMarker>a</blockStartMarker><blockStartMarker>c</blockStartMarker></highlightDefinition>"));
    ASSERT_EQ(startStart.blockStartDef.size(), 1u);
    EXPECT_EQ(startStart.blockStartDef[0].second.size(), 1u) << "the first start marker stays";

    HighlightDefinition d;
    // Errors come in two kinds besides the refusal by false: text that is not well-formed XML
    // throws XmlException, and well-formed XML with unusable content throws RuntimeException.
    EXPECT_THROW(d.LoadFromXml(QStringLiteral("<highlightDefinition>")), toolkit::XmlException);
    // A name element without text throws, while leaving the element out altogether is accepted, as
    // the bare roots in the table show.
    EXPECT_THROW(d.LoadFromXml(QStringLiteral("<highlightDefinition><name/></highlightDefinition>")), toolkit::RuntimeException);
    // An empty keyword throws, unlike one holding a single space, which is a valid keyword.
    EXPECT_THROW(d.LoadFromXml(QStringLiteral("<highlightDefinition><contexts><highlightContext><keywords><string/></keywords>"
                                              "</highlightContext></contexts></highlightDefinition>")),
                 toolkit::RuntimeException);
    // Loose text among the keywords throws. Comments there are skipped, as the next test shows.
    EXPECT_THROW(d.LoadFromXml(QStringLiteral("<highlightDefinition><contexts><highlightContext><keywords>text<string>a</string>"
                                              "</keywords></highlightContext></contexts></highlightDefinition>")),
                 toolkit::RuntimeException);
}

TEST(HighlightXmlReading, ValuesAndTheirForms)
{
    // One document carries many forms at once, and its order matters: contexts, two placeholders
    // elements, then contexts again, so that the checks can tell what each context knew when it
    // was read.
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(QStringLiteral(
        "<highlightDefinition>"
        "<blockStartMarker>a</blockStartMarker><blockEndMarker>b</blockEndMarker>"
        "<blockStartMarker newstate=\"\">c</blockStartMarker><blockEndMarker>d</blockEndMarker>"
        "<name>first <!-- split -->second</name>"
        "<symbols><symbol type=\"T\" hide=\"true\"><entryRegEx>x</entryRegEx></symbol><symbol hide=\"yes\"/><other/></symbols>"
        "<contexts defaultColor=\"#0F7400\" caseSensitive=\"yes\">"
        "<!-- a comment --><highlightContext name=\"before\" highlightColor=\"0f7400\" bold=\"TRUE\" italic=\"1\" enabled=\"no\">"
        "<keywords><!-- c --><string> </string><word>w</word></keywords></highlightContext>"
        "</contexts>"
        "<placeholders bold=\"true\">p(x)</placeholders>"
        "<placeholders>q(y)</placeholders>"
        "<contexts defaultColor=\"#000001\" caseSensitive=\"true\"><ctx name=\"after\" enabled=\"FALSE\"/></contexts>"
        "</highlightDefinition>")));
    ASSERT_EQ(d.blockStartDef.size(), 1u) << "markers without condition share the empty condition";
    const auto &starts = d.blockStartDef[0].second;
    ASSERT_EQ(starts.size(), 2u);
    // An absent newstate and an empty one must stay apart. Both give an empty newState, and in Qt
    // a null string equals an empty one, so setsState alone tells them apart.
    EXPECT_FALSE(starts[0].setsState);
    EXPECT_TRUE(starts[1].setsState);
    EXPECT_EQ(starts[1].newState, QString());
    EXPECT_EQ(d.Name(), QStringLiteral("first ")) << "text split by a comment reads up to the comment";
    // Of the three children of symbols, the one named other is skipped.
    ASSERT_EQ(d.Symbols.size(), 2);
    // hide is read without regard to case, as true here and True in the writer's form. Another
    // word such as yes leaves the symbol shown.
    EXPECT_TRUE(d.Symbols[0]->hide);
    EXPECT_FALSE(d.Symbols[1]->hide);
    EXPECT_EQ(d.DefaultColor(), 0x000001u) << "the second contexts element wins";
    EXPECT_FALSE(d.CaseSensitive()) << "only yes is case-sensitive";

    // The list follows document order: before is at 1, the two placeholder contexts at 2 and 3,
    // after at 4. Moving an element in the document shifts these indexes.
    const HighlightContextPtr before = d.subContexts[1];
    EXPECT_EQ(before->Name(), QStringLiteral("before"));
    // The number sign is optional and the digits may be lower case.
    EXPECT_EQ(before->HighlightColor(), 0x0F7400u);
    // TRUE counts as true whatever its case, but 1 does not, so italic stays off.
    EXPECT_TRUE(before->Bold());
    EXPECT_FALSE(before->Italic());
    EXPECT_TRUE(before->Enabled()) << "only false disables";
    // The word element is read like a string element, so the element's name does not matter here,
    // and the comment adds no entry.
    EXPECT_EQ(before->keywords, QStringList({QStringLiteral(" "), QStringLiteral("w")}));
    // The definition itself ends up not case-sensitive, because the later contexts element
    // overrides it. A context already built keeps the yes it was read under, while after, from the
    // second element, gets false.
    EXPECT_TRUE(before->scannerCaseSensitive()) << "built with the case sensitivity of its contexts element";
    EXPECT_FALSE(before->PlaceholderContextDef()) << "read before the placeholders";

    // Both placeholder contexts stay in the list; the second is the definition's.
    EXPECT_EQ(d.subContexts.size(), 5);
    EXPECT_TRUE(d.subContexts[2]->isPlaceholder);
    // Compares pointers: the definition refers to the very object in the list, not to a copy.
    EXPECT_EQ(d.PlaceholderContextDef, d.subContexts[3]);
    EXPECT_EQ(d.PlaceholderContextDef->Name(), QStringLiteral("Placeholders"));
    const HighlightContextPtr after = d.subContexts[4];
    // after was read when both placeholders elements were known and so holds the second. A
    // definition that wants placeholders inside its contexts has to put them ahead of those
    // contexts.
    EXPECT_EQ(after->PlaceholderContextDef(), d.PlaceholderContextDef);
    // FALSE disables whatever its case. The element is named ctx, so contexts are not recognised
    // by their element name either.
    EXPECT_FALSE(after->Enabled());
    EXPECT_FALSE(after->scannerCaseSensitive());
}
