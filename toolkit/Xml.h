// Xml: the XML document model of the toolkit, over libxml2.
//
// Promises
// - XmlNode, XmlNodeList and XmlDocument are light handles. Every handle shares ownership of
//   the tree it points into, so a node stays valid for as long as any handle holds it, also
//   after the document handle it came from is gone, and also after the node was removed from
//   its tree. Copying a handle copies no XML.
// - XmlDocument is itself the document node (it derives from XmlNode). Copies of an
//   XmlDocument share one tree; load() points that one handle at a new tree and leaves the old
//   tree to the handles that still hold it.
// - Parsing never reaches the network or the file system: no external DTD, no external
//   entities, no XInclude. A document that declares an entity (general or parameter, in its
//   internal subset) or refers to one it does not declare is refused (XmlException with
//   kEntityRefused) as soon as the parser meets it, so a parsed tree never holds an entity
//   reference: reading it costs what its text costs, and what is written reads back. The
//   five predefined entities and character references are ordinary text. So is a document
//   whose elements nest more than 257 deep (kTooDeep). A text, attribute value, comment or
//   CDATA section may be of any size (one above 10,000,000 bytes included: a layout object's
//   picture). A document that does not parse raises XmlException with libxml2's message and line.
// - By default a parse drops every text node that holds only white space (space, tab, CR,
//   LF); CDATA sections are always kept. XmlWhitespace::Keep keeps them.
// - Text comes in as QString or as bytes. Bytes are decoded as their byte-order mark or their
//   declaration says (UTF-8 when neither does, UTF-16 with a BOM); a QString is taken as it
//   is and a declared encoding in it is ignored. Output is always UTF-8.
// - Tree changes never merge or free nodes behind the caller's back: adjacent text nodes stay
//   separate nodes, and a removed or replaced node stays alive (it is freed with its document,
//   when the last handle into that document goes).
// - Read accessors on a null node answer empty values (null node, empty string, 0); changes
//   through a null node raise NilObjectException; a change that the node's kind cannot take
//   (an attribute on a text node, a second root element, a node of another document) raises
//   XmlException and leaves the tree unchanged.
// - Not thread-safe: one document is used by one thread at a time (Quillbox's cooperative
//   threads all run on the main thread).
// - A large text (a megabyte or more) parsed on a cooperative thread (toolkit::Thread) is read
//   a piece at a time, the thread yielding every few milliseconds, so the event loop goes on
//   while a 10 MB clip is parsed; the tree, and the exception of a text that does not parse,
//   are those of a parse in one piece: the two accept exactly the same documents. (Bytes in an
//   encoding that is not a superset of ASCII, UTF-16 among them, are parsed in one piece there
//   too.) Elsewhere a parse runs to its end at once.
#pragma once

#include "toolkit/RuntimeException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

struct _xmlNode;

namespace toolkit {

// Raised for XML that does not parse, an XPath expression or XSLT stylesheet that fails, and
// a tree change that the document cannot take.
class XmlException : public RuntimeException {
public:
    // line: the input line of a parse error (1-based), 0 when the error has no line.
    // errorNumber: libxml2's error code where there is one.
    explicit XmlException(const QString &message = {}, int line = 0, int errorNumber = 0);
    // The errorNumber of a document refused for an entity declaration or reference.
    static constexpr int kEntityRefused = 90001;
    // The errorNumber of a document refused for elements nested more than 257 deep.
    static constexpr int kTooDeep = 90002;
    int line() const { return m_line; }
    QString className() const override { return QStringLiteral("XmlException"); }

private:
    int m_line = 0;
};

enum class XmlNodeType {
    Null,                  // the handle holds no node
    Document,
    Element,
    Attribute,             // only XPath results hold attribute nodes
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    Other                  // a document type declaration or an entity reference
};

enum class XmlWhitespace {
    Drop, // text nodes of only white space are removed after parsing (CDATA stays)
    Keep
};

struct XmlWriteOptions {
    // Documents only: begin with <?xml version="1.0" encoding="UTF-8"?>.
    bool declaration = true;
    // libxml2's formatting: a line and two spaces of indentation per level, inside elements
    // that hold no text of their own.
    bool indent = false;
    // An element without content is written <a></a> (FileMaker's own form) instead of <a/>.
    bool expandEmptyElements = false;
};

class XmlDocument;
class XmlNodeList;

namespace detail {
struct XmlDocumentData;
}

class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    // Two handles are equal when they hold the same node.
    bool operator==(const XmlNode &other) const { return m_node == other.m_node; }
    bool operator!=(const XmlNode &other) const { return m_node != other.m_node; }

