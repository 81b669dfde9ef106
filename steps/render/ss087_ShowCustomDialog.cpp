// Show Custom Dialog: the title and message calculations (the buttons are not part of the line).
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss087_ShowCustomDialog()
{
    QString title;
    QString message;
    forEachChild([&](const toolkit::XmlNode &child) {
        // Each holds its calculation one element down: <Title><Calculation>...</Calculation></Title>.
        if (isNamed(child, QLatin1StringView("Title"))) {
            if (const std::optional<QString> value = grandChildValue(child))
                title = *value;
        } else if (isNamed(child, QLatin1StringView("Message"))) {
            if (const std::optional<QString> value = grandChildValue(child))
                message = *value;
        }
    });

    beginLine();
    if (!title.isEmpty())
        addRun(title, cCalculation, calcMaxChar);
    if (!title.isEmpty() && !message.isEmpty())
        addRun(QStringLiteral(" ; "));
    if (!message.isEmpty())
        addRun(message, cCalculation, calcMaxChar);
    addRun(QStringLiteral(" ]"));
}
