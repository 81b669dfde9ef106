// Export Records: the dialog option, Create directories, the output file name, Automatically
// open, Create email and, when the step restores its export options, their character set.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

void QBScriptStepRenderer::ss036_ExportRecord()
{
    bool noInteract = false;
    bool exportOptions = false;
    bool restore = false;
    bool directoriesOption = false;
    bool createDirectories = false;
    bool autoOpen = false;
    bool createEmail = false;
    bool hasFile = false;
    QString characterSet;
    QString fileName;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("ExportOptions"))) {
            exportOptions = true;
            characterSet = child.attribute(QStringLiteral("CharacterSet"));
        } else if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                restore = true;
        } else if (isNamed(child, QLatin1StringView("CreateDirectories"))) {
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
        }
    });

    beginLine();
    addDialogOption(noInteract);
    if (directoriesOption) {
        addRun(QStringLiteral(" ; ") + GetDBEngineString(1548) + QStringLiteral(": ")); // Create directories
        addRun(onOffWord(createDirectories));
    }
    if (hasFile)
        addRun(QStringLiteral(" ; \"") + fileName + u'"');
    if (autoOpen)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(135)); // Automatically open
    if (createEmail)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(429)); // Create email
    // The character set only means something when the step restores its export options.
    if (restore && exportOptions)
        addRun(QStringLiteral(" ; ") + characterSet);
    addRun(QStringLiteral(" ]"));
}
