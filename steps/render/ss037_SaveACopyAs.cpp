// Save a Copy as: the file name (with its separator behind it), the kind of copy, Automatically
// open, Create email and Create directories. The step has no dialog option.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

void QBScriptStepRenderer::ss037_SaveACopyAs()
{
    FileOutput output;
    QString copyType;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (readFileOutput(child, output))
            return;
        if (isNamed(child, QLatin1StringView("SaveAsType"))) {
            // A kind this program does not know keeps the word of an earlier one.
            if (const std::optional<QString> word = StepOptionText::wordFor(
                    child.attribute(QStringLiteral("value")),
                    {{"Copy", 326}, {"CompactedCopy", 327}, {"Clone", 328}, {"SelfContainedCopy", 936}}))
                copyType = *word;
        }
    });

    beginLine();
    if (output.hasFile)
        addRun(u'"' + output.fileName + QStringLiteral("\" ; "));
    addRun(copyType); // drawn also when empty: it adds nothing then
    addOpenAndEmail(output);
    addCreateDirectories(output);
    addRun(QStringLiteral(" ]"));
}
