#include "clips/QBScriptDefinitionObject.h"

#include "clips/QBScriptStepsObject.h"

#include <QRegularExpression>
#include <cmath>

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

namespace {

// The longest leading decimal number of the text, cut toward zero; 0 when there is none.
qint64 leadingInteger(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = std::trunc(match.captured(0).trimmed().toDouble());
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return qint64(value);
}

} // namespace

QBScriptDefinitionObject::QBScriptDefinitionObject(const XmlNode &node_, qint64 parentID)
    : QBClipObject(node_)
{
    refresh();
    parentScriptID = parentID;
}

void QBScriptDefinitionObject::refresh()
{
    if (node.isNull())
        return;
    try {
        // Read from the clip's own element: a copy of it would copy every step of the script
        // (as large as the clip's whole tree for a clip of one long script) for five attributes.
        mname = node.attribute(QStringLiteral("name"));
        mscriptID = leadingInteger(node.attribute(QStringLiteral("id")));
        if (mname == QLatin1String("-"))
            mtype = ScriptType::Separator;
        else if (sameText(node.name(), QStringLiteral("Group")))
            mtype = ScriptType::Group;
        else
            mtype = ScriptType::Script;
        mincludeInMenu = isTrue(node.attribute(QStringLiteral("includeInMenu")));
        mgroupCollapsed = mtype == ScriptType::Group && isTrue(node.attribute(QStringLiteral("groupCollapsed")));
        mrunFullAccess = mtype == ScriptType::Script && isTrue(node.attribute(QStringLiteral("runFullAccess")));
        if (mtype == ScriptType::Script) {
            scriptsteps.clear();
            for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
                scriptsteps.append(std::make_shared<QBScriptStepsObject>(child));
        }
    } catch (const XmlException &) {
        // What was read before the error stays.
    }
}

void QBScriptDefinitionObject::write()
{
    // Also an element without child nodes (a separator, an empty script) is written: refresh
    // reads such elements, so a rename must reach them too.
    if (node.isNull())
        return;
    try {
        node.setAttribute(QStringLiteral("name"), mname);
        if (mtype == ScriptType::Group)
            node.setAttribute(QStringLiteral("groupCollapsed"), trueFalse(mgroupCollapsed));
        if (mtype == ScriptType::Script)
            node.setAttribute(QStringLiteral("runFullAccess"), trueFalse(mrunFullAccess));
        node.setAttribute(QStringLiteral("includeInMenu"), trueFalse(mincludeInMenu));
    } catch (const XmlException &) {
    }
}

QString QBScriptDefinitionObject::name()
{
    if (mname.isEmpty())
        refresh();
    return mname;
}

void QBScriptDefinitionObject::setName(const QString &value)
{
    changeText(mname, value, [this] { write(); });
}

qint64 QBScriptDefinitionObject::scriptID()
{
    if (mscriptID == -1)
        refresh();
    return mscriptID;
}

void QBScriptDefinitionObject::setGroupCollapsed(bool value)
{
    if (mtype != ScriptType::Group)
        return;
    change(mgroupCollapsed, value, [this] { write(); });
}

void QBScriptDefinitionObject::setRunFullAccess(bool value)
{
    if (mtype != ScriptType::Script)
        return;
    change(mrunFullAccess, value, [this] { write(); });
}

void QBScriptDefinitionObject::setIncludeInMenu(bool value)
{
    change(mincludeInMenu, value, [this] { write(); });
}

std::optional<XmlDocument> QBScriptDefinitionObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
