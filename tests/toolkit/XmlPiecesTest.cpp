// A large text parsed on a cooperative thread is read a piece at a time: the same tree and the
// same refusals as a parse in one piece, other threads (and so the event loop) running between
// the pieces, and a kill of the thread that ends the parse at a piece, leaving nothing behind.
// The knobs are made small, so that documents of some kilobytes are read in pieces and yield at
// every piece; each document of the table is padded to cross several pieces before it ends, and
// the reads are made as short as libxml2's reader takes, so that their edges fall all through a
// document: every construct is split by a read's edge at every place in it.
#include "toolkit/Thread.h"
#include "toolkit/Xml.h"
#include "toolkit/XmlDocumentData.h"

#include "common/HostileXml.h"
#include "common/TestSupport.h"

#include <QSet>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <functional>

using namespace toolkit;

namespace {

// The pieces of every parse on a thread while it lives, with short reads where asked; the
// program's own afterwards.
using Pieces = qbtest::XmlPieces;

// What a parse gave: the document written back, or its exception.
struct Outcome {
    bool parsed = false;
    QByteArray written;
    QString message;
    int line = 0;
    int number = 0;

    bool operator==(const Outcome &other) const
    {
        return parsed == other.parsed && written == other.written && message == other.message && line == other.line
               && number == other.number;
    }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    if (o.parsed)
        return out << "parsed: " << o.written.left(200).toStdString();
    return out << "refused at line " << o.line << " (" << o.number << "): " << o.message.toStdString();
}

using Parse = std::function<XmlDocument()>;

Outcome outcomeOf(const Parse &parse)
{
    Outcome outcome;
    try {
        const XmlDocument doc = parse();
        outcome.parsed = true;
        outcome.written = doc.toUtf8();
    } catch (const XmlException &error) {
        outcome.message = error.message();
        outcome.line = error.line();
        outcome.number = error.errorNumber();
    }
    return outcome;
}

// The parse made on a cooperative thread of its own, run to its end by the event loop.
Outcome outcomeOnThread(const Parse &parse)
{
    Outcome outcome;
    bool done = false;
    Thread thread;
    thread.setBody([&] {
        outcome = outcomeOf(parse);
        done = true;
    });
    thread.Run();
    EXPECT_TRUE(qbtest::spinUntil([&] { return done; }));
    return outcome;
}

struct Case {
    const char *name;
    Parse parse;
};

// The text with a comment of some kilobytes right after the root element's start tag (before
// anything else of the document that matters: its errors, its encoding's characters), so that
// it is read in several pieces. A text without a root element stays as it is.
QString padded(const QString &text)
{
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        if (at + 1 < text.size() && text.at(at + 1).isLetter()) {
            const qsizetype end = text.indexOf(u'>', at);
            if (end < 0)
                return text;
            return text.left(end + 1) + QStringLiteral("<!--") + QString(12000, u'p') + QStringLiteral("-->")
                   + text.mid(end + 1);
        }
    }
    return text;
}

