// Go to Record/Request/Page: first, last, previous or next with Exit after last, or a record
// by calculation with the dialog option.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss016_GotoRecord()
{
    QString location;
    bool exitAfterLast = false;
    bool noInteract = false;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("Exit"))) {
            if (stateIsTrue(child))
                exitAfterLast = true;
        } else if (isNamed(child, QLatin1StringView("RowPageLocation"))) {
            location = child.attribute(QStringLiteral("value"));
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });
    const auto is = [&](const char *value) { return location.compare(QLatin1String(value), Qt::CaseInsensitive) == 0; };

    beginLine(cBlack);
    if (is("First")) {
        addRun(GetDBEngineString(362));
    } else if (is("Last")) {
        addRun(GetDBEngineString(363));
    } else if (is("Previous") || is("Next")) {
        const qint64 word = is("Previous") ? 364 : 365;
        addRun(GetDBEngineString(word) + QStringLiteral(" ; ") + GetDBEngineString(156) + QStringLiteral(" : "));
        addRun(onOffWord(exitAfterLast));
    } else if (is("ByCalculation")) {
        addDialogOption(noInteract);
        addRun(QStringLiteral(" ; "));
        addRun(calculation, cCalculation, calcMaxChar);
    }
    // This line's text ends with a blank after the bracket; its preview does not.
    appendText(QStringLiteral(" ] "));
    previewAddString(QStringLiteral(" ]"), cBlack, 0);
}
