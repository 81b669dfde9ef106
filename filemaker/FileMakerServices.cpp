/*
 * Fills the start-up hooks with calls into the FileMaker model and installs its implementations
 * behind the automation, clipboard and string interfaces. The hooks are only stored here; their
 * calls run when the start-up invokes them.
 */
#include "filemaker/FileMakerServices.h"

#include "app/AppServices.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerAutomationService.h"
#include "filemaker/FileMakerModelLink.h"
#include "filemaker/VEX.h"
#include "filemaker/vexDB.h"
#include "strings/QBXLAT.h"

namespace FileMakerServices {

void install(AppServices &services)
{
    services.vexIniProperties = [] { VEX::vexIniProperties(); };
    services.vexInitialiseCache = [] { vexDB::vexInitialiseCache(); };
    services.vexInitWorkSpace = [] { VEX::vexInitWorkSpace(); };
    services.listenForQuillboxHelper = [] { return VEX::listenForQuillboxHelper(); };
    FileMakerAutomation::install(std::make_shared<FileMakerAutomationService>());
    // The instance is looked up when the hook runs, so the service has to be installed by then.
    services.activateAllFileMakers = [] { FileMakerAutomation::instance().ActivateAllFileMakers(); };
    FileMakerLink::install(std::make_shared<FileMakerModelLink>());
    // No current FileMaker gives nullopt, which stays distinct from a language that is merely
    // empty.
    QBXLAT::setCurrentAppLanguageSource([]() -> std::optional<QString> {
        const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
        return current ? std::optional<QString>(current->language) : std::nullopt;
    });
}

} // namespace FileMakerServices
