/*
 * Hands analyseNodes a path and a factory that wraps each matched Theme node.
 */
#include "clips/XMTHAnalyzer.h"

#include "clips/QBThemeObject.h"

#include <memory>

void XMTHAnalyzer::analyse()
{
    analyseNodes(QStringLiteral("//Theme"),
                 [](const toolkit::XmlNode &node) { return std::make_shared<QBThemeObject>(node); });
}
