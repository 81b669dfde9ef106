// Check Selection: "Select" and the target field.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss018_CheckSelection()
{
    selectFieldLine(401); // Select
}
