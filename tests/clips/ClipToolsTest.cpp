// Classification of clip XML (type, class code, FileMaker format version, pasteboard flavour),
// reading clip text from bytes, and re-indenting.
#include "ClipCoreTestSupport.h"
#include "clips/ClipTools.h"
#include "toolkit/XmlIndentedText.h"

#include <QStringEncoder>
#include <cstring>
#include <gtest/gtest.h>

using cliptest::str;
using toolkit::XmlDocument;
using toolkit::XmlWhitespace;
using Type = QBClip::clipTypes;

namespace {

// One line of the decision table: a small document and the answer each of four functions must give
// for it. The guess has its own column because it can differ from the class. A bare Step has class
// XMSS but an empty guess, and a snippet without a child has an empty class but the guess TEXT.
struct Row {
    const char *name;
    const char *xml;
    Type type;
    // Not always the name of the type: the old custom function form has type XMDF and class XMCF.
    const char *clipClass;
    // In these rows the version follows the root, and for snippets also the content: 10 for
    // Layout, CustomFunction and dummy roots, 11 for a plain snippet, raised to 12 by Styles, 13
    // by Theme and 16 by ValueList, and 0 for transfer and bare roots.
    int fmVersion;
    // Empty where the text parses but yields no flavour. TEXT where a dummy, snippet or transfer
    // root has no child element to go by.
    const char *guess;
};

// The decision table, row by row, each from a small document.
const Row kRows[] = {
    {"Layout root", "<Layout><Object/></Layout>", Type::XMLO, "XMLO", 10, "XMLO"},
    {"old custom function", "<CustomFunction name=\"f\" parameters=\"a\"><Calculation>a</Calculation></CustomFunction>",
     Type::XMDF, "XMCF", 10, ""},
    {"dummy BaseTable", "<dummy><BaseTable/></dummy>", Type::XMTB, "XMTB", 10, "XMTB"},
    {"dummy Field", "<dummy><Field/></dummy>", Type::XMFD, "XMFD", 10, "XMFD"},
    {"dummy Script", "<dummy><Script/></dummy>", Type::XMSC, "XMSC", 10, "XMSC"},
    {"dummy Group", "<dummy><Group/></dummy>", Type::XMSC, "XMSC", 10, "XMSC"},
    {"dummy Step", "<dummy><Step/></dummy>", Type::XMSS, "XMSS", 10, "XMSS"},
    {"dummy other", "<dummy><Thing/></dummy>", Type::unknown, "", 10, ""},
    {"dummy without child", "<dummy></dummy>", Type::unknown, "", 10, "TEXT"},
    {"snippet Layout with Styles", "<fmxmlsnippet><Layout/><Styles/></fmxmlsnippet>", Type::XML2, "XML2", 12, "XML2"},
    {"snippet Layout without Styles", "<fmxmlsnippet><Layout><Object/></Layout></fmxmlsnippet>", Type::XMLO, "XMLO",
     11, "XMLO"},
    {"snippet BaseTable", "<fmxmlsnippet><BaseTable/></fmxmlsnippet>", Type::XMTB, "XMTB", 11, "XMTB"},
    {"snippet Field", "<fmxmlsnippet><Field/></fmxmlsnippet>", Type::XMFD, "XMFD", 11, "XMFD"},
    {"snippet Script", "<fmxmlsnippet><Script/></fmxmlsnippet>", Type::XMSC, "XMSC", 11, "XMSC"},
    {"snippet Group", "<fmxmlsnippet><Group/></fmxmlsnippet>", Type::XMSC, "XMSC", 11, "XMSC"},
    {"snippet Step", "<fmxmlsnippet><Step/></fmxmlsnippet>", Type::XMSS, "XMSS", 11, "XMSS"},
    {"snippet CustomFunction", "<fmxmlsnippet><CustomFunction/></fmxmlsnippet>", Type::XMFN, "XMFN", 11, "XMFN"},
    {"snippet Theme", "<fmxmlsnippet><Theme/></fmxmlsnippet>", Type::XMTH, "XMTH", 13, ""},
    {"snippet ValueList", "<fmxmlsnippet><ValueList/></fmxmlsnippet>", Type::XMVL, "XMVL", 16, "XMVL"},
    {"snippet other", "<fmxmlsnippet><Thing/></fmxmlsnippet>", Type::unknown, "", 11, ""},
    {"snippet without child", "<fmxmlsnippet type=\"FMObjectList\"/>", Type::unknown, "", 11, "TEXT"},
    {"transfer menu sets", "<FMObjectTransfer><CustomMenuSetCatalog/></FMObjectTransfer>", Type::XMMS, "XMMS", 0,
     "XMMS"},
    {"transfer menus", "<FMObjectTransfer><CustomMenuCatalog/></FMObjectTransfer>", Type::XMME, "XMME", 0, "XMME"},
    {"transfer other", "<FMObjectTransfer><Thing/></FMObjectTransfer>", Type::unknown, "", 0, ""},
    {"transfer without child", "<FMObjectTransfer/>", Type::unknown, "", 0, "TEXT"},
    {"bare BaseTable", "<BaseTable/>", Type::XMTB, "XMTB", 0, ""},
    {"bare Field", "<Field/>", Type::XMFD, "XMFD", 0, ""},
    {"bare Script", "<Script/>", Type::XMSC, "XMSC", 0, ""},
    {"bare Group", "<Group/>", Type::XMSC, "XMSC", 0, ""},
    {"bare Step", "<Step/>", Type::XMSS, "XMSS", 0, ""},
    {"bare Theme", "<Theme/>", Type::XMTH, "XMTH", 0, ""},
    {"bare ValueList", "<ValueList/>", Type::XMVL, "XMVL", 0, ""},
    {"any other root", "<Anything><Step/></Anything>", Type::unknown, "", 0, ""},
    // Names compare without regard to case; the Styles test matches the element name exactly.
    {"capital root, lower-case step", "<FMXMLSNIPPET><step/></FMXMLSNIPPET>", Type::XMSS, "XMSS", 11, "XMSS"},
    {"styles in lower case", "<fmxmlsnippet><Layout/><styles/></fmxmlsnippet>", Type::XMLO, "XMLO", 11, "XMLO"},
    {"Styles deep inside", "<fmxmlsnippet><Layout><Object><Styles/></Object></Layout></fmxmlsnippet>", Type::XML2,
     "XML2", 12, "XML2"},
    {"indented form", "<fmxmlsnippet>\n\t<Field/>\n</fmxmlsnippet>", Type::XMFD, "XMFD", 11, "XMFD"},
};

} // namespace

