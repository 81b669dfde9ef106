/*
 * Answers update checks without looking anywhere: both public checks go through check(), which
 * stores the current UTC time and queues an empty result, and lastUpdateCheckDate() reads the
 * stored time back.
 */
#include "platform/PackageSystemUpdater.h"

#include "platform/UserDefaultsStore.h"
#include "toolkit/MessageBoxService.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QTimer>

namespace platform {

void PackageSystemUpdater::check()
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    (void)UserDefaultsStore::write(UserDefaultsStore::applicationDomain(), kLastCheckKey, QStringLiteral("-date"), now);
    // A zero timer fires only once control is back in the event loop, so check() returns before
    // the result is raised.
    QTimer::singleShot(0, &m_context, [this] { raiseFinishedLoadingAppcast(Appcast{}); });
}

void PackageSystemUpdater::checkForUpdates()
{
    check();
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Note;
    request.message = QStringLiteral("%1 is updated by your system.").arg(QCoreApplication::applicationName());
    request.explanation = QStringLiteral("New versions come with your system's software updates.");
    toolkit::MessageBoxService::instance().show(request);
}

void PackageSystemUpdater::checkForUpdatesInBackground()
{
    // The time is written as every default is, on the disk thread: nobody waits for a background
    // check, nor for the disk.
    check();
}

QDateTime PackageSystemUpdater::lastUpdateCheckDate()
{
    const std::optional<QString> stored = UserDefaultsStore::read(UserDefaultsStore::applicationDomain(), kLastCheckKey);
    if (!stored)
        return {};
    QDateTime when = QDateTime::fromString(*stored, QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    // The +0000 in the format is matched as plain text and sets no zone. setTimeZone keeps the
    // clock reading and marks it as UTC: 10:00 stays 10:00.
    when.setTimeZone(QTimeZone::utc());
    return when;
}

} // namespace platform
