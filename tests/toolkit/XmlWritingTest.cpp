// XmlDocument::toUtf8 against libxml2's own writer on the same tree: every unformatted form of
// every corpus file and of documents that hold each thing a writer can get wrong must come out
// byte for byte the same, since stores and files compare and search what was written before.
#include "toolkit/Xml.h"

#include "common/HostileXml.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

using namespace toolkit;

namespace {

// The libxml2 node a handle holds.
struct NodeOfHandle : XmlNode {
    // Naming the member through the derived class is what makes a protected m_node reachable. The
    // result is a pointer to member of the class that declares it, so it can be applied to a plain
    // XmlNode handle without casting the handle to NodeOfHandle.
    static _xmlNode *of(const XmlNode &handle) { return handle.*(&NodeOfHandle::m_node); }
};

// Write callback for xmlSaveToIO. libxml2 may hand over the output in several pieces, so each is
// appended to the QByteArray that libxml2Form passes as context. The return value is the number of
// bytes taken; a negative one would mean an error.
int appendTo(void *context, const char *buffer, int length)
{
    static_cast<QByteArray *>(context)->append(buffer, length);
    return length;
}

// The target is a local QByteArray of libxml2Form, so there is nothing to release; 0 reports
// success.
int closeNothing(void *)
{
    return 0;
}

QByteArray libxml2Form(const XmlDocument &document, const XmlWriteOptions &options)
{
    QByteArray out;
    int flags = 0;
    // Both flags have the opposite sense of the options: libxml2 writes the declaration and
    // collapses empty elements to <a/> unless told not to.
    if (!options.declaration)
        flags |= XML_SAVE_NO_DECL;
    if (options.expandEmptyElements)
        flags |= XML_SAVE_NO_EMPTY;
    xmlSaveCtxtPtr save = xmlSaveToIO(appendTo, closeNothing, &out, "UTF-8", flags);
    EXPECT_NE(save, nullptr);
    // The save takes the whole document, reached through the node's doc pointer, so that the
    // declaration, the document type and nodes outside the root are written too.
    EXPECT_GE(xmlSaveDoc(save, NodeOfHandle::of(document)->doc), 0);
    // libxml2 buffers its output and flushes the rest here, so out is complete only after this
    // call.
    xmlSaveClose(save);
    return out;
}

// The four combinations of the two options that libxml2Form can translate into save flags. All
// other options keep their defaults.
QList<XmlWriteOptions> unformattedForms()
{
    QList<XmlWriteOptions> forms;
    for (const bool declaration : {true, false}) {
        for (const bool expand : {true, false}) {
            XmlWriteOptions options;
            options.declaration = declaration;
            options.expandEmptyElements = expand;
            forms << options;
        }
    }
    return forms;
}

void expectWrittenAsLibxml2Does(const XmlDocument &document)
{
    for (const XmlWriteOptions &options : unformattedForms()) {
        SCOPED_TRACE(testing::Message() << "declaration " << options.declaration << ", expanded " << options.expandEmptyElements);
        const QByteArray expected = libxml2Form(document, options);
        const QByteArray written = document.toUtf8(options);
        // A difference in length ends this helper at once and skips the remaining forms, but the
        // calling test goes on with its next document.
        ASSERT_EQ(written.size(), expected.size());
        // Comparing inside EXPECT_TRUE keeps gtest from printing both arrays in full; the first
        // 2000 bytes are shown instead.
        EXPECT_TRUE(written == expected) << written.left(2000).toStdString();
    }
}

} // namespace

TEST(XmlWriting, EveryCorpusFileIsWrittenAsLibxml2WritesIt)
{
    QB_REQUIRE_CORPUS();
    int files = 0;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        const QByteArray bytes = qbtest::readFile(entry.path);
        // Empty files are skipped and do not count towards the minimum below.
        if (bytes.isEmpty())
            continue;
        SCOPED_TRACE(entry.path.toStdString());
        for (const XmlWhitespace whitespace : {XmlWhitespace::Drop, XmlWhitespace::Keep}) {
            // The try sits inside the white space loop, so a file refused in one mode is still
            // tried in the other.
            try {
                expectWrittenAsLibxml2Does(XmlDocument(bytes, whitespace));
            } catch (const XmlException &) {
                // not XML: nothing is written
            }
        }
        ++files;
    }
    // Without a minimum, an empty corpus index would let the test pass having compared nothing.
    // Files refused as XML are counted too.
    EXPECT_GT(files, 100);
}

