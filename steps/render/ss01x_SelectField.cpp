// Go to Field, Cut, Copy, Paste and Clear: "Select/perform" and the target field.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_SelectField()
{
    selectFieldLine(155); // Select/perform
}

// The line of the field-selection steps, which differ only in their Select word.
void QBScriptStepRenderer::selectFieldLine(qint64 selectWordKey)
{
    SelectTarget target;
    forEachChild([&](const toolkit::XmlNode &child) { readSelectTarget(child, target); });

    beginLine(cBlack);
    if (target.select) {
        addRun(GetDBEngineString(selectWordKey));
        if (!target.fieldId.isEmpty())
            addRun(QStringLiteral(" ; "));
    }
    addFieldReference(target.table, target.fieldName, target.fieldId);
    addRun(QStringLiteral(" ]"));
}