QList<Case> documentCases()
{
    const QString steps = padded(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\">"
        "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>first &amp; &lt;only&gt; &#13; caf\u00e9 \u20ac \U0001F600</Text></Step>"
        "<Step enable=\"False\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[$a < 2\r\nand \"x\" ]] ]]></Calculation>"
        "</Value><Name>$a</Name></Step><Step enable=\"True\" id=\"89\" name=\"&quot;q&quot;\"></Step></fmxmlsnippet>"));
    const QString blanks = padded(QStringLiteral("<a>\n  <b> </b>\n\t<c><![CDATA[  ]]></c> x <d>\r\n</d><!-- note --><?pi data?></a>"));
    const QString declaredUtf16 =
        padded(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00e9\">Gr\u00fc\u00df</r>"));
    QString utf8Declared = declaredUtf16;
    utf8Declared.replace(QStringLiteral("UTF-16"), QStringLiteral("UTF-8"));
    const QByteArray utf16le = QByteArray("\xff\xfe") + QStringEncoder(QStringEncoder::Utf16LE).encode(declaredUtf16);
    const QByteArray utf16be = QByteArray("\xfe\xff") + QStringEncoder(QStringEncoder::Utf16BE).encode(declaredUtf16);
    const QByteArray latin1 = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\">")
                              + QByteArray(12000, 'p') + QByteArray("Gr\xfc\xdf</r>");
    const QByteArray utf8Bom = QByteArray("\xef\xbb\xbf") + utf8Declared.toUtf8();
    // More blank text nodes than the walk that drops them takes between two looks at the clock.
    QString indented = QStringLiteral("<r>");
    for (int i = 0; i < 10000; ++i)
        indented += QStringLiteral("\n  <s n=\"%1\"/>").arg(i);
    indented += QStringLiteral("\n</r>");
    const auto text = [](const char *xml) {
        const QString t = padded(QString::fromUtf8(xml));
        return [t] { return XmlDocument(t); };
    };

    QList<Case> cases = {
        {"FileMaker text", [=] { return XmlDocument(steps); }},
        {"FileMaker bytes", [=] { return XmlDocument(steps.toUtf8()); }},
        {"FileMaker UTF-8 read in place",
         [=] {
             XmlDocument doc;
             doc.loadUtf8(steps.toUtf8());
             return doc;
         }},
        {"white space dropped", [=] { return XmlDocument(blanks); }},
        {"white space kept", [=] { return XmlDocument(blanks, XmlWhitespace::Keep); }},
        {"indented as tools save it", [=] { return XmlDocument(indented); }},
        {"a text declaring UTF-16", [=] { return XmlDocument(declaredUtf16); }},
        {"UTF-16LE bytes with BOM", [=] { return XmlDocument(utf16le); }},
        {"UTF-16BE bytes with BOM", [=] { return XmlDocument(utf16be); }},
        {"UTF-8 bytes with BOM", [=] { return XmlDocument(utf8Bom); }},
        {"ISO-8859-1 declared", [=] { return XmlDocument(latin1); }},
        {"tag mismatch", text("<a>\n<b>\n</a>")},
        {"unclosed", text("<a>\n<b/>")},
        {"unclosed CDATA", text("<a><![CDATA[ open")},
        {"two roots", text("<a/><b/>")},
        {"bad character reference", text("<a>&#0;</a>")},
        {"not XML", [] { return XmlDocument(QString(12000, u'x')); }},
        {"broken UTF-8 bytes", [] { return XmlDocument(QByteArray("<a>") + QByteArray(12000, 'p') + "\xc3(</a>"); }},
        {"a NUL inside", [] {
             XmlDocument doc;
             doc.loadUtf8(QByteArray("<a>") + QByteArray(12000, 'p') + QByteArray("\0b</a>", 6));
             return doc;
         }},
        {"attribute without quotes", text("<a><b c=d/></a>")},
        {"257 levels", [] { return XmlDocument(padded(QStringLiteral("<a>").repeated(257) + QStringLiteral("</a>").repeated(257))); }},
        {"258 levels", [] { return XmlDocument(padded(QStringLiteral("<a>").repeated(258) + QStringLiteral("</a>").repeated(258))); }},
    };
    for (const qbtest::HostileXml &hostile : qbtest::hostileXmlTable()) {
        const QString xml = padded(hostile.xml);
        cases.append({hostile.name, [xml] { return XmlDocument(xml); }});
    }
    return cases;
}

// The parse of bytes as bytes (the encoding theirs to say, as clip files are read), or as the
// UTF-8 text the pasteboard and the stores give.
Parse parseOf(const QByteArray &bytes, bool asText)
{
    if (!asText)
        return [bytes] { return XmlDocument(bytes); };
    return [bytes] {
        XmlDocument doc;
        doc.loadUtf8(bytes);
        return doc;
    };
}

