// XmlDocumentData: the one owner of a libxml2 document and of every node that was cut from
// it or made for it but is not in its tree. Shared by all handles (XmlNode, XmlNodeList,
// XmlDocument) into that document; the last handle frees it all. Internal to the toolkit's
// XML wrapper: only Xml.cpp and XsltStylesheet.cpp include it.
//
// Invariants
// - floating holds exactly the parentless nodes of this document other than the document
//   node: new nodes not yet inserted, imported copies, removed nodes and attributes. A node
//   leaves the list when it is inserted and comes back when it is removed.
// - Element nodes of the tree may carry libxml2's document-order stamps (element->content,
//   see xmlXPathOrderDocElems) so that XPath sorts large results fast. A stamp is either
//   absent or true relative to every other stamp: a subtree that moves loses its stamps.
// - The child-index cache is cleared by every change of the tree.
#pragma once

#include "toolkit/Xml.h"
#include "toolkit/XmlArena.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <vector>

namespace toolkit::detail {

// The text a parse reads. Where a NUL is known to follow the bytes (Qt keeps one after the
// bytes of every array it allocated), libxml2 reads them where they lie: its scanners stop at
// that NUL. Otherwise it reads a copy of its own, which it ends with one.
struct XmlBytes {
    // The array's bytes from `offset` on (past a byte-order mark), read in place where they can be.
    explicit XmlBytes(const QByteArray &array, qsizetype offset = 0);

    const char *data;
    qsizetype size;
    bool nulFollows = false; // data[size] is a NUL that may be read
};

struct XmlDocumentData {
    explicit XmlDocumentData(xmlDocPtr document);
    ~XmlDocumentData();
    XmlDocumentData(const XmlDocumentData &) = delete;
    XmlDocumentData &operator=(const XmlDocumentData &) = delete;

    // Parses UTF-8 text (declaredEncoding false: any declared encoding is ignored, the
    // bytes are UTF-8) or raw bytes (declaredEncoding true: BOM and declaration decide).
    // Raises XmlException with libxml2's first error, or for an entity declaration or an
    // undeclared entity reference (kEntityRefused). The result is never null, and its elements
    // carry their document-order stamps. With an arena, the document's nodes are allocated
    // from it, and the arena must outlive the document. On a cooperative thread a large text
    // is read a piece at a time, the thread yielding between the pieces (the tree and the errors
    // are the same); a kill of the thread ends the parse at a yield, leaving nothing behind.
    static xmlDocPtr parseRaw(const XmlBytes &bytes, bool declaredEncoding, XmlWhitespace whitespace,
                              XmlArena *arena = nullptr);
    static std::shared_ptr<XmlDocumentData> parse(const XmlBytes &bytes, bool declaredEncoding,
                                                  XmlWhitespace whitespace);
    // Takes ownership of a document made elsewhere (an XSLT result) and stamps its order.
    static std::shared_ptr<XmlDocumentData> adopt(xmlDocPtr document);

    void addFloating(xmlNodePtr node);
    void removeFloating(xmlNodePtr node);
    void changed() { cacheParent = nullptr; countParent = nullptr; }

    // The XPath context of this document, made on first use.
    xmlXPathContextPtr xpathContext();

    // -- owned
    std::unique_ptr<XmlArena> arena; // the parsed tree's memory, if parsed here; after doc
    xmlDocPtr doc = nullptr;
    std::vector<xmlNodePtr> floating;
    xmlXPathContextPtr xpath = nullptr;
    qsizetype parsedSize = 0; // the bytes the tree was read from: about what writing it back takes

    // -- child(i) and childCount() cache: the last position asked under one parent
    xmlNodePtr cacheParent = nullptr;
    xmlNodePtr cacheNode = nullptr; // the child at cacheIndex
    int cacheIndex = 0;
    xmlNodePtr countParent = nullptr;
    int count = 0;
};

// libxml2 set up once per process (its global tables) before the first parse.
void ensureXmlLibraries();

// A text of at least fromBytes parsed on a cooperative thread is read a piece at a time, the
// thread yielding once the parser has worked pieceMs since its last yield (1 MB and 4 ms; 0 and
// -1 restore them): tests make both small, so that a small document yields at every piece. Each
// read then hands libxml2 at most readBytes (0: what it asks for; never fewer than 64, which its
// reader needs), so that a small document has read edges all through it, and notes where each
// read ended in readEdges while that is set (the caller's; null: not noted).
void setXmlPiecesForTests(qsizetype fromBytes, int pieceMs, qsizetype readBytes = 0,
                          std::vector<qsizetype> *readEdges = nullptr);

} // namespace toolkit::detail
