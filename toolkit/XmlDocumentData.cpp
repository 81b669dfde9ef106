#include "XmlDocumentData.h"

#include "toolkit/Thread.h"

#include <QElapsedTimer>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace toolkit::detail {

namespace {

// The options of every parse. Never XML_PARSE_NOENT (it would expand entities, external ones
// included), DTDLOAD or DTDATTR (they read files named by the document) or XINCLUDE. HUGE lifts
// libxml2's limits of 10,000,000 bytes on one text, attribute value, comment, CDATA section or
// name (a layout object's picture is a text above that); without it the parse of a large text
// read through xmlCtxtReadIO refused such a text while the parse of a whole buffer took it. What
// HUGE also lifts is held here instead: entities are refused outright (refuseEntityDeclaration,
// collectParseError), and so is nesting deeper than libxml2's own bound without HUGE
// (startElementInOrder). NOERROR/NOWARNING keep libxml2 from printing; the errors reach
// collectParseError instead. COMPACT keeps short texts (most attribute values of a clip: ids,
// "True", step names) inside their node instead of in a block of their own, a third fewer blocks
// to make and free for a large script; libxml2's own content setters and merges know such nodes.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_HUGE;

// The most elements open around an element that starts: libxml2's bound without HUGE (its
// xmlParserMaxDepth), which refuses a 258th level. Deeper trees would reach code that walks them
// by recursion (libxml2's copy of a node among it) on a cooperative thread's small stack.
constexpr int kDeepestAncestors = 256;

// What one parse keeps beside libxml2's context: its first error by severity (the first fatal
// error names the real fault; later ones are its consequences, such as "Premature end of
// data"), and what the tree holds as it is built.
struct ParseState {
    QString message;
    int line = 0;
    int code = 0;
    int level = 0;
    bool refused = false; // stopped by a rule of ours (an entity, too deep): no further error counts
    // See startElementInOrder and charactersNotingBlanks.
    ptrdiff_t elements = 0;       // the document-order stamps given so far
    bool mayHaveBlankText = false; // a text node held only white space when last added to
};

// Stops the parse for good with the reason; later errors are consequences of the stop.
void refuse(xmlParserCtxtPtr ctxt, ParseState &errors, const QString &message,
            int code = XmlException::kEntityRefused)
{
    if (!errors.refused) {
        errors.refused = true;
        errors.message = message;
        errors.line = xmlSAX2GetLineNumber(ctxt);
        errors.code = code;
    }
    xmlStopParser(ctxt);
}

// Entity declarations are refused outright, before libxml2 records or expands anything: an
// entity used many times inside attributes costs time and memory on every later read of
// them, and clip files written from the root element would lose the declarations. FileMaker
// never writes one, and no document Quillbox reads needs one.
void refuseEntityDeclaration(void *context, const xmlChar *name, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (auto *errors = static_cast<ParseState *>(ctxt->_private))
        refuse(ctxt, *errors,
               QStringLiteral("The XML declares the entity \"%1\"; documents with entity declarations are not read.")
                   .arg(QString::fromUtf8(reinterpret_cast<const char *>(name))));
}

void collectParseError(void *userData, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto *errors = ctxt ? static_cast<ParseState *>(ctxt->_private) : nullptr;
    if (!errors || !error || errors->refused)
        return;
    // A reference to an entity that a DTD we never read may declare is only a warning to
    // libxml2; it would stay a reference node that no clip file can carry on its own.
    if (error->code == XML_WAR_UNDECLARED_ENTITY || error->code == XML_ERR_UNDECLARED_ENTITY) {
        refuse(ctxt, *errors,
               QStringLiteral("The XML uses an entity it does not declare (%1).")
                   .arg(QString::fromUtf8(error->message ? error->message : "").trimmed()));
        return;
    }
    if (error->level < XML_ERR_ERROR)
        return;
    if (!errors->message.isEmpty() && error->level <= errors->level)
        return;
    errors->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    errors->line = error->line;
    errors->code = error->code;
    errors->level = error->level;
}

bool isXmlSpaceOnly(const xmlChar *text)
{
    if (!text)
        return true;
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// libxml2's element callback, then the new element's document-order stamp (what
// xmlXPathOrderDocElems gives, here while the node is fresh): elements start in document order.
// An element below kDeepestAncestors others ends the parse (libxml2 calls this before it counts
// the element as open: nameNr is its ancestors).
void startElementInOrder(void *context, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri,
                         int namespaceCount, const xmlChar **namespaces, int attributeCount,
                         int defaultedCount, const xmlChar **attributes)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (ctxt->nameNr > kDeepestAncestors) {
        if (auto *errors = static_cast<ParseState *>(ctxt->_private))
            refuse(ctxt, *errors,
                   QStringLiteral("The XML nests its elements more than %1 deep.").arg(kDeepestAncestors + 1),
                   XmlException::kTooDeep);
        return;
    }
    const xmlNodePtr parent = ctxt->node;
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
    xmlNodePtr element = ctxt->node;
    auto *state = static_cast<ParseState *>(ctxt->_private);
    if (state && element && element != parent && element->type == XML_ELEMENT_NODE)
        element->content = reinterpret_cast<xmlChar *>(-(++state->elements));
}

// libxml2's text callback, noting whether the text node it added to holds only white space, so
// that a document without such nodes (FileMaker's own one-line XML) needs no walk to drop them.
void charactersNotingBlanks(void *context, const xmlChar *text, int length)
{
    xmlSAX2Characters(context, text, length);
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto *state = static_cast<ParseState *>(ctxt->_private);
    if (!state || state->mayHaveBlankText || !ctxt->node)
        return;
    const xmlNodePtr last = ctxt->node->last;
    if (last && last->type == XML_TEXT_NODE && isXmlSpaceOnly(last->content))
        state->mayHaveBlankText = true;
}

// The knobs of the parse a piece at a time (see PieceReader).
constexpr qsizetype kPiecesFromBytes = qsizetype(1) << 20;
// About how long the parser works between two yields.
constexpr int kPieceMs = 4;
qsizetype g_piecesFromBytes = kPiecesFromBytes;
int g_pieceMs = kPieceMs;
// At most this many bytes a read (0: as many as libxml2 asks for, 4,000 in the versions we know).
qsizetype g_readBytes = 0;
// The fewest bytes a read may be held to: libxml2's reader looks some tens of bytes ahead (an
// XML declaration, "<!DOCTYPE") after asking for more only once, so reads shorter than that
// break documents that a parse in one piece reads.
constexpr qsizetype kFewestReadBytes = 64;
// Where each read of the parses a piece at a time ended, for a test that asks (null: not noted).
std::vector<qsizetype> *g_readEdges = nullptr;

// The node that follows node's whole subtree in document order, or null at the end.
xmlNodePtr successorOf(xmlNodePtr node)
{
    while (node) {
        if (node->next)
            return node->next;
        node = node->parent;
        if (node && node->type == XML_DOCUMENT_NODE)
            return nullptr;
    }
    return nullptr;
}

// One walk over the whole tree after a parse that met white-space text: removes the text
// nodes of only white space. Iterative over the parent/next links, so nesting depth costs no
// stack. Descends into elements only: an entity reference's children belong to the entity
// declaration, not to this tree. On a cooperative thread it yields as the parse does (an
// indented 10 MB clip holds a few hundred thousand such nodes).
void dropBlankText(xmlDocPtr doc)
{
    const bool yields = Thread::current() != nullptr;
    QElapsedTimer worked;
    worked.start();
    unsigned visited = 0;
    xmlNodePtr node = doc->children;
    while (node) {
        if (yields && (++visited & 0xFFF) == 0 && worked.elapsed() >= g_pieceMs) {
            Thread::yield();
            worked.restart();
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        xmlNodePtr next = successorOf(node);
        if (node->type == XML_TEXT_NODE && isXmlSpaceOnly(node->content)) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

// UTF-8 text read where it lies: libxml2 reads a text that ends in a NUL without a copy of its
// own (for a large clip the copy is as big as the text, and alive until the tree is made). A
// NUL inside the text would end it early there, so such text is copied and read to its end.
bool readableInPlace(const XmlBytes &bytes)
{
    return bytes.nulFollows && std::memchr(bytes.data, 0, size_t(bytes.size)) == nullptr;
}

// The callbacks every parse gives libxml2, and the state they keep.
void installCallbacks(xmlParserCtxtPtr ctxt, ParseState &state)
{
    ctxt->_private = &state;
    ctxt->sax->serror = collectParseError;
    ctxt->sax->entityDecl = refuseEntityDeclaration;
    ctxt->sax->startElementNs = startElementInOrder;
    ctxt->sax->characters = charactersNotingBlanks;
    ctxt->sax->ignorableWhitespace = charactersNotingBlanks;
}

// -- a large text read a piece at a time on a cooperative thread

// Where a read that would end at `end` ends instead: before a "]]>" that the end would cut. When
// its text ran up to the end of what it had read, libxml2 2.9's parser passes a "]" or "]]" at
// that end without looking at what the next read brings, and so took "]]>" in character data
// (which XML 1.0 forbids there, and its parse of a whole buffer refuses) when a read's edge split
// it. (The tests split every construct at every place: this is the one place where a read's
// edge changes what is read.) In the encodings read here the three characters are those bytes.
qsizetype endBeforeCdataEnd(const char *data, qsizetype size, qsizetype start, qsizetype end)
{
    if (end >= size)
        return end;
    for (qsizetype s = end - 2; s < end; ++s) {
        if (s > start && s + 2 < size && data[s] == ']' && data[s + 1] == ']' && data[s + 2] == '>')
            return s;
    }
    return end;
}

// Whether libxml2 reads the bytes in an encoding that holds ASCII as it is (UTF-8, the ISO 8859
// family, no encoding named), so that endBeforeCdataEnd finds the characters it looks for: what
// their first four bytes tell it, as it detects an encoding. UTF-16, UCS-4 and EBCDIC are read in
// one piece.
bool readsAsciiAsItIs(const XmlBytes &bytes, bool declaredEncoding)
{
    if (!declaredEncoding || bytes.size < 4)
        return true;
    const xmlCharEncoding encoding = xmlDetectCharEncoding(reinterpret_cast<const unsigned char *>(bytes.data), 4);
    return encoding == XML_CHAR_ENCODING_NONE || encoding == XML_CHAR_ENCODING_UTF8;
}

// The text handed to libxml2 as an input it reads as it goes (its parser asks for a few
// kilobytes whenever it runs short), and the moment to yield: when the parser has worked about
// g_pieceMs since the thread's last turn, the read yields before it hands over the next piece. A
// 10 MB clip takes a few hundred milliseconds to parse, which the event loop must not wait for
// in one piece (the window would answer no click meanwhile). The parser is libxml2's own, the
// one of a parse in one piece, and a read's edge never cuts a "]]>" (endBeforeCdataEnd), so the
// tree and the errors are those of that parse.
struct PieceReader {
    const char *data;
    qsizetype size;
    qsizetype at = 0;
    QElapsedTimer worked;
    bool killed = false; // the thread was killed at a yield: the parse ends, and the kill goes on

    static int read(void *context, char *buffer, int length)
    {
        auto *reader = static_cast<PieceReader *>(context);
        if (reader->killed)
            return -1;
        if (reader->at > 0 && reader->worked.elapsed() >= g_pieceMs) {
            // Between the pieces, what runs on this thread makes nodes of its own, not this
            // document's: the arena is set aside for the yield. The kill cannot unwind through
            // libxml2's frames: it ends the read, and the parse, and is raised again after.
            XmlArenaScope mallocMeanwhile(nullptr);
            try {
                Thread::yield();
            } catch (const ThreadKilled &) {
                reader->killed = true;
                return -1;
            }
            reader->worked.restart();
        }
        qsizetype n = std::min<qsizetype>(length, reader->size - reader->at);
        if (g_readBytes > 0)
            n = std::min(n, g_readBytes);
        n = endBeforeCdataEnd(reader->data, reader->size, reader->at, reader->at + n) - reader->at;
        std::memcpy(buffer, reader->data + reader->at, size_t(n));
        reader->at += n;
        if (g_readEdges)
            g_readEdges->push_back(reader->at);
        return int(n);
    }
};

} // namespace

void setXmlPiecesForTests(qsizetype fromBytes, int pieceMs, qsizetype readBytes, std::vector<qsizetype> *readEdges)
{
    g_piecesFromBytes = fromBytes > 0 ? fromBytes : kPiecesFromBytes;
    g_pieceMs = pieceMs >= 0 ? pieceMs : kPieceMs;
    g_readBytes = readBytes > 0 ? std::max(readBytes, kFewestReadBytes) : 0;
    g_readEdges = readEdges;
}

void ensureXmlLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        installXmlAllocator();
        xmlInitParser();
    });
}

