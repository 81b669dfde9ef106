// Xml: XmlException, XmlNode, XmlNodeList and XmlDocument over libxml2 (see Xml.h).
//
// Tree changes are linked here by hand instead of with xmlAddChild and its siblings: those
// merge a new text node into a neighbouring one and free it, which would leave the caller's
// handle dangling, and they move nodes between documents silently.
#include "Xml.h"

#include "XmlDocumentData.h"
#include "XmlWriting.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdarg>
#include <cstdio>

namespace toolkit {

using detail::XmlDocumentData;

namespace {

const char *chars(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

const xmlChar *xml(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

// A null pointer becomes a null QString, so callers can pass a content or name field of a node
// without testing it. The text is read up to its terminating zero byte.
QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(chars(text)) : QString();
}

// Takes a string that libxml2 allocated for us.
QString takeXml(xmlChar *text)
{
    // The conversion copies the text before xmlFree releases it. This is for strings the caller
    // owns, such as those of xmlNodeGetContent; a field of a node must go through fromXml, or the
    // tree would be left with a freed pointer.
    QString result = fromXml(text);
    xmlFree(text);
    return result;
}

// libxml2 gives xmlAttr and xmlNode the same leading fields (type, name, children, parent, next,
// doc and so on), which makes the cast work. An attribute has no content or properties field, so
// check the type before reading those through an xmlNodePtr.
xmlAttrPtr asAttr(xmlNodePtr node)
{
    return reinterpret_cast<xmlAttrPtr>(node);
}

bool isDocumentType(xmlElementType type)
{
    return type == XML_DOCUMENT_NODE || type == XML_HTML_DOCUMENT_NODE;
}

// Accepts null, so the reading methods pass m_node straight in. Attributes are refused although
// libxml2 keeps their value as child nodes: those are reached through attributeText and never
// handed out as children.
bool holdsChildren(xmlNodePtr node)
{
    return node && (node->type == XML_ELEMENT_NODE || isDocumentType(node->type));
}

// These are the types that keep their string in content. XmlNode::isText is narrower: it leaves
// out comments and processing instructions. The node must not be null.
bool isTextLike(xmlNodePtr node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE
        || node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}

// "prefix:local" or "local" of an element or attribute.
QString qualifiedName(const xmlNs *ns, const xmlChar *local)
{
    if (ns && ns->prefix)
        return fromXml(ns->prefix) + u':' + fromXml(local);
    return fromXml(local);
}

// Compares without building a string. For prefix "a" and qname "a:b" the prefix length is 1,
// name[1] is the colon, and the comparison goes on at "b". The size test comes first so that
// name[prefixLength] lies inside the array. Without a prefix the whole qname is compared with the
// local name, which also finds an attribute stored as "a:b" with no namespace.
bool qualifiedNameEquals(const xmlNs *ns, const xmlChar *local, const QByteArray &qname)
{
    const char *name = qname.constData();
    if (ns && ns->prefix) {
        const qsizetype prefixLength = qsizetype(strlen(chars(ns->prefix)));
        if (qname.size() <= prefixLength || qstrncmp(name, chars(ns->prefix), prefixLength) != 0
            || name[prefixLength] != ':')
            return false;
        name += prefixLength + 1;
    }
    return local && strcmp(name, chars(local)) == 0;
}

// The node must be an element, since properties is meaningful for no other type; callers check
// this first. The list is searched in order and the first match wins.
xmlAttrPtr findAttribute(xmlNodePtr element, const QByteArray &qname)
{
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (qualifiedNameEquals(attr->ns, attr->name, qname))
            return attr;
    }
    return nullptr;
}

QString attributeText(xmlAttrPtr attr)
{
    // The common case, one text child, needs no temporary copy.
    xmlNodePtr text = attr->children;
    if (!text)
        return QString();
    if (text->type == XML_TEXT_NODE && !text->next)
        return fromXml(text->content);
    // Joined by hand: expanding entity references here (xmlNodeListGetString's in-line mode)
    // would cost the whole expansion on every read. A parsed tree holds none (the parser
    // refuses entities); any other reference reads as written.
    QByteArray joined;
    // A text "x", a reference to e and a text "y" read as "x&e;y". Children of other types add
    // nothing.
    for (xmlNodePtr child = attr->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            joined += chars(child->content);
        else if (child->type == XML_ENTITY_REF_NODE)
            joined += '&' + QByteArray(chars(child->name)) + ';';
    }
    return QString::fromUtf8(joined);
}

void setAttributeText(xmlAttrPtr attr, const QByteArray &value)
{
    if (attr->parent) {
        // Replaces the value of this very attribute (same name, same namespace) and keeps
        // the ID table right; the value is taken literally.
        xmlSetNsProp(attr->parent, attr->ns, attr->name, xml(value));
        return;
    }
    // This branch serves an attribute that removeAttribute has cut off but a handle still holds.
    // With no element to set it through, its value nodes are replaced directly. The new text node
    // must point back to the attribute, and children and last must both name it, as in any libxml2
    // child list.
    xmlFreeNodeList(attr->children);
    xmlNodePtr text = xmlNewDocTextLen(attr->doc, xml(value), int(value.size()));
    text->parent = reinterpret_cast<xmlNodePtr>(attr);
    attr->children = attr->last = text;
}

// Clears libxml2's document-order stamps below root: after a move they would no longer be
// true, and XPath would sort by them. Iterative, like every walk here.
void clearOrderStamps(xmlNodePtr root)
{
    if (root->type != XML_ELEMENT_NODE)
        return;
    xmlNodePtr node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            // Only elements are cleared: in them content holds the stamp, while in a text node or
            // comment the same field is the text itself.
            node->content = nullptr;
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs from the last child of a level until an ancestor has a next sibling. The climb
        // stops at root, so root's own siblings are never visited, even when root has no children.
        while (node != root && !node->next)
            node = node->parent;
        if (node == root)
            break;
        node = node->next;
    }
}

// Links a node that is in no list yet; the old neighbours are not mended here, so unlink it first.
// A null before appends. Inserting X before B in A, B sets A.next and B.prev to X. parent->last
// stays as it is in that case, because before still follows the new node.
void linkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before)
{
    child->parent = parent;
    if (before) {
        child->next = before;
        // Must be read before before->prev is overwritten below, or the link to the preceding
        // sibling is lost.
        child->prev = before->prev;
        if (before->prev)
            before->prev->next = child;
        else
            parent->children = child;
        before->prev = child;
    } else {
        child->next = nullptr;
        child->prev = parent->last;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    }
}

