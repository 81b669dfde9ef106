#include "clips/QBSnippetsClip.h"

#include "clips/ClipStoreInterface.h"

QBSnippetsClip::QBSnippetsClip() = default;

QString QBSnippetsClip::getClipName() const
{
    return SnippetsName;
}

QString QBSnippetsClip::getRef() const
{
    return QString::number(id);
}

bool QBSnippetsClip::saveClip(bool)
{
    if (!updateClip(true))
        return false;
    // A stored row gets the plain text of the XML it is given (an edit's analysis may still be
    // running), and so does a new row of a changed clip (the shown clip dropped on a folder); a
    // new clip's text is the recorder's to store once its analysis ends.
    if (id != 0 || summaryIsBehind())
        finishAnalysis();
    const qint64 saved = ClipStoreInterface::instance().saveSnippetsClip(*this, false);
    if (saved == 0)
        return false;
    id = saved;
    return true;
}

bool QBSnippetsClip::saveMetaDataClip()
{
    if (id == 0)
        return false;
    const qint64 saved = ClipStoreInterface::instance().saveSnippetsClip(*this, true);
    if (saved == 0)
        return false;
    id = saved;
    return true;
}

void QBSnippetsClip::setClipName(const QString &value)
{
    SnippetsName = value;
    if (!saveMetaDataClip())
        setIsDirty(true);
}