// Every row is read along two paths: as a parsed document handed to the three classifiers, and as
// raw text handed to the guess, which does its own parsing.
TEST(ClipToolsTest, DecisionTableRowByRow)
{
    for (const Row &row : kRows) {
        // The checks below let the loop run on after a failure, so the row's name is needed to
        // tell which document failed.
        SCOPED_TRACE(row.name);
        const XmlDocument document(row.xml);
        EXPECT_EQ(ClipTools::ClipType(document), row.type);
        EXPECT_EQ(str(ClipTools::ClipClass(document)), row.clipClass);
        EXPECT_EQ(ClipTools::ClipFmVersion(document), row.fmVersion);
        // A fresh document for each row. One shared by all rows would still hold the root of an
        // earlier row and satisfy the last check even if this guess had loaded nothing.
        XmlDocument loaded;
        EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QString::fromUtf8(row.xml), loaded)), row.guess);
        // This holds for rows with an empty guess or TEXT too: the childless dummy is answered
        // with TEXT, yet its root is in the document afterwards.
        EXPECT_FALSE(loaded.documentElement().isNull()) << "the guess loads the text into the caller's document";
    }
}

// With white space kept, the first child of the root is the line break and blanks, not the Step.
// The classification has to go on to the first element, or an indented clip would come out as
// unknown.
TEST(ClipToolsTest, WhitespaceKeptByTheDocumentDoesNotCountAsFirstChild)
{
    const XmlDocument kept(QStringLiteral("<fmxmlsnippet>\n  <Step/>\n</fmxmlsnippet>"), toolkit::XmlWhitespace::Keep);
    // Secures the premise: if the parse had dropped the white space, the check that follows would
    // pass without testing anything.
    ASSERT_EQ(kept.documentElement().firstChild().type(), toolkit::XmlNodeType::Text);
    EXPECT_EQ(ClipTools::ClipType(kept), Type::XMSS);

    XmlDocument guessed;
    // The guess parses into this document, so the setting must be in place before the call.
    guessed.setPreserveWhitespace(true);
    EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QStringLiteral("<dummy>\n  <Field/>\n</dummy>"), guessed)), "XMFD");
}

