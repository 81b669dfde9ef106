// The default renderer: every step kind without a renderer of its own shows its name alone.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss000_ScriptStep()
{
    beginNameOnly(cBlack);
}