// The reads as libxml2 asks for them (4,000 bytes), and the shortest it takes.
constexpr qsizetype kAsAsked = 0;
constexpr qsizetype kShortReads = 64;

TEST(XmlPiecesTest, DocumentsReadInPiecesAreTheDocumentsReadWhole)
{
    for (const Case &c : documentCases()) {
        SCOPED_TRACE(c.name);
        const Outcome whole = outcomeOf(c.parse);
        for (const qsizetype read : {kAsAsked, kShortReads}) {
            SCOPED_TRACE(read);
            const Pieces pieces(1, read);
            EXPECT_EQ(outcomeOnThread(c.parse), whole);
        }
    }
}

TEST(XmlPiecesTest, TheCorpusReadInPiecesIsTheCorpusReadWhole)
{
    QB_REQUIRE_CORPUS();
    int files = 0;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        SCOPED_TRACE(entry.path.toStdString());
        const QByteArray bytes = qbtest::readFile(entry.path);
        if (bytes.isEmpty())
            continue;
        for (const bool asText : {false, true}) {
            // A file as bytes (as clip files are read), and as the UTF-8 text the pasteboard and
            // the stores give (the one file in UTF-16 is not such a text).
            if (asText && !QUtf8StringView(bytes).isValidUtf8())
                continue;
            const Parse parse = parseOf(bytes, asText);
            const Outcome whole = outcomeOf(parse);
            for (const qsizetype read : {kAsAsked, kShortReads}) {
                SCOPED_TRACE(read);
                const Pieces pieces(1, read);
                EXPECT_EQ(outcomeOnThread(parse), whole);
            }
        }
        ++files;
    }
    EXPECT_GT(files, 100);
}

void readsEdgesAfterATextOf(qsizetype length);

// Whether the place `at` in the text lies inside a "]]>" (after its first character): a read
// never ends there.
bool insideCdataEnd(const QByteArray &text, qsizetype at)
{
    for (qsizetype start = at - 2; start < at; ++start) {
        if (start >= 0 && text.mid(start, 3) == "]]>")
            return true;
    }
    return false;
}

// Every construct of XML split by a read's edge at every place in it (the document padded by a
// comment of each length up to a read's), after texts of a few lengths (where libxml2's buffer
// stands when the construct comes depends on them): the roads accept and refuse alike, and say
// the same.
TEST(XmlPiecesTest, AReadsEdgeAnywhereInAConstructChangesNothing)
{
    for (const qsizetype length : {300, 600, 900})
        readsEdgesAfterATextOf(length);
}

