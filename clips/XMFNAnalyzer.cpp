/*
 * Gives the base analyzer a path matching at any depth and an entry factory.
 */
#include "clips/XMFNAnalyzer.h"

#include "clips/QBCustomFunctionObject.h"

#include <memory>

void XMFNAnalyzer::analyse()
{
    analyseNodes(QStringLiteral("//CustomFunction"),
                 [](const toolkit::XmlNode &node) { return std::make_shared<QBCustomFunctionObject>(node); });
}
