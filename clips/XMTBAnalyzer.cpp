/*
 * Hands analyseNodes a path and a factory, so each matched BaseTable node becomes one table
 * object.
 */
#include "clips/XMTBAnalyzer.h"

#include "clips/QBTableDefinitionObject.h"

#include <memory>

void XMTBAnalyzer::analyse()
{
    analyseNodes(QStringLiteral("/fmxmlsnippet/BaseTable"),
                 [](const toolkit::XmlNode &node) { return std::make_shared<QBTableDefinitionObject>(node); });
}
