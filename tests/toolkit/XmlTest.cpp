// XmlDocument, XmlNode, XmlNodeList and XsltStylesheet on real XML: FileMaker-like snippets,
// hostile documents and the FileMaker corpus.
#include "toolkit/Xml.h"
#include "toolkit/XsltStylesheet.h"

#include "common/HostileXml.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <functional>

using namespace toolkit;

namespace {

// FileMaker's own clipboard form: one line, no declaration, empty elements as start and end tag.
const char *const kSteps =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>first &amp; &lt;only&gt;</Text></Step>"
    "<Step enable=\"False\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[$a < 2 and \"x\"]]></Calculation></Value><Name>$a</Name></Step>"
    "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"></Step>"
    "</fmxmlsnippet>";

// Renders a node list as strings that compare in one EXPECT, with order and duplicates kept. An
// element gives its name alone; another kind gives name=value, so the attribute id="89" becomes
// "id=89" and two attributes of the same name can be told apart.
QStringList names(const XmlNodeList &list)
{
    QStringList result;
    for (XmlNode node : list)
        result << (node.isElement() ? node.name() : node.name() + '=' + node.value());
    return result;
}

// Walks by firstChild and nextSibling rather than by child(i), so a comparison with its result
// also checks the sibling links. The null node after the last child ends the loop, and a parent
// without children gives an empty list.
QStringList childNames(const XmlNode &parent)
{
    QStringList result;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        result << child.name();
    return result;
}

// Write options that give the form kSteps is stored in: no declaration, and an empty element as
// start and end tag. Tests that compare written text with FileMaker-like text depend on both
// settings.
XmlWriteOptions fileMakerForm()
{
    XmlWriteOptions options;
    options.declaration = false;
    options.expandEmptyElements = true;
    return options;
}

// ---------------------------------------------------------------------------------------------
// Parsing and writing

TEST(XmlTest, FileMakerTextRoundTripsUnchanged)
{
    XmlDocument doc(kSteps);
    // The comparison covers the escaped text, the CDATA section and the empty Step at once.
    // trimmed() takes off white space around the written document, such as a line end after the
    // root, which kSteps does not have.
    EXPECT_EQ(doc.toString(fileMakerForm()).trimmed(), QString::fromUtf8(kSteps));

    // libxml2's own form: declaration and the short empty-element tag.
    const QString plain = doc.toString();
    EXPECT_TRUE(plain.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << plain.toStdString();
    // The third Step is empty and is the last child, so its short tag must stand directly before
    // the root's end tag.
    EXPECT_TRUE(plain.contains("name=\"# (comment)\"/></fmxmlsnippet>"));

    XmlWriteOptions noDeclaration;
    noDeclaration.declaration = false;
    EXPECT_TRUE(doc.toString(noDeclaration).startsWith("<fmxmlsnippet"));
}

TEST(XmlTest, IndentedOutputPutsElementsOnLines)
{
    XmlDocument doc("<a><b><c/></b><d>text</d></a>");
    XmlWriteOptions indented;
    indented.indent = true;
    indented.declaration = false;
    // Two blanks per level. An element that holds text, such as d, stays on one line, because a
    // line break put inside it would become part of its content. The document ends with a line
    // end.
    EXPECT_EQ(doc.toString(indented), "<a>\n  <b>\n    <c/>\n  </b>\n  <d>text</d>\n</a>\n");
}

TEST(XmlTest, NodeAloneIsWrittenWithoutDeclaration)
{
    XmlDocument doc(kSteps);
    const XmlNode step = doc.xpath("//Step[@id='141']").first();
    const QString text = step.toString();
    EXPECT_TRUE(text.startsWith("<Step enable=\"False\" id=\"141\""));
    // There is no trimmed() here: a node written alone ends with its own end tag and has no line
    // end after it, unlike a whole document.
    EXPECT_TRUE(text.endsWith("</Step>"));
    EXPECT_TRUE(text.contains("<![CDATA[$a < 2 and \"x\"]]>"));
    // [3] counts among the Step children of one parent. It finds the third Step of the snippet
    // because the three are siblings.
    EXPECT_EQ(doc.xpath("//Step[3]").first().toString(fileMakerForm()),
              "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"></Step>");
}

TEST(XmlTest, SpecialCharactersAreEscapedAndReadBack)
{
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement("r"));
    // Holds the markup characters, both kinds of quote, a character outside ASCII, and a blank and
    // a tab at the end. A bare tab in an attribute is read back as a blank under XML's attribute
    // normalisation, so the writer has to write it as a character reference for the comparison
    // below to hold.
    const QString tricky = QString::fromUtf8("a<b>&c\"d'e \xe2\x82\xac \t");
    root.setAttribute("v", tricky);
    root.appendChild(doc.createTextNode(tricky));
    // "]]>" ends a CDATA section, so this content cannot be written as a single section. The check
    // below therefore reads the text of the whole element and does not count on one CDATA child
    // coming back.
    root.appendChild(doc.createCDATASection("x]]>y"));

    XmlDocument again(doc.toUtf8(), XmlWhitespace::Keep);
    const XmlNode r = again.documentElement();
    EXPECT_EQ(r.attribute("v"), tricky);
    EXPECT_EQ(r.firstChild().value(), tricky);
    EXPECT_EQ(r.textContent(), tricky + "x]]>y");
}

// What XML 1.0 cannot carry is dropped (a damaged clip's control characters, a lone surrogate,
// the non-characters); tab, line ends and characters outside the BMP stay.
TEST(XmlTest, XmlSafeTextDropsWhatXmlCannotCarry)
{
    // U+1F600 takes two UTF-16 units, a high and a low surrogate. It shows that a proper pair is
    // kept, while the unpaired halves in the table are dropped.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // In the surrogate row the high half stands before "x" and the low half after it. Both belong
    // to the set that can form a pair, but they are not adjacent, so both go and "x" remains. The
    // control character row ends with a NUL added as a QChar, which a plain literal would not
    // carry into the string.
    const struct {
        const char *name;
        QString in, out;
    } cases[] = {
        {"clean text", QStringLiteral("a\tb\r\nc") + emoji, QStringLiteral("a\tb\r\nc") + emoji},
        {"control characters", QStringLiteral("Go\x01Home\x1F") + QChar(0), QStringLiteral("GoHome")},
        {"non-characters", QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b"), QStringLiteral("ab")},
        {"lone surrogates", QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolkit::xmlSafeText(c.in), c.out);
    }
}

TEST(XmlTest, EncodingsOfTheInputAreHonoured)
{
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xc3\xa9\">Gr\xc3\xbc\xc3\x9f</r>");
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The byte-order mark is put in front by hand, since the encoder for a named byte order writes
    // none by default. The declaration says only "UTF-16", so the mark is what tells the two byte
    // orders apart.
    QByteArray utf16le = QByteArray("\xff\xfe") + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    QByteArray utf16be = QByteArray("\xfe\xff") + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    QString utf8Text = text;
    // The declaration has to agree with the bytes: UTF-8 text that declares UTF-16 would be a
    // contradiction in byte input, where the declaration counts.
    utf8Text.replace("UTF-16", "UTF-8");
    // The ISO-8859-1 row writes the accented letter as the single byte E9, where UTF-8 needs C3
    // A9. Read as UTF-8 that byte would be malformed, so the row passes only if the declared
    // encoding is used.
    const Case cases[] = {
        {"UTF-16LE with BOM", utf16le},
        {"UTF-16BE with BOM", utf16be},
        {"UTF-8 with BOM", QByteArray("\xef\xbb\xbf") + utf8Text.toUtf8()},
        {"UTF-8 without declaration", QString::fromUtf8("<r a=\"\xc3\xa9\">Gr\xc3\xbc\xc3\x9f</r>").toUtf8()},
        {"ISO-8859-1 declared", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\">Gr\xfc\xdf</r>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument doc(c.bytes);
        EXPECT_EQ(doc.documentElement().attribute("a"), QString::fromUtf8("\xc3\xa9"));
        EXPECT_EQ(doc.documentElement().textContent(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"));
    }

    // A QString is already decoded: its "UTF-16" declaration and a leading BOM are ignored.
    const XmlDocument fromString(QChar(0xFEFF) + text);
    EXPECT_EQ(fromString.documentElement().textContent(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"));
    // Written text holds the letters themselves, not character references such as &#xFC;.
    EXPECT_TRUE(fromString.toString().contains(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f")));
}

// UTF-8 bytes are read where they lie when a NUL follows them; raw data read so must still end
// at its own size, and a NUL inside must not end the text early.
TEST(XmlTest, Utf8BytesAreReadToTheirOwnEnd)
{
    // What follows the first 15 bytes, a second root here and "junk" below, makes the text
    // ill-formed. Reading past the given size therefore shows up as a parse error instead of
    // passing unnoticed.
    static const char trailing[] = "<r a=\"1\">ab</r><after/>";
    static const char bomTrailing[] = "\xEF\xBB\xBF<r a=\"1\">ab</r>junk";
    QByteArray chopped("<r a=\"1\">ab</r><after/>");
    // "<after/>" is 8 bytes long, so the chop leaves the 15 bytes of <r a="1">ab</r>. The copy
    // below shares its buffer with the chopped array through Qt's implicit sharing.
    chopped.chop(8);
    const QByteArray shared = chopped;
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // In the raw data rows no NUL stands at the end: the byte after the 15th is "<", and after the
    // 18th, which is 3 bytes of mark and 15 of text, it is "j". The parser has to go by the size
    // of the array there.
    const Case cases[] = {
        {"an array of its own", QByteArray("<r a=\"1\">ab</r>")},
        {"with a byte-order mark", QByteArray("\xEF\xBB\xBF<r a=\"1\">ab</r>")},
        {"chopped", chopped},
        {"shared", shared},
        {"raw data followed by more text", QByteArray::fromRawData(trailing, 15)},
        {"raw data with a byte-order mark", QByteArray::fromRawData(bomTrailing, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc;
        doc.loadUtf8(c.bytes);
        EXPECT_EQ(doc.documentElement().attribute("a"), "1");
        EXPECT_EQ(doc.documentElement().textContent(), "ab");
        EXPECT_EQ(doc.documentElement().nextSibling().isNull(), true);
    }

    // A NUL inside is not the end of the text: it is a character XML does not allow.
    XmlDocument doc;
    try {
        // The size must be given: built from the pointer alone, the array would end at the NUL and
        // hold only "<r>a". The ten bytes are 3 for the start tag, 3 for a, NUL and b, and 4 for
        // the end tag.
        doc.loadUtf8(QByteArray("<r>a\0b</r>", 10));
        ADD_FAILURE() << "a NUL inside the root element was read";
    } catch (const XmlException &error) {
        EXPECT_TRUE(error.message().contains("0x0")) << qPrintable(error.message());
    }
}

TEST(XmlTest, ParseErrorCarriesMessageAndLine)
{
    struct Case {
        const char *name;
        const char *text;
        int line;
        const char *messagePart;
    };
    const Case cases[] = {
        {"tag mismatch", "<a>\n<b>\n</a>", 3, "mismatch"},
        {"unclosed", "<a>\n<b/>", 2, "end of data"},
        {"two roots", "<a/><b/>", 1, "Extra content"},
        {"empty", "", 1, "empty"},
        {"bad character reference", "<a>&#0;</a>", 1, "CharRef"},
        {"not XML", "just text", 1, "Start tag expected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            XmlDocument doc(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const XmlException &e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(e.message().contains(c.messagePart, Qt::CaseInsensitive)) << e.message().toStdString();
            // A parse failure carries a number other than 0, even for an empty text, so callers
            // can tell failures apart by number as well as by message.
            EXPECT_NE(e.errorNumber(), 0);
            EXPECT_EQ(e.className(), "XmlException");
        }
    }
}

TEST(XmlTest, FailedLoadKeepsTheDocument)
{
    XmlDocument doc("<kept/>");
    // A load either replaces the whole tree or throws and changes nothing, so a caller can catch
    // the exception and go on with the document it had.
    EXPECT_THROW(doc.load("<broken>"), XmlException);
    EXPECT_EQ(doc.documentElement().name(), "kept");
}

// ---------------------------------------------------------------------------------------------
// White space

TEST(XmlTest, WhitespaceOnlyTextIsDroppedByDefault)
{
    // Contains the cases that matter for dropping: blanks between elements, blanks as the only
    // content of b and of d, a CDATA section of blanks, and " x ", which has blanks around a
    // letter. Only text nodes made up entirely of white space go; " x " keeps its blanks, and the
    // CDATA section stays.
    const char *text = "<a>\n  <b> </b>\n\t<c><![CDATA[  ]]></c> x <d>\r\n</d></a>";
    const XmlDocument dropped(text);
    const XmlNode a = dropped.documentElement();
    EXPECT_EQ(childNames(a), QStringList({"b", "c", "#text", "d"}));
    EXPECT_EQ(a.child(2).value(), " x ");
    EXPECT_EQ(a.child(0).childCount(), 0);
    EXPECT_EQ(a.child(3).childCount(), 0);
    ASSERT_EQ(a.child(1).childCount(), 1);
    EXPECT_EQ(a.child(1).firstChild().type(), XmlNodeType::CData);
    EXPECT_EQ(a.child(1).firstChild().value(), "  ");

    const XmlDocument kept(text, XmlWhitespace::Keep);
    // With white space kept, a has six children: the line break before b, b, the break before c,
    // c, " x " and d.
    EXPECT_EQ(childNames(kept.documentElement()), QStringList({"#text", "b", "#text", "c", "#text", "d"}));

    XmlDocument set;
    // The setting acts while a text is read, so it has to be made before load. It then has the
    // same effect as passing XmlWhitespace::Keep to the constructor.
    set.setPreserveWhitespace(true);
    set.load(QString::fromUtf8(text));
    EXPECT_EQ(set.documentElement().childCount(), 6);
    // An XML parser turns CR LF into a single LF on input, so the line end inside d cannot come
    // back as it was. The rest of the text must match exactly.
    EXPECT_EQ(set.toString(fileMakerForm()).trimmed(), QString::fromUtf8(text).replace("\r\n", "\n"));
}

TEST(XmlTest, DeeplyNestedDocumentIsWalked)
{
    // Near libxml2's nesting limit, with white space at every level.
    QByteArray text;
    // Stays below the 257 levels the parser accepts, so this test is about walking and dropping
    // white space, not about the limit.
    const int depth = 250;
    for (int i = 0; i < depth; ++i)
        text += "<e>\n ";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "\n </e>";
    const XmlDocument doc(text);
    XmlNode node = doc.documentElement();
    int levels = 0;
    while (node.isElement()) {
        // One child per level proves that the blanks were dropped there: kept, an outer e would
        // have three children, namely white space, the inner e and white space again. The loop
        // stops at the innermost text because that is no element.
        EXPECT_EQ(node.childCount(), 1);
        node = node.firstChild();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node.value(), "\n x\n "); // the innermost text is not white space only
}

// ---------------------------------------------------------------------------------------------
// Reading and changing the tree

TEST(XmlTest, NodeKindsNamesAndValues)
{
    const XmlDocument doc("<?xml version=\"1.0\"?><!-- head --><r xmlns:p=\"urn:p\" p:k=\"1\">"
                          "t<![CDATA[c]]><!--m--><?pi data?><p:e/></r>");
    EXPECT_EQ(doc.type(), XmlNodeType::Document);
    EXPECT_EQ(doc.name(), "#document");
    EXPECT_EQ(doc.firstChild().type(), XmlNodeType::Comment);
    EXPECT_EQ(doc.firstChild().value(), " head ");
    // The comment and the root. The XML declaration is not a node.
    EXPECT_EQ(doc.childCount(), 2);

    const XmlNode r = doc.documentElement();
    EXPECT_EQ(r.parent(), doc);
    // The namespace declaration xmlns:p stands first in the tag but is not listed among the
    // attributes, so index 0 is p:k. Attributes are found by the name as written, prefix included,
    // which is why "k" alone finds nothing.
    EXPECT_EQ(r.attributeName(0), "p:k");
    EXPECT_EQ(r.attribute("p:k"), "1");
    EXPECT_FALSE(r.hasAttribute("k"));
    const XmlNodeType kinds[] = {XmlNodeType::Text, XmlNodeType::CData, XmlNodeType::Comment,
                                 XmlNodeType::ProcessingInstruction, XmlNodeType::Element};
    const char *const namesOf[] = {"#text", "#cdata-section", "#comment", "pi", "p:e"};
    // The three arrays run in parallel, one entry per child of r. A processing instruction has its
    // target as name and the rest as value; an element has an empty value, and its text comes from
    // textContent.
    const char *const values[] = {"t", "c", "m", "data", ""};
    ASSERT_EQ(r.childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.child(i).type(), kinds[i]);
        EXPECT_EQ(r.child(i).name(), namesOf[i]);
        EXPECT_EQ(r.child(i).value(), values[i]);
    }
    // Text and CDATA are joined; the comment and the processing instruction add nothing.
    EXPECT_EQ(r.textContent(), "tc");

    // Reading from a null node gives empty answers instead of raising, so chains such as
    // xpath(...).first().attribute(...) need no check in between. Changing one raises
    // NilObjectException, as RefusedChangesLeaveTheTreeAlone shows.
    const XmlNode none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.type(), XmlNodeType::Null);
    EXPECT_TRUE(none.firstChild().isNull());
    EXPECT_EQ(none.childCount(), 0);
    EXPECT_EQ(none.attribute("x"), "");
    EXPECT_TRUE(none.xpath("//r").isEmpty());
}

TEST(XmlTest, AttributesKeepDocumentOrder)
{
    XmlDocument doc("<Step enable=\"True\" id=\"89\" name=\"x\"/>");
    XmlNode step = doc.documentElement();
    step.setAttribute("id", "90");     // in place
    step.setAttribute("added", "yes"); // at the end
    // The result tells whether there was such an attribute, so the second removal gives false and
    // is no error.
    EXPECT_TRUE(step.removeAttribute("enable"));
    EXPECT_FALSE(step.removeAttribute("enable"));
    // From enable, id, name: id changes where it stands, added goes to the end and enable drops
    // out, which leaves id, name, added. FileMaker-like text can only round-trip if this order
    // holds.
    const QList<QPair<QString, QString>> expected = {{"id", "90"}, {"name", "x"}, {"added", "yes"}};
    EXPECT_EQ(step.attributes(), expected);
    EXPECT_EQ(step.attributeCount(), 3);
    EXPECT_EQ(step.attributeValue(2), "yes");
    EXPECT_EQ(step.attribute("missing"), "");
    EXPECT_EQ(doc.toString(fileMakerForm()).trimmed(), "<Step id=\"90\" name=\"x\" added=\"yes\"></Step>");
}

TEST(XmlTest, BuildingADocumentWithNavigation)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.documentElement().isNull());
    // create... makes a node that belongs to doc but is in no tree yet; appendChild puts it in and
    // returns it, so the handle can be used at once to add children.
    XmlNode root = doc.appendChild(doc.createElement("FMClipboard"));
    XmlNode version = root.appendChild(doc.createElement("Version"));
    version.appendChild(doc.createCDATASection("60010000"));
    XmlNode cls = root.appendChild(doc.createElement("Class"));
    cls.appendChild(doc.createTextNode("XMSS"));
    // The new node comes first and the reference node second, so Comment lands between Version and
    // Class.
    XmlNode comment = root.insertBefore(doc.createElement("Comment"), cls);
    root.appendChild(doc.createComment(" end "));

    EXPECT_EQ(childNames(root), QStringList({"Version", "Comment", "Class", "#comment"}));
    EXPECT_EQ(root.firstChild(), version);
    EXPECT_EQ(root.lastChild().type(), XmlNodeType::Comment);
    EXPECT_EQ(comment.previousSibling(), version);
    EXPECT_EQ(comment.nextSibling(), cls);
    EXPECT_EQ(cls.parent(), root);
    EXPECT_EQ(root.childCount(), 4);
    EXPECT_EQ(root.child(2), cls);
    // An index outside 0 to childCount() - 1 gives a null node on either side, not an exception.
    EXPECT_TRUE(root.child(4).isNull());
    EXPECT_TRUE(root.child(-1).isNull());

    // Moving a node; the child index follows every change.
    root.appendChild(version);
    EXPECT_EQ(root.child(0), comment);
    EXPECT_EQ(root.child(3), version);
    EXPECT_EQ(root.removeChild(cls), cls);
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.child(1).type(), XmlNodeType::Comment);
    // Removal only cuts the link to the parent; the node keeps its content and stays usable
    // through its handle.
    EXPECT_TRUE(cls.parent().isNull());
    EXPECT_EQ(cls.textContent(), "XMSS");

    // White space text at document level is no content; the root keeps its place.
    doc.insertBefore(doc.createTextNode("\n"), root);
    EXPECT_EQ(doc.childCount(), 1);
    EXPECT_EQ(doc.toString(fileMakerForm()).trimmed(),
              "<FMClipboard><Comment></Comment><!-- end --><Version><![CDATA[60010000]]></Version></FMClipboard>");
}

TEST(XmlTest, AdjacentTextNodesStaySeparate)
{
    XmlDocument doc("<r/>");
    XmlNode r = doc.documentElement();
    // libxml2's own xmlAddChild merges a text node into a neighbouring one and frees the node that
    // was added. Handles here must keep pointing at nodes of their own: with a merge, second would
    // have no node left and setValue("B") could not change "b" alone. The order is 0, a, b, and
    // after the change the text is "0aB".
    XmlNode first = r.appendChild(doc.createTextNode("a"));
    XmlNode second = r.appendChild(doc.createTextNode("b"));
    XmlNode third = r.insertBefore(doc.createTextNode("0"), first);
    EXPECT_EQ(r.childCount(), 3);
    second.setValue("B");
    EXPECT_EQ(first.value(), "a");
    EXPECT_EQ(third.nextSibling(), first);
    EXPECT_EQ(r.textContent(), "0aB");
}

TEST(XmlTest, NodesOutliveTheirDocumentHandle)
{
    // Declared outside the block so that they live on when both documents go out of scope. They
    // cover a node still in the tree, a removed element, a node replaced by setTextContent and a
    // removed attribute.
    XmlNode kept;
    XmlNode removed;
    XmlNode replaced;
    XmlNode attribute;
    {
        XmlDocument doc(kSteps);
        kept = doc.xpath("//Name").first();
        XmlNode step = doc.xpath("//Step[1]").first();
        removed = doc.documentElement().removeChild(step);
        XmlNode calc = doc.xpath("//Calculation").first();
        replaced = calc.firstChild();
        calc.setTextContent("new");
        // The Step with id 89 was removed above, so the first one left is id 141, whose enable is
        // "False". The handle must still give that value after the attribute has been taken off
        // its element.
        attribute = doc.xpath("//Step/@enable").first();
        attribute.parent().removeAttribute("enable");
        XmlDocument other("<other/>"); // and a second document comes and goes
    }
    EXPECT_EQ(kept.textContent(), "$a");
    EXPECT_EQ(kept.parent().name(), "Step");
    // A single node handle keeps the whole document reachable, including the changes made before
    // the document handle went away.
    EXPECT_EQ(kept.ownerDocument().xpath("//Calculation").first().textContent(), "new");
    EXPECT_EQ(removed.attribute("id"), "89");
    EXPECT_EQ(removed.textContent(), "first & <only>");
    EXPECT_EQ(replaced.value(), "$a < 2 and \"x\"");
    EXPECT_EQ(attribute.value(), "False");
    // A removed node can go back in.
    XmlNode root = kept.ownerDocument().documentElement();
    root.insertBefore(removed, root.firstChild());
    EXPECT_EQ(root.firstChild().attribute("id"), "89");
}

TEST(XmlTest, RefusedChangesLeaveTheTreeAlone)
{
    XmlDocument doc("<r><a/></r>");
    XmlDocument other("<o/>");
    XmlNode r = doc.documentElement();
    XmlNode a = r.firstChild();
    // The written text is the yardstick for an unchanged tree. The cases share one document and
    // run in turn, so a change that half succeeds fails its own case.
    const QString before = doc.toString();
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    // Nodes created inside a case stay outside the tree when the change is refused, so they never
    // show in the written text. The lambdas capture by reference and must run while doc, other, r
    // and a are alive, as they do in the loop below.
    const Case cases[] = {
        {"second root element", [&] { doc.appendChild(doc.createElement("second")); }},
        {"node of another document", [&] { r.appendChild(other.documentElement()); }},
        {"node into its own subtree", [&] { a.appendChild(r); }},
        {"node into itself", [&] { r.appendChild(r); }},
        {"child of a text node", [&] { doc.createTextNode("t").appendChild(doc.createElement("x")); }},
        {"document as a child", [&] { r.appendChild(doc); }},
        {"reference node elsewhere", [&] { r.insertBefore(doc.createElement("x"), other.documentElement()); }},
        {"remove a non-child", [&] { a.removeChild(r); }},
        {"attribute on text", [&] { doc.createTextNode("t").setAttribute("x", "1"); }},
        {"bad element name", [&] { doc.createElement("1bad name"); }},
        {"empty element name", [&] { doc.createElement(""); }},
        {"bad attribute name", [&] { r.setAttribute("a b", "1"); }},
        {"double hyphen in comment", [&] { doc.createComment("a--b"); }},
        {"text outside the root", [&] { doc.appendChild(doc.createTextNode("x")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.change(), XmlException);
        EXPECT_EQ(doc.toString(), before);
    }
    // A null node, whether as the target or as the argument, raises NilObjectException instead of
    // the XmlException used for refused content.
    EXPECT_THROW(XmlNode().appendChild(a), NilObjectException);
    EXPECT_THROW(r.appendChild(XmlNode()), NilObjectException);
    EXPECT_THROW(XmlNode().setAttribute("x", "1"), NilObjectException);
}

// ---------------------------------------------------------------------------------------------
// XPath

TEST(XmlTest, WhiteSpaceMadeOfReferencesAndTheOrderOfUnionsWithoutWhiteSpace)
{
    // Text built from several pieces (references) counts as a whole.
    const XmlDocument pieces("<a><e>&#32;&#10;</e><f>&#32;y</f><g>y&#32;</g></a>");
    const XmlNode a = pieces.documentElement();
    // The content of e is a blank and a line feed from two references, white space as a whole, so
    // it goes. In f the blank belongs to the same text as "y" and must stay; judged piece by
    // piece, it would be lost.
    EXPECT_EQ(a.child(0).childCount(), 0);
    EXPECT_EQ(a.child(1).textContent(), " y");
    EXPECT_EQ(a.child(2).textContent(), "y ");

    // A one-line document (nothing to drop): unions still come back in document order.
    const XmlDocument line("<r><b id=\"1\"/><c id=\"2\"><b id=\"3\"/></c><b id=\"4\"/></r>");
    // The expression names c first, but the result follows the document: b 1, c 2, the b 3 inside
    // c, then b 4. The attribute union below gives their ids in the same order.
    EXPECT_EQ(names(line.xpath("//c | //b")), QStringList({"b", "c", "b", "b"}));
    EXPECT_EQ(names(line.xpath("//c/@id | //b/@id")), QStringList({"id=1", "id=2", "id=3", "id=4"}));
}

TEST(XmlTest, XPathSelectsInDocumentOrder)
{
    XmlDocument doc(kSteps);
    EXPECT_EQ(doc.xpath("//Step").size(), 3);
    EXPECT_EQ(doc.xpath("/fmxmlsnippet/Step[@id='89']").size(), 2);
    EXPECT_TRUE(doc.xpath("//Missing").isEmpty());
    EXPECT_TRUE(doc.xpath("//step").isEmpty()) << "element names match exactly";
    EXPECT_EQ(names(doc.xpath("//Step/@id")), QStringList({"id=89", "id=141", "id=89"}));

    // Relative to a node.
    const XmlNode second = doc.xpath("//Step").item(1);
    EXPECT_EQ(names(second.xpath("*")), QStringList({"Value", "Name"}));
    // The leading dot matters: a path that starts with // begins at the document root in XPath,
    // whatever node it is called on.
    EXPECT_EQ(second.xpath(".//Calculation").first().textContent(), "$a < 2 and \"x\"");
    EXPECT_EQ(second.xpathString("@name"), "Set Variable");
    // xpathString turns any kind of result into text: a number into its digits, a string as it is,
    // and a node set into the text of its first node. An empty set gives an empty string.
    EXPECT_EQ(doc.xpathString("count(//Step)"), "3");
    EXPECT_EQ(doc.xpathString("string(//Text)"), "first & <only>");
    EXPECT_EQ(doc.xpathString("//Nothing"), "");
}

TEST(XmlTest, XPathOrderFollowsChanges)
{
    XmlDocument doc("<r><a/><b/><c/></r>");
    XmlNode r = doc.documentElement();
    r.appendChild(r.firstChild());                            // a moves to the end
    r.insertBefore(doc.createElement("n"), r.firstChild());   // a new first child
    // The source document is a temporary that is gone after this statement; the imported copy
    // belongs to doc. Step by step the children are a b c, then b c a, then n b c a, and with i
    // before the last child n b c i a. Any document order worked out before these changes would
    // sort the results below wrongly.
    r.insertBefore(doc.importNode(XmlDocument("<i><j/></i>").documentElement()), r.lastChild());
    EXPECT_EQ(names(doc.xpath("//*")), QStringList({"r", "n", "b", "c", "i", "j", "a"}));
    EXPECT_EQ(names(doc.xpath("/r/* | //j")), QStringList({"n", "b", "c", "i", "j", "a"}));
}

TEST(XmlTest, BadXPathRaises)
{
    const XmlDocument doc(kSteps);
    EXPECT_THROW(doc.xpath("//Step["), XmlException);
    // xpath returns nodes, so a valid expression that yields a number is refused as well;
    // xpathString is the way to evaluate one.
    EXPECT_THROW(doc.xpath("count(//Step)"), XmlException); // a number, not nodes
    EXPECT_THROW(doc.xpathString("unknown-function()"), XmlException);
    try {
        doc.xpath("//x:y");
        ADD_FAILURE() << "undefined prefix accepted";
    } catch (const XmlException &e) {
        // The message quotes the expression, so a failure can be traced to the XPath that caused
        // it.
        EXPECT_TRUE(e.message().contains("//x:y"));
    }
}

// ---------------------------------------------------------------------------------------------
// Import

TEST(XmlTest, DeepImportCopiesIntoTheOtherDocument)
{
    XmlDocument file;
    XmlNode clipboard = file.appendChild(file.createElement("FMClipboard")).appendChild(file.createElement("Clipboard"));
    XmlNode copy;
    {
        XmlDocument clip(kSteps);
        copy = clipboard.appendChild(file.importNode(clip)); // a document imports its root
        // Made after the import, so it must not show in the copy: the type is still FMObjectList
        // below. The copy must also outlive clip, which ends with this block.
        clip.documentElement().setAttribute("type", "changed later");
    }
    EXPECT_EQ(copy.ownerDocument(), file);
    EXPECT_EQ(copy.attribute("type"), "FMObjectList");
    EXPECT_EQ(file.xpath("/FMClipboard/Clipboard/fmxmlsnippet/Step").size(), 3);
    EXPECT_EQ(file.xpathString("string(//Calculation)"), "$a < 2 and \"x\"");
    EXPECT_EQ(copy.toString(fileMakerForm()), QString::fromUtf8(kSteps));

    const XmlDocument source("<a k=\"v\"><b/></a>");
    // false leaves out the children but still copies the attributes.
    const XmlNode shallow = file.importNode(source.documentElement(), false);
    EXPECT_EQ(shallow.attribute("k"), "v");
    EXPECT_EQ(shallow.childCount(), 0);
    // An attribute cannot be imported by itself, only along with its element.
    EXPECT_THROW(file.importNode(source.xpath("//@k").first()), XmlException);
}

// ---------------------------------------------------------------------------------------------
// XSLT

TEST(XmlTest, XsltIdentityWithIndentWritesXml)
{
    // The shape of the program's re-indenting stylesheet: CR line ends, tab indentation.
    const QString stylesheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
        "\t<xsl:output method=\"xml\" indent=\"yes\"/>\r"
        "\t<xsl:template match=\"/\">\r\t\t<xsl:copy-of select=\"/\"/>\r\t</xsl:template>\r"
        "</xsl:stylesheet>\r";
    // A lone CR counts as a line end in XML and is read as LF, so the stylesheet compiles in spite
    // of its old line ends.
    const XsltStylesheet xslt(stylesheet);
    const XmlDocument doc("<a><b>x</b><c><![CDATA[y]]></c></a>");
    const QString text = xslt.transformToString(doc);
    // XSLT's data model has no CDATA sections: the copy holds plain text.
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n<a>\n  <b>x</b>\n  <c>y</c>\n</a>\n") << text.toStdString();

    // The same transformation as a tree instead of text. The last check compares doc with a fresh
    // parse, to show that neither run changed the source and its CDATA section is still there.
    const XmlDocument result = xslt.transform(doc);
    EXPECT_EQ(result.documentElement().name(), "a");
    EXPECT_EQ(result.xpathString("string(//c)"), "y");
    EXPECT_EQ(doc.toString(), XmlDocument("<a><b>x</b><c><![CDATA[y]]></c></a>").toString());
}

TEST(XmlTest, XsltResultOutlivesItsStylesheet)
{
    XmlDocument result;
    {
        const XsltStylesheet xslt(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><list><xsl:for-each select=\"//Step\">"
            "<item id=\"{@id}\"><xsl:value-of select=\"@name\"/></item></xsl:for-each></list>"
            "</xsl:template></xsl:stylesheet>");
        // The source is a temporary that ends with this statement, and the stylesheet ends with
        // the block. From then on the result must not rely on anything either of them owned.
        result = xslt.transform(XmlDocument(kSteps));
    }
    EXPECT_EQ(result.xpath("/list/item[@id='141']").first().textContent(), "Set Variable");
    // The result is an ordinary document that can be changed: three items from the three Steps,
    // and one more element.
    result.documentElement().appendChild(result.createElement("more"));
    EXPECT_EQ(result.documentElement().childCount(), 4);
}

TEST(XmlTest, XsltTextOutput)
{
    // Text output has no declaration and no escaping. The blank and the line feed stand in
    // xsl:text because XSLT drops white-space-only text elsewhere in a stylesheet.
    const XsltStylesheet xslt(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/>"
        "<xsl:template match=\"/\"><xsl:for-each select=\"//Step\">"
        "<xsl:value-of select=\"@id\"/><xsl:text> </xsl:text><xsl:value-of select=\"@name\"/>"
        "<xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(xslt.transformToString(XmlDocument(kSteps)),
              "89 # (comment)\n141 Set Variable\n89 # (comment)\n");
}

TEST(XmlTest, XsltStripSpaceLeavesTheSourceAlone)
{
    const XsltStylesheet xslt(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:strip-space elements=\"*\"/>"
        "<xsl:template match=\"/\"><xsl:value-of select=\"count(//text())\"/></xsl:template>"
        "</xsl:stylesheet>");
    // Keep is needed: by default the parser would already drop the two blanks, and strip-space
    // would have nothing to strip. The source has three text nodes, " ", "x" and " ".
    const XmlDocument doc("<a> <b>x</b> </a>", XmlWhitespace::Keep);
    const XmlNode blank = doc.documentElement().firstChild();
    // The stylesheet counts only "x", so stripping did take effect. Stripping in place would
    // remove nodes from the caller's tree, and blank would then point at a node no longer there;
    // the two checks below rule that out.
    EXPECT_EQ(xslt.transformToString(doc), "1");
    EXPECT_EQ(blank.value(), " "); // still alive and still in the tree
    EXPECT_EQ(doc.documentElement().childCount(), 3);
}

TEST(XmlTest, XsltErrorsRaise)
{
    // Well-formed XML that is no stylesheet and text that is not well-formed both fail in the
    // constructor, with the same exception type.
    EXPECT_THROW(XsltStylesheet("<not-a-stylesheet/>"), XmlException);
    EXPECT_THROW(XsltStylesheet("<xsl:stylesheet"), XmlException);
    try {
        XsltStylesheet("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:template match=\"/\"><xsl:value-of select=\"//[\"/></xsl:template></xsl:stylesheet>");
        ADD_FAILURE() << "compiled";
    } catch (const XmlException &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // This stylesheet compiles; the failure comes only while transforming. The text of the
    // xsl:message must reach the exception, since it tells the user why the run stopped.
    const XsltStylesheet stops(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop here</xsl:message></xsl:template>"
        "</xsl:stylesheet>");
    try {
        stops.transformToString(XmlDocument("<a/>"));
        ADD_FAILURE() << "transformed";
    } catch (const XmlException &e) {
        EXPECT_TRUE(e.message().contains("stop here")) << e.message().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile input

class SecretFile : public ::testing::Test {
protected:
    // The assertions stop a test when the file could not be made. Without the file, checks that
    // its content does not appear would pass and prove nothing.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("secret.txt");
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TOP-SECRET-42");
    }
    QString url() const { return "file://" + m_path; }
    // Removes the directory and the file in it when the fixture is destroyed, so it has to be a
    // member and last as long as the test.
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(SecretFile, ExternalEntityIsNeverRead)
{
    // Two ways to pull the file in: the general entity x, used directly in r and again inside c,
    // and the parameter entity p, which would insert the file into the DTD itself.
    const QString text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY x SYSTEM \"" + url() + "\">\n"
                         "<!ENTITY % p SYSTEM \"" + url() + "\">\n%p;\n]>\n<r a=\"1\">&x;<c>&x;</c></r>";
    for (XmlWhitespace ws : {XmlWhitespace::Drop, XmlWhitespace::Keep}) {
        XmlDocument doc;
        try {
            // Only the parse stands inside the try. An exception from the reads further down is
            // not taken for a refusal and fails the test.
            doc = XmlDocument(text, ws);
        } catch (const XmlException &) {
            continue; // refusing the document is as good as not reading the file
        }
        // A reference left unresolved by the parser could still be expanded later, so the text is
        // fetched in several ways: writing, textContent, XPath and a transformation.
        EXPECT_FALSE(doc.toString().contains("TOP-SECRET")) << doc.toString().toStdString();
        EXPECT_FALSE(doc.textContent().contains("TOP-SECRET"));
        EXPECT_FALSE(doc.documentElement().textContent().contains("TOP-SECRET"));
        EXPECT_FALSE(doc.xpathString("string(//c)").contains("TOP-SECRET"));
        EXPECT_FALSE(doc.documentElement().toString().contains("TOP-SECRET"));
        const XsltStylesheet copy(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of select=\".\"/></xsl:template>"
            "</xsl:stylesheet>");
        EXPECT_FALSE(copy.transformToString(doc).contains("TOP-SECRET"));
    }
}

TEST_F(SecretFile, StylesheetCannotReadFiles)
{
    const XmlDocument doc("<a/>");
    try {
        const XsltStylesheet xslt(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
            "<xsl:value-of select=\"document('" + url() + "')\"/></xsl:template></xsl:stylesheet>");
        // document() is evaluated while transforming, so either an exception or output without the
        // marker will do.
        EXPECT_FALSE(xslt.transformToString(doc).contains("TOP-SECRET"));
    } catch (const XmlException &) {
        // refused: fine
    }
    // xsl:include is resolved while the stylesheet is compiled, so here the constructor itself has
    // to throw.
    EXPECT_THROW(XsltStylesheet("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:include href=\"" + url() + "\"/></xsl:stylesheet>"),
                 XmlException);
}

TEST(XmlTest, EntityExpansionBombIsStopped)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    // Each entity is ten references to the one before: lol1 is ten times "lol", lol2 a hundred
    // times, and lol9 a thousand million times, about 3 GB from less than a kilobyte of source.
    // For i = 1 the number is left out, because the base entity is named just lol.
    for (int i = 1; i <= 9; ++i) {
        text += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            text += "&lol" + (i == 1 ? QByteArray() : QByteArray::number(i - 1)) + ";";
        text += "\">\n";
    }
    text += "]>\n<lolz>&lol9;</lolz>";
    try {
        const XmlDocument doc(text);
        // Had the parser let it through, the text must not have been expanded.
        EXPECT_LT(doc.documentElement().textContent().size(), 1000000);
    } catch (const XmlException &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(XmlTest, HostileDocumentsAreRefusedOrReadAsTheyAre)
{
    for (const qbtest::HostileXml &hostile : qbtest::hostileXmlTable()) {
        SCOPED_TRACE(hostile.name);
        // Text and bytes are both tried, and must lead to the same verdict for a document.
        for (bool asBytes : {false, true}) {
            try {
                const XmlDocument doc = asBytes ? XmlDocument(hostile.xml.toUtf8()) : XmlDocument(hostile.xml);
                // Getting here means the document was read, so the table must say so; the catch
                // block checks the opposite. Together they fail a wrong verdict in either
                // direction.
                EXPECT_TRUE(hostile.taken);
                // What was read holds no entity reference: the text is all there is, and the
                // document written reads back the same.
                const XmlNode text = doc.xpath("//Text").first();
                EXPECT_EQ(text.textContent(), "kept & A");
                EXPECT_EQ(doc.documentElement().xpath("Step").first().attribute("name"), "# (comment)");
                const QByteArray written = doc.documentElement().toUtf8();
                EXPECT_EQ(XmlDocument(written).documentElement().toUtf8(), written);
            } catch (const XmlException &e) {
                EXPECT_FALSE(hostile.taken) << e.message().toStdString();
                // Compares two truth values, so it fails both when an entity refusal carries
                // another number and when another fault is reported as an entity refusal.
                EXPECT_EQ(e.errorNumber() == XmlException::kEntityRefused, hostile.entityRefusal)
                    << e.message().toStdString();
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    }
}

// Texts of any size are read, but nesting stays bounded as it was: 257 levels of elements are
// read, a 258th is refused (kTooDeep), from text and from bytes alike.
TEST(XmlTest, ElementsNestedUpTo257DeepAreReadAndDeeperAreRefused)
{
    const auto nested = [](int depth) {
        QByteArray xml;
        for (int i = 0; i < depth; ++i)
            xml += "<a>";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return xml;
    };
    for (const bool asBytes : {false, true}) {
        SCOPED_TRACE(asBytes ? "bytes" : "text");
        const auto parse = [asBytes](const QByteArray &xml) {
            return asBytes ? XmlDocument(xml) : XmlDocument(QString::fromUtf8(xml));
        };
        // Both sides of the limit are tested: 257 levels must be read in full, with one a per
        // level, and 258 must fail. A limit that is off by one fails one of the two.
        EXPECT_EQ(parse(nested(257)).xpath("//a").size(), 257);
        try {
            parse(nested(258));
            ADD_FAILURE() << "258 levels were read";
        } catch (const XmlException &e) {
            EXPECT_EQ(e.errorNumber(), XmlException::kTooDeep);
            EXPECT_EQ(e.message(), "The XML nests its elements more than 257 deep.");
            EXPECT_EQ(e.line(), 1);
        }
    }
}

TEST(XmlTest, StylesheetDeclaringAnEntityIsRefused)
{
    // The entity is internal and stands for a mere line feed, so no file is involved: the
    // declaration and its use are enough for the constructor to refuse the stylesheet.
    EXPECT_THROW(XsltStylesheet("<!DOCTYPE xsl:stylesheet [<!ENTITY nl \"&#10;\">]>"
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:template match=\"/\">&nl;</xsl:template></xsl:stylesheet>"),
                 XmlException);
}

// ---------------------------------------------------------------------------------------------
// The FileMaker corpus

TEST(XmlCorpusTest, EveryFileParsesAndRoundTrips)
{
    QB_REQUIRE_CORPUS();
    int files = 0;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        const QStringList &fields = entry.columns;
        // Shorter rows are passed over. The check also guards fields[5] below, which would be out
        // of range in a row of five columns or fewer.
        if (fields.size() < 7)
            continue;
        SCOPED_TRACE(fields[0].toStdString());
        const QByteArray bytes = qbtest::readFile(entry.path);
        ASSERT_FALSE(bytes.isEmpty());
        const XmlDocument doc(bytes);
        const XmlNode root = doc.documentElement();
        ASSERT_FALSE(root.isNull());
        if (root.name() == "fmxmlsnippet") {
            // Column 5 of the index holds the expected number of elements directly below the
            // snippet's root. toInt gives 0 for a field that is no number, which then matches only
            // an empty snippet.
            EXPECT_EQ(root.xpath("*").size(), fields[5].toInt());
        }
        // Written and read again, the document is the same.
        const QByteArray written = doc.toUtf8(fileMakerForm());
        // Compares the second writing with the first, not with the file: reading drops
        // white-space-only text and writing sets its own form, so the file's bytes need not come
        // back.
        EXPECT_EQ(XmlDocument(written).toUtf8(fileMakerForm()), written);
        ++files;
    }
    // Without a lower bound the test would pass on an index that is empty or whose rows were
    // nearly all skipped.
    EXPECT_GT(files, 100);
}

TEST(XmlCorpusTest, Utf16ClipWithByteOrderMark)
{
    QB_REQUIRE_CORPUS();
    const QByteArray bytes =
        qbtest::readFile(QDir(qbtest::corpusDir()).filePath("files/mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml"));
    if (bytes.isEmpty())
        GTEST_SKIP() << "the UTF-16 clip is not in this corpus";
    // FF FE marks little-endian UTF-16. The decoding further down assumes that byte order, so a
    // file in another form must stop the test here.
    ASSERT_TRUE(bytes.startsWith("\xff\xfe"));

    const XmlDocument fromBytes(bytes);
    const XmlNodeList steps = fromBytes.xpath("/fmxmlsnippet/Step");
    ASSERT_EQ(steps.size(), 5);
    EXPECT_EQ(steps.first().attribute("name"), "Variable setzen");

    // The same clip as the pasteboard hands it over: decoded text that still declares UTF-16.
    const QString decoded = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    const XmlDocument fromText(decoded);
    // Both ways in must give the same document, although the decoded text has a declaration that
    // no longer fits it.
    EXPECT_EQ(fromText.toUtf8(), fromBytes.toUtf8());
}

TEST(XmlTest, ChildElementsSelectWhatTheXPathStepSelects)
{
    // Only ids 1 and 5 are to be found. The others look similar: a comment reading "Step", id 2
    // with a prefix, id 3 in lower case, and id 4 one level too deep.
    const XmlDocument doc(QStringLiteral(
        "<fmxmlsnippet xmlns:fm=\"urn:x\"><Step id=\"1\"/>text<!-- Step --><fm:Step id=\"2\"/>"
        "<step id=\"3\"/><Other><Step id=\"4\"/></Other><Step id=\"5\"/></fmxmlsnippet>"));
    const XmlNode root = doc.documentElement();
    const auto ids = [](const XmlNodeList &list) {
        QStringList result;
        for (const XmlNode &node : list)
            result << node.attribute(QStringLiteral("id"));
        return result;
    };
    EXPECT_EQ(ids(root.childElements("Step")), QStringList({"1", "5"}));
    // Ties childElements to the XPath step it stands in for, so the two cannot drift apart in what
    // they select or in what order.
    EXPECT_EQ(ids(root.childElements("Step")), ids(root.xpath(QStringLiteral("Step"))));
    EXPECT_EQ(doc.childElements("fmxmlsnippet").first(), root);
    // Only direct children count: the document's one child element is the root, and the Steps lie
    // below that.
    EXPECT_TRUE(doc.childElements("Step").isEmpty());
    EXPECT_TRUE(XmlNode().childElements("Step").isEmpty());
    // The first child is an empty Step. The name is looked for among a node's children, so the
    // node itself is not in its own result.
    EXPECT_TRUE(root.firstChild().childElements("Step").isEmpty());
}

} // namespace