// The phrase is put into an error message as its subject, as in "setValue: an element has no value
// of its own". The node must not be null.
const char *kindName(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE: return "an element";
    case XML_ATTRIBUTE_NODE: return "an attribute";
    case XML_TEXT_NODE: return "a text node";
    case XML_CDATA_SECTION_NODE: return "a CDATA section";
    case XML_COMMENT_NODE: return "a comment";
    case XML_PI_NODE: return "a processing instruction";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "a document";
    default: return "this kind of node";
    }
}

// Builds the exception and leaves the throw to the caller. Both parts are filled in by one arg
// call, so a "%1" inside a name quoted in why is not taken for a placeholder.
XmlException changeError(const char *operation, const QString &why)
{
    return XmlException(QStringLiteral("%1: %2").arg(QLatin1String(operation), why));
}

// Evaluates an XPath expression on the document's context and collects what libxml2 reports:
// most errors arrive through the context's handler, a few (an unknown function) through the
// generic handler, which would otherwise print to stderr.
class XPathEvaluation {
public:
    // The whole evaluation happens in the constructor, so an object that exists has a result. The
    // previous generic handler is saved in the initialisers, before it is replaced, and put back
    // before anything about the result can throw.
    XPathEvaluation(XmlDocumentData &data, xmlNodePtr node, const QString &expression)
        : m_expression(expression), m_previousGeneric(xmlGenericError), m_previousContext(xmlGenericErrorContext)
    {
        m_ctxt = data.xpathContext();
        if (!m_ctxt)
            throw XmlException(QStringLiteral("Out of memory for XPath."));
        m_ctxt->error = &XPathEvaluation::structured;
        m_ctxt->userData = this;
        // The context node: a relative path such as "a/b" starts here, and "." is this node.
        m_ctxt->node = node;
        xmlSetGenericErrorFunc(this, &XPathEvaluation::generic);
        const QByteArray utf8 = expression.toUtf8();
        m_result = xmlXPathEval(reinterpret_cast<const xmlChar *>(utf8.constData()), m_ctxt);
        xmlSetGenericErrorFunc(m_previousContext, m_previousGeneric);
        // The context belongs to the document's data and outlives this object. Left in place,
        // userData would point to a destroyed evaluation the next time libxml2 reports an error.
        m_ctxt->error = nullptr;
        m_ctxt->userData = nullptr;
        // A reported message counts as a failure even when libxml2 returned a result. The result
        // is freed here because a constructor that throws never reaches its destructor.
        if (!m_result || !m_message.isEmpty()) {
            xmlXPathFreeObject(m_result);
            m_result = nullptr;
            const QString why = m_message.isEmpty() ? QStringLiteral("Invalid expression") : m_message;
            throw XmlException(QStringLiteral("%1 in XPath \"%2\"").arg(why, m_expression));
        }
    }
    ~XPathEvaluation() { xmlXPathFreeObject(m_result); }
    XPathEvaluation(const XPathEvaluation &) = delete;
    XPathEvaluation &operator=(const XPathEvaluation &) = delete;