XmlDocumentData::XmlDocumentData(xmlDocPtr document) : doc(document) {}

XmlDocumentData::~XmlDocumentData()
{
    if (xpath)
        xmlXPathFreeContext(xpath);
    // Floating nodes first: freeing them may reach the document's dictionary and ID table.
    for (xmlNodePtr node : floating) {
        if (node->type == XML_ATTRIBUTE_NODE)
            xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
        else
            xmlFreeNode(node);
    }
    xmlFreeDoc(doc);
}

XmlBytes::XmlBytes(const QByteArray &array, qsizetype offset)
    : data(array.constData() + offset), size(array.size() - offset)
{
    // An array over raw data (QByteArray::fromRawData) has no capacity of its own and need not
    // end in a NUL; one Qt allocated has its NUL after the last byte.
    nulFollows = array.size() > offset && array.capacity() >= array.size() && array.constData()[array.size()] == '\0';
}

xmlDocPtr XmlDocumentData::parseRaw(const XmlBytes &bytes, bool declaredEncoding, XmlWhitespace whitespace,
                                    XmlArena *arena)
{
    ensureXmlLibraries();
    if (bytes.size > INT_MAX)
        throw XmlException(QStringLiteral("The XML text is too large to parse."));
    ParseState errors;
    // Text handed over as a QString is already decoded; its declaration may still name the
    // encoding it had on the pasteboard ("utf-16"), which must not be applied to UTF-8 bytes.
    const int options = kParseOptions | (declaredEncoding ? 0 : XML_PARSE_IGNORE_ENC);
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw XmlException(QStringLiteral("Out of memory while parsing XML."));
    installCallbacks(ctxt, errors);
    xmlDocPtr doc = nullptr;
    bool killed = false;
    if (Thread::current() && bytes.size >= g_piecesFromBytes && readsAsciiAsItIs(bytes, declaredEncoding)) {
        // A large text on a cooperative thread: read a piece at a time (PieceReader).
        PieceReader reader{bytes.data, bytes.size, 0, {}, false};
        reader.worked.start();
        std::optional<XmlArenaScope> scope;
        if (arena)
            scope.emplace(arena);
        doc = xmlCtxtReadIO(ctxt, &PieceReader::read, nullptr, &reader, nullptr, nullptr, options);
        killed = reader.killed;
    } else {
        // The context (and the dictionary it makes) is not the tree's: it comes from malloc.
        std::optional<XmlArenaScope> scope;
        if (arena)
            scope.emplace(arena);
        // Bytes in their declared encoding are converted by libxml2, from a buffer of its own.
        doc = !declaredEncoding && readableInPlace(bytes)
                  ? xmlCtxtReadDoc(ctxt, reinterpret_cast<const xmlChar *>(bytes.data), nullptr, nullptr, options)
                  : xmlCtxtReadMemory(ctxt, bytes.data, int(bytes.size), nullptr, nullptr, options);
    }
    xmlFreeParserCtxt(ctxt);
    if (killed) {
        if (doc)
            xmlFreeDoc(doc);
        Thread::yield(); // the kill is sticky: it is raised again here, outside libxml2
    }
    if (doc && errors.refused) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc) {
        if (errors.message.isEmpty())
            errors.message = QStringLiteral("The text is not well-formed XML.");
        throw XmlException(errors.message, errors.line, errors.code);
    }
    // The elements carry their stamps already; white-space text is dropped where there is some
    // (the walk may yield: a kill there frees the tree).
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> owned(doc, xmlFreeDoc);
    if (whitespace == XmlWhitespace::Drop && errors.mayHaveBlankText)
        dropBlankText(owned.get());
    return owned.release();
}

