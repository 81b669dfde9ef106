#include "platform/PackageSystemUpdater.h"

#include "platform/UserDefaultsStore.h"
#include "toolkit/MessageBoxService.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

namespace platform {

void PackageSystemUpdater::check()
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    (void)UserDefaultsStore::write(UserDefaultsStore::applicationDomain(), kLastCheckKey, QStringLiteral("-date"), now);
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
    // Writing the defaults file waits for the disk (its lock file and the file itself are synced),
    // on a loaded disk longer than the whole start takes, and nobody waits for a background
    // check: the write runs on a worker of the global pool, which the application waits for as
    // its event loop ends. Other writers of the file wait for its lock meanwhile. The feed is
    // reported from the event loop once the time is written.
    if (!m_waitsAtQuit) {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, &m_context,
                             [] { QThreadPool::globalInstance()->waitForDone(); });
            m_waitsAtQuit = true;
        }
    }
    const QString file = UserDefaultsStore::domainFile(UserDefaultsStore::applicationDomain());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QThreadPool::globalInstance()->start([this, file, now] {
        (void)UserDefaultsStore::writeFile(file, kLastCheckKey, QStringLiteral("-date"), now);
        QMetaObject::invokeMethod(&m_context, [this] { raiseFinishedLoadingAppcast(Appcast{}); }, Qt::QueuedConnection);
    });
}

QDateTime PackageSystemUpdater::lastUpdateCheckDate()
{
    const std::optional<QString> stored = UserDefaultsStore::read(UserDefaultsStore::applicationDomain(), kLastCheckKey);
    if (!stored)
        return {};
    QDateTime when = QDateTime::fromString(*stored, QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    when.setTimeZone(QTimeZone::utc());
    return when;
}

} // namespace platform
