// Open File: Open hidden and the file reference.
#include "steps/QBScriptStepRenderer.h"

// One Option child with a true state is enough to turn the hidden option on; a later false one
// does not undo it. The file reference is drawn even when no FileReference child supplied a name.
void QBScriptStepRenderer::ss033_OpenFile()
{
    bool hidden = false;
    QString fileName;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Option"))) {
            if (stateIsTrue(child))
                hidden = true;
        } else if (isNamed(child, QLatin1StringView("FileReference"))) {
            fileName = child.attribute(QStringLiteral("name"));
        }
    });

    beginLine(cBlack);
    addRun(GetDBEngineString(408) + QStringLiteral(": ")); // Open hidden
    addRun(onOffWord(hidden));
    addRun(QStringLiteral(" ; "));
    addFileReference(fileName);
    addRun(QStringLiteral(" ]"));
}
