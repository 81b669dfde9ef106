// Show/Hide Toolbars, Text Ruler and Menubar: Lock, Include Edit Record Toolbar and the action.
#include "steps/QBScriptStepRenderer.h"

void QBScriptStepRenderer::ss01x_ShowHide()
{
    bool lockSeen = false;
    bool lockOn = false;
    bool includeOn = false;
    QString action;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Lock"))) {
            lockSeen = true;
            if (stateIsTrue(child))
                lockOn = true;
        } else if (isNamed(child, QLatin1StringView("IncludeEditRecordToolbar"))) {
            if (stateIsTrue(child))
                includeOn = true;
        } else if (isNamed(child, QLatin1StringView("ShowHide"))) {
            action = child.attribute(QStringLiteral("value"));
        }
    });
    QString word;
    for (const auto &[value, key] : {std::pair{"Show", 307}, std::pair{"Hide", 308}, std::pair{"Toggle", 309}}) {
        if (action.compare(QLatin1String(value), Qt::CaseInsensitive) == 0) {
            word = GetDBEngineString(key);
            break;
        }
    }

    beginLine(cBlack);
    if (lockSeen) {
        addRun(GetDBEngineString(427) + QStringLiteral(": ")); // Lock
        addRun(onOffWord(lockOn));
        addRun(QStringLiteral(" ; "));
    }
    if (includeOn) {
        addRun(GetDBEngineString(1657)); // Include Edit Record Toolbar
        addRun(QStringLiteral(" ; "));
    }
    addRun(word); // empty when the action is none of the three
    addRun(QStringLiteral(" ]"));
}
