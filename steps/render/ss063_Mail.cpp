// Send Mail: how the mail is sent (SMTP server or the mail client) and the dialog option.
#include "steps/QBScriptStepRenderer.h"

namespace {

// FileMaker's word for sending through the user's mail client, the option beside "Send via
// SMTP Server" (179).
constexpr qint64 kSendViaEmailClient = 180;

} // namespace

void QBScriptStepRenderer::ss063_Mail()
{
    bool noInteract = false;
    bool viaSmtp = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("SendViaSMTP"))) {
            if (stateIsTrue(child))
                viaSmtp = true;
        }
    });

    beginLine();
    if (viaSmtp) {
        // Mail through an SMTP server never shows a dialog, whatever NoInteract says.
        addRun(GetDBEngineString(179));                         // Send via SMTP Server
        addRun(QStringLiteral(" ; ") + GetDBEngineString(132)); // No dialog
    } else {
        addRun(GetDBEngineString(kSendViaEmailClient));
        addRun(QStringLiteral(" ; ") + GetDBEngineString(1547) + QStringLiteral(": ")); // With dialog
        addRun(onOffWord(!noInteract));
    }
    addRun(QStringLiteral(" ]"));
}