    xmlXPathObjectPtr result() const { return m_result; }

private:
    void note(const QString &text)
    {
        // The first message is kept, as later ones tend to follow from it. simplified() removes
        // the line break libxml2 ends its messages with; a text of blanks alone leaves the place
        // free for the next one.
        if (m_message.isEmpty())
            m_message = text.simplified();
    }
    static void structured(void *self, xmlErrorPtr error)
    {
        if (error && error->message)
            static_cast<XPathEvaluation *>(self)->note(QString::fromUtf8(error->message));
    }
    static void generic(void *self, const char *format, ...)
    {
        char buffer[512];
        va_list args;
        va_start(args, format);
        // A longer message is cut to 511 bytes and a terminating zero. length is the size the full
        // text would have had, so it serves only to tell an empty or failed formatting from a
        // usable one.
        const int length = vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (length > 0)
            static_cast<XPathEvaluation *>(self)->note(QString::fromUtf8(buffer));
    }

    QString m_expression;
    xmlGenericErrorFunc m_previousGeneric;
    void *m_previousContext;
    xmlXPathContextPtr m_ctxt = nullptr;
    xmlXPathObjectPtr m_result = nullptr;
    QString m_message;
};

int writeToByteArray(void *context, const char *buffer, int length)
{
    static_cast<QByteArray *>(context)->append(buffer, length);
    // Returning the full length tells libxml2 that everything was taken; a smaller or negative
    // number would count as a write error.
    return length;
}

int closeNothing(void *)
{
    // The byte array belongs to the caller of the save, so there is nothing to close; 0 reports
    // success.
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XmlException

XmlException::XmlException(const QString &message, int line, int errorNumber)
    : RuntimeException(message, errorNumber), m_line(line)
{
}

// ---------------------------------------------------------------------------------------------
// XmlNode: reading

XmlNodeType XmlNode::type() const
{
    if (!m_node)
        return XmlNodeType::Null;
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return XmlNodeType::Element;
    case XML_ATTRIBUTE_NODE: return XmlNodeType::Attribute;
    case XML_TEXT_NODE: return XmlNodeType::Text;
    case XML_CDATA_SECTION_NODE: return XmlNodeType::CData;
    case XML_COMMENT_NODE: return XmlNodeType::Comment;
    case XML_PI_NODE: return XmlNodeType::ProcessingInstruction;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return XmlNodeType::Document;
    // Node types with no value of their own in the enum, such as entity references and document
    // type declarations, end here. Null is kept for a handle without a node.
    default: return XmlNodeType::Other;
    }
}

bool XmlNode::isText() const
{
    return m_node && (m_node->type == XML_TEXT_NODE || m_node->type == XML_CDATA_SECTION_NODE);
}

QString XmlNode::name() const
{
    if (!m_node)
        return {};
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return qualifiedName(m_node->ns, m_node->name);
    case XML_ATTRIBUTE_NODE: return qualifiedName(asAttr(m_node)->ns, m_node->name);
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return QStringLiteral("#document");
    // For a processing instruction the name field holds its target, so <?go fast?> is named "go".
    default: return fromXml(m_node->name);
    }
}

QString XmlNode::value() const
{
    if (!m_node)
        return {};
    if (m_node->type == XML_ATTRIBUTE_NODE)
        return attributeText(asAttr(m_node));
    if (isTextLike(m_node))
        return fromXml(m_node->content);
    // Elements and documents have no value of their own; their text is what textContent gathers.
    // For <a>x<b>y</b></a> the value of a is null and its textContent is "xy".
    return {};
}

QString XmlNode::textContent() const
{
    if (!m_node)
        return {};
    if (m_node->type == XML_ATTRIBUTE_NODE || isTextLike(m_node))
        return value();
    if (holdsChildren(m_node))
        return takeXml(xmlNodeGetContent(m_node));
    return {};
}

// Namespace declarations are not counted: libxml2 keeps xmlns attributes in a separate list of the
// element, so they are missing from attributes() and from the indexed access too.
int XmlNode::attributeCount() const
{
    if (!m_node || m_node->type != XML_ELEMENT_NODE)
        return 0;
    int count = 0;
    for (xmlAttrPtr attr = m_node->properties; attr; attr = attr->next)
        ++count;
    return count;
}

namespace {
xmlAttrPtr attributeAt(xmlNodePtr node, int index)
{
    // A negative index is refused here; one past the end runs off the list and gives nullptr as
    // well. Each call walks from the first attribute, so attributes() is the cheaper way to read
    // them all.
    if (!node || node->type != XML_ELEMENT_NODE || index < 0)
        return nullptr;
    xmlAttrPtr attr = node->properties;
    for (; attr && index > 0; --index)
        attr = attr->next;
    return attr;
}
} // namespace

QString XmlNode::attributeName(int index) const
{
    xmlAttrPtr attr = attributeAt(m_node, index);
    return attr ? qualifiedName(attr->ns, attr->name) : QString();
}

QString XmlNode::attributeValue(int index) const
{
    xmlAttrPtr attr = attributeAt(m_node, index);
    return attr ? attributeText(attr) : QString();
}

