/*
 * Reports a clip that cannot be read, first in the log and then in a box. tellIfUnreadable tests
 * the clip, takes the reason from its textRefusal and the clip's log name from describe, and hands
 * both to tell.
 */
#include "clips/QBUnreadableClip.h"

#include "app/errorLog.h"
#include "clips/QBFileClip.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "toolkit/MessageBoxService.h"

namespace QBUnreadableClip {

QString message()
{
    return QStringLiteral("The clip cannot be read.");
}

void tell(const QString &message, const QString &detail, const QString &where)
{
    // The log keeps one line: what the box says, after the clip it is about.
    QString line = QStringLiteral("Not shown (%1): %2").arg(where, message);
    // Line breaks become spaces in a copy, since the box below still shows the detail with its
    // breaks.
    if (!detail.isEmpty())
        line += u' ' + QString(detail).replace(u'\n', u' ');
    errorLog::Log(errorLog::kLevelMessage, line);
    toolkit::MessageBoxService::showNotice(toolkit::MessageBoxIcon::Caution, message, detail);
}

bool tellIfUnreadable(const QBClip &clip)
{
    if (!clip.isUnreadable())
        return false;
    tell(message(), clip.textRefusal().text(), describe(clip));
    return true;
}

QString describe(const QBClip &clip)
{
    if (const auto *history = dynamic_cast<const QBHistoryClip *>(&clip))
        return QStringLiteral("history row %1").arg(history->id);
    if (const auto *snippet = dynamic_cast<const QBSnippetsClip *>(&clip))
        return QStringLiteral("snippet %1").arg(snippet->id);
    // A file clip whose file is null falls through to the general name.
    if (const auto *file = dynamic_cast<const QBFileClip *>(&clip); file && !file->theFile.isNull())
        return file->theFile.displayPath();
    return QStringLiteral("a clip");
}

} // namespace QBUnreadableClip