// There are two ways to have nothing to classify: no document at all, and a document without a
// root. Both give the same answers. Version 0 alone does not mean absence, since the table also
// expects it for transfer and bare roots.
TEST(ClipToolsTest, AbsentOrEmptyDocumentsAreUnknown)
{
    EXPECT_EQ(ClipTools::ClipType(std::nullopt), Type::unknown);
    EXPECT_EQ(ClipTools::ClipClass(std::nullopt), QString());
    EXPECT_EQ(ClipTools::ClipFmVersion(std::nullopt), 0);
    const XmlDocument empty;
    EXPECT_EQ(ClipTools::ClipType(empty), Type::unknown);
    EXPECT_EQ(ClipTools::ClipClass(empty), QString());
    EXPECT_EQ(ClipTools::ClipFmVersion(empty), 0);
}

// The classification has to step over the kept white space, not remove it. This document leads it
// past the Layout to the Styles element, with blank text on either side of both.
TEST(ClipToolsTest, ClassifyingLeavesTheDocumentAsItWas)
{
    const QString text = QStringLiteral("<fmxmlsnippet>\n  <Layout/>\n  <Styles/>\n</fmxmlsnippet>");
    const XmlDocument document(text, toolkit::XmlWhitespace::Keep);
    // Taken through the same writer as the text compared at the end. The input string would not
    // do, because the writer adds a declaration and expands empty elements.
    const QString before = ClipTools::XmlText(document);
    EXPECT_EQ(ClipTools::ClipType(document), Type::XML2);
    EXPECT_EQ(ClipTools::ClipFmVersion(document), 12);
    EXPECT_EQ(ClipTools::XmlText(document), before);
}

// Empty text has no flavour, while other text that is not XML counts as TEXT. The document is the
// caller's, so the test also watches what happens to it when nothing is loaded.
TEST(ClipToolsTest, GuessOnTextThatIsNoClip)
{
    // Starts with a root of its own, so that an untouched document can be told from one that was
    // emptied or replaced.
    XmlDocument document(QStringLiteral("<kept/>"));
    EXPECT_EQ(ClipTools::GuessClipboardFlavour(QString(), document), QString());
    EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QStringLiteral("plain text"), document)), "TEXT");
    // The snippet by itself would be XMSS; the single blank before it is enough to make it TEXT.
    EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QStringLiteral(" <fmxmlsnippet><Step/></fmxmlsnippet>"), document)),
              "TEXT");
    // None of these touched the document.
    EXPECT_EQ(str(document.documentElement().name()), "kept");

    // These two begin with an angle bracket but are not well-formed, and come out as TEXT as well.
    // They stand after the check of the kept root, so nothing is claimed here about the document
    // after a failed parse.
    EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QStringLiteral("<fmxmlsnippet><Step>"), document)), "TEXT");
    EXPECT_EQ(str(ClipTools::GuessClipboardFlavour(QStringLiteral("<3 is less than 4"), document)), "TEXT");
}

