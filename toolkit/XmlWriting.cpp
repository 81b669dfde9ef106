// The toolkit's own XML writing (see XmlWriting.h). The plain writer walks the tree by its
// parent and sibling links, with no stack and no calls per node into libxml2, and looks for
// the bytes that need escaping with strcspn, which scans many bytes at a time.
#include "toolkit/XmlWriting.h"

#include <algorithm>
#include <cstring>

namespace toolkit::detail {

namespace {

const char *chars(const xmlChar *text)
{
    return xmlChars(text);
}

// Digits come out lowest first, so they are collected in a buffer and written backwards: 0xE9
// gives 9, then E, and leaves as &#xE9;. The do-while makes zero still yield one digit, and a
// 32-bit value needs at most eight of the sixteen places.
void appendHexReference(QByteArray &out, uint codePoint)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[codePoint & 0xF];
        codePoint >>= 4;
    } while (codePoint);
    out.append("&#x");
    while (n > 0)
        out.append(digits[--n]);
    out.append(';');
}

} // namespace

// Scans once, with run at the first byte not yet copied and c at the byte being looked at; plain
// stretches are copied whole when something has to be replaced, and at the end. The text must not
// be null, because it is read without a check.
void appendReferencedAttribute(QByteArray &out, const xmlChar *text)
{
    const xmlChar *run = text;
    const xmlChar *c = text;
    const auto flush = [&] { out.append(chars(run), c - run); };
    while (*c) {
        const xmlChar byte = *c;
        if (const char *entity = entityOf(char(byte))) {
            flush();
            out.append(entity);
            run = ++c;
            continue;
        }
        if (byte < 0x80) {
            ++c;
            continue;
        }
        // The lead byte gives the length of the sequence and the top bits of the code point. For
        // C3 A9 the length is 2 and the bits are 3; the loop then makes 3 << 6 | 0x29 = 0xE9. A
        // stray continuation byte gets length 0 and skips the loop.
        int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        uint codePoint = length == 4 ? byte & 0x07 : length == 3 ? byte & 0x0F : byte & 0x1F;
        for (int i = 1; i < length; ++i) {
            // The closing NUL also fails this test, so a sequence cut off at the end of the text
            // stops here and nothing past the NUL is read.
            if ((c[i] & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            codePoint = (codePoint << 6) | (c[i] & 0x3F);
        }
        if (length == 0) {
            // No flush is needed: the byte stays part of the pending run and is copied with it.
            ++c; // not UTF-8: the byte as it stands
            continue;
        }
        flush();
        appendHexReference(out, codePoint);
        c += length;
        run = c;
    }
    flush();
}

namespace {

// Writes one top-level node at a time into a shared ByteWriter. A refusal can come after part of
// the node has been written, so the caller has to cut the output back.
class PlainWriter {
public:
    PlainWriter(ByteWriter &out, const xmlDoc *document, bool expandEmptyElements)
        : m_out(out), m_document(document), m_expand(expandEmptyElements)
    {
    }

    // The node and everything below it; false for something this writer does not write.
    bool writeTree(const xmlNode *top)
    {
        const xmlNode *node = top;
        for (;;) {
            if (node->type == XML_ELEMENT_NODE) {
                if (!writeStartTag(node))
                    return false;
                if (node->children) {
                    m_out.append('>');
                    // The end tag is left to the climb below, which writes it once the last child
                    // is done. Only elements are descended into; an entity reference's child link
                    // leads to its declaration, not to content.
                    node = node->children;
                    continue;
                }
                if (m_expand)
                    writeEndTag(node, "></");
                else
                    m_out.append("/>");
            } else if (!writeLeaf(node)) {
                return false;
            }
            // Done with the node: close the elements it ends, then on to the next sibling.
            while (node != top && !node->next) {
                // For <a><b/></a> with a as top, b has no next sibling, so the climb writes </a>
                // and stops there. Testing for top first keeps the walk from running on into top's
                // own siblings.
                node = node->parent;
                writeEndTag(node, "</");
            }
            if (node == top)
                return true;
            node = node->next;
        }
    }

private:
    // Leaves the tag open, without > or />, because writeTree picks the ending once it knows
    // whether there are children.
    bool writeStartTag(const xmlNode *element)
    {
        m_out.append('<');
        appendName(m_out, element->ns, element->name);
        for (const xmlNs *ns = element->nsDef; ns; ns = ns->next) {
            // The xml prefix is bound by the XML standard itself and needs no declaration.
            if (ns->type != XML_LOCAL_NAMESPACE || !ns->href
                || (ns->prefix && std::strcmp(chars(ns->prefix), "xml") == 0))
                continue;
            if (std::strchr(chars(ns->href), '"'))
                return false; // written in other quotes
            m_out.append(" xmlns");
            if (ns->prefix) {
                m_out.append(':');
                m_out.append(chars(ns->prefix));
            }
            m_out.append("=\"");
            m_out.append(chars(ns->href));
            m_out.append('"');
        }
        for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
            // Another document's encoding decides how its characters beyond ASCII are written.
            if (attribute->doc != m_document)
                return false;
            m_out.append(' ');
            appendName(m_out, attribute->ns, attribute->name);
            m_out.append("=\"");
            appendAttributeValue(m_out, attribute, NonAscii::AsTheyStand);
            m_out.append('"');
        }
        return true;
    }

    void writeEndTag(const xmlNode *element, const char *opening)
    {
        m_out.append(opening);
        appendName(m_out, element->ns, element->name);
        m_out.append('>');
    }

    // A false here refuses the whole document, not just the node. A document type falls to the
    // default case, so a document that has one is not written by this writer.
    bool writeLeaf(const xmlNode *node)
    {
        switch (node->type) {
        case XML_TEXT_NODE:
            // Text marked to go unescaped (as XSLT's disable-output-escaping makes it) is left
            // to libxml2, which knows its mark by address.
            if (node->name && std::strcmp(chars(node->name), "textnoenc") == 0)
                return false;
            appendEscapedText(m_out, node->content);
            return true;
        case XML_CDATA_SECTION_NODE:
            writeCData(node->content);
            return true;
        case XML_COMMENT_NODE:
            if (node->content) {
                m_out.append("<!--");
                m_out.append(chars(node->content));
                m_out.append("-->");
            }
            return true;
        case XML_PI_NODE:
            m_out.append("<?");
            m_out.append(chars(node->name));
            if (node->content) {
                m_out.append(' ');
                m_out.append(chars(node->content));
            }
            m_out.append("?>");
            return true;
        case XML_ENTITY_REF_NODE:
            m_out.append('&');
            m_out.append(chars(node->name));
            m_out.append(';');
            return true;
        case XML_XINCLUDE_START:
        case XML_XINCLUDE_END:
            return true; // never written
        default:
            return false;
        }
    }

    // A "]]>" inside ends one section after its "]]" and begins the next with its ">".
    void writeCData(const xmlChar *content)
    {
        // An empty section is written out here, since the code below writes nothing for empty
        // content.
        if (!content || !*content) {
            m_out.append("<![CDATA[]]>");
            return;
        }
        const char *start = chars(content);
        // For a]]>b the match is at 1 and the cut at 3: the first section holds a]] and the second
        // >b, so neither contains the closing mark.
        for (const char *end = start; (end = std::strstr(end, "]]>")) != nullptr; ++end) {
            end += 2;
            m_out.append("<![CDATA[");
            m_out.append(start, end - start);
            m_out.append("]]>");
            start = end;
        }
        if (*start) {
            m_out.append("<![CDATA[");
            m_out.append(start);
            m_out.append("]]>");
        }
    }

    ByteWriter &m_out;
    const xmlDoc *m_document;
    bool m_expand;
};

} // namespace

// m_size counts the bytes written, while m_out's size is the room available. With 4090 of 4096
// used, 10 more bytes need 4100, and doubling gives 8192. The needed size is among the candidates
// so that one long append fits at once.
void ByteWriter::grow(qsizetype length)
{
    m_out.resize(std::max({m_size + length, 2 * m_out.size(), qsizetype(4096)}));
    // Resizing may move the buffer, so the cached pointer has to be fetched again.
    m_data = m_out.data();
}

// Writes the optional declaration, then the document's top-level nodes in order. On false, nothing
// of this document is left in the output, so the caller can write it another way.
bool appendPlainDocument(QByteArray &bytes, const xmlDoc *document, bool declaration, bool expandEmptyElements,
                         qsizetype expectedSize)
{
    if (!document || document->type != XML_DOCUMENT_NODE)
        return false;
    ByteWriter out(bytes, expectedSize);
    const qsizetype before = out.size();
    if (declaration) {
        const char *version = document->version ? chars(document->version) : "1.0";
        if (std::strchr(version, '"'))
            return false;
        out.append("<?xml version=\"");
        out.append(version);
        out.append("\" encoding=\"UTF-8\"");
        // Any other value means the document did not state it, and the attribute is left out.
        if (document->standalone == 0)
            out.append(" standalone=\"no\"");
        else if (document->standalone == 1)
            out.append(" standalone=\"yes\"");
        out.append("?>\n");
    }
    PlainWriter writer(out, document, expandEmptyElements);
    for (const xmlNode *node = document->children; node; node = node->next) {
        if (!writer.writeTree(node)) {
            out.truncate(before);
            return false;
        }
        // The line end follows every top-level node, the last one included; line ends inside the
        // root come only from its own text.
        out.append('\n');
    }
    return true;
}

} // namespace toolkit::detail
