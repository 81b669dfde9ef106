// Go to Portal Row: Select, then the row: first, last, previous or next (with Exit after
// last) or by calculation (with the dialog option).
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss099_GotoPortalRow()
{
    bool selectAll = false;
    bool exitAfterLast = false;
    bool noInteract = false;
    QString location;
    QString calculation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("SelectAll"))) {
            if (stateIsTrue(child))
                selectAll = true;
        } else if (isNamed(child, QLatin1StringView("Exit"))) {
            if (stateIsTrue(child))
                exitAfterLast = true;
        } else if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("RowPageLocation"))) {
            location = child.attribute(QStringLiteral("value"));
        } else if (isNamed(child, QLatin1StringView("Calculation"))) {
            if (const std::optional<QString> value = firstChildValue(child))
                calculation = *value;
        }
    });
    const auto is = [&location](const char *value) {
        return location.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
    };
    // "Exit after last" takes " : " (blanks on both sides), unlike the other labels.
    const auto addStepRow = [&](qint64 rowKey) {
        addRun(GetDBEngineString(rowKey) + QStringLiteral(" ; ") + GetDBEngineString(156) + QStringLiteral(" : "));
        addRun(onOffWord(exitAfterLast));
    };

    beginLine();
    addRun(GetDBEngineString(401) + QStringLiteral(": ")); // Select
    addRun(onOffWord(selectAll) + QStringLiteral(" ; "));
    if (is("First")) {
        addRun(GetDBEngineString(362));
    } else if (is("Last")) {
        addRun(GetDBEngineString(363));
    } else if (is("Previous")) {
        addStepRow(364);
    } else if (is("Next")) {
        addStepRow(365);
    } else if (is("ByCalculation")) {
        addDialogOption(noInteract);
        addRun(QStringLiteral(" ; "));
        addRun(calculation, cCalculation, calcMaxChar);
    }
    appendText(QStringLiteral(" ] ")); // as for Replace Field Contents: the text keeps the blank
    previewAddString(QStringLiteral(" ]"), cBlack, 0);
}