// Bytes in UTF-16 lose their byte-order mark, and a plain double-quoted utf-16 declaration becomes
// a utf-8 one, as the text is no longer UTF-16. Other forms of the declaration, and text that
// arrived as UTF-8, keep what they say.
TEST(ClipToolsTest, TextFromBytesOfEveryEncoding)
{
    // Written in capitals on purpose: the declaration is recognised without regard to case, and
    // its replacement is in lower case.
    const QString utf16Declared = QStringLiteral("<?XML VERSION=\"1.0\" ENCODING=\"UTF-16\"?><fmxmlsnippet><Step/></fmxmlsnippet>");
    // Neither encoder writes a byte-order mark by default, so the cases put FF FE or FE FF in
    // front themselves. That makes the case without a mark possible, where the byte order has to
    // be found without its help.
    QStringEncoder le(QStringConverter::Utf16LE);
    QStringEncoder be(QStringConverter::Utf16BE);

    struct Case {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    const QString utf8Declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><fmxmlsnippet><Step/></fmxmlsnippet>");
    // Differs from the replaced form in its quotes alone. The umlaut also shows that characters
    // beyond ASCII survive the decoding.
    const QString singleQuoted = QStringLiteral("<?xml version='1.0' encoding='utf-16'?><a>ä</a>");
    const QString standalone = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\" standalone=\"yes\"?><a/>");
    // The UTF-8 case starts with the three-byte mark EF BB BF, which must be gone from the result,
    // and C3 A4 is the umlaut in UTF-8. The empty array gives an empty string.
    const Case cases[] = {
        {"UTF-16LE with BOM and the utf-16 declaration", QByteArray("\xFF\xFE") + QByteArray(le.encode(utf16Declared)),
         utf8Declared},
        {"UTF-16LE without BOM (utxt)", QByteArray(le.encode(utf16Declared)), utf8Declared},
        {"UTF-16BE with BOM", QByteArray("\xFE\xFF") + QByteArray(be.encode(utf16Declared)), utf8Declared},
        {"single-quoted declaration stays", QByteArray(le.encode(singleQuoted)), singleQuoted},
        {"standalone declaration stays", QByteArray(le.encode(standalone)), standalone},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF<a>\xC3\xA4</a>"), QStringLiteral("<a>ä</a>")},
        {"UTF-8 keeps a utf-16 declaration", utf16Declared.toUtf8(), utf16Declared},
        {"empty", QByteArray(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(ClipTools::TextFromClipboardBytes(c.bytes)), str(c.expected));
    }
}

// A lone blank between two tags is the text of its element (the parse would drop it as
// whitespace between elements), wherever it stands, and nothing else of the text changes.
TEST(ClipToolsTest, AutoIndentKeepsALoneBlankBetweenTags)
{
    struct Case {
        const char *name;
        const char *in;
        const char *indented;
    };
    // Each level is indented by two blanks, so the d element, two levels down, gets four. In the
    // last case the y is text directly inside the root, which makes its content mixed: a line
    // break there would add to the text, so the whole element stays on one line.
    const Case cases[] = {
        {"one", "<a><b> </b><c>x</c></a>", "<?xml version=\"1.0\"?>\n<a>\n  <b> </b>\n  <c>x</c>\n</a>\n"},
        {"two, one deeper", "<a><b> </b><c><d> </d></c></a>",
         "<?xml version=\"1.0\"?>\n<a>\n  <b> </b>\n  <c>\n    <d> </d>\n  </c>\n</a>\n"},
        {"beside text", "<a><b>x</b><c> </c>y</a>", "<?xml version=\"1.0\"?>\n<a><b>x</b><c> </c>y</a>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(ClipTools::AutoIndent(QString::fromUtf8(c.in))), c.indented);
    }
}

// The counterpart of the lone blank: a run of two blanks, a tab or a line break between tags
// counts as layout and is replaced. All three inputs therefore share one expected text, and the
// cases need no field for it.
TEST(ClipToolsTest, AutoIndentReplacesOtherWhitespaceBetweenTags)
{
    struct Case {
        const char *name;
        const char *in;
    };
    const Case cases[] = {{"two blanks", "<a>  <b/>  </a>"}, {"tab", "<a>\t<b/>\t</a>"}, {"line break", "<a>\n<b/>\n</a>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(ClipTools::AutoIndent(QString::fromUtf8(c.in))), "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n</a>\n");
    }
}

TEST(ClipToolsTest, AutoIndentEdgeCases)
{
    // Text that is not XML comes back as it is, with every "> <" it holds.
    const QString broken = QStringLiteral("<a> <b>");
    // The input holds the very sequence that is treated specially in well-formed text, so this
    // shows that a failed parse leaves no trace of that treatment.
    EXPECT_EQ(ClipTools::AutoIndent(broken), broken);
    // One blank before the root is enough for the text to be handed back as it is, without even a
    // declaration added.
    EXPECT_EQ(ClipTools::AutoIndent(QStringLiteral(" <a/>")), QStringLiteral(" <a/>"));
    EXPECT_EQ(ClipTools::AutoIndent(QString()), QString());
    // The placeholder itself in the input comes out as "> <".
    EXPECT_TRUE(ClipTools::AutoIndent(QStringLiteral("<a>AUNIQUESTRINGTHATNOBODYCANGUESS</a>"))
                    .contains(QStringLiteral("<a> </a>")));
}

// The clip's indented text is written straight from its tree, and is exactly what the indenting
// transform makes of the clip's plain text: for documents as odd as a clip can be, and for
// every corpus document, whole and written a piece at a time.
TEST(ClipToolsTest, TheIndentedTextIsWhatTheIndentingTransformWrites)
{
    // Forty elements, d0 to d39, one inside the other with a leaf in the innermost. At two blanks
    // a level the leaf is indented by 80 blanks.
    QString deep;
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("<d%1>").arg(i);
    deep += QStringLiteral("<leaf a=\"1\"/>");
    // Counts down, because the element opened last has to be closed first for the text to be
    // well-formed.
    for (int i = 39; i >= 0; --i)
        deep += QStringLiteral("</d%1>").arg(i);
    // The cases carry no expected text: the two ways of indenting are compared with each other,
    // and the layout itself is pinned by the AutoIndent tests above. The white space mode matters,
    // because only with Keep do the blanks between tags reach the writers as text nodes.
    const struct {
        const char *name;
        QString xml;
        XmlWhitespace whitespace;
    } cases[] = {
        {"comments and instructions around the root",
         QStringLiteral("<!--first--><?pi one?><a><!--in--><?p?><b/></a><!--last--><?end x?>"), XmlWhitespace::Drop},
        {"mixed content stays on its line", QStringLiteral("<a><b>t <i>x</i> u</b><c><d/></c></a>"), XmlWhitespace::Drop},
        {"lone blanks between tags", QStringLiteral("<a> <b> </b> <c/> <!--c--> </a>"), XmlWhitespace::Keep},
        {"other white space between tags", QStringLiteral("<a>\n\t<b>  </b>\r\n <c>\n</c>  </a>"), XmlWhitespace::Keep},
        {"white space beside text", QStringLiteral("<a><b>x</b> y <c/>\n</a>"), XmlWhitespace::Keep},
        {"escapes in text and attributes",
         QStringLiteral("<a q=\"&quot;&lt;&gt;&amp;&#9;&#10;&#13;'\">&lt;&gt;&amp;&#13;\"'</a>"), XmlWhitespace::Drop},
        {"characters beyond ASCII", QStringLiteral("<a n=\"\u00e9\u20ac\U0001F600x\">\u00e9\u20ac\U0001F600</a>"),
         XmlWhitespace::Drop},
        {"CDATA is text", QStringLiteral("<a><b><![CDATA[x<y&z]]></b><c><![CDATA[]]></c></a>"), XmlWhitespace::Drop},
        {"empty elements", QStringLiteral("<a><b></b><c x=\"\"></c><d/></a>"), XmlWhitespace::Drop},
        {"namespaces", QStringLiteral("<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b p:c=\"1\"/></a>"), XmlWhitespace::Drop},
        {"deep nesting", deep, XmlWhitespace::Drop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument document(c.xml, c.whitespace);
        // The left side walks the tree directly. The right side writes the tree as plain text,
        // which AutoIndent then indents.
        EXPECT_EQ(str(toolkit::XmlIndentedText::of(document)), str(ClipTools::AutoIndent(ClipTools::XmlText(document))));
    }

    // The cases above need no corpus files, so they stand before this requirement.
    QB_REQUIRE_CORPUS();
    for (const cliptest::CorpusFile &file : cliptest::corpusFiles()) {
        SCOPED_TRACE(str(file.path));
        const auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(ClipTools::TextFromClipboardBytes(qbtest::readFile(file.path)), false));
        const QString transformed = ClipTools::AutoIndent(ClipTools::XmlText(clip->clipBoard()));
        ASSERT_EQ(toolkit::XmlIndentedText::of(clip->clipBoard()), transformed);
        // The same document again, written in steps: writeFor is called until it answers true, and
        // then take hands over the whole text. Stopping and resuming between steps must not lose
        // or repeat anything.
        toolkit::XmlIndentedText pieces(clip->clipBoard());
        // Counts the calls that left work to do, so a text finished by the first call gives 0. It
        // serves the failure message only.
        int rounds = 0;
        while (!pieces.writeFor(1))
            ++rounds;
        EXPECT_EQ(pieces.take(), transformed) << rounds << " pieces";
    }
}

// A calculation holding "> <" (a comparison, then a tag-like text) in its CDATA is shown as its
// text; the indenting transform's stand-in for a blank between tags once leaked into it.
TEST(ClipToolsTest, TheIndentedTextOfACalculationWithABlankBetweenAngleBracketsIsItsText)
{
    QBClip clip;
    ASSERT_TRUE(clip.setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"68\" "
                                                 "name=\"If\"><Calculation><![CDATA[$a > <b]]></Calculation></Step>"
                                                 "</fmxmlsnippet>"),
                                  false));
    const QString shown = clip.clipBoardAsString();
    // The CDATA section comes out as ordinary text with both angle brackets escaped, and the
    // single blank between them must still be there.
    EXPECT_TRUE(shown.contains(QStringLiteral("<Calculation>$a &gt; &lt;b</Calculation>"))) << str(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("AUNIQUESTRINGTHATNOBODYCANGUESS"))) << str(shown);
}

