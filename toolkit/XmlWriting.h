// The toolkit's own XML writers, straight from libxml2's tree: the pieces they write alike
// (names, escaped text and attribute values) and the plain document writer. Internal to the
// toolkit's XML wrapper: only Xml.cpp, XmlIndentedText.cpp and XmlWriting.cpp include it.
#pragma once

#include <QByteArray>

#include <libxml/tree.h>

#include <cstring>
#include <type_traits>

namespace toolkit::detail {

// Appends to a byte array with plain copies: QByteArray::append checks and may detach at each
// call, which costs more than the copy for the short pieces a writer appends. The array is
// grown (twice as large each time) and its size is set to what was written when the writer
// goes.
class ByteWriter {
public:
    // expected: about how many bytes will be appended, room made at once; a large document then
    // lands in one block instead of in each of a row of doubled ones, copied and first touched.
    explicit ByteWriter(QByteArray &out, qsizetype expected = 0) : m_out(out), m_size(out.size())
    {
        if (expected > 0)
            m_out.resize(m_size + expected);
        m_data = m_out.data();
    }
    ~ByteWriter() { m_out.resize(m_size); }
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    void append(const char *text, qsizetype length)
    {
        if (m_out.size() - m_size < length)
            grow(length);
        std::memcpy(m_data + m_size, text, std::size_t(length));
        m_size += length;
    }
    void append(const char *text) { append(text, qsizetype(std::strlen(text))); }
    void append(char c) { append(&c, 1); }
    [[nodiscard]] qsizetype size() const { return m_size; }
    void truncate(qsizetype size) { m_size = size; }

private:
    void grow(qsizetype length);

    QByteArray &m_out;
    qsizetype m_size;
    char *m_data = nullptr;
};

// How an attribute value writes characters beyond ASCII.
enum class NonAscii {
    AsTheyStand,  // UTF-8, as a writer to UTF-8 output does
    AsReferences, // &#xE9;, as a writer without an output encoding does
};

inline const char *xmlChars(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

// The entity a writer puts for a character it escapes; null for the others.
inline const char *entityOf(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\r': return "&#13;";
    case '\n': return "&#10;";
    case '\t': return "&#9;";
    default: return nullptr;
    }
}

// The text with each byte of `special` written as its entity; strcspn finds them many bytes
// at a time.
template <typename Out>
void appendEscaped(Out &out, const char *text, const char *special)
{
    for (;;) {
        const std::size_t run = std::strcspn(text, special);
        out.append(text, qsizetype(run));
        text += run;
        if (*text == '\0')
            return;
        out.append(entityOf(*text));
        ++text;
    }
}

// An attribute value with characters beyond ASCII as references; a broken UTF-8 sequence
// goes through byte by byte.
void appendReferencedAttribute(QByteArray &out, const xmlChar *text);

// prefix:name, or name.
template <typename Out>
void appendName(Out &out, const xmlNs *ns, const xmlChar *name)
{
    if (ns && ns->prefix) {
        out.append(xmlChars(ns->prefix));
        out.append(':');
    }
    out.append(xmlChars(name));
}

// Text content: & < > and CR escaped, everything else as it stands.
template <typename Out>
void appendEscapedText(Out &out, const xmlChar *text)
{
    if (text)
        appendEscaped(out, xmlChars(text), "&<>\r");
}

// An attribute value: & < > " CR LF and tab escaped, and characters beyond ASCII as asked
// (references only into a QByteArray).
template <typename Out>
void appendEscapedAttribute(Out &out, const xmlChar *text, NonAscii nonAscii)
{
    if (!text)
        return;
    if constexpr (std::is_same_v<Out, QByteArray>) {
        if (nonAscii == NonAscii::AsReferences) {
            appendReferencedAttribute(out, text);
            return;
        }
    }
    appendEscaped(out, xmlChars(text), "&<>\"\r\n\t");
}

// An attribute's value from its text and entity-reference children.
template <typename Out>
void appendAttributeValue(Out &out, const xmlAttr *attribute, NonAscii nonAscii)
{
    for (const xmlNode *part = attribute->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) {
            appendEscapedAttribute(out, part->content, nonAscii);
        } else if (part->type == XML_ENTITY_REF_NODE) {
            out.append('&');
            out.append(xmlChars(part->name));
            out.append(';');
        }
    }
}

// Appends the document exactly as libxml2's xmlSaveDoc writes it to UTF-8 output without
// formatting: the declaration <?xml version="1.0" encoding="UTF-8"?> and a line end (unless
// `declaration` is false), then each top-level node and a line end; an element without
// children as <a></a> when expandEmptyElements, else <a/>; text escaping & < > CR; attribute
// values also " LF and tab; CDATA split before each "]]>"; comments and processing
// instructions as they stand. Answers false, with `out` as it was, for a tree holding anything
// written otherwise (a document type, an HTML document, declarations, text marked to go
// unescaped, a namespace or version that needs other quotes, nodes of another document): the
// caller then asks libxml2. expectedSize, when known (the size of the text the document was
// read from), is the room made before writing.
[[nodiscard]] bool appendPlainDocument(QByteArray &out, const xmlDoc *document, bool declaration,
                                       bool expandEmptyElements, qsizetype expectedSize = 0);

} // namespace toolkit::detail