QList<QPair<QString, QString>> XmlNode::attributes() const
{
    QList<QPair<QString, QString>> result;
    if (!m_node || m_node->type != XML_ELEMENT_NODE)
        return result;
    for (xmlAttrPtr attr = m_node->properties; attr; attr = attr->next)
        result.append({qualifiedName(attr->ns, attr->name), attributeText(attr)});
    return result;
}

bool XmlNode::hasAttribute(const QString &name) const
{
    if (!m_node || m_node->type != XML_ELEMENT_NODE)
        return false;
    return findAttribute(m_node, name.toUtf8()) != nullptr;
}

QString XmlNode::attribute(const QString &name) const
{
    if (!m_node || m_node->type != XML_ELEMENT_NODE)
        return {};
    xmlAttrPtr attr = findAttribute(m_node, name.toUtf8());
    // A missing attribute and one without any value both read as an empty string; hasAttribute
    // tells them apart.
    return attr ? attributeText(attr) : QString();
}

QByteArray XmlNode::attributeUtf8(const char *name) const
{
    if (!m_node || m_node->type != XML_ELEMENT_NODE || !name)
        return {};
    xmlAttrPtr attr = findAttribute(m_node, QByteArray::fromRawData(name, qsizetype(strlen(name))));
    if (!attr || !attr->children)
        return {};
    const xmlNodePtr text = attr->children;
    // The returned array points into the tree and owns no bytes. It must not be used after the
    // attribute's value changes or the document goes away; a caller that keeps it longer needs a
    // deep copy. The fallback below, for a value of several nodes, returns an array of its own.
    if (text->type == XML_TEXT_NODE && !text->next && text->content)
        return QByteArray::fromRawData(chars(text->content), qsizetype(strlen(chars(text->content))));
    return attributeText(attr).toUtf8();
}

XmlNode XmlNode::parent() const
{
    // The parent of the root element is the document node, and the parent of an attribute is its
    // element, although the attribute is not among that element's children.
    return m_node ? wrap(m_node->parent) : XmlNode();
}

XmlNode XmlNode::firstChild() const
{
    return holdsChildren(m_node) ? wrap(m_node->children) : XmlNode();
}

XmlNode XmlNode::lastChild() const
{
    return holdsChildren(m_node) ? wrap(m_node->last) : XmlNode();
}

XmlNode XmlNode::nextSibling() const
{
    // An attribute's next and prev lead to the other attributes of its element. Following them
    // would present attributes as siblings, so an attribute has none here.
    if (!m_node || m_node->type == XML_ATTRIBUTE_NODE || isDocumentType(m_node->type))
        return {};
    return wrap(m_node->next);
}

XmlNode XmlNode::previousSibling() const
{
    if (!m_node || m_node->type == XML_ATTRIBUTE_NODE || isDocumentType(m_node->type))
        return {};
    return wrap(m_node->prev);
}

int XmlNode::childCount() const
{
    if (!holdsChildren(m_node))
        return 0;
    XmlDocumentData &data = *m_data;
    // The document's data remembers the count for one parent at a time, so a loop that tests i <
    // childCount() walks the list once. Any code that alters a child list must call data.changed()
    // afterwards, as the changing methods here do. All kinds of node count, blank text included.
    if (data.countParent == m_node)
        return data.count;
    int count = 0;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        ++count;
    data.countParent = m_node;
    data.count = count;
    return count;
}

XmlNode XmlNode::child(int index) const
{
    if (!holdsChildren(m_node) || index < 0)
        return {};
    XmlDocumentData &data = *m_data;
    xmlNodePtr node = m_node->children;
    int at = 0;
    // Continue from the last position asked under this parent when that is nearer, so a
    // loop over child(0) .. child(n-1) walks the list once.
    if (data.cacheParent == m_node && data.cacheNode && data.cacheIndex <= index) {
        node = data.cacheNode;
        at = data.cacheIndex;
    } else if (data.cacheParent == m_node && data.cacheNode && index < data.cacheIndex
               && data.cacheIndex - index < index) {
        // Walking back pays only when the cached place is nearer than the start. With index 10
        // cached, asking for 8 takes 2 steps back instead of 8 forward; asking for 3 would take 7
        // back, so it starts from the first child.
        node = data.cacheNode;
        for (at = data.cacheIndex; node && at > index; --at)
            node = node->prev;
    }
    // Covers the start from the first child and from an earlier cached place; after a walk back at
    // already equals index. An index past the end leaves node null, and the cached position stays
    // as it was.
    for (; node && at < index; ++at)
        node = node->next;
    if (!node)
        return {};
    data.cacheParent = m_node;
    data.cacheNode = node;
    data.cacheIndex = index;
    return wrap(node);
}