TEST(XmlWriting, EachKindOfContentIsWrittenAsLibxml2WritesIt)
{
    const QByteArray e = "\xc3\xa9";              // é
    const QByteArray astral = "\xf0\x9f\x98\x80"; // an emoji
    // Some cases depend on what parsing does first. A carriage return reaches the tree only as
    // &#13;, since a literal one becomes a line feed, and a literal tab or line feed in an
    // attribute becomes a space. The CDATA case splits "]]>" across neighbours: the sections from
    // x on hold "x]]", ">y]]", ">" and "]]".
    const struct {
        const char *name;
        QByteArray xml;
    } cases[] = {
        {"FileMaker's form", "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                             "<Text>first &amp; &lt;only&gt;</Text></Step><Step id=\"2\"></Step></fmxmlsnippet>"},
        {"text to escape", "<r>a &amp; b &lt; c &gt; d \" ' &#13; &#10; &#9; tab\tline\nend</r>"},
        {"attributes to escape", "<r a=\"&amp;&lt;&gt;&quot;'\" b='\"' c=\"&#13;&#10;&#9;\" d=\"x\ty\nz\"></r>"},
        {"beyond ASCII", "<r a=\"" + e + astral + "\">" + e + astral + "<b c=\"" + e + "\"/></r>"},
        {"CDATA", "<r><![CDATA[a < b & \"c\" ]]><![CDATA[]]><![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]><![CDATA[]]]]></r>"},
        {"comments and instructions", "<?pi first?><!-- before --><r><!----><?x?><?y data here?><!-- in - side --></r><!-- after --><?last?>"},
        {"empty elements", "<r><a/><b></b><c><d/></c><e> </e></r>"},
        {"deep", "<a><b><c><d><e><f>x</f></e></d></c></b><g/></a>"},
        {"namespaces", "<p:r xmlns:p=\"urn:p\" xmlns=\"urn:d\" xmlns:q='urn:\"q\"' p:a=\"1\" xml:lang=\"de\"><p:x/><y xmlns:p=\"urn:other\"/></p:r>"},
        {"standalone yes", "<?xml version=\"1.0\" standalone=\"yes\"?><r/>"},
        {"standalone no", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><r/>"},
        {"version 1.1", "<?xml version=\"1.1\"?><r/>"},
        {"a document type", "<!DOCTYPE r [<!ELEMENT r ANY>]><r>x</r>"},
        {"an external document type", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>x</r>"},
        {"white space between elements", "<r>\n  <a>1</a>\n  <b>2</b>\n</r>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is caught here, unlike in the corpus test: each case has to parse in both modes,
        // and an exception fails the test.
        for (const XmlWhitespace whitespace : {XmlWhitespace::Drop, XmlWhitespace::Keep})
            expectWrittenAsLibxml2Does(XmlDocument(c.xml, whitespace));
    }
}

TEST(XmlWriting, TreesBuiltInPlaceAreWrittenAsLibxml2WritesThem)
{
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement("r"));
    // The same string goes into an attribute, a text node and a CDATA section, because each has
    // its own escaping rules. Setting it through the tree also brings in a raw carriage return,
    // which parsing would have normalised.
    const QString tricky = QString::fromUtf8("a<b>&c\"d'e \xe2\x82\xac \t\r\n]]>");
    root.setAttribute("v", tricky);
    root.appendChild(doc.createTextNode(tricky));
    root.appendChild(doc.createCDATASection(tricky));
    root.appendChild(doc.createCDATASection(QString()));
    // One section cannot contain "]]>", so libxml2 ends it after "]]" and starts the next with
    // ">". This text comes out as three sections holding "]]", ">]]" and ">".
    root.appendChild(doc.createCDATASection("]]>]]>"));
    root.appendChild(doc.createElement("empty"));
    XmlNode moved = root.appendChild(doc.createElement("moved"));
    moved.appendChild(doc.createTextNode("x"));
    // The handle must keep the detached element and its text usable until it is inserted again,
    // now ahead of the first text node. A sibling link left wrong by the move would show in the
    // written order.
    root.removeChild(moved);
    root.insertBefore(moved, root.firstChild());
    expectWrittenAsLibxml2Does(doc);

    // An empty document: the declaration alone.
    expectWrittenAsLibxml2Does(XmlDocument());
}

TEST(XmlWriting, HostileDocumentsAreWrittenAsLibxml2WritesThem)
{
    for (const qbtest::HostileXml &hostile : qbtest::hostileXmlTable()) {
        SCOPED_TRACE(hostile.name);
        // Parsing and comparing share the try inside the loop, so one refused document does not
        // end the run for the rest.
        try {
            expectWrittenAsLibxml2Does(XmlDocument(hostile.xml.toUtf8()));
        } catch (const XmlException &) {
            // refused: nothing is written
        }
    }
}

// Written back, a parsed document gets room for the size it was read from: one edited much
// larger since must still come out whole, and one edited much smaller must not keep the room.
TEST(XmlWriting, ParsedDocumentsEditedLargerOrSmallerAreWrittenWholeInRoomOfTheirSize)
{
    // Each step takes 73 to 76 bytes, which makes the source about 150 KB.
    QByteArray source = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 0; i < 2000; ++i)
        source += "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>note " + QByteArray::number(i) + "</Text></Step>";
    source += "</fmxmlsnippet>";

    XmlDocument larger(source);
    XmlNode root = larger.documentElement();
    // One section as long as the whole source roughly doubles the output, so room for the parsed
    // size alone cannot hold it.
    root.appendChild(larger.createCDATASection(QString(source.size(), u'x')));
    expectWrittenAsLibxml2Does(larger);

    XmlDocument smaller(source);
    XmlNode snippet = smaller.documentElement();
    // firstChild is asked again on each pass because the previous one has just been removed; the
    // loop ends when it returns a null handle.
    while (snippet.firstChild())
        snippet.removeChild(snippet.firstChild());
    expectWrittenAsLibxml2Does(smaller);
    const QByteArray written = smaller.toUtf8();
    // The emptied snippet is written in well under 200 bytes, so the limit is a little over 4 KB,
    // far below the 150 KB the source would have reserved.
    EXPECT_LT(written.capacity(), 2 * written.size() + 4096);
}
