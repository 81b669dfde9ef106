// The indented writer: a walk of the tree with an explicit stack of open elements, so that it
// can stop after any node and go on later.
#include "toolkit/XmlIndentedText.h"

#include "toolkit/XmlWriting.h"

#include <QElapsedTimer>
#include <QStringDecoder>

#include <libxml/tree.h>

namespace toolkit {

using detail::appendEscapedText;
using detail::appendName;

namespace {

constexpr qsizetype kFlushBytes = 256 * 1024; // UTF-8 decoded into the text in pieces this big
constexpr std::size_t kMaxIndentLevels = 30;   // 60 spaces, the transform's writer's limit
constexpr int kNodesBetweenClockReads = 512;

bool isText(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE;
}

// Markup on both sides of a text keeps a single space between them.
bool isMarkup(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE || node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE
           || node->type == XML_CDATA_SECTION_NODE;
}

bool isSpace(xmlChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A run of adjacent text nodes from `first`: what a parse would read as one text.
struct TextRun {
    xmlNode *after = nullptr; // the sibling after the run
    bool written = false;     // not dropped as white space
};

TextRun textRun(xmlNode *first)
{
    TextRun run;
    bool blank = true;
    std::size_t length = 0;
    bool oneSpace = true;
    xmlNode *node = first;
    for (; node && isText(node); node = node->next) {
        if (!blank || !node->content)
            continue;
        for (const xmlChar *c = node->content; *c; ++c) {
            if (!isSpace(*c)) {
                blank = false;
                break;
            }
            oneSpace = oneSpace && *c == ' ';
            ++length;
        }
    }
    run.after = node;
    if (!blank) {
        run.written = true;
    } else if (oneSpace && length == 1) {
        const bool markupBefore = !first->prev || isMarkup(first->prev);
        const bool markupAfter = !node || isMarkup(node);
        run.written = markupBefore && markupAfter;
    }
    return run;
}

// The node itself or the first sibling from it that is written (white-space runs and document
// types are left out).
xmlNode *writtenFrom(xmlNode *node)
{
    while (node) {
        if (isText(node)) {
            const TextRun run = textRun(node);
            if (run.written)
                return node;
            node = run.after;
        } else if (node->type == XML_DTD_NODE || node->type == XML_XINCLUDE_START || node->type == XML_XINCLUDE_END) {
            node = node->next;
        } else {
            return node;
        }
    }
    return nullptr;
}

xmlNode *writtenAfter(xmlNode *node)
{
    return writtenFrom(isText(node) ? textRun(node).after : node->next);
}

// The libxml2 node a handle holds: the toolkit's own files reach the tree below the handles.
struct NodeOfHandle : XmlNode {
    static _xmlNode *of(const XmlNode &handle) { return handle.*(&NodeOfHandle::m_node); }
};

} // namespace

XmlIndentedText::XmlIndentedText(const XmlDocument &document)
    : m_document(document)
{
}

QString XmlIndentedText::of(const XmlDocument &document)
{
    XmlIndentedText writer(document);
    writer.writeFor(0);
    return writer.take();
}

void XmlIndentedText::indent(std::size_t level)
{
    static const char spaces[] = "                                                            ";
    m_bytes.append(spaces, qsizetype(2 * std::min(level, kMaxIndentLevels)));
}

void XmlIndentedText::flushIfFull()
{
    if (m_bytes.size() < kFlushBytes && !m_done)
        return;
    // UTF-8 never gives more UTF-16 units than bytes; each piece ends at a node's end, so no
    // character is split between pieces.
    const qsizetype old = m_text.size();
    if (m_text.capacity() < old + m_bytes.size())
        m_text.reserve(std::max(old + m_bytes.size(), old + old / 2));
    m_text.resize(old + m_bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar *end = decoder.appendToBuffer(m_text.data() + old, m_bytes);
    m_text.truncate(end - m_text.constData());
    m_bytes.clear();
}

void XmlIndentedText::writeStartTag(xmlNode *element)
{
    m_bytes.append('<');
    appendName(m_bytes, element->ns, element->name);
    for (const xmlNs *ns = element->nsDef; ns; ns = ns->next) {
        m_bytes.append(" xmlns");
        if (ns->prefix) {
            m_bytes.append(':');
            m_bytes.append(reinterpret_cast<const char *>(ns->prefix));
        }
        m_bytes.append("=\"");
        detail::appendEscapedAttribute(m_bytes, ns->href, detail::NonAscii::AsReferences);
        m_bytes.append('"');
    }
    for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        m_bytes.append(' ');
        appendName(m_bytes, attribute->ns, attribute->name);
        m_bytes.append("=\"");
        detail::appendAttributeValue(m_bytes, attribute, detail::NonAscii::AsReferences);
        m_bytes.append('"');
    }
}

void XmlIndentedText::writeNode(xmlNode *node)
{
    const bool formatted = m_open.empty() || m_open.back().formatChildren;
    const std::size_t level = m_open.size();
    if (formatted && level > 0
        && (node->type == XML_ELEMENT_NODE || node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE))
        indent(level);
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        writeStartTag(node);
        xmlNode *first = writtenFrom(node->children);
        if (!first) {
            m_bytes.append("/>");
            break;
        }
        bool holdsText = false;
        for (xmlNode *child = first; child && !holdsText; child = writtenAfter(child))
            holdsText = isText(child) || child->type == XML_CDATA_SECTION_NODE || child->type == XML_ENTITY_REF_NODE;
        m_bytes.append('>');
        const bool formatChildren = formatted && !holdsText;
        if (formatChildren)
            m_bytes.append('\n');
        m_open.push_back({node, formatChildren});
        m_next = first;
        return;
    }
    case XML_TEXT_NODE:
        for (xmlNode *part = node; part && isText(part); part = part->next)
            appendEscapedText(m_bytes, part->content);
        break;
    case XML_CDATA_SECTION_NODE:
        appendEscapedText(m_bytes, node->content);
        break;
    case XML_COMMENT_NODE:
        m_bytes.append("<!--");
        if (node->content)
            m_bytes.append(reinterpret_cast<const char *>(node->content));
        m_bytes.append("-->");
        break;
    case XML_PI_NODE:
        m_bytes.append("<?");
        m_bytes.append(reinterpret_cast<const char *>(node->name));
        if (node->content) {
            m_bytes.append(' ');
            m_bytes.append(reinterpret_cast<const char *>(node->content));
        }
        m_bytes.append("?>");
        break;
    case XML_ENTITY_REF_NODE:
        m_bytes.append('&');
        m_bytes.append(reinterpret_cast<const char *>(node->name));
        m_bytes.append(';');
        break;
    default:
        break;
    }
    // A node without children is done: the line end of a formatted parent, then its sibling.
    xmlNode *next = writtenAfter(node);
    if (m_open.empty()) {
        if (node->type == XML_COMMENT_NODE && next)
            m_bytes.append('\n');
    } else if (formatted) {
        m_bytes.append('\n');
    }
    m_next = next;
}

