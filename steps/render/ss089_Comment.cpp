// Comments: "# " and the comment, in the comment colour.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss089_Comment()
{
    QString comment;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Text"))) {
            const QString value = firstChildValue(child).value_or(QString());
            comment = value.isEmpty() ? QString() : QStringLiteral("# ") + value;
        }
    });

    initPreview();
    // The text carries the comment like every other step's line, so a clip's joined text
    // keeps its comments; an empty comment is a lone "#", so the line still shows a step.
    setText(comment.isEmpty() ? QStringLiteral("#") : comment);
    previewAddString(comment, cComment, 120);
}