void readsEdgesAfterATextOf(qsizetype length)
{
    SCOPED_TRACE(length);
    const QByteArray text(length, 'x'); // longer than libxml2 looks ahead: it reads on through it
    struct EdgeCase {
        const char *name;
        QByteArray before;    // ahead of the construct, after the padding
        QByteArray construct; // what the edges split
        QByteArray after;
        bool taken;
    };
    const QByteArray open = "<r>" + text;
    const QList<EdgeCase> cases = {
        {"]]> in character data", open, "a]]>b", "</r>", false},
        {"]]]> in character data", open, "a]]]>b", "</r>", false},
        {"]]> after line ends", open, "a\r\n]]>\n", "</r>", false},
        {"]]> as a reference", open, "a]]&gt;b", "</r>", true},
        {"] ]> in character data", open, "a] ]>b]]", "</r>", true},
        {"two-, three- and four-byte characters", open, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "</r>", true},
        {"character and entity references", open, "&amp;&lt;&gt;&quot;&apos;&#13;&#x20AC;&#128512;", "</r>", true},
        {"a comment", open, "<!-- a comment -->", "</r>", true},
        {"an empty comment", open, "<!---->", "</r>", true},
        {"a comment holding --", open, "<!-- a -- b -->", "</r>", false},
        {"a processing instruction", open, "<?target some data?>", "</r>", true},
        {"a CDATA section", open, "<![CDATA[a < b ]] ]> & ]]]]>", "</r>", true},
        {"an unclosed CDATA section", open, "<![CDATA[a ]]", "</r>", false},
        {"a start tag", open, "<Step enable=\"True\" id=\"89\" name=\"a &amp; &#13; > ]]>\">", "</Step></r>", true},
        {"an end tag", open + "<Step>", "</Step>", "</r>", true},
        {"a mismatched end tag", open + "<Step>", "</Stop>", "</r>", false},
        {"the end of the document", open, "</r>", "", true},
        {"a document that breaks off", open, "</r", "", false},
        {"a DOCTYPE declaring an entity", "", "<!DOCTYPE r [<!ENTITY e \"x\">]>", "<r>&e;</r>", false},
        {"a DOCTYPE declaring a parameter entity", "", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY q 'q'>\"> %p;]>",
         "<r>&q;</r>", false},
        {"a DOCTYPE without entities", "", "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA \"]]>\">]>", "<r>a</r>",
         true},
        {"an undeclared entity", open, "&u;", "</r>", false},
        {"broken UTF-8", open, "a\xc3(b", "</r>", false},
        {"a reference to NUL", open, "&#0;", "</r>", false},
        {"a control character", open, "a\x01b", "</r>", false},
        {"a declaration after a comment", "", "<?xml version=\"1.0\"?>", "<r/>", false},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QSet<qsizetype> splitAt; // the places in the construct where a read ended
        for (qsizetype pad = 0; pad < kShortReads; ++pad) {
            const QByteArray document = "<!--" + QByteArray(pad, 'p') + "-->" + c.before + c.construct + c.after;
            const qsizetype start = document.size() - c.after.size() - c.construct.size();
            const Parse parse = [document] { return XmlDocument(document); };
            const Outcome whole = outcomeOf(parse);
            EXPECT_EQ(whole.parsed, c.taken) << whole;
            std::vector<qsizetype> edges;
            {
                const Pieces pieces(1, kShortReads, &edges);
                EXPECT_EQ(outcomeOnThread(parse), whole) << "padded by " << pad;
            }
            for (const qsizetype edge : edges) {
                if (edge > start && edge < start + c.construct.size())
                    splitAt.insert(edge - start);
            }
        }
        for (qsizetype at = 1; at < c.construct.size(); ++at) {
            if (!insideCdataEnd(c.construct, at)) {
                EXPECT_TRUE(splitAt.contains(at)) << "no read ended after byte " << at << " of the construct";
            }
        }
    }
}

// A text, an attribute value, a CDATA section, a comment and a processing instruction above
// libxml2's 10,000,000 bytes (a layout object's picture is such a text) are read on both roads.
TEST(XmlPiecesTest, TextsAboveTenMegabytesAreReadOnBothRoads)
{
    constexpr qsizetype kBig = 10500000;
    const QByteArray big(kBig, 'q');
    // A picture as FileMaker writes it: Base64 in lines of 76 characters.
    QByteArray picture;
    while (picture.size() < kBig)
        picture += QByteArray(76, 'A') + '\n';
    const QList<QPair<const char *, QByteArray>> documents = {
        {"a text", "<r>" + big + "</r>"},
        {"a picture's lines", "<fmxmlsnippet type=\"FMObjectList\"><Layout><Object><ImageData><Data>" + picture
                                  + "</Data></ImageData></Object></Layout></fmxmlsnippet>"},
        {"an attribute value", "<r a=\"" + big + "\"/>"},
        {"a CDATA section", "<r><![CDATA[" + big + "]]></r>"},
        {"a comment", "<r><!--" + big + "--></r>"},
        {"a processing instruction", "<r><?target " + big + "?></r>"},
    };
    for (const auto &[name, document] : documents) {
        SCOPED_TRACE(name);
        for (const bool asText : {false, true}) {
            const Parse parse = parseOf(document, asText);
            const Outcome whole = outcomeOf(parse);
            EXPECT_TRUE(whole.parsed) << whole;
            const Pieces pieces(1);
            EXPECT_EQ(outcomeOnThread(parse), whole);
        }
    }
}

