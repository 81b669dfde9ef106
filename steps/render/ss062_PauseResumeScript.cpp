// Pause/Resume Script: Indefinitely, or the duration calculation.
#include "steps/QBScriptStepRenderer.h"

// Only the PauseTime value "Indefinitely", in any letter case, selects the unlimited pause. Any
// other value, or no PauseTime at all, falls through to the duration.
void QBScriptStepRenderer::ss062_PauseResumeScript()
{
    bool indefinitely = false;
    QString duration;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("PauseTime"))) {
            if (child.attribute(QStringLiteral("value")).compare(QLatin1String("Indefinitely"), Qt::CaseInsensitive) == 0)
                indefinitely = true;
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                duration = *value;
        }
    });

    beginLine(cScriptFlow);
    // An indefinite pause hides a duration the step still carries: with "Indefinitely" and a
    // calculation of 5, the 5 is not drawn.
    if (indefinitely) {
        addRun(GetDBEngineString(153)); // Indefinitely
    } else {
        addRun(GetDBEngineString(152)); // "Duration (seconds): ", with its own separator
        addRun(duration, cCalculation, calcMaxChar);
    }
    addRun(QStringLiteral(" ]"));
}
