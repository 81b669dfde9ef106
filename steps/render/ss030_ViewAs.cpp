// View As: the view the window switches to.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss030_ViewAs()
{
    QString view;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("view")))
            view = child.attribute(QStringLiteral("value"));
    });
    chooseWordLine(view, {{"Form", 297}, {"List", 298}, {"Table", 299}, {"Cycle", 300}});
}