void XmlIndentedText::closeElement()
{
    const Open open = m_open.back();
    m_open.pop_back();
    if (open.formatChildren)
        indent(m_open.size());
    m_bytes.append("</");
    appendName(m_bytes, open.element->ns, open.element->name);
    m_bytes.append('>');
    xmlNode *next = writtenAfter(open.element);
    if (!m_open.empty() && m_open.back().formatChildren)
        m_bytes.append('\n');
    m_next = next;
}

bool XmlIndentedText::writeFor(int ms)
{
    if (m_done)
        return true;
    QElapsedTimer clock;
    clock.start();
    if (!m_started) {
        m_started = true;
        m_bytes.append("<?xml version=\"1.0\"?>\n");
        const xmlNode *root = NodeOfHandle::of(m_document.documentElement());
        m_next = root ? writtenFrom(root->doc->children) : nullptr;
    }
    int sinceClock = 0;
    for (;;) {
        if (m_next) {
            writeNode(m_next);
        } else if (!m_open.empty()) {
            closeElement();
        } else {
            m_bytes.append('\n');
            m_done = true;
            flushIfFull();
            return true;
        }
        flushIfFull();
        if (ms > 0 && ++sinceClock >= kNodesBetweenClockReads) {
            sinceClock = 0;
            if (clock.elapsed() >= ms)
                return false;
        }
    }
}

QString XmlIndentedText::take()
{
    QString text = std::move(m_text);
    m_text = QString();
    m_bytes = QByteArray();
    return text;
}

} // namespace toolkit