std::shared_ptr<XmlDocumentData> XmlDocumentData::parse(const XmlBytes &bytes, bool declaredEncoding,
                                                        XmlWhitespace whitespace)
{
    // parseRaw has stamped the order already.
    auto arena = std::make_unique<XmlArena>();
    auto data = std::make_shared<XmlDocumentData>(parseRaw(bytes, declaredEncoding, whitespace, arena.get()));
    data->arena = std::move(arena);
    data->parsedSize = bytes.size;
    return data;
}

std::shared_ptr<XmlDocumentData> XmlDocumentData::adopt(xmlDocPtr document)
{
    auto data = std::make_shared<XmlDocumentData>(document);
    // Document-order stamps make XPath's sorting of large node sets linear instead of
    // walking sibling chains for every comparison.
    xmlXPathOrderDocElems(document);
    return data;
}

void XmlDocumentData::addFloating(xmlNodePtr node)
{
    floating.push_back(node);
}

void XmlDocumentData::removeFloating(xmlNodePtr node)
{
    // Usually the node made last: search from the back.
    for (auto it = floating.rbegin(); it != floating.rend(); ++it) {
        if (*it == node) {
            *it = floating.back();
            floating.pop_back();
            return;
        }
    }
}

xmlXPathContextPtr XmlDocumentData::xpathContext()
{
    if (!xpath)
        xpath = xmlXPathNewContext(doc);
    return xpath;
}

} // namespace toolkit::detail