XmlDocument XmlNode::ownerDocument() const
{
    // The result shares this node's tree and is no copy: changes through either are seen by both.
    // A null handle answers with a new, empty document.
    return m_data ? XmlDocument(m_data) : XmlDocument();
}

// ---------------------------------------------------------------------------------------------
// XmlNode: changing

void XmlNode::requireNode(const char *operation) const
{
    // The changing methods throw on a null handle, while the reading ones answer with an empty
    // result. operation is the name of the public method, for the message.
    if (!m_node)
        throw NilObjectException(QStringLiteral("%1 on a null XML node").arg(QLatin1String(operation)));
}

void XmlNode::requireElement(const char *operation) const
{
    requireNode(operation);
    if (m_node->type != XML_ELEMENT_NODE)
        throw changeError(operation, QStringLiteral("%1 has no attributes").arg(QLatin1String(kindName(m_node))));
}

void XmlNode::setValue(const QString &value)
{
    requireNode("setValue");
    const QByteArray utf8 = value.toUtf8();
    // Attributes come first because their value lies in child nodes and not in content, so the
    // call at the end would not suit them.
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        setAttributeText(asAttr(m_node), utf8);
        return;
    }
    if (!isTextLike(m_node))
        throw changeError("setValue", QStringLiteral("%1 has no value of its own").arg(QLatin1String(kindName(m_node))));
    // XML forbids "--" inside a comment, and a final "-" would run into the closing "-->".
    // Checking before the change keeps the old text when the value is refused.
    if (m_node->type == XML_COMMENT_NODE && (utf8.contains("--") || utf8.endsWith('-')))
        throw changeError("setValue", QStringLiteral("a comment cannot hold \"--\" or end with \"-\""));
    // Text, CDATA, comment and PI content is stored as given (xmlNodeSetContent parses
    // entities only for elements and attributes).
    xmlNodeSetContentLen(m_node, xml(utf8), int(utf8.size()));
}

void XmlNode::setTextContent(const QString &text)
{
    requireNode("setTextContent");
    if (m_node->type != XML_ELEMENT_NODE) {
        // Text, comments and attributes take the text as their value; a document is refused there.
        setValue(text);
        return;
    }
    XmlDocumentData &data = *m_data;
    // The old children may still be held: they leave the tree but stay alive.
    for (xmlNodePtr child = m_node->children; child;) {
        // Read before unlinking, which clears the child's own next pointer.
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        data.addFloating(child);
        child = next;
    }
    // An empty text leaves the element with no children at all, not with an empty text node.
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        linkChild(m_node, xmlNewDocTextLen(data.doc, xml(utf8), int(utf8.size())), nullptr);
    }
    data.changed();
}

void XmlNode::setAttribute(const QString &name, const QString &value)
{
    requireElement("setAttribute");
    const QByteArray qname = name.toUtf8();
    const QByteArray utf8 = value.toUtf8();
    if (xmlAttrPtr attr = findAttribute(m_node, qname)) {
        setAttributeText(attr, utf8);
        return;
    }
    // xmlValidateName answers 0 for a valid name. Only a new attribute needs the test, since a
    // name that was found is already in the tree.
    if (qname.isEmpty() || xmlValidateName(xml(qname), 0) != 0)
        throw changeError("setAttribute", QStringLiteral("\"%1\" is not an XML name").arg(name));
    const qsizetype colon = qname.indexOf(':');
    if (colon > 0) {
        const QByteArray prefix = qname.left(colon);
        const QByteArray local = qname.mid(colon + 1);
        // The prefix is looked up from this element upwards. If it is declared, the attribute gets
        // that namespace and its local name. If not, the call below stores the whole
        // "prefix:local" as a plain name, which findAttribute still finds under the same spelling.
        if (xmlNsPtr ns = xmlSearchNs(m_node->doc, m_node, xml(prefix))) {
            xmlNewNsProp(m_node, ns, xml(local), xml(utf8));
            return;
        }
    }
    xmlNewProp(m_node, xml(qname), xml(utf8));
}

bool XmlNode::removeAttribute(const QString &name)
{
    requireElement("removeAttribute");
    xmlAttrPtr attr = findAttribute(m_node, name.toUtf8());
    if (!attr)
        return false;
    // The document's ID table must forget the attribute before it is cut off, or a lookup by ID
    // would still lead to it. Clearing atype keeps later code from treating it as registered.
    if (attr->atype == XML_ATTRIBUTE_ID) {
        xmlRemoveID(m_node->doc, attr);
        attr->atype = static_cast<xmlAttributeType>(0);
    }
    // An XPath result may still hold the attribute: it is cut off, not freed.
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attr));
    m_data->addFloating(reinterpret_cast<xmlNodePtr>(attr));
    return true;
}

XmlNode XmlNode::appendChild(const XmlNode &child)
{
    return insertBefore(child, XmlNode());
}