TEST(ClipToolsTest, XmlTextIsFileMakersOwnForm)
{
    // Self-closed or expanded, one line or indented on input: one stable output form with the
    // attributes in their order and empty elements written <a></a>.
    const XmlDocument selfClosed(
        QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field name=\"a\" id=\"1\" dataType=\"Text\"><Comment/></Field></fmxmlsnippet>"));
    // The form in full: a UTF-8 declaration on its own line, the whole document on one line, and a
    // line break at the end. The self-closed Comment of the input becomes an opening and a closing
    // tag.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<fmxmlsnippet type=\"FMObjectList\"><Field name=\"a\" id=\"1\" dataType=\"Text\"><Comment></Comment></Field></fmxmlsnippet>\n");
    EXPECT_EQ(str(ClipTools::XmlText(selfClosed)), str(expected));
    // Reading the output and writing it again must change nothing, so the final line break is not
    // doubled either.
    EXPECT_EQ(ClipTools::XmlText(XmlDocument(expected)), expected);
}

// The elements of XML text with their places, numbered as the document's own walk numbers them:
// the two agree on the indented text the source view shows.
TEST(ClipToolsTest, ElementsOfTextAndOfTheDocumentAreNumberedAlike)
{
    // Full of places where a plain search for angle brackets would go wrong: a DOCTYPE with
    // declarations inside, brackets and a slash within quoted attributes, and tag-like text in a
    // comment and in CDATA. Neither c nor u may be counted as an element.
    const QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r a=\"x>y\" b='<'>"
                                        "<!-- <c> --><s><t><![CDATA[<u>]]></t></s><e/><s k=\"/\"></s>\n</r>");
    // The number counts opening tags from 0 at the root. The range runs from the opening bracket
    // to just past the closing one.
    struct Span {
        qsizetype number, start, end;
        bool operator==(const Span &) const = default;
    };
    QList<Span> spans;
    ClipTools::VisitElements(text, [&](qsizetype n, qsizetype s, qsizetype e) { spans.append({n, s, e}); });
    // Finds the first occurrence only, so each piece has to pick out its element. The two s
    // elements are told apart by including the attribute of the second.
    const auto at = [&text](const char *piece) { return text.indexOf(QLatin1String(piece)); };
    const auto after = [&text](const char *piece) { return text.indexOf(QLatin1String(piece)) + qsizetype(strlen(piece)); };
    // An element is reported when it ends, so inner ones come before outer ones: t has number 2
    // but comes first, and the root, number 0, comes last. Nothing follows the root's closing tag,
    // hence the text's size as its end.
    const QList<Span> expected{
        {2, at("<t>"), after("</t>")},
        {1, at("<s>"), after("</s>")},
        {3, at("<e/>"), after("<e/>")},
        {4, at("<s k"), after("<s k=\"/\"></s>")},
        {0, at("<r a"), text.size()},
    };
    EXPECT_EQ(spans, expected);

    // A walk that is told to stop stops there.
    QList<qsizetype> untilTwo;
    // The visitor's answer decides whether the walk goes on. It is true for element 2 and false
    // for element 1, which is already in the list by then, so the result is 2 and 1.
    ClipTools::VisitElementsUntil(text, [&](qsizetype n, qsizetype, qsizetype) {
        untilTwo.append(n);
        return n != 1;
    });
    EXPECT_EQ(untilTwo, (QList<qsizetype>{2, 1}));

    // Text that breaks off ends what is still open at its end.
    spans.clear();
    ClipTools::VisitElements(u"<a><b>", [&](qsizetype n, qsizetype s, qsizetype e) { spans.append({n, s, e}); });
    // The text is six characters long and b opens at offset 3. Both elements are given the end 6,
    // and the inner one is still reported first.
    EXPECT_EQ(spans, (QList<Span>{{1, 3, 6}, {0, 0, 6}}));

    // The objects of a clip are numbered in its document as in its text.
    XmlDocument document(QStringLiteral("<r><s/><x><s/></x><s/></r>"));
    QBClipObjectList objects;
    for (const toolkit::XmlNode &node : document.documentElement().xpath(QStringLiteral("//s")))
        objects.append(std::make_shared<QBClipObject>(node));
    // A null entry keeps its place in the result as -1, so the numbers line up with the objects by
    // index.
    objects.insert(1, nullptr);
    // Counted in document order, r is 0, the first s is 1, x is 2, and the other two s elements
    // are 3 and 4. The x takes a number although no object stands for it.
    EXPECT_EQ(ClipTools::ElementNumbers(objects), (QList<qsizetype>{1, -1, 3, 4}));
    // Walked as far as an element's number, the objects after it are not looked for.
    EXPECT_EQ(ClipTools::ElementNumbers(objects, 3), (QList<qsizetype>{1, -1, 3, -1}));
    EXPECT_EQ(ClipTools::ElementNumbers(objects, 2), (QList<qsizetype>{1, -1, -1, -1}));
}