    XmlNodeType type() const;
    bool isElement() const { return type() == XmlNodeType::Element; }
    // Text or CDATA.
    bool isText() const;

    // The element's or attribute's qualified name ("prefix:local" when it has a prefix), a
    // processing instruction's target, or "#text", "#cdata-section", "#comment", "#document".
    QString name() const;
    // The text of a text, CDATA, comment or processing-instruction node, or an attribute's
    // value; empty for elements and documents (their text is textContent()).
    QString value() const;
    // Replaces the text of a text, CDATA, comment or processing-instruction node, or an
    // attribute's value. The text is taken literally (no markup, no entities).
    void setValue(const QString &value);
    // All the text below the node, in document order (for a text node: its value).
    QString textContent() const;
    // An element's children are replaced by one text node holding the text (none for empty
    // text); for other kinds, as setValue.
    void setTextContent(const QString &text);

    // -- Attributes of an element, in document order. Names are qualified names.
    int attributeCount() const;
    QString attributeName(int index) const;
    QString attributeValue(int index) const;
    QList<QPair<QString, QString>> attributes() const;
    bool hasAttribute(const QString &name) const;
    // The value, or an empty string when the attribute is absent.
    QString attribute(const QString &name) const;
    // The value as UTF-8 bytes, for readers of many elements: without a copy (the bytes are the
    // tree's own and stay valid until the attribute changes or the document goes) when the
    // value is one piece of text, as every parsed value is. Empty when the attribute is absent.
    QByteArray attributeUtf8(const char *name) const;
    // Changes the value in place (the attribute keeps its position) or adds the attribute
    // after the others. The value is taken literally.
    void setAttribute(const QString &name, const QString &value);
    // True when the attribute was there.
    bool removeAttribute(const QString &name);

    // -- Tree. Only elements and the document have children here.
    XmlNode parent() const; // an attribute's parent is its element
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    int childCount() const;
    // The child at index, or a null node out of range. Walking 0..childCount()-1 in order is
    // linear in total.
    XmlNode child(int index) const;
    // The document this node belongs to (also for a node removed from it); a null node
    // answers a new empty document.
    XmlDocument ownerDocument() const;

    // Appends child as the last child and returns it. A node that is already in the tree is
    // moved. The child must belong to this node's document (see XmlDocument::importNode).
    // On the document node, a text node of only white space is not added (a document holds
    // no text outside its root element) and returned as it was.
    XmlNode appendChild(const XmlNode &child);
    // Inserts newChild before refChild (a child of this node; a null refChild appends).
    XmlNode insertBefore(const XmlNode &newChild, const XmlNode &refChild);
    // Takes child out of the tree and returns it; it can be inserted again.
    XmlNode removeChild(const XmlNode &child);

    // -- XPath 1.0 with this node as the context node.
    // The nodes selected, in document order. An expression that gives no node set (a number,
    // a string) or does not compile raises XmlException.
    XmlNodeList xpath(const QString &expression) const;
    // The expression's result converted to a string, as XPath's string() does.
    QString xpathString(const QString &expression) const;
    // The element children named `name` (UTF-8) in no namespace, in document order: what the
    // XPath step `name` selects from this node, without compiling and sorting a node set
    // (a 10 MB script lists its 150,000 steps this way).
    XmlNodeList childElements(const char *name) const;

    // -- Serialisation (UTF-8). A document is written whole; declaration applies only to it.
    QByteArray toUtf8(const XmlWriteOptions &options = {}) const;
    QString toString(const XmlWriteOptions &options = {}) const;

protected:
    friend class XmlNodeList;
    friend class XmlDocument;
    friend class XsltStylesheet;
    XmlNode(std::shared_ptr<detail::XmlDocumentData> data, _xmlNode *node)
        : m_data(std::move(data)), m_node(node) {}
    void requireNode(const char *operation) const;      // NilObjectException for a null node
    void requireElement(const char *operation) const;   // XmlException for other kinds
    XmlNode wrap(_xmlNode *node) const { return node ? XmlNode(m_data, node) : XmlNode(); }

