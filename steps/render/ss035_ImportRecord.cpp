// Import Records: Verify SSL Certificates, the dialog option and Restore.
#include "steps/QBScriptStepRenderer.h"

// Collects three switches that start as false and are only ever turned on, then draws them in a
// fixed order whatever the order of the children.
void QBScriptStepRenderer::ss035_ImportRecord()
{
    bool verify = false;
    bool noInteract = false;
    bool restore = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                restore = true;
        } else if (isNamed(child, QLatin1StringView("VerifySSLCertificates"))) {
            if (stateIsTrue(child))
                verify = true;
        }
    });

    beginLine(cBlack);
    if (verify)
        addRun(GetDBEngineString(1566) + QStringLiteral(" ; ")); // Verify SSL Certificates
    // This part is drawn for every step, so the optional parts hang their separators on it: the
    // certificate word carries one behind, Restore one in front.
    addDialogOption(noInteract);
    if (restore)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(420)); // Restore
    addRun(QStringLiteral(" ]"));
}
