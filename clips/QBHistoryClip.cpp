#include "clips/QBHistoryClip.h"

#include "clips/ClipStoreInterface.h"

QBHistoryClip::QBHistoryClip() = default;

QString QBHistoryClip::getClipName() const
{
    return clipName.isEmpty() ? clipTypeName() : clipName;
}

QString QBHistoryClip::getRef() const
{
    return QString::number(id);
}

bool QBHistoryClip::saveClip(bool)
{
    if (!updateClip(true))
        return false;
    // A stored row gets the plain text of the XML it is given (an edit's analysis may still be
    // running), and so does a new row of a changed clip (the shown clip dropped on a folder); a
    // new clip's text is the recorder's to store once its analysis ends.
    if (id != 0 || summaryIsBehind())
        finishAnalysis();
    const qint64 saved = ClipStoreInterface::instance().saveHistoryClip(*this, false);
    if (saved == 0)
        return false;
    id = saved;
    return true;
}

bool QBHistoryClip::saveMetaDataClip()
{
    if (id == 0)
        return false; // a clip without a row has no metadata to rewrite
    const qint64 saved = ClipStoreInterface::instance().saveHistoryClip(*this, true);
    if (saved == 0)
        return false;
    id = saved;
    return true;
}

void QBHistoryClip::setClipName(const QString &value)
{
    clipName = value;
    if (!saveMetaDataClip())
        setIsDirty(true);
}