    std::shared_ptr<detail::XmlDocumentData> m_data; // keeps the whole tree alive
    _xmlNode *m_node = nullptr;                      // not owned; lives as long as m_data
};

// The nodes of an XPath result. Holds the document alive like a node does.
class XmlNodeList {
public:
    XmlNodeList() = default;

    int size() const { return int(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }
    // The node at index, or a null node out of range.
    XmlNode item(int index) const;
    XmlNode first() const { return item(0); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = XmlNode;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = XmlNode;
        const_iterator(const XmlNodeList *list, int index) : m_list(list), m_index(index) {}
        XmlNode operator*() const { return m_list->item(m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }
    private:
        const XmlNodeList *m_list;
        int m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    friend class XmlNode;
    std::shared_ptr<detail::XmlDocumentData> m_data;
    std::vector<_xmlNode *> m_nodes; // not owned
};

class XmlDocument : public XmlNode {
public:
    // A new empty document (XML 1.0, no root element yet).
    XmlDocument();
    // Parses text; raises XmlException when it is not well-formed XML.
    explicit XmlDocument(const QString &text, XmlWhitespace whitespace = XmlWhitespace::Drop);
    explicit XmlDocument(const QByteArray &bytes, XmlWhitespace whitespace = XmlWhitespace::Drop);
    // UTF-8 text in the program's source (a string literal), parsed as the QString form.
    explicit XmlDocument(const char *utf8, XmlWhitespace whitespace = XmlWhitespace::Drop);

    // Whether later load() calls keep whitespace-only text nodes (default: they drop them).
    void setPreserveWhitespace(bool keep) { m_whitespace = keep ? XmlWhitespace::Keep : XmlWhitespace::Drop; }
    bool preserveWhitespace() const { return m_whitespace == XmlWhitespace::Keep; }

    // Replaces the content by the parsed text. On XmlException the content stays as it was.
    void load(const QString &text);
    void load(const QByteArray &bytes);
    // UTF-8 text read exactly as the QString form reads it (a byte-order mark dropped, a declared
    // encoding ignored), with no decoded copy of it: for text that arrives as UTF-8 bytes. The
    // bytes must be valid UTF-8 (QByteArrayView::isValidUtf8), which the QString form decoded
    // them as. The array's own buffer is read, not a copy of it, unless it is raw data
    // (QByteArray::fromRawData) or holds a NUL.
    void loadUtf8(const QByteArray &utf8);
    void load(const char *utf8) { load(QString::fromUtf8(utf8)); }

    // The root element, or a null node when the document has none yet.
    XmlNode documentElement() const;
    // The size in bytes of the text the tree was parsed from (about what writing it back takes);
    // 0 for a document made in code. Changes to the tree leave it as it was.
    [[nodiscard]] qsizetype parsedBytes() const;

    // New nodes of this document, not yet in its tree (append them where they belong).
    // Element names must be XML names (XmlException otherwise); texts are taken literally.
    XmlNode createElement(const QString &name);
    XmlNode createTextNode(const QString &text);
    XmlNode createCDATASection(const QString &text);
    XmlNode createComment(const QString &text);
    // A copy of a node of any document, as a new node of this one: deep copies all
    // descendants, otherwise the element with its attributes only. Importing a document
    // imports its root element.
    XmlNode importNode(const XmlNode &node, bool deep = true);

private:
    friend class XmlNode;
    friend class XsltStylesheet;
    explicit XmlDocument(std::shared_ptr<detail::XmlDocumentData> data);
    void adopt(std::shared_ptr<detail::XmlDocumentData> data);

    XmlWhitespace m_whitespace = XmlWhitespace::Drop; // for load()
};

// The text an XML 1.0 document may hold: control characters other than tab, line feed and
// carriage return, lone surrogates and the non-characters U+FFFE and U+FFFF dropped. A text
// that holds none of them comes back unchanged, without a copy.
[[nodiscard]] QString xmlSafeText(const QString &text);

} // namespace toolkit
