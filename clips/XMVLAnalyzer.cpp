/*
 * Hands analyseNodes a factory and a path whose predicate drops a ValueList with an External
 * parent.
 */
#include "clips/XMVLAnalyzer.h"

#include "clips/QBValueListObject.h"

#include <memory>

void XMVLAnalyzer::analyse()
{
    analyseNodes(QStringLiteral("//ValueList[not(parent::External)]"),
                 [](const toolkit::XmlNode &node) { return std::make_shared<QBValueListObject>(node); });
}
