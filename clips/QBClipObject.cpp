#include "clips/QBClipObject.h"

#include "clips/QBClip.h"
#include "clips/QBCustomFunctionObject.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBScriptDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "clips/QBThemeObject.h"
#include "clips/QBValueListObject.h"
#include "toolkit/Text.h"
#include "toolkit/Thread.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

QBClipObject::QBClipObject(const XmlNode &node_)
    : node(node_)
{
}

QBClipObject::~QBClipObject() = default;

std::optional<XmlDocument> QBClipObject::xml() const
{
    if (node.isNull())
        return std::nullopt;
    // A deep clone rather than a serialise-and-parse round trip: it keeps every node as the
    // clip holds it, whitespace text included, so readers that count child nodes see what the
    // clip's own document has.
    XmlDocument copy;
    copy.appendChild(copy.importNode(node, true));
    return copy;
}

QImage QBClipObject::MakePictureFromBase64String(const QString &base64) const
{
    // Decoded in memory: no fixed temporary file that two decodings could share.
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A damaged or hostile picture must not allocate without bound: refuse what the clip
    // itself refuses.
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > QBClip::kMaxPictureSide || size.height() > QBClip::kMaxPictureSide))
        return {};
    reader.setAllocationLimit(QBClip::kMaxPictureMB);
    return reader.read();
}

void QBClipObject::refresh()
{
}

void QBClipObject::setDirty()
{
    if (const std::shared_ptr<QBClip> owner = clip.lock())
        owner->setDirty();
}

XmlNode QBClipObject::getNodeWithName(const QString &name)
{
    if (node.isNull() || name.isEmpty())
        return {};
    return getNodeWithName(node, name);
}

XmlNode QBClipObject::getNodeWithName(const XmlNode &parent, const QString &name)
{
    if (parent.isNull() || name.isEmpty())
        return {};
    try {
        // The bound is read again at every step, as the tree may be changed by the caller
        // between two calls; child(i) walks in linear time overall.
        for (int i = 0; i < parent.childCount(); ++i) {
            const XmlNode child = parent.child(i);
            if (sameText(child.name(), name))
                return child;
        }
        XmlDocument document = parent.ownerDocument();
        return XmlNode(parent).appendChild(document.createElement(name));
    } catch (const XmlException &) {
        return {};
    }
}

bool QBClipObject::sameText(const QString &a, const QString &b)
{
    return toolkit::sameText(a, b);
}

bool QBClipObject::isTrue(const QString &word)
{
    return word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

QString QBClipObject::trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<XmlDocument> QBClipObject::snippetDocument(const QBClipObjectList &objects)
{
    if (objects.isEmpty())
        return std::nullopt;
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(QStringLiteral("fmxmlsnippet")));
    root.setAttribute(QStringLiteral("type"), QStringLiteral("FMObjectList"));
    for (const QBClipObjectPtr &object : objects) {
        if (!object)
            continue;
        const std::optional<XmlDocument> copy = object->xml();
        if (!copy)
            continue;
        root.appendChild(document.importNode(copy->documentElement(), true));
        toolkit::Thread::yield();
    }
    return document;
}

std::optional<XmlDocument> QBClipObject::getAsClipBoard(const QBClipObjectList &objects)
{
    if (objects.isEmpty())
        return std::nullopt;
    const QBClipObject *first = objects.first().get();
    if (!first)
        return std::nullopt;
    // The order of the tests decides for an object that is of several listed classes.
    if (dynamic_cast<const QBThemeObject *>(first))
        return QBThemeObject::getAsClipBoard(objects);
    if (dynamic_cast<const QBValueListObject *>(first))
        return QBValueListObject::getAsClipBoard(objects);
    if (dynamic_cast<const QBCustomFunctionObject *>(first))
        return QBCustomFunctionObject::getAsClipBoard(objects);
    if (dynamic_cast<const QBFieldDefinitionObject *>(first))
        return QBFieldDefinitionObject::getAsClipBoard(objects);
    if (dynamic_cast<const QBTableDefinitionObject *>(first))
        return QBTableDefinitionObject::getAsClipBoard(objects);
    if (dynamic_cast<const QBScriptStepsObject *>(first))
        return snippetDocument(objects); // the step object's own form is this same document
    if (dynamic_cast<const QBScriptDefinitionObject *>(first))
        return QBScriptDefinitionObject::getAsClipBoard(objects);
    return std::nullopt;
}

std::shared_ptr<QBClip> QBClipObject::getAsClip(const QBClipObjectList &objects)
{
    if (objects.isEmpty())
        return nullptr;
    const std::optional<XmlDocument> document = getAsClipBoard(objects);
    if (!document)
        return nullptr;
    auto newClip = std::make_shared<QBClip>();
    // The clip works out its type from the document; its answer does not matter here.
    (void)newClip->setClipboard(*document, true);
    return newClip;
}