XmlNode XmlNode::insertBefore(const XmlNode &newChild, const XmlNode &refChild)
{
    // A null refChild means append, and errors then carry the name of the method the caller most
    // likely used.
    const char *op = refChild.isNull() ? "appendChild" : "insertBefore";
    requireNode(op);
    newChild.requireNode(op);
    xmlNodePtr parent = m_node;
    xmlNodePtr child = newChild.m_node;
    xmlNodePtr before = refChild.m_node;
    // Every check comes before the first change, so a refused call leaves the tree as it was.
    if (!holdsChildren(parent))
        throw changeError(op, QStringLiteral("%1 cannot have children").arg(QLatin1String(kindName(parent))));
    // Handles are compared by the document data they share. A node of another document must be
    // copied with importNode, since its memory and its list of floating nodes belong to that
    // document.
    if (newChild.m_data != m_data)
        throw changeError(op, QStringLiteral("the node belongs to another document; import it first"));
    if (!(child->type == XML_ELEMENT_NODE || isTextLike(child)))
        throw changeError(op, QStringLiteral("%1 cannot be a child").arg(QLatin1String(kindName(child))));
    if (before && before->parent != parent)
        throw changeError(op, QStringLiteral("the reference node is not a child of this node"));
    // Climbs from the new parent to the top. Meeting child on the way, or at once when parent and
    // child are the same node, means the link would close a loop that no walk could leave.
    for (xmlNodePtr p = parent; p; p = p->parent) {
        if (p == child)
            throw changeError(op, QStringLiteral("a node cannot become its own descendant"));
    }
    if (isDocumentType(parent->type)) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            bool blank = true;
            for (const xmlChar *c = child->content; c && *c && blank; ++c)
                blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
            // Blank text is accepted but not linked: the call succeeds and the node stays where it
            // was.
            if (blank)
                return newChild; // a document keeps no text outside its root element
            throw changeError(op, QStringLiteral("a document holds no text outside its root element"));
        }
        if (child->type == XML_ELEMENT_NODE) {
            for (xmlNodePtr n = parent->children; n; n = n->next) {
                // The node itself is excepted, so the root element can be moved among the comments
                // and processing instructions beside it.
                if (n->type == XML_ELEMENT_NODE && n != child)
                    throw changeError(op, QStringLiteral("the document already has a root element"));
            }
        }
    }
    // The node already stands in its place. Going on would unlink the very node that marks the
    // position.
    if (child == before)
        return newChild;

    XmlDocumentData &data = *m_data;
    // A node without a parent is on the floating list, where the create methods, importNode and
    // removals put it. It has to leave that list before the tree takes it over, so that it has one
    // owner at a time.
    if (child->parent)
        xmlUnlinkNode(child);
    else
        data.removeFloating(child);
    clearOrderStamps(child);
    linkChild(parent, child, before);
    data.changed();
    return newChild;
}

XmlNode XmlNode::removeChild(const XmlNode &child)
{
    requireNode("removeChild");
    child.requireNode("removeChild");
    // The parent pointer of an attribute is its element too, so attributes need a test of their
    // own; they are taken off with removeAttribute.
    if (child.m_data != m_data || child.m_node->parent != m_node || child.m_node->type == XML_ATTRIBUTE_NODE)
        throw changeError("removeChild", QStringLiteral("the node is not a child of this node"));
    xmlUnlinkNode(child.m_node);
    // The handle stays usable: the node can still be read, changed or inserted again in this
    // document.
    m_data->addFloating(child.m_node);
    m_data->changed();
    return child;
}

// ---------------------------------------------------------------------------------------------
// XmlNode: XPath and serialisation

