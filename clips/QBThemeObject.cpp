/*
 * Reads one theme element into three strings and a picture. Construction fills them through
 * refresh, and the getters go back to the XML while their value is still empty. The picture and
 * the strings are read from separate copies and catch XML errors separately, so a failed picture
 * does not stop the strings from being read.
 */
#include "clips/QBThemeObject.h"

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

QBThemeObject::QBThemeObject(const XmlNode &node_)
    : QBClipObject(node_)
{
    refresh();
}

void QBThemeObject::refresh()
{
    // clipInfo is copied from mname, so it has to come after refreshStrings.
    refreshPreview();
    refreshStrings();
    clipInfo = mname;
}

void QBThemeObject::refreshStrings()
{
    if (node.isNull() || node.childCount() == 0)
        return;
    try {
        const std::optional<XmlDocument> copy = xml();
        const XmlNode theme = copy->xpath(QStringLiteral("//Theme")).first();
        if (theme.isNull())
            return;
        mname = theme.attribute(QStringLiteral("name"));
        minternalName = theme.attribute(QStringLiteral("internalName"));
        mplatform = theme.attribute(QStringLiteral("platform"));
    } catch (const XmlException &) {
    }
}

void QBThemeObject::refreshPreview()
{
    if (node.isNull() || node.childCount() == 0)
        return;
    try {
        const std::optional<XmlDocument> copy = xml();
        const XmlNode image = copy->xpath(QStringLiteral("//previewImage[@imageType='.png']")).first();
        // No such element, or one without content: the theme has no preview.
        const XmlNode text = image.firstChild();
        // Leaving here keeps mPreview as it was, so a picture given through setPreview outlasts a
        // refresh.
        if (text.isNull())
            return;
        mPreview = MakePictureFromBase64String(text.value());
    } catch (const XmlException &) {
    }
}

QString QBThemeObject::name()
{
    if (mname.isEmpty())
        refresh();
    return mname;
}

QString QBThemeObject::internalName()
{
    if (minternalName.isEmpty())
        refresh();
    return minternalName;
}

QString QBThemeObject::platform()
{
    // The strings alone are enough here; a full refresh would decode the picture again.
    if (mplatform.isEmpty())
        refreshStrings();
    return mplatform;
}

QImage QBThemeObject::preview()
{
    if (mPreview.isNull() || mPreview.height() == 0)
        refresh();
    return mPreview;
}

std::optional<XmlDocument> QBThemeObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
