/*
 * Gives the base analyzer an absolute path, so nested Field elements stay out, and an entry
 * factory.
 */
#include "clips/XMFDAnalyzer.h"

#include "clips/QBFieldDefinitionObject.h"

#include <memory>

void XMFDAnalyzer::analyse()
{
    analyseNodes(QStringLiteral("/fmxmlsnippet/Field"),
                 [](const toolkit::XmlNode &node) { return std::make_shared<QBFieldDefinitionObject>(node); });
}