XmlNodeList XmlNode::xpath(const QString &expression) const
{
    XmlNodeList list;
    if (!m_node)
        return list;
    XPathEvaluation eval(*m_data, m_node, expression);
    xmlXPathObjectPtr result = eval.result();
    // An expression such as count(a) yields a number and is refused here; xpathString can read it.
    if (result->type != XPATH_NODESET)
        throw XmlException(QStringLiteral("The XPath \"%1\" does not select nodes").arg(expression));
    // The list holds bare node pointers, so it keeps the document's data with them. The result
    // object is freed when eval goes out of scope, but the nodes belong to the tree.
    list.m_data = m_data;
    if (xmlNodeSetPtr set = result->nodesetval) {
        list.m_nodes.reserve(size_t(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr node = set->nodeTab[i];
            // Namespace nodes in a result are copies that die with the result object.
            if (node && node->type != XML_NAMESPACE_DECL)
                list.m_nodes.push_back(node);
        }
    }
    return list;
}

XmlNodeList XmlNode::childElements(const char *name) const
{
    XmlNodeList list;
    if (!holdsChildren(m_node) || !name)
        return list;
    list.m_data = m_data;
    for (xmlNodePtr child = m_node->children; child; child = child->next) {
        // Only direct children without a namespace match; an element under a default namespace is
        // passed over even if its name is the same. The comparison needs no XPath evaluation and
        // no QString.
        if (child->type == XML_ELEMENT_NODE && !child->ns && child->name
            && strcmp(chars(child->name), name) == 0)
            list.m_nodes.push_back(child);
    }
    return list;
}

QString XmlNode::xpathString(const QString &expression) const
{
    if (!m_node)
        return {};
    XPathEvaluation eval(*m_data, m_node, expression);
    // Casts any kind of result: a count of three gives "3", and a node set gives the text of its
    // first node in document order, or an empty string when it holds none.
    return takeXml(xmlXPathCastToString(eval.result()));
}

QByteArray XmlNode::toUtf8(const XmlWriteOptions &options) const
{
    QByteArray out;
    if (!m_node)
        return out;
    // A whole document unformatted, the form every store and file keeps, is written by the
    // toolkit's own writer, byte for byte as libxml2 writes it and about three times as fast.
    // Written back, a parsed document takes about the size it was read from (a little more for
    // references it writes out), made room for at once.
    const qsizetype expected = m_data && m_data->parsedSize > 0 ? m_data->parsedSize + m_data->parsedSize / 64 + 256 : 0;
    // The size estimate is 6756 for 6400 parsed bytes (6400 + 100 + 256), and 0 when parsedSize is
    // 0. Indented output, single nodes, and documents for which the function returns false go
    // through libxml2 below.
    if (!options.indent && m_node->type == XML_DOCUMENT_NODE
        && detail::appendPlainDocument(out, m_node->doc, options.declaration, options.expandEmptyElements, expected)) {
        // For 1000 bytes written, the spare room is given back once the capacity exceeds 6096. The
        // fixed 4096 spares small documents a reallocation.
        if (out.capacity() > 2 * out.size() + 4096) // a tree edited much smaller since
            out.squeeze();
        return out;
    }
    int flags = 0;
    if (options.indent)
        flags |= XML_SAVE_FORMAT;
    if (!options.declaration)
        flags |= XML_SAVE_NO_DECL;
    if (options.expandEmptyElements)
        flags |= XML_SAVE_NO_EMPTY;
    xmlSaveCtxtPtr ctxt = xmlSaveToIO(writeToByteArray, closeNothing, &out, "UTF-8", flags);
    if (!ctxt)
        throw XmlException(QStringLiteral("The XML could not be written."));
    const long written = isDocumentType(m_node->type) ? xmlSaveDoc(ctxt, m_node->doc)
                                                      : xmlSaveTree(ctxt, m_node);
    // Closing flushes what libxml2 still buffers into out and frees the context, so it comes
    // before the error test and before out is returned.
    xmlSaveClose(ctxt);
    if (written < 0)
        throw XmlException(QStringLiteral("The XML could not be written."));
    return out;
}

QString XmlNode::toString(const XmlWriteOptions &options) const
{
    return QString::fromUtf8(toUtf8(options));
}

// ---------------------------------------------------------------------------------------------
// XmlNodeList

XmlNode XmlNodeList::item(int index) const
{
    // An index outside the list gives a null node, as child() does.
    if (index < 0 || index >= size())
        return {};
    return XmlNode(m_data, m_nodes[size_t(index)]);
}

// ---------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument()
{
    // Must come before the first libxml2 call. The other constructors reach libxml2 through
    // XmlDocumentData::parse instead.
    detail::ensureXmlLibraries();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    if (!doc)
        throw XmlException(QStringLiteral("Out of memory for a new XML document."));
    adopt(std::make_shared<XmlDocumentData>(doc));
}

XmlDocument::XmlDocument(const QString &text, XmlWhitespace whitespace) : m_whitespace(whitespace)
{
    load(text);
}

XmlDocument::XmlDocument(const QByteArray &bytes, XmlWhitespace whitespace) : m_whitespace(whitespace)
{
    load(bytes);
}

XmlDocument::XmlDocument(const char *utf8, XmlWhitespace whitespace) : m_whitespace(whitespace)
{
    load(QString::fromUtf8(utf8));
}

XmlDocument::XmlDocument(std::shared_ptr<XmlDocumentData> data)
{
    adopt(std::move(data));
}

void XmlDocument::adopt(std::shared_ptr<XmlDocumentData> data)
{
    // The node of a document handle is the document itself, so the XmlNode methods work on it. doc
    // is read first because the move on the next line empties data.
    m_node = reinterpret_cast<xmlNodePtr>(data->doc);
    m_data = std::move(data);
}

void XmlDocument::load(const QString &text)
{
    // A BOM that survived decoding is not part of the XML.
    const QStringView view = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    loadUtf8(view.toUtf8());
}

void XmlDocument::loadUtf8(const QByteArray &utf8)
{
    static constexpr QByteArrayView bom("\xEF\xBB\xBF");
    // A byte order mark is stepped over by a start offset of 3 instead of being cut from the
    // array. parse runs before adopt, so if it throws, this object keeps the tree it had. Node
    // lists taken earlier hold their own share of the old data.
    adopt(XmlDocumentData::parse(detail::XmlBytes(utf8, utf8.startsWith(bom) ? bom.size() : 0), false, m_whitespace));
}

void XmlDocument::load(const QByteArray &bytes)
{
    adopt(XmlDocumentData::parse(detail::XmlBytes(bytes), true, m_whitespace));
}

qsizetype XmlDocument::parsedBytes() const
{
    return m_data ? m_data->parsedSize : 0;
}

XmlNode XmlDocument::documentElement() const
{
    return m_data ? wrap(xmlDocGetRootElement(m_data->doc)) : XmlNode();
}

XmlNode XmlDocument::createElement(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // A name with a colon passes, as XML names may contain one. The element is then created with
    // the whole text as its name and no namespace attached.
    if (utf8.isEmpty() || xmlValidateName(xml(utf8), 0) != 0)
        throw changeError("createElement", QStringLiteral("\"%1\" is not an XML name").arg(name));
    xmlNodePtr node = xmlNewDocNode(m_data->doc, nullptr, xml(utf8), nullptr);
    if (!node)
        throw XmlException(QStringLiteral("Out of memory for an XML element."));
    // Until insertBefore links it, the new node belongs to the document's floating list; without
    // this entry nothing would own it.
    m_data->addFloating(node);
    return wrap(node);
}

XmlNode XmlDocument::createTextNode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The text is taken literally: "&" and "<" are stored as they are and escaped when the
    // document is written.
    xmlNodePtr node = xmlNewDocTextLen(m_data->doc, xml(utf8), int(utf8.size()));
    if (!node)
        throw XmlException(QStringLiteral("Out of memory for an XML text node."));
    m_data->addFloating(node);
    return wrap(node);
}

