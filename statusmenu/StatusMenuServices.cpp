#include "statusmenu/StatusMenuServices.h"

#include "app/QBApplication.h"
#include "statusmenu/QBStatusMenu.h"

namespace StatusMenuServices {

void install(AppServices &services)
{
    services.newStatusMenu = []() -> std::shared_ptr<AppServices::StatusMenu> {
        // The services the application holds from now on (the ones given here were moved there).
        auto *app = dynamic_cast<QBApplication *>(toolkit::Application::instance());
        return std::make_shared<QBStatusMenu>(app ? &app->services() : nullptr);
    };
}

} // namespace StatusMenuServices
