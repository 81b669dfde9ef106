// Perform Script: the script (by name, from a file, or by calculation) and its parameter.
#include "steps/QBScriptStepRenderer.h"

// Gathers everything first and draws afterwards, so the order of the child elements does not
// matter. A Calculated child wins over a Script child even when it yields no text, and the error
// word appears only when there is neither a Calculated child nor a script name.
void QBScriptStepRenderer::ss001_PerformScript16()
{
    bool calculated = false;
    QString calculatedName;
    QString scriptName;
    QString fileName;
    QString parameter;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Calculated"))) {
            calculated = true;
            if (const std::optional<QString> value = grandChildValue(child))
                calculatedName = *value;
        } else if (isNamed(child, QLatin1StringView("Script"))) {
            scriptName = child.attribute(QStringLiteral("name"));
        } else if (isNamed(child, QLatin1StringView("FileReference"))) {
            fileName = child.attribute(QStringLiteral("name"));
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                parameter = *value;
        }
    });

    beginLine(cScriptFlow);
    if (calculated) {
        addRun(calculatedName, cCalculation, calcMaxChar);
    } else if (!scriptName.isEmpty()) {
        addRun(u'"' + scriptName + u'"');
        // A file name counts only beside a named script: script "Print" with file "Reports" gives
        // "Print", the from-file word, then "Reports".
        if (!fileName.isEmpty())
            addRun(GetDBEngineString(137) + u'"' + fileName + u'"'); // " from file: "
    } else {
        addRun(GetDBEngineString(136), cError); // <unknown>
        setContainsError();
    }
    // The parameter label is drawn even when the step has no parameter; its value is then blank.
    addRun(QStringLiteral(" ; ") + GetDBEngineString(1550) + QStringLiteral(" : ")); // Parameter
    addRun(parameter, cCalculation, calcMaxChar);
    addRun(QStringLiteral(" ]"));
}
