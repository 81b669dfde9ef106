// The step renderer's world of the benchmarks (see BenchSupport.h), in a file of its own: the
// recorder's road program links it without the rest of the benchmarks' helpers, whose editor
// fields and benchmark library it has no use for.
#include "StepWorld.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "steps/QBScriptStepRenderer.h"
#include "strings/QBXLAT.h"

#include <memory>

void ensureStepWorld()
{
    static std::unique_ptr<BenchHome> home;
    if (home)
        return;
    home = std::make_unique<BenchHome>();
    if (!QBXLAT::QBXLATInstance() || !Prefs::prefsInitialized())
        home->useAsDataHome();
    setUpStepWorld();
}

void setUpStepWorld()
{
    if (!QBXLAT::QBXLATInstance()) {
        QBXLAT::setLanguageSource([] { return QStringLiteral("en"); });
        QBXLAT::initialize();
    }
    if (!Prefs::prefsInitialized())
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    QBScriptStepRenderer::install();
}
