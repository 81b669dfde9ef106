/*
 * Classifies FileMaker clip XML, decodes clipboard bytes, re-indents and serialises clips, and
 * finds where elements lie. The type, class code, version and guess come from one row picked by
 * decide, so a new clip kind is added in one place; the guess functions load the text into the
 * caller's document first and then use the same table. VisitElementsUntil scans raw text while
 * ElementNumbers walks the parsed tree. Both number elements from 0 in document order, and a
 * number from one fits the other only while they count alike.
 */
#include "clips/ClipTools.h"

#include "app/errorLog.h"
#include "toolkit/XsltStylesheet.h"

#include <QStringDecoder>
#include <optional>

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;
using toolkit::XmlNodeType;
using Type = QBClip::clipTypes;

namespace {

// One row of the decision table: the answers of the four classifying functions.
struct Decision {
    Type type;
    const char *clipClass;
    int fmVersion;
    // Can differ from clipClass: a Theme under fmxmlsnippet has the class "XMTH" but an empty
    // guess, and a wrapper root without a child has an empty class but the guess "TEXT".
    const char *guess;
};

constexpr Decision kNoDocument{Type::unknown, "", 0, "TEXT"};

bool named(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Tests just the four characters that XML counts as whitespace. QChar::isSpace would also accept a
// no-break space, which is real content. Empty text counts as whitespace.
bool isXmlWhitespace(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

// The root's first child node. Whitespace-only text does not count: a parse that drops such
// nodes would not have it, and FileMaker's indented and one-line forms must classify alike.
XmlNode firstChildOf(const XmlNode &root)
{
    for (XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
        if (child.type() == XmlNodeType::Text && isXmlWhitespace(child.value()))
            continue;
        return child;
    }
    // The null node selects the "-" rows of the table, so a root holding nothing but whitespace is
    // treated like an empty one.
    return {};
}

bool hasStyles(const XmlDocument &document)
{
    // Searches at any depth, which can mean the whole tree; decide therefore asks only after the
    // root and its first child have matched.
    return !document.xpath(QStringLiteral("//Styles")).isEmpty();
}

// The object kinds that stand as the first child of a wrapper root (dummy, fmxmlsnippet) or
// as a bare root; none for other names. Guess names the class only under a wrapper root.
std::optional<Decision> objectRow(const QString &name, int fmVersion, bool wrapped)
{
    Type type;
    const char *code;
    if (named(name, "BaseTable")) {
        type = Type::XMTB;
        code = "XMTB";
    } else if (named(name, "Field")) {
        type = Type::XMFD;
        code = "XMFD";
    } else if (named(name, "Script") || named(name, "Group")) {
        type = Type::XMSC;
        code = "XMSC";
    } else if (named(name, "Step")) {
        type = Type::XMSS;
        code = "XMSS";
    } else {
        return std::nullopt;
    }
    // A Script under fmxmlsnippet gives XMSC, "XMSC", 11, "XMSC"; as a bare root it gives XMSC,
    // "XMSC", 0, "".
    return Decision{type, code, fmVersion, wrapped ? code : ""};
}

// The decision table. `document` is only read for the Styles test.
Decision decide(const XmlDocument &document)
{
    const XmlNode root = document.documentElement();
    if (root.isNull() || root.name().isEmpty())
        return kNoDocument;
    const QString rootName = root.name();
    const XmlNode first = firstChildOf(root);
    const QString child = first.isNull() ? QString() : first.name();

    if (named(rootName, "Layout"))
        return {Type::XMLO, "XMLO", 10, "XMLO"};
    // The type and the class code are spelled differently in this row, so neither can be derived
    // from the other. Under fmxmlsnippet the same element is XMFN in both.
    if (named(rootName, "CustomFunction"))
        return {Type::XMDF, "XMCF", 10, ""};
    if (named(rootName, "dummy")) {
        if (first.isNull())
            return {Type::unknown, "", 10, "TEXT"};
        if (const std::optional<Decision> row = objectRow(child, 10, true))
            return *row;
        return {Type::unknown, "", 10, ""};
    }
    if (named(rootName, "fmxmlsnippet")) {
        if (first.isNull())
            return {Type::unknown, "", 11, "TEXT"};
        if (named(child, "Layout")) {
            if (hasStyles(document))
                return {Type::XML2, "XML2", 12, "XML2"};
            return {Type::XMLO, "XMLO", 11, "XMLO"};
        }
        if (const std::optional<Decision> row = objectRow(child, 11, true))
            return *row;
        if (named(child, "CustomFunction"))
            return {Type::XMFN, "XMFN", 11, "XMFN"};
        if (named(child, "Theme"))
            return {Type::XMTH, "XMTH", 13, ""};
        if (named(child, "ValueList"))
            return {Type::XMVL, "XMVL", 16, "XMVL"};
        return {Type::unknown, "", 11, ""};
    }
    if (named(rootName, "FMObjectTransfer")) {
        if (first.isNull())
            return {Type::unknown, "", 0, "TEXT"};
        if (named(child, "CustomMenuSetCatalog"))
            return {Type::XMMS, "XMMS", 0, "XMMS"};
        if (named(child, "CustomMenuCatalog"))
            return {Type::XMME, "XMME", 0, "XMME"};
        return {Type::unknown, "", 0, ""};
    }
    // Reached once the wrapper roots are ruled out: the root is now the object itself, and no
    // wrapper tells its version, hence 0.
    if (const std::optional<Decision> row = objectRow(rootName, 0, false))
        return *row;
    if (named(rootName, "Theme"))
        return {Type::XMTH, "XMTH", 0, ""};
    if (named(rootName, "ValueList"))
        return {Type::XMVL, "XMVL", 0, ""};
    return {Type::unknown, "", 0, ""};
}

Decision decide(const std::optional<XmlDocument> &document)
{
    if (!document)
        return kNoDocument;
    return decide(*document);
}

// The identity transform of AutoIndent: UTF-8, lines separated by CR, indented by tabs.
const char kIndentStylesheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r"
    "\t<xsl:output method=\"xml\" indent=\"yes\"/>\r"
    "\t<xsl:template match=\"/\">\r"
    "\t\t<xsl:copy-of select=\"/\"/>\r"
    "\t</xsl:template>\r"
    "</xsl:stylesheet>\r";

// A lone blank between two tags is a whitespace-only text node that the parse would drop;
// inside this placeholder it survives the transform as ordinary text.
const QString kBlankBetweenTags = QStringLiteral("> <");
const QString kBlankPlaceholder = QStringLiteral(">AUNIQUESTRINGTHATNOBODYCANGUESS<");

const toolkit::XsltStylesheet &indentStylesheet()
{
    // Built on the first call and reused afterwards, so the stylesheet is parsed once.
    static const toolkit::XsltStylesheet sheet(QString::fromUtf8(kIndentStylesheet));
    return sheet;
}

} // namespace

namespace ClipTools {

QBClip::clipTypes ClipType(const std::optional<XmlDocument> &document)
{
    // This function and the two below each run decide afresh; asking all three about a Layout
    // snippet runs the Styles query three times.
    return decide(document).type;
}

QString ClipClass(const std::optional<XmlDocument> &document)
{
    return QString::fromLatin1(decide(document).clipClass);
}

int ClipFmVersion(const std::optional<XmlDocument> &document)
{
    return decide(document).fmVersion;
}

namespace {

// Holds the order of tests shared by the text and the byte variant. load must fill the document or
// throw; it runs only for input that begins with "<", which is why other input leaves the caller's
// document untouched.
template <typename Load>
QString guessFlavour(bool empty, bool startsWithTag, XmlDocument &document, Load load)
{
    if (empty)
        return {};
    if (!startsWithTag)
        return QStringLiteral("TEXT");
    try {
        load(document);
        return QString::fromLatin1(decide(document).guess);
    } catch (const toolkit::RuntimeException &) {
        // Not XML after all: the pasteboard held plain text that begins with "<".
        return QStringLiteral("TEXT");
    }
}

} // namespace

QString GuessClipboardFlavour(const QString &text, XmlDocument &document)
{
    return guessFlavour(text.isEmpty(), text.startsWith(u'<'), document, [&text](XmlDocument &d) { d.load(text); });
}

QString GuessClipboardFlavourOfUtf8(const QByteArray &utf8, XmlDocument &document)
{
    // The mark is skipped for the two tests only, since its first byte would hide the "<";
    // loadUtf8 still gets the full bytes. Input that is nothing but a mark counts as empty.
    const QByteArrayView text = skipByteOrderMark(utf8);
    return guessFlavour(text.isEmpty(), text.startsWith('<'), document, [&utf8](XmlDocument &d) { d.loadUtf8(utf8); });
}

QByteArrayView skipByteOrderMark(QByteArrayView utf8)
{
    // The result is a view into the caller's bytes, not a copy, so those bytes must outlive it.
    return utf8.startsWith("\xEF\xBB\xBF") ? utf8.sliced(3) : utf8;
}

BytesEncoding EncodingOfClipboardBytes(QByteArrayView bytes)
{
    // Positions past the end read as 0, so the mark tests need no length checks, and a mark
    // matches only when its bytes are really there.
    const auto byte = [&bytes](int i) { return i < bytes.size() ? quint8(bytes.at(i)) : 0u; };
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return {QStringConverter::Utf8, 3};
    if (byte(0) == 0xFF && byte(1) == 0xFE)
        return {QStringConverter::Utf16LE, 2};
    if (byte(0) == 0xFE && byte(1) == 0xFF)
        return {QStringConverter::Utf16BE, 2};
    // The bytes 3C 00 3F 00 ("<?") pass: even length, non-zero first byte, zero second byte. The
    // size test matters because a single byte "a" would otherwise seem to have a zero after it.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && byte(0) != 0 && byte(1) == 0)
        return {QStringConverter::Utf16LE, 0};
    return {QStringConverter::Utf8, 0};
}

QString TextFromClipboardBytes(const QByteArray &bytes)
{
    const auto [encoding, skip] = EncodingOfClipboardBytes(bytes);
    // The bytes come in one call, so an incomplete sequence at the end is an error and not
    // something to hold back for a next call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    if (encoding != QStringConverter::Utf8) {
        static const QString utf16Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>");
        // Looks through the whole text and changes the first hit only. A declaration with single
        // quotes or other spacing does not match.
        const qsizetype at = text.indexOf(utf16Declaration, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.replace(at, utf16Declaration.size(), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    }
    return text;
}

QString AutoIndent(const QString &text)
{
    if (!text.startsWith(u'<'))
        return text;
    QString marked = text;
    // Has to happen before the parse: "</a> <b>" becomes a tag, the placeholder and a tag, with
    // the ">" and "<" of both tags intact.
    marked.replace(kBlankBetweenTags, kBlankPlaceholder, Qt::CaseSensitive);
    try {
        // Dropping the old whitespace nodes removes the previous indentation; left in, they would
        // be copied as content and mix with the new one.
        const XmlDocument document(marked, toolkit::XmlWhitespace::Drop);
        QString indented = indentStylesheet().transformToString(document);
        indented.replace(kBlankPlaceholder, kBlankBetweenTags, Qt::CaseSensitive);
        return indented;
    } catch (const XmlException &) {
        // Returns the input, not marked, which may already hold placeholders.
        return text;
    }
}

void LogRefusedXml(const XmlException &error, const QString &where)
{
    if (error.errorNumber() != XmlException::kEntityRefused)
        return;
    errorLog::Log(errorLog::kLevelMessage,
                  QStringLiteral("Not a FileMaker clip (%1, line %2): %3").arg(where).arg(error.line()).arg(error.message()));
}

namespace {

// Shared by XmlText and XmlUtf8 so that the string and the byte form stay the same.
toolkit::XmlWriteOptions clipTextOptions()
{
    toolkit::XmlWriteOptions options;
    options.declaration = true;
    options.indent = false;
    options.expandEmptyElements = true;
    return options;
}

} // namespace

QString XmlText(const XmlDocument &document)
{
    return document.toString(clipTextOptions());
}

QByteArray XmlUtf8(const XmlDocument &document)
{
    return document.toUtf8(clipTextOptions());
}

void VisitElements(QStringView text, const ElementVisitor &visit)
{
    VisitElementsUntil(text, [&visit](qsizetype number, qsizetype start, qsizetype end) {
        visit(number, start, end);
        return true;
    });
}

// One pass with a stack: a start tag takes the next number, an end tag closes the innermost open
// element without comparing names. For "<a><b/></a>" the visits are (1, 3, 7) and then (0, 0, 11):
// numbers follow the starts, calls follow the ends.
void VisitElementsUntil(QStringView text, const ElementVisitorUntil &visit)
{
    struct Open {
        qsizetype number;
        qsizetype start;
    };
    QList<Open> open;
    qsizetype count = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The offset just after the first `close` at or after from; -1 when the text breaks off.
    const auto after = [text](qsizetype from, QStringView close) {
        const qsizetype at = text.indexOf(close, from);
        return at < 0 ? at : at + close.size();
    };
    while ((i = text.indexOf(u'<', i)) >= 0) {
        const QStringView rest = text.sliced(i);
        qsizetype next = -1;
        // Comments and CDATA must be tested before the plain "<!", which would match them too and
        // could end them at a ">" in their content.
        if (rest.startsWith(u"<!--")) {
            // Starting after the four opening characters keeps "<!-->" from counting as a complete
            // comment by sharing its dashes.
            next = after(i + 4, u"-->");
        } else if (rest.startsWith(u"<![CDATA[")) {
            next = after(i + 9, u"]]>");
        } else if (rest.startsWith(u"<?")) {
            next = after(i + 2, u"?>");
        } else if (rest.startsWith(u"<!")) {
            // A declaration, whose internal subset in brackets may hold ">".
            int depth = 0;
            for (qsizetype j = i + 2; j < n && next < 0; ++j) {
                const QChar c = text.at(j);
                if (c == u'[')
                    ++depth;
                else if (c == u']')
                    --depth;
                else if (c == u'>' && depth <= 0)
                    next = j + 1;
            }
        } else if (rest.startsWith(u"</")) {
            next = after(i + 2, u">");
            // An end tag with nothing open is passed over without a visit.
            if (next >= 0 && !open.isEmpty()) {
                const Open element = open.takeLast();
                if (!visit(element.number, element.start, next))
                    return;
            }
        } else {
            // Null means outside a quoted value. Inside one, only the same quote character ends
            // it, so the ">" in a="x>y" does not end the tag.
            QChar quote;
            for (qsizetype j = i + 1; j < n && next < 0; ++j) {
                const QChar c = text.at(j);
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'>') {
                    next = j + 1;
                }
            }
            if (next >= 0) {
                // Counted only once the tag's ">" is found: a start tag that breaks off gets
                // neither a number nor a visit.
                const qsizetype number = count++;
                if (text.at(next - 2) == u'/') {
                    if (!visit(number, i, next))
                        return;
                } else {
                    open.append({number, i});
                }
            }
        }
        // The construct breaks off, so nothing after it can be read reliably; the elements still
        // open are ended below.
        if (next < 0)
            break;
        i = next;
    }
    // Innermost first, as real end tags would come: "<a><b>" gives (1, 3, 6) and then (0, 0, 6).
    while (!open.isEmpty()) {
        const Open element = open.takeLast();
        if (!visit(element.number, element.start, n))
            return;
    }
}

// Walks the tree once in document order and compares each element with one awaited object at a
// time, so the list has to be in document order as well. The loop keeps no call stack, so deep
// nesting costs no recursion.
QList<qsizetype> ElementNumbers(const QBClipObjectList &objects, qsizetype lastNumber)
{
    QList<qsizetype> numbers(objects.size(), -1);
    toolkit::XmlNode root;
    // The first object that has a node decides which document is walked; without such an object
    // root stays null and the answers remain -1.
    for (const QBClipObjectPtr &object : objects) {
        if (object && object->node) {
            root = object->node.ownerDocument().documentElement();
            break;
        }
    }
    qsizetype wanted = 0; // the next object to meet
    const auto skipNull = [&] {
        while (wanted < objects.size() && !(objects.at(wanted) && objects.at(wanted)->node))
            ++wanted;
    };
    skipNull();
    qsizetype number = 0;
    toolkit::XmlNode node = root;
    // number is what the next element will get. With lastNumber 5, element 5 is still compared;
    // then number becomes 6 and the walk ends.
    while (node && wanted < objects.size() && (lastNumber < 0 || number <= lastNumber)) {
        toolkit::XmlNode down;
        if (node.isElement()) {
            if (node == objects.at(wanted)->node) {
                numbers[wanted++] = number;
                // Moves on to the next object that has a node, which keeps objects.at(wanted)
                // usable in the comparison above.
                skipNull();
            }
            // Only elements are counted, so text and comments do not shift the numbers away from
            // those of VisitElements.
            ++number;
            down = node.firstChild();
        }
        if (down) {
            node = down;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling. Stopping at the root keeps the
        // walk away from nodes that follow the root element.
        while (node && node != root && !node.nextSibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.nextSibling();
    }
    return numbers;
}

} // namespace ClipTools
