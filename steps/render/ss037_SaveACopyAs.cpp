// Save a Copy as: the file name (with its separator behind it), the kind of copy, Automatically
// open, Create email and Create directories. The step has no dialog option.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

void QBScriptStepRenderer::ss037_SaveACopyAs()
{
    bool directoriesOption = false;
    bool createDirectories = false;
    bool autoOpen = false;
    bool createEmail = false;
    bool hasFile = false;
    QString fileName;
    QString copyType;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("CreateDirectories"))) {
            directoriesOption = true;
            if (stateIsTrue(child))
                createDirectories = true;
        } else if (isNamed(child, QLatin1StringView("AutoOpen"))) {
            if (stateIsTrue(child))
                autoOpen = true;
        } else if (isNamed(child, QLatin1StringView("CreateEmail"))) {
            if (stateIsTrue(child))
                createEmail = true;
        } else if (isNamed(child, QLatin1StringView("UniversalPathList"))) {
            if (const std::optional<QString> list = firstChildValue(child)) {
                if (const std::optional<QString> name = StepOptionText::pathListFileName(*list)) {
                    fileName = *name;
                    hasFile = true;
                }
            }
        } else if (isNamed(child, QLatin1StringView("SaveAsType"))) {
            // A kind this program does not know keeps the word of an earlier one.
            if (const std::optional<QString> word = StepOptionText::wordFor(
                    child.attribute(QStringLiteral("value")),
                    {{"Copy", 326}, {"CompactedCopy", 327}, {"Clone", 328}, {"SelfContainedCopy", 936}}))
                copyType = *word;
        }
    });

    beginLine();
    if (hasFile)
        addRun(u'"' + fileName + QStringLiteral("\" ; "));
    addRun(copyType); // drawn also when empty: it adds nothing then
    if (autoOpen)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(135)); // Automatically open
    if (createEmail)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(429)); // Create email
    if (directoriesOption) {
        addRun(QStringLiteral(" ; ") + GetDBEngineString(1548) + QStringLiteral(": ")); // Create directories
        addRun(onOffWord(createDirectories));
    }
    addRun(QStringLiteral(" ]"));
}
