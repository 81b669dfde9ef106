#include "clips/QBTableDefinitionObject.h"

#include "clips/QBFieldDefinitionObject.h"
#include "strings/FMStringsDictionary.h"

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

namespace {
constexpr qint64 kFieldsWord = 1132; // FileMaker's UI string "fields"
}

QBTableDefinitionObject::QBTableDefinitionObject(const XmlNode &node_)
    : QBClipObject(node_)
{
    refresh();
}

void QBTableDefinitionObject::refresh()
{
    if (node.isNull())
        return;
    try {
        // A table without fields (<BaseTable id="132" name="Settings"></BaseTable>) has its name
        // all the same.
        // Read from the clip's own element: a copy of it would copy every field of the table.
        mname = node.attribute(QStringLiteral("name"));
        fields.clear();
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
            fields.append(std::make_shared<QBFieldDefinitionObject>(child));
        clipInfo = mname + QStringLiteral(" ( ") + QString::number(fields.size()) + QLatin1Char(' ')
                   + FMStringsDictionary::GetString(kFieldsWord) + QStringLiteral(" )");
    } catch (const XmlException &) {
        // What was read before the error stays.
    }
}

void QBTableDefinitionObject::write()
{
    if (node.isNull())
        return;
    try {
        node.setAttribute(QStringLiteral("name"), mname);
    } catch (const XmlException &) {
    }
}

QString QBTableDefinitionObject::name()
{
    if (mname.isEmpty())
        refresh();
    return mname;
}

void QBTableDefinitionObject::setName(const QString &value)
{
    changeText(mname, value, [this] { write(); });
}

std::optional<XmlDocument> QBTableDefinitionObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
