// Perform AppleScript: the script text between double quotes, or the calculation.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss067_AppleScript()
{
    bool textContent = false;
    QString scriptText;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("ContentType"))) {
            if (child.attribute(QStringLiteral("value")).compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
                textContent = true;
        } else if (isNamed(child, QLatin1StringView("Text"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                scriptText = *value;
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });

    beginLine();
    if (textContent) {
        if (!scriptText.isEmpty()) {
            // The quotes are runs of their own, so the closing one still shows after a cut.
            addRun(QStringLiteral("\""), cCalculation);
            addRun(scriptText, cCalculation, calcMaxChar);
            addRun(QStringLiteral("\""), cCalculation);
        }
    } else if (!calculation.isEmpty()) {
        addRun(calculation, cCalculation, calcMaxChar);
    }
    addRun(QStringLiteral(" ]"));
}