XmlNode XmlDocument::createCDATASection(const QString &text)
{
    // A "]]>" inside is written as two adjacent sections by the serialiser; the text reads
    // back the same.
    const QByteArray utf8 = text.toUtf8();
    xmlNodePtr node = xmlNewCDataBlock(m_data->doc, xml(utf8), int(utf8.size()));
    if (!node)
        throw XmlException(QStringLiteral("Out of memory for an XML CDATA section."));
    m_data->addFloating(node);
    return wrap(node);
}

XmlNode XmlDocument::createComment(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains("--") || utf8.endsWith('-'))
        throw changeError("createComment", QStringLiteral("a comment cannot hold \"--\" or end with \"-\""));
    xmlNodePtr node = xmlNewDocComment(m_data->doc, xml(utf8));
    if (!node)
        throw XmlException(QStringLiteral("Out of memory for an XML comment."));
    m_data->addFloating(node);
    return wrap(node);
}

XmlNode XmlDocument::importNode(const XmlNode &node, bool deep)
{
    node.requireNode("importNode");
    xmlNodePtr source = node.m_node;
    if (isDocumentType(source->type)) {
        // A document node cannot be a child, so its root element stands in for it; comments beside
        // the root are not copied.
        source = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(source));
        if (!source)
            throw changeError("importNode", QStringLiteral("the document has no root element"));
    }
    if (!(source->type == XML_ELEMENT_NODE || isTextLike(source)))
        throw changeError("importNode", QStringLiteral("%1 cannot be imported").arg(QLatin1String(kindName(source))));
    // 1: the node and all below it; 2: an element with its attributes and namespaces only.
    xmlNodePtr copy = xmlDocCopyNode(source, m_data->doc, deep ? 1 : 2);
    if (!copy)
        throw XmlException(QStringLiteral("The XML node could not be copied."));
    // The copy belongs to this document and is not in its tree yet; the source stays untouched.
    // Importing from the same document works too and gives a second, separate node.
    m_data->addFloating(copy);
    return wrap(copy);
}

QString xmlSafeText(const QString &text)
{
    // Tests one UTF-16 unit against the characters XML 1.0 allows: below 0x20 only tab, line feed
    // and carriage return. Surrogates fail here because the loops below take valid pairs out
    // first, so one that reaches the test stands alone.
    const auto allowed = [](char32_t c) {
        if (c < 0x20)
            return c == 0x09 || c == 0x0A || c == 0x0D;
        return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
    };
    // Most texts hold nothing to drop: answer them without a copy.
    bool clean = true;
    for (qsizetype i = 0; i < text.size() && clean; ++i) {
        const QChar c = text.at(i);
        // A valid pair encodes a character above 0xFFFF, all of which XML allows, so its second
        // half is skipped untested.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            clean = allowed(c.unicode());
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    // Copies what passes and drops the rest without a replacement: "a", U+0001, "b" becomes "ab".
    // Pairs are kept whole by the same test as in the first loop; the two must agree.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (allowed(c.unicode())) {
            out += c;
        }
    }
    return out;
}

} // namespace toolkit
