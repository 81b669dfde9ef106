// Export Records: the dialog option, Create directories, the output file name, Automatically
// open, Create email and, when the step restores its export options, their character set.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss036_ExportRecord()
{
    bool noInteract = false;
    bool exportOptions = false;
    bool restore = false;
    FileOutput output;
    QString characterSet;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (readFileOutput(child, output))
            return;
        if (isNamed(child, QLatin1StringView("NoInteract"))) {
            if (stateIsTrue(child))
                noInteract = true;
        } else if (isNamed(child, QLatin1StringView("ExportOptions"))) {
            exportOptions = true;
            characterSet = child.attribute(QStringLiteral("CharacterSet"));
        } else if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                restore = true;
        }
    });

    beginLine();
    addDialogOption(noInteract);
    addCreateDirectories(output);
    if (output.hasFile)
        addRun(QStringLiteral(" ; \"") + output.fileName + u'"');
    addOpenAndEmail(output);
    // The character set only means something when the step restores its export options.
    if (restore && exportOptions)
        addRun(QStringLiteral(" ; ") + characterSet);
    addRun(QStringLiteral(" ]"));
}
