/*
 * Keeps one updater object in a static slot and routes the platform updater's two callbacks to it.
 * The public operations run Initialize first and then test su() for null, because Initialize can
 * return without having made the object. A feed that has been read travels through
 * Event_didFinishLoadingAppcast to the delegate given to SetHandlers, while a found update is only
 * logged.
 */
#include "macos/Sparkle.h"

#include "app/Debugger.h"
#include "app/QBMessaging.h"
#include "macos/UserDefaults.h"
#include "strings/LocStrings.h"

namespace {

std::unique_ptr<Sparkle> &instance()
{
    static std::unique_ptr<Sparkle> su;
    return su;
}

} // namespace

Sparkle::Sparkle(platform::SoftwareUpdater &updater)
    : m_updater(updater)
{
    m_updater.setFinishedLoadingAppcastHandler([this](const platform::Appcast &appcast) {
        Event_didFinishLoadingAppcast(appcast);
    });
    m_updater.setFoundValidUpdateHandler([this](const platform::AppcastItem &item) { Event_didFindValidUpdate(item); });
}

Sparkle *Sparkle::su()
{
    return instance().get();
}

void Sparkle::resetForTests()
{
    // Both handlers capture the Sparkle object, so they are emptied before reset destroys it;
    // otherwise a later platform event would call into freed memory.
    if (Sparkle *updater = su()) {
        updater->m_updater.setFinishedLoadingAppcastHandler({});
        updater->m_updater.setFoundValidUpdateHandler({});
    }
    instance().reset();
}

void Sparkle::Initialize()
{
    if (instance())
        return;
    QVariant checkAtStartup;
    // Only the success of the read counts: a stored false reads successfully and is left as it is.
    if (!UserDefaults::GetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("Boolean"), checkAtStartup))
        UserDefaults::SetUserDefault(QStringLiteral("SUCheckAtStartup"), QStringLiteral("-boolean"), true);
    platform::SoftwareUpdater &updater = platform::SoftwareUpdater::instance();
    if (!updater.load()) {
        QBMessaging::QBMsgNotification(locGrowlStrings::kErrorNotificationType.text(),
                                       QStringLiteral("The Sparkle Framework could not be found inside the application bundle!"),
                                       QString(), QStringLiteral("app"), QString());
        return;
    }
    // The constructor is private, so std::make_unique could not call it.
    instance().reset(new Sparkle(updater));
}

void Sparkle::Check()
{
    Initialize();
    if (Sparkle *updater = su())
        updater->m_updater.checkForUpdates();
}

void Sparkle::CheckInBackGround()
{
    Initialize();
    if (Sparkle *updater = su())
        updater->m_updater.checkForUpdatesInBackground();
}

QDateTime Sparkle::GetLastCheckDate()
{
    Initialize();
    Sparkle *updater = su();
    return updater ? updater->m_updater.lastUpdateCheckDate() : QDateTime();
}

void Sparkle::SetHandlers(finishedLoadingAppCastDelegate handler)
{
    Initialize();
    // Without an updater the handler is dropped, not kept for a later Initialize.
    if (Sparkle *updater = su())
        updater->FinishedLoadingAppCastHandler = std::move(handler);
}

void Sparkle::Event_didFindValidUpdate(const platform::AppcastItem &item)
{
    Debugger::LOG(QStringLiteral("didFindValidUpdate"));
    Debugger::LOG(QStringLiteral("Title: ") + item.Title);
    Debugger::LOG(QStringLiteral("Version: ") + item.DisplayVersionString);
    Debugger::LOG(QStringLiteral("DSASignature: ") + item.DSASignature);
}

void Sparkle::Event_didFinishLoadingAppcast(const platform::Appcast &appcast)
{
    // The delegate is copied before the call, so a handler that calls SetHandlers does not destroy
    // the function being run.
    if (const finishedLoadingAppCastDelegate handler = FinishedLoadingAppCastHandler)
        handler(appcast);
}
