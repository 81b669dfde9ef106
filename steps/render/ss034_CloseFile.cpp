// Close File: the file reference, or the current file.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss034_CloseFile()
{
    bool fileNamed = false;
    QString fileName;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Option"))) {
            if (stateIsTrue(child))
                fileNamed = true;
        } else if (isNamed(child, QLatin1StringView("FileReference"))) {
            fileNamed = true; // also a reference without a name: it is then shown as missing
            fileName = child.attribute(QStringLiteral("name"));
        }
    });

    beginLine(cBlack);
    if (fileNamed)
        addFileReference(fileName);
    else
        addRun(GetDBEngineString(443)); // Current File
    addRun(QStringLiteral(" ]"));
}
