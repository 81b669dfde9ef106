/*
 * Fills the slots of AppServices with capture-free lambdas that forward to the classes here, so
 * those calls happen only when the application invokes a slot. The hot-key maker is the exception:
 * it is set at once and for the whole process, not through the services object.
 */
#include "macos/MacosServices.h"

#include "app/AppServices.h"
#include "macos/AppleScriptHandler2.h"
#include "macos/CarbonHotKey.h"
#include "macos/FSEvents.h"
#include "macos/Sparkle.h"
#include "macos/UserDefaults.h"

namespace MacosServices {

void install(AppServices &services)
{
    services.getUserDefault = [](const QString &key, const QString &type, QVariant &value) {
        return UserDefaults::GetUserDefault(key, type, value);
    };
    services.sparkleInitialize = [] { Sparkle::Initialize(); };
    services.sparkleCheck = [] { Sparkle::Check(); };
    services.sparkleCheckInBackGround = [] { Sparkle::CheckInBackGround(); };
    services.handleAppleEvent = [](toolkit::AppleEvent &event, const QString &eventClass, const QString &eventID) {
        return AppleScriptHandler2::HandleAppleEvent(event, eventClass, eventID);
    };
    services.stopFolderWatching = [] { FSEvents::StopListening(); };
    // The status-bar menu's items register their shortcuts as this program's hot keys.
    CarbonHotKey::installStatusMenuMaker();
}

} // namespace MacosServices
