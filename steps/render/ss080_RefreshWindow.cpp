// Refresh Window: which caches the step flushes.
#include "steps/QBScriptStepRenderer.h"

// Gathers two flags from the child elements before writing anything, so the runs keep a fixed
// order whatever order the children come in.
void QBScriptStepRenderer::ss080_RefreshWindow()
{
    bool joinResults = false;
    bool externalData = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Option"))) {
            if (stateIsTrue(child))
                joinResults = true;
        } else if (isNamed(child, QLatin1StringView("FlushSQLData"))) {
            if (stateIsTrue(child))
                externalData = true;
        }
    });

    beginLine();
    if (joinResults)
        addRun(GetDBEngineString(410)); // Flush cached join results
    // The separator needs both flags; with neither set, nothing is added between beginLine and the
    // closing bracket.
    if (joinResults && externalData)
        addRun(QStringLiteral(" ; "));
    if (externalData)
        addRun(GetDBEngineString(411)); // Flush cached external data
    addRun(QStringLiteral(" ]"));
}