// Outside a thread, and below the size that is read in pieces, a parse runs whole (it cannot
// yield there); on a thread, a large one lets the others run between its pieces.
TEST(XmlPiecesTest, OtherThreadsRunBetweenThePiecesOfALargeText)
{
    const QByteArray bytes = qbtest::commentStepsXml(2000).toUtf8();
    // libxml2 reads its input a few kilobytes at a time (4,000 bytes in the versions we know).
    const int pieceCount = int(bytes.size() / 8000);

    // Counts its turns until the parse is done.
    const auto turnsBeside = [&](qsizetype fromBytes) {
        const Pieces pieces(fromBytes);
        bool done = false;
        int turns = 0;
        Thread parser;
        parser.setBody([&] {
            const XmlDocument doc(bytes);
            EXPECT_EQ(doc.documentElement().childCount(), 2000);
            done = true;
        });
        Thread beside;
        beside.setBody([&] {
            while (!done) {
                ++turns;
                Thread::yield();
            }
        });
        beside.Run();
        parser.Run();
        EXPECT_TRUE(qbtest::spinUntil([&] { return done && !beside.isRunning(); }));
        return turns;
    };
    EXPECT_GE(turnsBeside(1), pieceCount / 2) << "the parse yielded between its pieces";
    EXPECT_LE(turnsBeside(bytes.size() + 1), 2) << "a text below the size runs whole";

    // On the main stack there is no thread to yield: the parse is whole and at once.
    const Pieces pieces(1);
    EXPECT_EQ(XmlDocument(bytes).documentElement().childCount(), 2000);
}

// A thread killed while it parses ends at its next piece: the partial tree goes with it, the
// exception stays inside the thread, and the nodes made on the main stack between the pieces are
// not the parse's (they outlive its tree).
TEST(XmlPiecesTest, AKilledParseEndsAtAPieceAndTakesNothingWithIt)
{
    const QByteArray bytes = qbtest::commentStepsXml(5000).toUtf8();
    const Pieces pieces(1);

    bool finished = false;
    bool unwound = false;
    bool otherError = false;
    Thread parser;
    parser.setBody([&] {
        struct Unwound {
            bool *flag;
            ~Unwound() { *flag = true; }
        } guard{&unwound};
        try {
            const XmlDocument doc(bytes);
            finished = true;
        } catch (const XmlException &) {
            otherError = true;
        }
    });
    XmlDocument madeBetween;
    XmlNode root = madeBetween.appendChild(madeBetween.createElement(QStringLiteral("between")));
    int turns = 0;
    Thread beside;
    beside.setBody([&] {
        for (; turns < 20; ++turns) {
            root.appendChild(madeBetween.createElement(QStringLiteral("n%1").arg(turns)));
            root.setAttribute(QStringLiteral("a%1").arg(turns), QStringLiteral("v"));
            Thread::yield();
        }
        parser.Kill();
    });
    parser.Run();
    beside.Run();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !parser.isRunning() && !beside.isRunning(); }));
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(finished) << "the parse ran to its end before the kill: make the document larger";
    EXPECT_FALSE(otherError);
    EXPECT_EQ(root.childCount(), 20);
    EXPECT_EQ(root.attributeCount(), 20);
    EXPECT_EQ(madeBetween.documentElement().toUtf8().count("<n"), 20);

    // The next parse on a thread is whole and right.
    EXPECT_EQ(outcomeOnThread([&] { return XmlDocument(bytes); }), outcomeOf([&] { return XmlDocument(bytes); }));
}

} // namespace
